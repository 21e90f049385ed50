#pragma once

#include "trend/export.h"

#include "chart/objects/qx_draw_obj.h"
#include "foundation/records/quote_record.h"
#include "platform/gui/font.h"

#include <span>

KAV_TREND_BEGIN_EXPORTS
namespace kav {

/// One stock's quote in large type, for the small floating quote view. It keeps itself current.
class CDrawRBigQuote : public CQXDrawObj {
public:
    explicit CDrawRBigQuote(const Rect& rect);

    bool OnStockChanged(const StockRecord& stock) override;
    /// Shows the first of the stocks; nothing without one. The view repaints the table when given.
    void SetStocks(std::span<const StockRecord> stocks, CQXView* view);
    void RequestData() override;
    void MakeDataRequest(RequestCycle& cycle) override;
    void OnData(const CommEvent& event, CQXView* view) override;
    void Draw(CQXDC& dc, CQXView* view) override;

    /// "Up +0.12 On The Day", "Down -0.12 On The Day".
    QString GetChangeLine() const;

private:
    QString PriceText(double price) const;
    bool HasRisen() const;
    void DrawPrices(CQXDC& dc, const Rect& area, int y) const;
    void DrawRange(CQXDC& dc, const Rect& area, int y) const;

    QuoteRecord m_quote;
    Font m_headerFont;
    Font m_priceFont;
    Font m_secondPriceFont;
    Font m_changeFont;
    Font m_labelFont;
    Font m_valueFont;
};

} // namespace kav
KAV_TREND_END_EXPORTS
