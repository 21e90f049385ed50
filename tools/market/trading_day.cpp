/*
 * Turns one daily bar into a list of trades and derives quotes, ticks, order books, minutes and
 * minute bars from it. The constructor shapes a random price path, spreads the volume over it and
 * passes each trade to AddTrade, which rebuilds the day's bar as it goes. Trade and TradeAtChange
 * append through the same method, so list and totals stay in step. The views are const and use
 * dice of their own, so calling them does not change later trades. Trades must be added with
 * minutes that do not go back, as PriceAtMinute and Minutes rely on that order.
 */
#include "tools/market/trading_day.h"

#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/hongkong/hk_static.h"
#include "foundation/time/dates.h"
#include "platform/numbers.h"
#include "tools/market/instruments.h"

#include <algorithm>
#include <numeric>

namespace kav {
namespace {

constexpr int kIndexMembers = 1200;
constexpr int kFlatMembers = kIndexMembers / 25;
constexpr int kShanghaiBondLot = 10;
constexpr int kOpenInterest = 120'000;
constexpr double kLeadUnit = 10'000;

/// Prices that start at the open, end at the close, and just touch the high and the low.
std::vector<double> WalkThrough(const KLineRecord& bar, int count, Dice& dice)
{
    // A plain random walk, which gives the path its noise; the legs below bend it to the bar's
    // prices.
    std::vector<double> walk(count);
    for (int i = 1; i < count; ++i)
        walk[i] = walk[i - 1] + dice.Bell();
    const bool highFirst = bar.close < bar.open;
    // The four turns have strictly rising positions, so no leg has a length of zero to divide by.
    // With the smallest count, 6, they fall at 0, at 1 or 2, at 3 or 4, and at 5. A day that
    // closes lower meets its high first, any other day its low.
    const std::pair<int, int> turns[] = {{0, bar.open},
                                         {1 + dice.Below(count / 2 - 1), highFirst ? bar.high : bar.low},
                                         {count / 2 + dice.Below(count / 2 - 1), highFirst ? bar.low : bar.high},
                                         {count - 1, bar.close}};
    // A walk spreads with the square root of its steps, so dividing by that root keeps the noise
    // at about the same part of the bar's range for any count. A range of 100 over 900 trades
    // gives 100 * 0.6 / 30 = 2 a step.
    const double roughness = (bar.high - bar.low) * 0.6 / std::sqrt(count);
    std::vector<double> prices(count);
    for (size_t leg = 1; leg < std::size(turns); ++leg) {
        const auto [from, fromPrice] = turns[leg - 1];
        const auto [to, toPrice] = turns[leg];
        for (int i = from; i <= to; ++i) {
            const double along = double(i - from) / (to - from);
            // Subtracting the straight line between the walk's own ends makes the noise zero at
            // both ends of a leg. The turn is therefore met exactly, and the two legs that share
            // it write the same price.
            const double price = std::lerp(double(fromPrice), double(toPrice), along) +
                                 roughness * (walk[i] - std::lerp(walk[from], walk[to], along));
            // Prices beyond the range are folded back rather than cut, so the path does not stick
            // to the limit: with a low of 100, 98 becomes 102. The clamp catches a fold that
            // overshoots the other side.
            const double mirrored = std::min(std::max(price, 2.0 * bar.low - price), 2.0 * bar.high - price);
            prices[i] = std::clamp<double>(mirrored, bar.low, bar.high);
        }
    }
    return prices;
}

/// How many of an index's members have risen when it stands at that price.
int RisingMembers(int price, int prevClose)
{
    // No change gives 600 and a rise of 1% gives 1200 * (0.5 + 0.45 * tanh(0.6)) = 890. The tanh
    // keeps the count between 60 and 1140 however large the move.
    return RoundToInt(kIndexMembers * (0.5 + 0.45 * std::tanh(60.0 * (price - prevClose) / prevClose)));
}

qint16 Lead(int price, int prevClose)
{
    // Hundredths of a per cent, a fifth stronger than the index itself: a rise of 1% gives 120.
    // Saturation keeps extreme moves within 16 bits.
    return Saturate<qint16>(1.2 * kLeadUnit * (price - prevClose) / prevClose);
}

constexpr MarketType kCompactQuoteMarket = kMarketBlockIndex;

/// These markets keep the current volume, turnover, volume ratio and amount in the futures record's fields.
FuturesQuoteRecord AsCompactQuote(FuturesQuoteRecord record, const StockCode& stock, const TickRecord& last,
                                  double amount, int priceUnit)
{
    // The record's volume is in shares here, as the helper expects. Turnover and ratio go into the
    // price slots of bid and ask, whose volumes are left at 0.
    const auto [turnover, ratio] = TurnoverAndVolumeRatio(stock, record.volume, last.minute);
    record.openInterest = qint32(last.volume);
    record.bid = {turnover, 0};
    record.ask = {ratio, 0};
    record.upperLimit = RoundToInt(amount / 100'000 * priceUnit);
    // The product is formed in 64 bits, so that it can saturate instead of overflowing first.
    record.averagePrice = Saturate<qint32>(1000LL * record.averagePrice);
    return record;
}

} // namespace

std::pair<qint32, qint32> TurnoverAndVolumeRatio(const StockCode& stock, double shares, int minute)
{
    constexpr double kFloatInDays = 200;
    constexpr double kDayMinutes = 240;
    const StockRecord* record = GetStockRecord(stock);
    // At least 1, because both results divide by it. A security without a record counts as trading
    // one share a minute.
    const double usualDay = record ? std::max(record->avgVolume5, 1u) : kDayMinutes;
    const int unit = GetPriceUnit(stock);
    // With a usual day of 240,000, 120,000 shares by minute 59 and a price unit of 100, the
    // turnover is 0.25%, stored as 25. The ratio is 2000 a minute against 1000, stored as 200.
    // Minute 0 counts as one minute, which avoids a division by zero.
    return {Saturate<qint32>(shares / (usualDay * kFloatInDays) * 100 * unit),
            Saturate<qint32>(shares / (minute + 1) / (usualDay / kDayMinutes) * unit)};
}

// The previous close is raised to at least 1, since changes are divided by it. The day's bar
// starts with just its date and extra, and the trades fill in the rest. The dice form one
// sequence, so an added or reordered draw changes the trades that follow it.
TradingDay::TradingDay(const StockCode& stock, int prevClose, const KLineRecord& bar, int lastMinute)
    : m_stock(stock), m_subtype(GetMarketSubtype(stock.marketType).value_or(MarketSubtype())),
      m_prevClose(std::max(prevClose, 1)), m_step(PriceStep(stock.marketType)), m_lot(GetLotSizeOfStock(stock)),
      m_dice(stock, bar.date), m_bar{.date = bar.date, .extra = bar.extra}
{
    if (bar.volume == 0 || bar.low > bar.high) {
        m_bar = bar; // a day without trades, a suspension, keeps its prices
        m_suspended = true;
        return;
    }
    // A block index trades what its members trade: its points are no price of a share.
    if (GetMarketKey(stock.marketType) == kMarketBlockIndex && bar.amount > 0)
        m_valuePerShare = double(bar.amount) * 1000 / (double(bar.volume) * m_lot);
    // Minute 0 counts too: a last minute of 240 gives 241 * 3 = 723 trades. At least two minutes
    // are made, which gives WalkThrough its smallest count of 6.
    const int count = (std::max(lastMinute, 1) + 1) * kTradesPerMinute;
    const std::vector<double> prices = WalkThrough(bar, count, m_dice);

    // Busy after the open and on sharp moves.
    std::vector<double> weights(count);
    for (int i = 0; i < count; ++i) {
        // The move is a share of the day's range, with at least 1 as the divisor for a bar whose
        // high and low are equal.
        const double move = i ? std::abs(prices[i] - prices[i - 1]) / std::max(bar.high - bar.low, 1) : 0;
        weights[i] = std::exp(0.7 * m_dice.Bell()) * (1 + 3 * std::exp(-i / 40.0) + 30 * move);
    }
    // From here on the weights are running totals, and the last one is the sum of all.
    std::partial_sum(weights.begin(), weights.end(), weights.begin());

    // Live trades go on at the day's pace: the same deviation from trade to trade, and the lots of its last hour.
    double squares = 0;
    for (int i = 1; i < count; ++i)
        squares += (prices[i] - prices[i - 1]) * (prices[i] - prices[i - 1]);
    m_tradeMove = count > 1 ? std::sqrt(squares / (count - 1)) : 0;
    // The last 180 trades, or all of them on a shorter day. If they hold a fifth of 90,000 lots, a
    // live trade has 18,000 / 180 = 100 lots; the minimum is one lot.
    const int lateFrom = std::max(count - 60 * kTradesPerMinute, 0);
    const double lateShare = (weights.back() - (lateFrom ? weights[lateFrom - 1] : 0)) / weights.back();
    m_tradeLots = std::max(1.0, lateShare * bar.volume / (count - lateFrom));
    m_livePrice = prices.back();

    for (int i = 0; i < count; ++i) {
        constexpr int kSpan = 60 / kTradesPerMinute;
        // Rounding the running total instead of each trade makes the volumes add up to the bar's
        // exactly. Ten lots over three equal weights give totals of 3, 7 and 10, so trades of 3, 4
        // and 3. It relies on AddTrade adding each trade's lots to the day's bar before the next
        // round.
        const auto lotsSoFar = Saturate<quint32>(std::round(weights[i] / weights.back() * bar.volume));
        // Each trade has its own slot of 20 seconds, so times rise within a minute: trade 7 falls
        // in minute 2, at second 20 to 39. The price is clamped after rounding, as a step could
        // lead out of the bar's range.
        AddTrade(i / kTradesPerMinute, i % kTradesPerMinute * kSpan + m_dice.Below(kSpan),
                 std::clamp(RoundToInt(prices[i] / m_step) * m_step, bar.low, bar.high),
                 (lotsSoFar - m_bar.volume) * m_lot);
    }
}

void TradingDay::Trade(int minute, int second)
{
    if (m_suspended)
        return;
    // The walk keeps its unrounded price, so that moves smaller than half a step add up over
    // several trades instead of being lost.
    const double walked = m_livePrice + m_tradeMove * m_dice.Bell();
    const int price = std::max(RoundToInt(walked / m_step), 1) * m_step;
    // Within the day's price limits; a move beyond them is not taken.
    if (std::abs(price - m_prevClose) <= m_prevClose / 10)
        m_livePrice = walked;
    // Taken from the stored walk, not from the price tested above: after a refused move the trade
    // still happens, at the price where the walk stood.
    int traded = std::max(RoundToInt(m_livePrice / m_step), 1) * m_step;
    // A forex tick is a new price: one that the walk leaves where it stood goes a step either way, and the next comes
    // back to the walk.
    if (IsForex(m_stock.marketType) && traded == m_bar.close)
        traded = std::max(traded + (m_dice.Chance(0.5) ? m_step : -m_step), m_step);
    const double lots = m_tradeLots * m_dice.Between(0.5, 1.5);
    AddTrade(minute, second, traded, std::max(Saturate<quint32>(std::round(lots)), 1u) * m_lot);
}

void TradingDay::TradeAtChange(int minute, int second, double percent)
{
    if (m_suspended)
        return;
    const double limited = std::clamp(percent, -10.0, 10.0);
    const int price = std::max(RoundToInt(m_prevClose * (1 + limited / 100) / m_step), 1) * m_step;
    // The walk is moved as well, otherwise the next call of Trade would jump back to the old
    // price.
    m_livePrice = price;
    AddTrade(minute, second, price, std::max(Saturate<quint32>(std::round(m_tradeLots)), 1u) * m_lot);
}

TradingDay TradingDay::NextDay(int date) const
{
    constexpr double kOpeningGap = 3; // in moves from trade to trade
    // The copy carries over the deviation, the lots a trade and the value per share. What belongs
    // to one day, such as trades, value, bought volume and dice, is reset below.
    TradingDay next = *this;
    next.m_dice = Dice(m_stock, quint64(date));
    next.m_trades.clear();
    next.m_value = 0;
    next.m_boughtVolume = 0;
    if (m_suspended) {
        next.m_bar.date = quint32(date);
        return next;
    }
    // The new bar's open of 0 tells AddToBar that no trade has come yet. The previous close is
    // read from this day's bar, which the copy has just given up.
    next.m_bar = {.date = quint32(date), .extra = m_bar.extra};
    next.m_prevClose = std::max(m_bar.close, 1);
    next.m_livePrice = next.m_prevClose + kOpeningGap * m_tradeMove * next.m_dice.Bell();
    return next;
}

void TradingDay::AddTrade(int minute, int second, int price, quint32 volume)
{
    // Compared with the close before this trade, so the bar must be updated last. A higher price
    // is a buy, a lower one a sale, and an equal one is decided by chance.
    const bool bought = price == m_bar.close ? m_dice.Chance(0.5) : price > m_bar.close;
    const quint32 count = m_trades.empty() ? 0 : m_trades.back().countOrInterest;
    const bool futures = IsFuturesOrForeign(m_stock.marketType);
    // A buy happens at the ask and a sale at the bid: with a step of 10, a buy at 1000 has a bid
    // of 990 and an ask of 1000. Open interest drifts by up to 20 either way, while the count of
    // other markets grows by 1 to 12 with each trade.
    m_trades.push_back({.minute = qint16(minute),
                        .tradeKind = bought,
                        .second = quint8(second),
                        .price = price,
                        .volume = volume,
                        .bid = bought ? price - m_step : price,
                        .ask = bought ? price : price + m_step,
                        .countOrInterest = futures ? (count ? count : kOpenInterest) + m_dice.Below(41) - 20
                                                   : count + 1 + m_dice.Below(12)});
    m_boughtVolume += bought ? volume : 0;
    AddToBar(m_bar, m_value, m_trades.back());
}

void TradingDay::AddToBar(KLineRecord& bar, double& value, const TickRecord& trade) const
{
    // An open of 0 marks a bar without trades. The day's bar and the minute bars both rely on
    // this.
    if (bar.open == 0)
        bar.open = bar.high = bar.low = trade.price;
    bar.high = std::max(bar.high, trade.price);
    bar.low = std::min(bar.low, trade.price);
    bar.close = trade.price;
    bar.volume += trade.volume / m_lot;
    value += m_valuePerShare > 0 ? m_valuePerShare * trade.volume
                                 : TradeValue(m_stock.marketType, trade.price, trade.volume);
    // The exact value is kept outside the bar, because the amount is rounded to thousands: trades
    // worth 300 each would otherwise add nothing, however many there were.
    bar.amount = RoundToInt(value / 1000);
    if (IsFuturesOrForeign(m_stock.marketType))
        bar.extra = int(trade.countOrInterest);
}

BookSide TradingDay::BookAt(const TickRecord& trade, bool bids) const
{
    // Seeded from the trade itself, so quotes, minutes and order books show the same book for the
    // same trade. It needs the trade as stored: Ticks overwrites the count of Hong Kong trades,
    // and a book made from such a tick would differ.
    Dice dice(m_stock, quint64(trade.price) * 2 + bids + trade.countOrInterest);
    BookSide side;
    for (int level = 0; level < kBookDepth; ++level) {
        const int price = bids ? trade.bid - level * m_step : trade.ask + level * m_step;
        side[level] = {std::max(price, 0), quint32((1 + dice.Below(900)) * m_lot)};
    }
    return side;
}

QuoteRecord TradingDay::MarketQuote() const
{
    // The order of the tests matters, as a market that passes more than one gets the record of the
    // first. Volumes go out in shares, while the bar holds lots.
    const MarketType type = m_stock.marketType;
    const TickRecord last = LastTrade();
    const auto [open, high, low, close] = std::tuple(m_bar.open, m_bar.high, m_bar.low, m_bar.close);
    const quint32 volume = m_bar.volume * m_lot;
    const BookSide bids = BookAt(last, true);
    const BookSide asks = BookAt(last, false);
    if (IsForex(type))
        return QuoteRecord::Of(ForexQuoteRecord{open, high, low, close, last.bid, last.ask});
    if (GetMarketKey(type) == kMarketOpenFund)
        return QuoteRecord::Of(OpenFundQuote());
    if (IsFuturesOrForeign(type)) {
        FuturesQuoteRecord record{open, high, low, close, volume, m_bar.extra, bids[0], asks[0], m_prevClose};
        record.upperLimit = m_prevClose + m_prevClose / 10;
        record.lowerLimit = m_prevClose - m_prevClose / 10;
        record.prevOpenInterest = kOpenInterest;
        // The divisor is at least 1, so a day without volume gives an average of 0 / 1 and not a
        // division by zero.
        record.averagePrice = RoundToInt(m_value / std::max(volume, 1u) * m_subtype.priceUnit);
        if (GetMarketKey(type) == kCompactQuoteMarket)
            record = AsCompactQuote(record, m_stock, last, m_value, m_subtype.priceUnit);
        return QuoteRecord::Of(record);
    }
    if (IsHongKong(type)) {
        HKQuoteRecord record{open, high, low, close, volume, float(m_value), last.bid, last.ask};
        record.lot = GetHKStaticAttribute(m_stock);
        std::ranges::transform(bids, record.bidVolumes.begin(), &BookLevel::volume);
        std::ranges::transform(asks, record.askVolumes.begin(), &BookLevel::volume);
        // A queue of a few dozen shares an order, and one order at least where there are shares.
        const auto orders = [](const BookLevel& level) {
            constexpr std::uint32_t kSharesPerOrder = 40;
            // 800 shares give 800 / 40 + 1 = 21 orders. The cap keeps the count within its 16
            // bits.
            return std::uint16_t(level.volume ? std::min<std::uint32_t>(level.volume / kSharesPerOrder + 1, 0xFFFF)
                                              : 0);
        };
        std::ranges::transform(bids, record.bidOrderCounts.begin(), orders);
        std::ranges::transform(asks, record.askOrderCounts.begin(), orders);
        return QuoteRecord::Of(record);
    }
    if (IsIndexType(type)) {
        const auto rising = qint16(RisingMembers(close, m_prevClose));
        // A few members always stand at their previous close.
        const auto falling = qint16(std::max(kIndexMembers - kFlatMembers - rising, 0));
        IndexQuoteRecord record{open, high, low, close, volume, float(m_value / 100), rising, falling, kIndexMembers};
        record.bidVolume = quint32(TotalVolume(bids));
        record.askVolume = quint32(TotalVolume(asks));
        record.lead = Lead(close, m_prevClose);
        record.adl = 2 * rising - kIndexMembers;
        return QuoteRecord::Of(record);
    }
    StockQuoteRecord record{open, high, low, close, volume, float(m_value), bids, asks};
    if (IsDomesticSubtype(type, kSubtypeBond)) {
        // Seeded from the security alone, so the figure stays the same from quote to quote. The
        // fund methods use other seeds, which keeps their draws apart.
        record.valueOrInterest = RoundToInt(Dice(m_stock, 1).Between(0.1, 3.0) * 100); // yuan x 100
        // Shanghai trades bonds in lots of ten; Shenzhen's lot of ten is the terminal's own.
        if (IsShanghai(type))
            record.lot = kShanghaiBondLot;
    } else {
        record.valueOrInterest = ListedFundValue();
    }
    return QuoteRecord::Of(record);
}

qint32 TradingDay::ListedFundValue() const
{
    constexpr MarketType kSubtypeListedFund = 0x8;
    constexpr double kScale = 10'000;
    if (!IsDomesticSubtype(m_stock.marketType, kSubtypeFund) &&
        !IsDomesticSubtype(m_stock.marketType, kSubtypeListedFund))
        return 0;
    // The price trades a little off the value.
    return RoundToInt(kScale * m_bar.close / m_subtype.priceUnit * (1 + Dice(m_stock, 2).Between(-0.02, 0.02)));
}

/// A fund is quoted by its net value, which the day's trades stand in for, and the sums that it has paid out.
OpenFundQuoteRecord TradingDay::OpenFundQuote() const
{
    const int close = m_bar.close;
    const int unit = m_subtype.priceUnit;
    OpenFundQuoteRecord record{.netValue = close, .change = close - m_prevClose};
    record.accumulatedValue = close + RoundToInt(Dice(m_stock, 0).Between(0.05, 0.8) * unit);
    // A per cent in price units: from 10000 to 10150 with a unit of 10000 is 1.5%, stored as
    // 15000. The leading 100.0 makes the product a double, which avoids integer overflow.
    record.changePercent = RoundToInt(100.0 * unit * (close - m_prevClose) / m_prevClose);
    record.timeStamp = Saturate<qint32>(ToQDate(int(m_bar.date)).startOfDay().toSecsSinceEpoch());
    return record;
}

RealTimeEntry TradingDay::Quote() const
{
    // A suspended day and a new day before its first trade have nothing to quote, so the entry
    // carries just the code.
    if (m_trades.empty())
        return {.code = m_stock};
    const TickRecord& last = m_trades.back();
    const bool hongKong = IsHongKong(m_stock.marketType);
    // Outside Hong Kong the outer and inner volumes add up to the day's volume: 600 bought of 1000
    // leaves 400 sold. Hong Kong entries use the same two fields for the price step and the last
    // one for the number of trades.
    return {m_stock,
            {.minute = quint16(last.minute),
             .second = last.second,
             .currentVolume = last.volume,
             .outerVolume = hongKong ? m_step : m_boughtVolume,
             .innerVolume = hongKong ? m_step : m_bar.volume * m_lot - m_boughtVolume,
             .openedToday = hongKong ? quint32(m_trades.size()) : 0},
            MarketQuote()};
}

std::vector<TickRecord> TradingDay::Ticks() const
{
    // Works on a copy, since the stored trades must keep their own volumes. Volumes of 300 and 200
    // become 300 and 500, except in Hong Kong, where they stay as they are.
    std::vector<TickRecord> ticks = m_trades;
    quint32 total = 0;
    for (TickRecord& tick : ticks) {
        if (IsHongKong(m_stock.marketType))
            tick.countOrInterest = ' ';
        else
            tick.volume = total += tick.volume;
    }
    return ticks;
}

std::vector<HisOrderRecord> TradingDay::OrderBooks() const
{
    std::vector<HisOrderRecord> books;
    quint32 total = 0;
    for (const TickRecord& trade : m_trades) {
        books.push_back({trade.minute, qint16(m_lot), total += trade.volume, trade.price, m_prevClose,
                         BookAt(trade, true), BookAt(trade, false)});
    }
    return books;
}

HisOrderRecord TradingDay::LastOrderBook() const
{
    // The total comes from the bar and equals the last one in OrderBooks, because each trade's
    // volume is a whole number of lots.
    const TickRecord last = LastTrade();
    return {last.minute, qint16(m_lot),      m_bar.volume * m_lot, last.price,
            m_prevClose, BookAt(last, true), BookAt(last, false)};
}

int TradingDay::PriceAtMinute(int minute) const
{
    // Finds the first trade after the minute and steps back one. With trades in minutes 0, 1 and
    // 4, minute 3 gives the price of minute 1.
    const auto later = std::ranges::upper_bound(m_trades, minute, {}, &TickRecord::minute);
    return later == m_trades.begin() ? m_bar.open : std::prev(later)->price;
}

std::vector<MinuteItem> TradingDay::Minutes() const
{
    std::vector<MinuteItem> minutes;
    for (size_t i = 0; i < m_trades.size(); ++i) {
        const TickRecord& trade = m_trades[i];
        // Hong Kong minutes carry their own volume, forex minutes their count of ticks, the others the day's total. A
        // forex tick is a move of the price, so a trade at the price before it is none.
        const bool forex = IsForex(m_stock.marketType);
        const bool moved = i == 0 || trade.price != m_trades[i - 1].price;
        // Fills minutes without trades by repeating the one before, so that the position in the
        // list is the minute. A trade in minute 5 after one in minute 2 adds minutes 3, 4 and 5.
        // Minutes before the first trade stay zero.
        while (std::ssize(minutes) <= trade.minute) {
            minutes.push_back(minutes.empty() ? MinuteItem() : minutes.back());
            if (forex || IsHongKong(m_stock.marketType))
                minutes.back().volume = 0;
        }
        MinuteItem& item = minutes.back();
        item.volume += forex ? quint32(moved) : trade.volume;
        // The volume is gathered from each trade of a minute, but the other fields come from its
        // last one.
        if (i + 1 < m_trades.size() && m_trades[i + 1].minute == trade.minute)
            continue;
        const int rising = RisingMembers(trade.price, m_prevClose);
        // Buyers and sellers follow the last few minutes' move.
        const int before = minutes[minutes.size() - std::min<std::size_t>(minutes.size(), 6)].price;
        // The comparison is with the price five minutes back, or the first minute's if there are
        // fewer. A move from 1000 to 1002 gives a push of 10, so 60 buyers and 40 sellers; from
        // 0.5% on it stays at 25. In the opening minute the price read is still 0, which gives no
        // push.
        const int push = before > 0 ? std::clamp(int(5000.0 * (trade.price - before) / before), -25, 25) : 0;
        item = {.price = trade.price,
                .volume = item.volume,
                .bidVolume = qint32(TotalVolume(BookAt(trade, true))),
                .askVolume = qint32(TotalVolume(BookAt(trade, false))),
                .openInterest = IsFuturesOrForeign(m_stock.marketType) ? qint32(trade.countOrInterest) : 0,
                .lead = Lead(trade.price, m_prevClose),
                .buyCount = qint16(50 + push),
                .sellCount = qint16(50 - push),
                .adl = 2 * rising - kIndexMembers};
    }
    return minutes;
}

std::vector<IndexMinute> TradingDay::IndexMinutes() const
{
    std::vector<IndexMinute> minutes;
    for (const MinuteItem& item : Minutes()) {
        // Values the item's volume at the minute's last price, rather than adding up what the
        // single trades were worth.
        const auto amount = float(TradeValue(m_stock.marketType, item.price, item.volume) / 100);
        const int rising = RisingMembers(item.price, m_prevClose);
        minutes.push_back({item.price, item.volume, amount, qint16(rising), qint16(kIndexMembers - rising)});
    }
    return minutes;
}

DayTrend TradingDay::Trend() const
{
    DayTrend trend{qint32(m_bar.date), m_prevClose, Quote().quote};
    for (const MinuteItem& item : Minutes())
        trend.points.push_back({item.price, item.volume, float(item.lead)});
    return trend;
}

std::vector<KLineRecord> TradingDay::MinuteBars(int length) const
{
    std::vector<KLineRecord> bars;
    double value = 0;
    // With a length of 5, minutes 0 to 5 belong to the bar that ends at 5 and minute 6 to the one
    // that ends at 10. The last bar is cut at the day's end: 60-minute bars of a 330-minute day
    // end at 300 and then 330.
    for (const TickRecord& trade : m_trades) {
        // A bar is named after its end, and the opening minute belongs to the first.
        const int end = std::min((std::max<int>(trade.minute, 1) + length - 1) / length * length, m_subtype.dayMinutes);
        const ClockMinute clock = MinuteIndexToClock(m_subtype, end).value_or(ClockMinute());
        // True for the evening part of a session that runs past midnight. Those bars carry the
        // weekday before the trading date, so for a Monday they are dated Friday.
        const bool eveningBefore = !clock.nextDay && IsNextDayMinute(m_subtype, m_subtype.dayMinutes);
        const int day = eveningBefore ? GetPreviousWeekday(int(m_bar.date)) : int(m_bar.date);
        const quint32 key = MakeMinuteKey(day, clock.Hhmm());
        // Trades arrive in order, so a new key means a new bar, and the running value starts again
        // with it. A span without trades gets no bar.
        if (bars.empty() || bars.back().date != key) {
            bars.push_back({.date = key});
            value = 0;
        }
        AddToBar(bars.back(), value, trade);
    }
    return bars;
}

} // namespace kav
