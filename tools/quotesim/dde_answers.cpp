/*
 * Makes up DDE records from the day's trades and packs them as a list, a sorted page or a push.
 * MakeDdeRecord is the one source of figures for all three, so they differ only in which stocks
 * they take and in what order. A stock for which HasDdeRecords is false is passed over in each of
 * them. Nothing is kept between calls: the records are computed afresh from the trading days.
 */
#include "tools/quotesim/dde_answers.h"

#include "comm/records/packet_body.h"
#include "datastore/answers/sorted_report.h"
#include "tools/market/dice.h"

#include <algorithm>

namespace kav {
namespace {

/// Of the day's amount, the share that changes hands in big orders, per cent of change.
constexpr double kBigOrderShare = 0.02;

/// Made-up figures for the column; 0 for a column that is no DDE figure.
float Figure(const DdeRecord& record, int columnId)
{
    // The table maps a column to its byte offset in the record, from which the float is read.
    const auto field = std::ranges::find(kDdeFields, columnId, &DdeField::columnId);
    return field == std::end(kDdeFields) ? 0 : record.Float(field->offset);
}

} // namespace

DdeRecord MakeDdeRecord(const TradingDay& day)
{
    const RealTimeEntry quote = day.Quote();
    const StockQuoteRecord& stock = quote.quote.As<StockQuoteRecord>();
    // Per cent: 1020 after a close of 1000 gives 2, so ddx is 0.6 give or take 0.2, and net is 2 *
    // 0.02 = 0.04 of the amount.
    const double change = day.PrevClose() > 0 ? 100.0 * (stock.latest - day.PrevClose()) / day.PrevClose() : 0;
    Dice dice(day.Stock(), 7);
    DdeRecord record{day.Stock()};
    const double ddx = change * 0.3 + dice.Between(-0.2, 0.2);
    const double net = change * kBigOrderShare * stock.amount;
    // DDX and its sums over 3, 5, 10 and 20 days; the days before today lean the same way, less and less.
    for (int i = 0; i < 5; ++i)
        record.SetFloat(32 + 4 * i, float(ddx * (1 + i * 0.6) + dice.Between(-0.5, 0.5)));
    // The net amount of big orders, in yuan, and its sums.
    for (int i = 0; i < 5; ++i)
        record.SetFloat(56 + 4 * i, float(net * (1 + i * 0.8)));
    // DDY and its sums.
    for (int i = 0; i < 5; ++i)
        record.SetFloat(80 + 4 * i, float(ddx / 3 * (1 + i * 0.5)));
    // DDZ, big-order net amount over the circulating value.
    record.SetFloat(164, float(net * 2));
    record.minute = quote.common.minute;
    record.latest = stock.latest;
    record.volume = stock.volume;
    return record;
}

QByteArray BuildDdeList(const LiveMarket& market, const RequestHead& head, std::span<const StockCode> codes)
{
    std::vector<DdeRecord> records;
    for (const StockCode& code : codes) {
        if (const TradingDay* day = HasDdeRecords(code) ? market.Today(code) : nullptr)
            records.push_back(MakeDdeRecord(*day));
    }
    return BuildDdeAnswer(head, 0, DdeKind::List, records);
}

QByteArray BuildDdeSortedPage(const LiveMarket& market, const RequestHead& head, QByteArrayView packet)
{
    const std::optional<SortedPageRequest> asked = ParseDdeSortedRequest(packet);
    if (!asked)
        return {};
    std::vector<DdeRecord> records;
    std::vector<RealTimeEntry> quotes;
    // Both lists grow in step, one entry a stock, so that either can decide the order below.
    for (const RealTimeEntry& entry : market.Select(asked->selection)) {
        if (const TradingDay* day = HasDdeRecords(entry.code) ? market.Today(entry.code) : nullptr) {
            records.push_back(MakeDdeRecord(*day));
            quotes.push_back(entry);
        }
    }
    const bool dde = std::ranges::count(kDdeFields, asked->columnId, &DdeField::columnId) > 0;
    if (dde) {
        // Stable, so that stocks with equal figures keep the order of the selection.
        std::ranges::stable_sort(records, [&](const DdeRecord& a, const DdeRecord& b) {
            const float left = Figure(a, asked->columnId);
            const float right = Figure(b, asked->columnId);
            return asked->descending ? left > right : left < right;
        });
    } else {
        // A column that is no DDE figure is ranked by the quotes, and the records then follow them
        // by code.
        std::vector<DdeRecord> ranked;
        for (const RealTimeEntry& entry : RankQuotes(quotes, *asked).rows) {
            if (const auto found = std::ranges::find(records, entry.code, &DdeRecord::code); found != records.end())
                ranked.push_back(*found);
        }
        records = std::move(ranked);
    }
    // Clamped in turn: of 10 records, a first of 8 and 5 rows leave 2, and a first beyond the end
    // gives an empty page instead of a bad span.
    const auto first = std::clamp<qsizetype>(asked->first, 0, std::ssize(records));
    const auto count = std::clamp<qsizetype>(asked->rowCount, 0, std::ssize(records) - first);
    return BuildDdeAnswer(head, 0, DdeKind::SortedPage, std::span(records).subspan(first, count));
}

QByteArray BuildDdePush(const RequestHead& head, std::span<const TradingDay* const> days)
{
    std::vector<DdeRecord> records;
    for (const TradingDay* day : days) {
        if (HasDdeRecords(day->Stock()))
            records.push_back(MakeDdeRecord(*day));
    }
    // Unlike the list, which answers even with no records, a push without any comes back as empty
    // bytes.
    return records.empty() ? QByteArray() : BuildDdeAnswer(head, kDdePushMask, DdeKind::Push, records);
}

} // namespace kav
