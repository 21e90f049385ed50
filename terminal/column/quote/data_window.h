#pragma once

#include "column/export.h"

#include "chart/objects/cut_base.h"
#include "column/table/table_item.h"
#include "foundation/markets/market_type.h"

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

/// The narrow table over a chart that shows the figures under the crosshair, each below its caption.
/// It lives on the overlay, so that following the mouse leaves the chart's picture alone.
class CDrawRDataWindow : public AttachedTable {
public:
    /// It starts hidden.
    CDrawRDataWindow();

    /// The figures that a chart's content flags ask for; some markets lack a few of them, and the average price
    /// wants a stock.
    static std::vector<TableItemDef> RowsOfKind(std::uint32_t kind, std::optional<MarketType> market);
    std::uint32_t GetContentFlags() const { return m_kind; }

    void BuildRows(CQXView* view, std::uint32_t kind) override;
    /// Takes the width of the widest value.
    void ShowValues(const QStringList& values, CQXView* view) override;

    bool IsOverlayOnly() const override { return true; }
    void DrawOverlay(CQXDC& dc, CQXView* view) override;
    int GetHandleCount() const override { return 0; }

private:
    void FitRect(CQXView* view);

    std::uint32_t m_kind = 1;
    std::optional<MarketType> m_market;
    std::vector<TableItemDef> m_rows;
    QStringList m_values;
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
