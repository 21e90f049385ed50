#pragma once

#include "column/export.h"

#include "column/table/quote_table.h"

#include <optional>
#include <utility>

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

/// The quote table of a Hong Kong security. Its quote carries the best prices only, so the five levels
/// of each side follow from them and the exchange's price steps.
class CDrawRHKStockInfo : public CDrawRQuoteTable {
public:
    CDrawRHKStockInfo();

protected:
    void ShowQuoteData(const StockRecord& stock, const ShownQuote& shown) override;
};

/// The best bid and ask, the five queues of each side, and a bar that weighs the sides against each other.
/// The text of a queue level in a cell: " v (nnn)", with the volume above 999 and the orders above 999 scaled to K, or
/// above 999,999 to M; nothing without volume or orders.
std::optional<QString> FormatQueueVolume(std::int64_t volume, std::int64_t orders);
/// The volume and order texts of a drawn queue line: " v" and "n ", each scaled to K from 1,000 and to M from
/// 1,000,000.
std::pair<QString, QString> FormatVolumePair(std::int64_t volume, std::int64_t orders);

class CDrawRHKBidAsk : public CDrawRQuoteTable {
public:
    CDrawRHKBidAsk();

    void SetStocks(const StockRecord& stock) override;
    /// The bids' part of all queued shares; a half while nothing is queued.
    double GetBidShare() const;
    void Draw(CQXDC& dc, CQXView* view) override;

protected:
    void ShowQuoteData(const StockRecord& stock, const ShownQuote& shown) override;

private:
    void DrawSide(CQXDC& dc, bool bids) const;

    HKQuoteRecord m_quote;
    std::int32_t m_reference = 0;
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
