/*
 * Builds answers on the day of one stock or of several: statistics, day books, broker queues,
 * block indices and big-order minutes. The builders read each TradingDay afresh and write into a
 * packet begun from a head, whose type also picks the record layout for the figures and the books.
 * The broker builders share QueueOf, which makes the same queue from the same last trade, so the
 * two answers agree. A sorted page of block indices goes through the same entry writer as a plain
 * list, and a big-order push sends the last minute of the whole series.
 */
#include "tools/quotesim/detail_answers.h"

#include "comm/records/packet_body.h"
#include "datastore/answers/sorted_report.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/hongkong/brokers.h"
#include "platform/numbers.h"
#include "tools/market/instruments.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace kav {
namespace {

constexpr int kDaysInAMonth = 22;
constexpr int kDaysInAYear = 250;

/// The averages and extremes of the closes up to today's bar.
struct PriceStats {
    std::array<qint32, 3> averages{}; ///< of 10, 20 and 50 days
    qint32 monthHigh = 0;
    qint32 monthLow = 0;
    qint32 yearHigh = 0;
    qint32 yearLow = 0;
    qint32 volatility = 0; ///< of a year, per cent x 1000
};

// Takes the bars oldest first, since each span is cut from the end. Without bars all figures stay
// 0, and the early return also keeps the extremes from running over an empty range.
PriceStats StatsOf(const std::vector<KLineRecord>& bars)
{
    PriceStats stats;
    if (bars.empty())
        return stats;
    // A short history gives what it has: with 7 bars the averages of 10, 20 and 50 days are all
    // taken over the same 7.
    const auto last = [&](int count) { return std::span(bars).last(std::min<size_t>(count, bars.size())); };
    constexpr int kSpans[] = {10, 20, 50};
    for (size_t i = 0; i < std::size(kSpans); ++i) {
        const auto span = last(kSpans[i]);
        const double sum = std::accumulate(span.begin(), span.end(), 0.0,
                                           [](double total, const KLineRecord& bar) { return total + bar.close; });
        stats.averages[i] = RoundToInt(sum / double(span.size()));
    }
    const auto extremes = [](std::span<const KLineRecord> span) {
        return std::pair(std::ranges::max(span, {}, &KLineRecord::high).high,
                         std::ranges::min(span, {}, &KLineRecord::low).low);
    };
    std::tie(stats.monthHigh, stats.monthLow) = extremes(last(kDaysInAMonth));
    std::tie(stats.yearHigh, stats.yearLow) = extremes(last(kDaysInAYear));

    // One bar more than the month, as 23 closes make 22 returns.
    const auto month = last(kDaysInAMonth + 1);
    std::vector<double> returns;
    for (size_t i = 1; i < month.size(); ++i) {
        if (month[i - 1].close > 0 && month[i].close > 0)
            returns.push_back(std::log(double(month[i].close) / month[i - 1].close));
    }
    // The sample deviation divides by one less than the count, so a single return would divide by
    // 0; the volatility then stays 0.
    if (returns.size() > 1) {
        const double mean = std::accumulate(returns.begin(), returns.end(), 0.0) / double(returns.size());
        double squares = 0;
        for (const double each : returns)
            squares += (each - mean) * (each - mean);
        const double deviation = std::sqrt(squares / double(returns.size() - 1));
        // Scaled from a day to a year by the root of 250: a daily deviation of 0.02 gives 0.3162,
        // stored as 31623 for 31.623 per cent.
        stats.volatility = RoundToInt(deviation * std::sqrt(double(kDaysInAYear)) * 100 * 1000);
    }
    return stats;
}

} // namespace

