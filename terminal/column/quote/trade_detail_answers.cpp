// How answers become the rows of the trade list.

#include "column/hongkong/quote_delay.h"
#include "column/quote/trade_detail.h"
#include "column/table/quote_table.h"
#include "comm/answer.h"
#include "comm/connection/comm_connection.h"
#include "comm/records/quotes.h"
#include "datastore/files/intraday_file.h"
#include "drawbase/text/number_text.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/qx_view.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "platform/numbers.h"

#include <algorithm>

namespace kav {
namespace {

// These numbers follow the column order of ColumnsOf. In futures mode kCount holds the change of
// open interest, and with price changes kVolume holds the change.
enum Column { kTime, kPrice, kVolume, kCount, kTradeKind };

constexpr std::size_t kTradesFromTickTrend = 18;
constexpr std::uint32_t kOrdinaryHongKongTrade = 'A';

/// The trade that a pushed quote stands for.
TickRecord TickOfQuote(const RealTimeEntry& entry)
{
    const MarketType market = entry.code.marketType;
    TickRecord tick{.minute = static_cast<qint16>(entry.common.minute),
                    .second = entry.common.second,
                    .price = entry.quote.Latest(),
                    .bid = entry.quote.BestBid(market),
                    .ask = entry.quote.BestAsk(market)};
    // Forex quotes leave volume and count at zero, so forex trades are told apart by price alone.
    if (!IsForex(market)) {
        // This is the quote's running total for the day; the row's own volume comes from the
        // difference to m_last.
        tick.volume = entry.quote.Volume();
        tick.countOrInterest = IsFuturesOrForeign(market)
                                   ? static_cast<quint32>(entry.quote.As<FuturesQuoteRecord>().openInterest)
                                   : entry.common.openedToday;
    }
    return tick;
}

/// A change too small to show counts as none.
QString ChangeText(const PriceFormat& prices, std::int32_t price)
{
    // The test reads the formatted text and not the price, so the decimals shown decide: a change
    // that is written as 0.00 becomes the empty value, 0.01 stays.
    const QString text = prices.Change(price);
    return std::abs(LeadingDouble(text)) < 0.001 ? GetEmptyValueText() : text;
}

QString ShortCountText(std::uint32_t count)
{
    // Division cuts and does not round: 999 stays 999, 1999 becomes 1K and 2,500,000 becomes 2M.
    if (count >= 1'000'000)
        return QString("%1M").arg(count / 1'000'000);
    return count >= 1000 ? QString("%1K").arg(count / 1000) : QString::number(count);
}

} // namespace

void CDrawRTradeDetail::OnData(const CommEvent& event, CQXView* view)
{
    const Answer answer(event.data, event.isLocal);
    const StockRecord* stock = GetStockInfo();
    if (!stock || !IsCurrentAnswer(answer))
        return;
    if (IsHistory()) {
        // The reference has to be known before the trades are listed, because AppendTick formats
        // their prices against it.
        if (const auto day = FindShownQuote(event, *stock, true, view))
            m_historyReference = day->reference;
        OnHistoryAnswer(answer);
    } else if (IsPushFamily(answer.head.type)) {
        // Pushes branch off before the check of the answer's stock, as one push can carry several
        // stocks; OnPush picks out its own by code.
        OnPush(answer);
    } else if (IsAnswerForMyStock(answer, stock->stockCode)) {
        OnOwnAnswer(answer);
    }
}

void CDrawRTradeDetail::OnPush(const Answer& answer)
{
    if (IsCodeListAnswer(answer) && ListsIndexes()) {
        ShowIndexes(answer);
    } else if (IsCodeListAnswer(answer) && !IsHongKong(Market()) && !IsForeign(Market())) {
        // A pushed quote holds no separate trade, so each entry of this stock is turned into one
        // and weighed against the last trade listed.
        for (const RealTimeEntry& entry : ParseRealTimeAnswer(answer.bytes)) {
            if (IsOwnStock(entry.code)) {
                AppendTick(TickOfQuote(entry), true);
                FollowEnd();
            }
        }
    } else if (IsType0A06Answer(answer) && !(IsHongKong(Market()) && IsHongKongDelayed()) && !ListsIndexes()) {
        // A push that cannot be parsed counts as an empty list and leaves the rows alone.
        for (const PushedTicks& pushed : ParseTickPush(answer.bytes).value_or(std::vector<PushedTicks>())) {
            if (IsOwnStock(pushed.code))
                AppendTicks(pushed.ticks);
        }
    }
}

void CDrawRTradeDetail::OnOwnAnswer(const Answer& answer)
{
    const RequestType type = answer.head.type;
    if (ListsIndexes()) {
        if (type == RequestType::RealTime)
            ShowIndexes(answer);
    } else if (IsHongKong(Market()) && IsHongKongDelayed()) {
        return;
    } else if (type == RequestType::TickTrend) {
        if (const std::optional<TickTrend> trend = ParseTickTrend(answer.bytes)) {
            // With 30 trades, 18 are shown: `from` is 11, trade 11 serves as the base and 12 to 29
            // are listed. With 18 or fewer there is no trade to spare, so `from` is 0 and counting
            // starts at zero.
            const std::size_t shown = std::min(trend->ticks.size(), kTradesFromTickTrend);
            // The trade before those shown is the base of the first one's volume.
            const std::size_t from = trend->ticks.size() - shown - (trend->ticks.size() > shown ? 1 : 0);
            ReplaceTicksAfter(std::span(trend->ticks).subspan(from), trend->ticks.size() > shown);
        }
    } else if (type == RequestType::Ticks || type == RequestType::LatestTicks) {
        // The local store keeps only the day's latest trades: when it gives all it has, the day began before them,
        // and the first one's total volume is no trade of its own.
        if (const auto ticks = ParseRecordList<TickRecord>(answer.bytes))
            ReplaceTicksAfter(*ticks, answer.isLocal && type == RequestType::LatestTicks && CumulatesVolume() &&
                                          std::ssize(*ticks) >= CMarketIntradayFile::kLatestTickCount);
    }
}

void CDrawRTradeDetail::ReplaceTicksAfter(std::span<const TickRecord> ticks, bool firstIsBase)
{
    // A single trade is listed itself, since using it as the base would leave an empty list.
    if (!firstIsBase || ticks.size() < 2)
        return ReplaceTicks(ticks, {});
    // Where trades carry their own volume the base has nothing to give, and it is simply dropped.
    if (!CumulatesVolume())
        return ReplaceTicks(ticks.subspan(1), {});
    // The first trade listed is measured against the one before it, as it would be with that one listed.
    const TickRecord& base = ticks.front();
    ClearCells();
    // AppendTicks is not used here because it would overwrite the base's bid and ask with those of
    // the first trade listed, and that trade's direction is to be judged by the quotes before it.
    m_last = {base.volume, base.price, base.countOrInterest, base.bid, base.ask};
    for (const TickRecord& tick : ticks.subspan(1)) {
        if (tick.volume != 0)
            AppendTick(tick, false);
    }
    FollowEnd();
}

bool CDrawRTradeDetail::CumulatesVolume() const
{
    return !IsForex(Market()) && !IsForeign(Market()) && !IsHongKong(Market());
}

void CDrawRTradeDetail::OnHistoryAnswer(const Answer& answer)
{
    if (answer.head.type != RequestType::HistoryTicks || !IsAnswerForMyStock(answer, GetStockInfo()->stockCode))
        return;
    if (const auto ticks = ParseRecordList<TickRecord>(answer.bytes); ticks && !ticks->empty()) {
        const TickRecord& first = ticks->front();
        // Counting starts at the first trade's total, which leaves that trade without volume of
        // its own: totals of 500, 700 and 1000 at a lot of 100 give two rows, 2 and 3 lots. If the
        // last trade has no volume, counting starts at zero.
        ReplaceTicks(*ticks, {.volume = ticks->back().volume != 0 ? first.volume : 0, .count = first.countOrInterest});
        // A past day's list that overflows the table shows its end with the first row shown selected.
        if (GetRowsPerGroup() < GetRowsInUse())
            SelectFirstShownOfEnd();
    }
}

void CDrawRTradeDetail::ShowIndexes(const Answer& answer)
{
    const bool pushed = IsCodeListAnswer(answer);
    std::vector<std::pair<const StockRecord*, std::int32_t>> shown;
    for (const RealTimeEntry& entry : ParseRealTimeAnswer(answer.bytes)) {
        const StockRecord* index = entry.code.IsIndex() ? GetStockRecord(entry.code) : nullptr;
        const std::int32_t latest = entry.quote.Latest();
        // A push can hold indexes of other markets, so its entries are filtered by market, and a
        // zero price passes. The answer to the list's own request is filtered by price instead.
        if (!index || index->name.isEmpty() ||
            (pushed ? GetMarketKey(entry.code.marketType) != GetMarketKey(Market()) : latest < 1))
            continue;
        shown.emplace_back(index, latest);
    }
    // Entries are gathered before the table is touched, so an answer without a usable index leaves
    // the old list standing.
    if (shown.empty())
        return;
    // A full answer lists the indexes afresh; a push updates those listed.
    if (!pushed) {
        ClearCells();
        m_indexes.clear();
    }
    for (const auto& [index, latest] : shown)
        ShowIndexRow(*index, latest);
    // Nothing moves when the end is already in sight: with 30 rows, 10 fitting and row 20 on top,
    // 10 is not less than 10.
    if (!pushed && GetRowsPerGroup() < GetRowsInUse() - GetFirstVisibleRow())
        SelectFirstShownOfEnd();
    Repaint();
}

void CDrawRTradeDetail::SelectFirstShownOfEnd()
{
    // The list must have more rows than fit, which both callers check, or `first` would be
    // negative. With 30 rows, 10 fitting and three columns, the origin is row 20 and the selected
    // cell is 60.
    const int first = GetRowsInUse() - GetRowsPerGroup();
    SetScrollOrigin(first);
    SelectCellByIndex(first * GetColumnCount(), View());
}

void CDrawRTradeDetail::ShowIndexRow(const StockRecord& index, std::int32_t latest)
{
    const QString name = index.name.isEmpty() ? index.stockCode.GetTrimmedCode() : index.name.left(16);
    int row = 0;
    // Rows are found by the name shown, cut to the same 16 characters and without regard to case,
    // so two indexes of one name share a row. A search without a match ends one past the last row,
    // which appends.
    while (row < GetRowsInUse() && GetCellText(row * GetColumnCount()).compare(name, Qt::CaseInsensitive) != 0)
        ++row;
    if (row >= std::ssize(m_indexes))
        m_indexes.resize(row + 1);
    m_indexes[row] = index.stockCode;
    const PriceFormat prices(index.stockCode, index.prevClose);
    SetCellText(0, row, name);
    SetCellText(1, row, prices.Price(latest));
    // Without a price the change would read as a fall by the whole previous close, so the empty
    // value is shown.
    SetCellText(2, row, latest > 0 ? ChangeText(prices, latest) : GetEmptyValueText());
    if (m_mode == Mode::TradesWithCounts)
        SetCellText(3, row, " ");
}

void CDrawRTradeDetail::ReplaceTicks(std::span<const TickRecord> ticks, LastTrade before)
{
    if (ticks.empty())
        return;
    ClearCells();
    // AppendTicks measures the first trade against m_last, so the starting point has to be in
    // place before it runs.
    m_last = before;
    AppendTicks(ticks);
}

void CDrawRTradeDetail::AppendTicks(std::span<const TickRecord> ticks)
{
    if (ticks.empty())
        return;
    // The first trade of a batch is judged by its own bid and ask, not by those of a trade listed
    // earlier. Volume, price and count of m_last stay, so the totals go on counting.
    m_last.bid = ticks.front().bid;
    m_last.ask = ticks.front().ask;
    const bool needsNoVolume = !CumulatesVolume();
    for (const TickRecord& tick : ticks) {
        // Where the volume is a running total, a zero means that nothing has traded yet. In the
        // other markets the trade goes on to IsNewTrade, which decides by mode.
        if (needsNoVolume || tick.volume != 0)
            AppendTick(tick, false);
    }
    FollowEnd();
}

// Decides whether the trade gets a row, and may also restart the counting in m_last, so it is to
// be asked once for a trade and in order of time.
bool CDrawRTradeDetail::IsNewTrade(const TickRecord& tick, int lot)
{
    if (tick.price < 1)
        return false;
    if (m_mode == Mode::PriceChanges || m_mode == Mode::Prices) {
        if (tick.price == m_last.price)
            return false;
    } else if (m_mode != Mode::Futures && m_mode != Mode::TimesAndPrices && tick.volume == 0 &&
               GetMarketKey(Market()) != kMarketHongKongIndex) {
        return false;
    }
    // These trades are not measured by a growing total, so the comparisons below would drop real
    // ones.
    if (IsHongKong(Market()) || IsForeign(Market()) || m_mode == Mode::Prices)
        return true;

    // A total that falls is that of a new day: counting starts again from it.
    if (tick.volume < m_last.volume) {
        m_last = {tick.volume, tick.price, tick.countOrInterest, tick.bid, tick.ask};
        return false;
    }
    // The check above keeps this unsigned difference from wrapping. A step below one lot is not
    // lost, since m_last stays: at a lot of 100, 12,300 to 12,350 gives no row, and 12,400 then
    // gives one lot.
    return tick.volume - m_last.volume >= static_cast<std::uint32_t>(IsDomestic(Market()) ? lot : 1);
}

void CDrawRTradeDetail::AppendTick(const TickRecord& tick, bool pushed)
{
    const StockRecord& stock = *GetStockInfo();
    const bool shenzhenBond = IsShenzhen(Market()) && IsDomesticSubtype(Market(), kSubtypeBond);
    // Ten lots of a Shenzhen bond count as one here: a lot size of 10 becomes 100, both for the
    // threshold and for the volume shown.
    const int lot = GetLotSizeOfStock(stock.stockCode) * (shenzhenBond ? 10 : 1);
    if (!IsNewTrade(tick, lot))
        return;
    // The trade texts are written for a page that a chart host shows.
    if (!View() || !View()->GetMainHost())
        return;

    // Taken once, so that the cells written below land in the same new row.
    const int row = GetRowsInUse();
    const PriceFormat prices(stock.stockCode, m_historyReference > 0 ? m_historyReference : stock.prevClose);
    SetCellText(kTime, row, TimeText(tick));
    SetCellText(kPrice, row, prices.Price(tick.price));
    SetCellText(kVolume, row,
                m_mode == Mode::PriceChanges ? ChangeText(prices, tick.price) : VolumeText(tick, lot, pushed));

    // Both fields are unsigned, so the difference is taken in 64 bits: 5 after 8 gives -3. The
    // trade count shows that as 0, while open interest may fall and keeps its sign.
    const std::int64_t countChange = std::int64_t(tick.countOrInterest) - m_last.count;
    if (m_mode == Mode::TradesWithCounts) {
        SetCellText(kCount, row,
                    FormatIntNumberText(std::max<std::int64_t>(countChange, 0), 0, 1, 0, NumberFlag::NoSign));
    } else if (m_mode == Mode::Futures) {
        // Without an earlier value the whole open interest would appear as the change, so the
        // first trade shows none.
        const std::int64_t interestChange = m_last.count != 0 ? countChange : 0;
        const std::int64_t volumeChange = std::int64_t(tick.volume) - m_last.volume;
        SetCellText(kCount, row, FormatIntNumberText(interestChange, 0, 1, 0));
        SetCellText(kTradeKind, row, " " + GetFuturesTradeKindText(volumeChange, interestChange, tick.tradeKind != 0));
    }

    // A foreign trade from an answer carries its own volume, which must not replace a total.
    // Price, bid and ask move on in either case, since the next trade's direction needs them.
    const bool keepsTotals = IsForeign(Market()) && !pushed;
    m_last = {keepsTotals ? m_last.volume : tick.volume, tick.price, keepsTotals ? m_last.count : tick.countOrInterest,
              tick.bid, tick.ask};
}

QString CDrawRTradeDetail::TimeText(const TickRecord& tick) const
{
    // The trade's minute counts within the session and is converted to minutes of the day first:
    // 575 is written as 09:35.
    const int minute = SessionMinuteToClock(Market(), tick.minute).minute;
    QString text = Sprintf("%02d:%02d", minute / 60, minute % 60);
    const QChar tradeType = QLatin1Char(static_cast<char>(tick.countOrInterest & 0xFF));
    // For Hong Kong the field holds a trade type, and its low byte is appended when printable: 'X'
    // gives 09:35X. The ordinary type is left off to keep the column plain.
    if (IsHongKong(Market()) && tick.countOrInterest != kOrdinaryHongKongTrade && tradeType.isPrint())
        text += tradeType;
    return text;
}

QString CDrawRTradeDetail::VolumeText(const TickRecord& tick, int lot, bool pushed) const
{
    // The price is held against the quotes that stood before the trade, and against its own when
    // there were none. With a bid of 1000 and an ask of 1002, a price of 1002 gets a plus, 1000 a
    // minus and 1001 a blank.
    const std::int32_t bid = m_last.bid != 0 ? m_last.bid : tick.bid;
    const std::int32_t ask = m_last.ask != 0 ? m_last.ask : tick.ask;
    const QChar direction = tick.price <= bid ? u'-' : tick.price >= ask ? u'+' : u' ';

    if (IsHongKong(Market()) || (IsForeign(Market()) && !pushed))
        return direction + ShortCountText(tick.volume);
    // A futures trade with no total before it would show the whole day's volume as its own, so it
    // shows none. Otherwise 12,300 to 12,750 at a lot of 100 gives 4 lots; the division drops the
    // rest.
    const std::uint32_t lots = IsFutures(Market()) && m_last.volume == 0 ? 0 : (tick.volume - m_last.volume) / lot;
    return lots != 0 ? direction + QString::number(lots) : GetEmptyValueText();
}

} // namespace kav
