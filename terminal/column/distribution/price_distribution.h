#pragma once

#include "column/export.h"

#include "chart/objects/qx_draw_obj.h"
#include "column/distribution/price_levels.h"

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

/// The day's volume at each price as a ladder of bars around the previous close: what was traded at the
/// sell quote to the left, at the buy quote to the right. A cursor picks one level for the header.
class CDrawRPriceDistribution : public CQXDrawObj {
public:
    CDrawRPriceDistribution();

    const PriceLevels& GetLevels() const { return m_levels; }
    std::optional<PriceLevelEntry> GetCursorLevel() const;
    void ClearLevels();

    bool OnStockChanged(const StockRecord& stock) override;
    void MakeDataRequest(RequestCycle& cycle) override;
    void OnData(const CommEvent& event, CQXView* view) override;

    void Draw(CQXDC& dc, CQXView* view) override;
    void DrawOverlay(CQXDC& dc, CQXView* view) override;
    bool OnKeyDown(const KeyEvent& event) override;
    /// A press puts the cursor on the nearest level.
    int HitTestHandle(QPoint pos, CQXView* view, HitMode mode) override;
    int GetHandleCount() const override { return 0; }

private:
    struct Scale;

    std::optional<Scale> MakeScale() const;
    std::int32_t CentrePrice() const;
    QString PriceText(double price) const;
    QString LotsText(double shares) const;
    void AddTicks(std::span<const TickRecord> ticks);
    void SetCursorLevel(std::optional<int> level);
    void DrawGrid(CQXDC& dc, const Scale& scale) const;
    void DrawLabels(CQXDC& dc, const Scale& scale) const;
    void DrawBars(CQXDC& dc, const Scale& scale) const;
    Rect HeaderThird(int third) const;

    PriceLevels m_levels;
    std::optional<int> m_cursor;
    std::int32_t m_historyReference = 0; ///< the previous close of the past day shown
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