QByteArray BuildStockFigures(const LiveMarket& market, const RequestHead& head, const TradingDay& day)
{
    const StockCode& stock = day.Stock();
    const StockRecord* record = GetStockRecord(stock);
    const RealTimeEntry quote = day.Quote();
    const KLineRecord& bar = day.DayBar();
    const PriceStats stats = StatsOf(market.Bars(stock, BarKind::Day));
    const auto amount = float(double(bar.amount) * 1000);
    const qint32 minutes = quote.common.minute + 1;
    const quint32 volume = bar.volume * quint32(GetLotSizeOfStock(stock));
    const auto trades = quint32(day.Ticks().size());
    const qint32 prevClose = record ? record->prevClose : 0;

    ByteWriter out = BeginPacket(head);
    // The same seven prices stand at a different place in each of the three layouts, hence a
    // function to call at the right moment.
    const auto prices = [&] {
        out.I32(stats.averages[0]).I32(stats.averages[1]).I32(stats.averages[2]);
        out.I32(stats.monthHigh).I32(stats.monthLow).I32(stats.yearHigh).I32(stats.yearLow);
    };
    out.I32(minutes).U32(volume).F32(amount);
    if (head.type == RequestType::DetailValues) {
        out.I32(bar.close).U32(trades);
        prices();
        return out.Zeros(4).Take();
    }
    out.I32(prevClose).U32(trades);
    if (head.type == RequestType::StockTableData) {
        out.Zeros(16);
        prices();
        return out.Take();
    }
    // Ratios that a Hong Kong share or warrant quotes in thousandths.
    Dice dice(stock, 0);
    const bool warrant = GetMarketKey(stock.marketType) == kMarketHongKongWarrant;
    // A share gets 8000 to 25000, then 1000 to 6000, then exactly 1000; a warrant gets 0 and two
    // drawn ratios.
    out.I32(warrant ? 0 : RoundToInt(dice.Between(8, 25) * 1000));
    out.I32(RoundToInt((warrant ? dice.Between(10, 60) : dice.Between(1, 6)) * 1000));
    out.I32(RoundToInt((warrant ? dice.Between(5, 40) : 1) * 1000));
    prices();
    return out.I32(stats.volatility).Take();
}

QByteArray BuildDayBooks(const RequestHead& head, const TradingDay& day, int take)
{
    // Books and ticks are read by the same index, so books[i] has to be the book of ticks[i].
    const std::vector<TickRecord> ticks = day.Ticks();
    const std::vector<HisOrderRecord> books = day.OrderBooks();
    const size_t count = take > 0 ? std::min<size_t>(take, books.size()) : books.size();
    ByteWriter out = BeginPacket(head);
    // The count also ends the head, and the date stands where the order history has it.
    out.I32(qint32(count)).I32(qint32(day.DayBar().date)).I16(qint16(count)).Zeros(2);
    quint32 volume = 0;
    for (size_t i = 0; i < books.size(); ++i) {
        const HisOrderRecord& book = books[i];
        const TickRecord& tick = ticks[i];
        volume = book.volume;
        // With 50 books and 20 wanted the first 30 are skipped. As i counts from the start of the
        // day, the first record sent is still compared with the trade before it.
        if (i < books.size() - count)
            continue;
        if (head.type == RequestType::HKOrders) {
            out.I16(book.minute).U16(quint16(book.lot)).U32(volume).I32(book.price).Zeros(4);
            out.I32(book.bids[0].price).I32(book.asks[0].price);
            for (const BookSide* side : {&book.bids, &book.asks}) {
                for (const BookLevel& level : *side)
                    out.U32(level.volume);
            }
            out.Zeros(20);
        } else {
            const auto interest = qint32(tick.countOrInterest);
            out.I16(book.minute).U32(volume).I32(book.price).Zeros(8).I32(interest);
            out.I32(book.bids[0].price).U32(book.bids[0].volume).I32(book.asks[0].price).U32(book.asks[0].volume);
            // Positions opened and closed, and the trade's side, which the book shows as they come.
            const qint32 change = i > 0 ? interest - qint32(ticks[i - 1].countOrInterest) : 0;
            // The day's first open interest, then the rise and the fall apart: from 1200 to 1185
            // the change is -15, written as 0 and 15.
            out.I32(qint32(ticks.front().countOrInterest)).I32(std::max(change, 0)).I32(std::max(-change, 0));
            // Tick volumes run up over the day, so 340 after 300 is a trade of 40; the first tick
            // stands for itself.
            out.I32(tick.tradeKind).I32(qint32(tick.volume - (i > 0 ? ticks[i - 1].volume : 0)));
        }
    }
    return out.Take();
}

