/*
 * Opens one right-hand column on a page and gives its tests short ways to feed it and read it
 * back. Tests build records with `ShareQuote` and `Ticks`; the Deliver methods wrap them as answer
 * packets under a `Head` and hand them to the page, not to a panel. `Value` and `Row` then read
 * the tables as displayed text, so expectations cover the formatting too.
 */
#pragma once

#include "column/manager/right_bottom.h"
#include "column/manager/right_manager.h"
#include "column/quote/trade_detail.h"
#include "comm/connection/comm_connection.h"
#include "comm/records/quotes.h"
#include "comm/records/ticks.h"
#include "comm/request_head.h"
#include "tests/chart/support/chart_fixture.h"
#include "tests/foundation/support/sample_markets.h"

namespace kav {

/// A right-hand column beside the intraday chart of a Shanghai share whose previous close is 10.00.
class ColumnTest : public ChartTest {
protected:
    using M = SampleMarkets;

    ColumnTest()
    {
        // Tests click at fixed points such as (100, 650), which lie near the bottom of a page 680
        // pixels high.
        page.resize(240, 680);
        column = &page.Open<CCutRMainManager>(PanelKind::Trend, *GetStockRecord(M::kPufa), &page);
    }

    CCutRBottom& Bottom() const { return *column->GetBottomPanel(); }
    /// Picks a tab of the right-bottom set; true when the set shows it.
    bool ShowsTab(RightTab tab) const
    {
        EXPECT_EQ(column->ShowBottomPanelType(tab), 0);
        return column->ShowsBottomTab(tab);
    }
    CDrawRTable& Upper() const { return *Bottom().GetUpperTable(); }
    CDrawRTradeDetail& Trades() const { return *Bottom().GetLowerTable(); }
    void SwitchTo(const StockCode& code) const { column->OnStockChanged(*GetStockRecord(code)); }

    static RequestHead Head(RequestType type, const StockCode& code)
    {
        return {.type = type, .requestId = NextRequestId(0), .stock = code};
    }
    void Deliver(const QByteArray& packet) { page.DeliverAnswer({.data = packet}); }
    void DeliverQuote(const RealTimeEntry& entry, RequestType type = RequestType::RealTime)
    {
        Deliver(BuildRealTimeAnswer(Head(type, entry.code), {&entry, 1}));
    }
    void DeliverTicks(const StockCode& code, const std::vector<TickRecord>& ticks,
                      RequestType type = RequestType::LatestTicks)
    {
        Deliver(BuildRecordList(Head(type, code), ticks));
    }

    static RealTimeEntry ShareQuote(std::int32_t latest = 10'250, std::uint32_t volume = 12'345'600)
    {
        // Prices are in thousandths: 10'250 is 10.25. The best ask equals the latest price and the
        // best bid lies 10 below it, so the latest trade counts as one at the ask.
        StockQuoteRecord quote{10'050, 10'400, 9'900, latest, volume, volume * 10.2f};
        for (int level = 0; level < kBookDepth; ++level) {
            quote.bids[level] = {latest - 10 * (level + 1), 30'000u * (level + 1)};
            quote.asks[level] = {latest + 10 * level, 10'000u * (level + 1)};
        }
        // Minute 119 after 09:30 shows as 11:29. The outer and inner volumes add up to the default
        // 12'345'600 and do not follow another `volume`.
        return {M::kPufa,
                {.minute = 119, .currentVolume = 2'500, .outerVolume = 7'000'000, .innerVolume = 5'345'600},
                QuoteRecord::Of(quote)};
    }

    /// Trades of 500 shares, each a minute after the last, at the ask and the bid in turn.
    static std::vector<TickRecord> Ticks(int count)
    {
        std::vector<TickRecord> ticks;
        for (int i = 0; i < count; ++i) {
            // The bid rises by 10 every four trades: trade 59 has 9'950 + 14 * 10 = 10'090.
            // `volume` is a running total that grows by 500 a trade.
            const int bid = 9'950 + i / 4 * 10;
            ticks.push_back({.minute = qint16(i),
                             .price = i % 2 ? bid : bid + 10,
                             .volume = 500u * (i + 1),
                             .bid = bid,
                             .ask = bid + 10});
        }
        return ticks;
    }

    /// The value in the row with this caption, or in the row `offset` further on.
    static QString Value(const CDrawRTable& table, const QString& caption, int offset = 0)
    {
        // The row number serves as the cell number too, so this reads tables with one value a row.
        for (int row = 0; row < table.GetRowsInUse(); ++row) {
            if (table.GetRowDef(row).caption.trimmed() == caption)
                return table.GetCellText(row + offset);
        }
        return "no such row";
    }
    static QString Row(const CDrawRTable& list, int row)
    {
        QStringList cells;
        for (int column = 0; column < list.GetColumnCount(); ++column)
            cells << list.GetCellText(row * list.GetColumnCount() + column);
        return cells.join('|');
    }

    SampleMarkets markets;
    CCutRMainManager* column;
};

} // namespace kav
