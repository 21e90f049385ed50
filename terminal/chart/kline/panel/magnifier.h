#pragma once

#include "chart/export.h"

#include "chart/objects/qx_draw_obj.h"
#include "platform/gui/rect.h"

#include <QImage>

#include <optional>
#include <span>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

class CDrawTechKLine;
class CQXDC;

/// The magnifier appears with the crosshair while bars are at most this many pixels apart.
inline constexpr float kMagnifiedBarStep = 3;

/// The user's switch for it; on at first.
bool& MagnifierEnabled();

/// The bars around `centre` at a readable width, drawn into `box`: the figures of the main region, whose first is
/// the main chart, and below them the volume if there is such a figure. False when there is nothing to show.
bool DrawMagnifier(CQXDC& dc, const Rect& box, std::span<CDrawTechKLine* const> prices, CDrawTechKLine* volume,
                   int centre);

/// The magnifier picture near the top left of a chart: the chart renders into its bitmap, and the picture paints the
/// bitmap stretched into its rectangle with a white frame. It shows only while the user's switch is on.
class CDrawMagnifier : public CQXDrawObj {
public:
    /// Which of the frame's lines are drawn.
    enum FrameLine : std::uint32_t { LeftLine = 0x100, RightLine = 0x200, TopLine = 0x400, BottomLine = 0x800 };
    /// The drawing-object style bits that the picture carries besides its frame lines.
    static constexpr std::uint32_t kObjectStyle = ObjectStyle::Movable | 0x40;
    /// Where a chart puts it within its client area.
    static constexpr Rect kPlace{77, 21, 227, 141};

    /// Hidden and without a bitmap.
    explicit CDrawMagnifier(const Rect& rect);

    /// A bitmap of the picture's size; the arguments do not change the result.
    bool CreateBitmap(CQXView* view, int flags = 0);
    QImage* GetBitmap() { return m_bitmap ? &*m_bitmap : nullptr; }
    /// Paints at once on `dc`; without one the view repaints.
    void Refresh(CQXView* view, CQXDC* dc = nullptr);
    /// The switch can veto showing.
    void Show(bool show, CQXView* view = nullptr) override;
    void Draw(CQXDC& dc, CQXView* view) override;
    void DrawFrame(CQXDC& dc) const;

private:
    std::optional<QImage> m_bitmap;
};

} // namespace kav
KAV_CHART_END_EXPORTS