namespace {

/// The seats that stand in the queues of a stock now, with their side (1 buying) and level.
std::vector<std::tuple<QString, quint16, qint16>> QueueOf(const TradingDay& day, const std::vector<QString>& seats)
{
    // Deep enough for a queue of several pages, and never above the 80 records that a terminal keeps.
    constexpr int kLevels = 5;
    // Two sides of 5 levels with up to 8 brokers each make 2 * 5 * 8 = 80 at most.
    constexpr int kMostAtLevel = 8;
    // The last trade goes into the seed: price 52 at minute 10, second 5 gives 5,200,000 + 605.
    // The same trade thus gives the same queue to both broker answers.
    const TickRecord last = day.LastTrade();
    // The queue changes with every trade.
    Dice dice(day.Stock(), quint64(last.price) * 100'000 + last.minute * 60 + last.second);
    std::vector<std::tuple<QString, quint16, qint16>> queue;
    for (const quint16 side : {1, 0}) {
        for (qint16 level = 1; level <= kLevels && !seats.empty(); ++level) {
            // A seat can be drawn more than once, even at one level, which is why the seat answer
            // counts its places.
            for (int brokers = 1 + dice.Below(kMostAtLevel); brokers > 0; --brokers)
                queue.emplace_back(seats[dice.Below(int(seats.size()))], side, level);
        }
    }
    return queue;
}

std::vector<QString> AllSeats()
{
    std::vector<QString> seats;
    for (const BrokerRecord& broker : GetBrokerTable().Brokers())
        seats.insert(seats.end(), broker.seats.begin(), broker.seats.end());
    return seats;
}

} // namespace

QByteArray BuildBrokerQueue(const RequestHead& head, std::span<const TradingDay* const> stocks)
{
    const std::vector<QString> seats = AllSeats();
    ByteWriter out = BeginPacket(head);
    out.I32(qint32(stocks.size()));
    for (const TradingDay* day : stocks) {
        const TickRecord last = day->LastTrade();
        day->Stock().Write(out);
        out.I32(last.bid).I32(last.ask);
        const auto queue = QueueOf(*day, seats);
        out.I32(qint32(queue.size()));
        for (const auto& [seat, side, level] : queue)
            out.FullText(seat, 4).U16(side).I16(level);
    }
    return out.Take();
}

QByteArray BuildBrokerSeatAnswer(const RequestHead& head, std::span<const QString> asked,
                                 std::span<const TradingDay* const> stocks)
{
    const std::vector<QString> seats = AllSeats();
    // Made once, in the order of stocks: queues[i] is the queue of stocks[i] for every seat asked.
    std::vector<std::vector<std::tuple<QString, quint16, qint16>>> queues;
    for (const TradingDay* day : stocks)
        queues.push_back(QueueOf(*day, seats));
    ByteWriter out = BeginPacket(head);
    out.I32(qint32(asked.size()));
    for (const QString& seat : asked) {
        // One record for each side of each stock where the seat stands: its best level and how often it stands.
        ByteWriter records;
        // The records wait in a writer of their own, because their count goes out before them.
        qint32 count = 0;
        for (std::size_t i = 0; i < stocks.size(); ++i) {
            for (const quint16 side : {1, 0}) {
                qint16 best = 0;
                int times = 0;
                for (const auto& [queued, queuedSide, level] : queues[i]) {
                    if (queued == seat && queuedSide == side) {
                        // Levels begin at 1, so 0 means not found yet: levels 4, 2 and 5 leave 4,
                        // then 2, then 2.
                        best = best == 0 ? level : std::min(best, level);
                        ++times;
                    }
                }
                if (times == 0)
                    continue;
                stocks[i]->Stock().Write(records);
                // The count has one signed byte on the wire, so it stops at 127.
                records.U8(quint8(side)).I8(qint8(best)).I8(qint8(std::min(times, 127))).U8(0);
                ++count;
            }
        }
        out.FullText(seat, 4).I32(count).Bytes(records.Take());
    }
    return out.Take();
}

std::optional<Registration> ParseRegistration(QByteArrayView packet)
{
    ByteReader in = ByteReader(packet).At(kBodyOffset);
    Registration registration{in.U32(), in.U16()};
    registration.codes = ReadRecords<StockCode>(in, in.U16());
    return IfComplete(in, std::move(registration));
}

QByteArray BuildBlockIndexAnswer(const RequestHead& head, quint32 mask, quint16 kind,
                                 std::span<const TradingDay* const> indexes)
{
    ByteWriter out = BeginPacket(head);
    out.U32(mask).U16(kind).I16(qint16(indexes.size()));
    for (const TradingDay* day : indexes) {
        const StockRecord* record = GetStockRecord(day->Stock());
        const KLineRecord& bar = day->DayBar();
        const int unit = GetPriceUnit(day->Stock());
        const double shares = double(bar.volume) * GetLotSizeOfStock(day->Stock());
        const double amount = double(bar.amount) * 1000;
        const auto [turnover, ratio] = TurnoverAndVolumeRatio(day->Stock(), shares, day->Quote().common.minute);
        day->Stock().Write(out);
        out.I32(bar.high).I32(bar.low).I32(bar.close).I32(record ? record->prevClose : 0).I32(bar.open);
        // Average price in thousandths of a price unit: 1,050,000 over 100,000 shares with a unit
        // of 100 gives 10.5 * 100 * 1000 = 1,050,000. Without volume it is 0.
        out.I32(shares > 0 ? Saturate<qint32>(amount / shares * unit * 1000) : 0);
        out.I32(Saturate<qint32>(amount / 10)).U32(Saturate<quint32>(shares)).Zeros(4);
        out.I32(turnover).I32(ratio);
        // Before the first tick the open stands in as the base. A base of 1000 and a close of 1020
        // give 10 * 20 / 1000 = 0.2.
        const int base = day->Ticks().empty() ? bar.open : day->Ticks().front().price;
        out.F32(base > 0 ? float(10.0 * (bar.close - base) / base) : 0).Zeros(8);
    }
    return out.Take();
}

QByteArray BuildBlockIndexPage(const LiveMarket& market, const RequestHead& head, QByteArrayView packet)
{
    // Skips mask, kind and count, 4 + 2 + 2 bytes, which ParseRegistration reads.
    ByteReader in = ByteReader(packet).At(kBodyOffset + 8);
    SortedPageRequest asked{.selection = {.kind = in.U16()}, .first = in.U16(), .rowCount = in.U16()};
    asked.descending = in.U8() != 0;
    asked.columnId = in.Skip(1).I32();
    // The reads above are not checked one by one, so a short packet is turned away here, along
    // with a market that is not one of block indices.
    if (!in.Ok() || GetMarketKey(MarketType(asked.selection.kind)) != kMarketBlockIndex)
        return {};
    std::vector<const TradingDay*> rows;
    for (const RealTimeEntry& entry : RankQuotes(market.Select(asked.selection), asked).rows) {
        if (const TradingDay* day = market.Today(entry.code))
            rows.push_back(day);
    }
    return BuildBlockIndexAnswer(head, 0, kBlockIndexPage, rows);
}

std::vector<BigOrderMinute> BigOrderSeries(const TradingDay& day)
{
    const StockCode& stock = day.Stock();
    std::vector<BigOrderMinute> minutes;
    // The first minute is measured against the open and a volume of 0.
    MinuteItem before{.price = day.DayBar().open};
    double shares = 0;
    double amount = 0;
    for (const MinuteItem& item : day.Minutes()) {
        const int side = (item.price > before.price) - (item.price < before.price);
        // Item volumes are running totals. From an open of 1000, a minute at 1010 with 300 adds
        // 100, and the next at 1005 with 600 takes 100 off again.
        const double net = side * (double(item.volume) - before.volume) / 3;
        shares += net;
        amount += net * item.price;
        // The share of all volume so far, 100 of 300 being 33.3; a volume of 0 is divided by 1.
        const double percent = 100 * shares / std::max<quint32>(item.volume, 1);
        // The size before the push is the offset of this minute. An index keeps the plain net
        // volume, other stocks the percentage.
        minutes.push_back({MinuteOffsetToClock(stock.marketType, int(minutes.size())).Hhmm() * 100,
                           float(stock.IsIndex() ? shares : percent), float(amount), float(-2 * percent)});
        before = item;
    }
    return minutes;
}

std::vector<QByteArray> BuildBigOrderPushes(const RequestHead& head, std::span<const TradingDay* const> stocks)
{
    // A push names its one stock in the head.
    std::vector<QByteArray> pushes;
    for (const TradingDay* day : stocks) {
        // The newest minute carries sums since the open, so the whole series is needed to get it.
        const std::vector<BigOrderMinute> series = BigOrderSeries(*day);
        if (series.empty())
            continue;
        RequestHead own = head;
        own.stock = day->Stock();
        ByteWriter out = BeginPacket(own);
        // The argument is evaluated first, so mask, kind and a count of 1 go out ahead of the
        // minute.
        series.back().Write(out.U32(kBigOrderPushMask).U16(kRegistrationPush).I16(1));
        pushes.push_back(out.Take());
    }
    return pushes;
}

} // namespace kav
