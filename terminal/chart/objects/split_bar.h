#pragma once

#include "chart/export.h"

#include "chart/objects/qx_draw_obj.h"

#include <cstdint>
#include <vector>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

/// A bar between figures of one panel that the user drags to share the room differently. It names
/// the figures on its two sides by id; an id whose figure is gone is skipped.
class SplitBar : public CQXDrawObj {
public:
    /// Above or left of the bar, and below or right of it.
    enum class Side { First, Second };
    /// How near the bar may come to the far edge of a figure.
    static constexpr int kMinFigureSize = 10;

    /// Each answers true.
    bool AddFirstLink(std::int32_t id)
    {
        m_firstIds.push_back(id);
        return true;
    }
    bool AddSecondLink(std::int32_t id)
    {
        m_secondIds.push_back(id);
        return true;
    }
    void ClearData() override;
    /// Forgets the figures and the bar's place.
    void ResetLinks();
    bool HasFigures() const { return !m_firstIds.empty() || !m_secondIds.empty(); }
    bool ContainsId(std::int32_t id, Side side) const;
    /// -1 when the side is empty.
    std::int32_t GetFirstId(Side side) const;

    bool HitTestMouseMove(const MouseEvent& event) override;
    bool OnLButtonDown(const MouseEvent& event, CQXView* view) override;
    std::optional<Rect> GetDragLimitRect(QPoint pressedAt) const override;
    void DrawBackground(CQXDC& dc) override;
    /// Makes the figures end and begin at the bar.
    void Recalc() override;

protected:
    SplitBar(DragMode direction, const Rect& rect, CQXView* view, CQXBase* owner);

private:
    bool IsRowBar() const { return m_direction == DragMode::Vertical; }
    const std::vector<std::int32_t>& Ids(Side side) const { return side == Side::First ? m_firstIds : m_secondIds; }
    std::vector<CQXBase*> Figures(Side side) const;

    DragMode m_direction;
    std::vector<std::int32_t> m_firstIds;
    std::vector<std::int32_t> m_secondIds;
};

/// Separates figures above from figures below. It is active, so its panel's Recalc applies it.
class CFigureSplitBar : public SplitBar {
public:
    CFigureSplitBar(const Rect& rect, CQXView* view, CQXBase* owner);

    bool SetFirstLink(std::int32_t id) { return AddFirstLink(id); }
    bool SetSecondLink(std::int32_t id) { return AddSecondLink(id); }
};

/// Separates figures on the left from figures on the right. It starts without any state bit.
class CFigureColumnSplitBar : public SplitBar {
public:
    CFigureColumnSplitBar(const Rect& rect, CQXView* view, CQXBase* owner);
};

} // namespace kav
KAV_CHART_END_EXPORTS
