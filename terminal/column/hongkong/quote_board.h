#pragma once

#include "column/export.h"

#include "column/hongkong/data_tables.h"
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

    /// Sets the table up with its rows; the owner calls it once after construction.
    bool BuildRows(CQXView* view);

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

class CDrawRHKBidAsk : public CDrawRHKTable {
public:
    CDrawRHKBidAsk();

    /// Sets up the rows whose cells the painter takes as its grid; the owner calls it once after construction.
    bool BuildRows(CQXView* view);
    using CDrawRHKTable::SetStocks;
    /// A new stock starts from an empty queue; with a view the cells take their captions.
    void SetStocks(const StockRecord* list, int count, CQXView* view) override;
    /// Its quotes come with the real-time and list answers that the other tables of the column ask for: it sends
    /// nothing and only names its stock.
    void MakeDataRequest(RequestCycle& cycle) override { RegisterStock(cycle); }
    void RegisterStock(RequestCycle& cycle) const;
    void OnData(const CommEvent& event, CQXView* view) override;
    /// The bids' part of all queued shares; a half while nothing is queued.
    double GetBidShare() const;
    /// Keeps the quote and writes its cells, unless Hong Kong quotes come delayed.
    void ShowQuote(const StockRecord& stock, const ShownQuote& shown);
    void Draw(CQXDC& dc, CQXView* view) override;

protected:
    void ShowQuoteData(const StockRecord& stock, const ShownQuote& shown) override { ShowQuote(stock, shown); }

private:
    void DrawPriceBox(CQXDC& dc, Rect box, bool bids) const;

    HKQuoteRecord m_quote;
    /// The best prices as the last quote gave them, each with a blank behind.
    QString m_bidText;
    QString m_askText;
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
