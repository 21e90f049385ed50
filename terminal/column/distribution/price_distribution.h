#pragma once

#include "column/export.h"

#include "chart/objects/qx_draw_obj.h"
#include "column/distribution/price_levels.h"

#include <vector>

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

/// The style bits of the price chart, beside ObjectStyle and PanelStyle::History.
namespace PriceChartStyle {
enum : std::uint32_t {
    NotHongKong = 0x400, ///< set for every stock but Hong Kong ones
    Framed = 0x1000,     ///< a frame round the plot; the header names the volumes "买量:" and "卖量:"
    Compact = 0x2000,    ///< the form of the right-hand column
    Form = 0xF000,
};
} // namespace PriceChartStyle

/// The day's volume at each price as a ladder of bars around the previous close: what was traded at the
/// sell quote to the left, at the buy quote to the right. A cursor picks one level for the header.
class CDrawRPriceDistribution : public CQXDrawObj {
public:
    static constexpr Rect kPanelMargins{60, 30, 30, 40}; ///< left, top, right, bottom

    explicit CDrawRPriceDistribution(const Rect& rect = {}, const Rect& margins = kPanelMargins);

    const PriceLevels& GetLevels() const { return m_levels; }
    std::optional<PriceLevelEntry> GetCursorLevel() const;
    /// Deletes every level; repaints when there were any.
    void ClearLevels();

    void SetStockInfo(const StockRecord& stock) override;
    bool OnStockChanged(const StockRecord& stock) override;
    bool MoveRect(const Rect& rect, CQXView* view) override;
    void SetRowHeight(int height);
    void SetColumnWidth(int width);
    void SetRowCount(int rows);
    void SetColumnCount(int columns);
    void MakeDataRequest(RequestCycle& cycle) override;
    void OnData(const CommEvent& event, CQXView* view) override;
    /// Adds trades to the levels; `reset` starts the day again; prices count against `centre`, or without one
    /// against the previous close.
    void AddTicks(std::span<const TickRecord> ticks, bool reset, std::int32_t centre = 0);
    /// The index of the price among the levels, or where it would go; and whether it is there.
    std::pair<int, bool> FindLevel(std::int32_t price) const;

    void Draw(CQXDC& dc, CQXView* view) override;
    void DrawOverlay(CQXDC& dc, CQXView* view) override;
    bool OnKeyDown(const KeyEvent& event) override { return OnKey(event.key); }
    bool OnKey(VirtualKey key);
    /// A handle, else with a press the level nearest to the price under the point.
    int HitTestHandle(QPoint pos, CQXView* view, HitMode mode) override { return HitTest(pos, view, mode); }
    int HitTest(QPoint pos, CQXView* view, HitMode mode);
    Rect GetHandleRect(int handle) const;

    const Rect& GetPlotRect() const { return m_plot; }
    int GetRowCount() const { return m_rows; }
    int GetColumnCount() const { return m_columns; }
    int GetBarThickness() const { return m_barThickness; }
    std::int32_t GetTopPrice() const { return m_topPrice; }
    std::int32_t GetBottomPrice() const { return m_bottomPrice; }
    /// The text of a price label: "12.045" for 12045 in thousandths.
    static QString PriceLabelText(std::int64_t value, int unit, int decimals);

private:
    void BuildGrid();
    void EnsureMinimumSize();
    void MakeGridEven();
    /// Rows, column counts, price and volume steps for a drawing; false when there is nothing to draw.
    bool PrepareScale();
    std::optional<int> LevelPoint(std::int32_t price) const;
    void DrawGrid(CQXDC& dc) const;
    void DrawPriceLabels(CQXDC& dc);
    void DrawVolumeLabels(CQXDC& dc) const;
    void DrawBars(CQXDC& dc);
    void DrawCursorLine(CQXDC& dc);
    void DrawHeader(CQXDC& dc) const;
    Rect HeaderThird(int third) const;
    void Repaint();

    std::int32_t m_topPrice = 0;
    std::int32_t m_bottomPrice = 0;
    std::int32_t m_centre = 0;
    std::int64_t m_halfRange = 0x8FFFFFFF;
    int m_rowHeight = 18;
    int m_rows = 0;
    int m_columnWidth = 36;
    int m_columns = 0;
    int m_barThickness = 1;
    bool m_fixedRows = false;
    bool m_fixedColumns = false;
    Rect m_plot;
    Rect m_margins;
    std::vector<int> m_xs; ///< columns + 1 vertical lines
    std::vector<int> m_ys; ///< rows + 1 horizontal lines, from the bottom
    int m_lineWidth = 1;
    int m_priceUnit = 1000;
    int m_priceDecimals = 2;
    int m_lotSize = 100;
    double m_volumePerColumn = 0;
    double m_pricePerRow = 0;
    PriceLevels m_levels;
    std::vector<std::int64_t> m_labelPrices;                ///< of the horizontal lines, from the bottom
    std::vector<std::pair<int, std::int32_t>> m_barCentres; ///< y and price of each level as last drawn
    int m_lastLevel = -1;
    bool m_cursorActive = false;
    int m_cursor = 0;
    std::int32_t m_historyReference = 0; ///< the previous close of the past day shown
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
