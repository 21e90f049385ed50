/*
 * Invents day bars as a random walk and makes block indexes trade as their members do. A day's
 * open, high, low and close are changes from the running close, cut at the price limit and rounded
 * to the price step; the new close then starts the next day. The dice are seeded from the code and
 * the seed, so the order of the draws is part of the result. TradeAsMembers adds up finished bars,
 * so the members need their histories first.
 */
#include "tools/market/history.h"

#include "foundation/codes/market_info.h"
#include "foundation/time/dates.h"
#include "platform/numbers.h"
#include "tools/market/dice.h"

#include <algorithm>
#include <map>

namespace kav {
namespace {

constexpr double kPriceLimit = 0.1;
constexpr int kDaysPerYear = 250;

// Counts back from `lastDate`, which is in the list even when `count` is 0, so there is at least
// one date.
std::vector<int> WeekdaysUntil(int lastDate, int count)
{
    std::vector<int> dates{lastDate};
    while (std::ssize(dates) < count)
        dates.push_back(GetPreviousWeekday(dates.back()));
    std::ranges::reverse(dates);
    return dates;
}

/// Of a day's move.
double DeviationOf(MarketType type)
{
    if (IsDomesticShare(type) || IsHongKong(type))
        return 0.02;
    return IsForex(type) || IsDomesticSubtype(type, kSubtypeBond) ? 0.003 : 0.009;
}

} // namespace

void InventHistory(Instrument& instrument, int lastDate, int dayCount, quint64 seed)
{
    const StockCode& stock = instrument.record.stockCode;
    const MarketType type = stock.marketType;
    const int step = PriceStep(type);
    const double deviation = DeviationOf(type);
    // Never below one step: with a step of 10, 12346 becomes 12350 and 3 becomes 10.
    const auto onStep = [step](double price) { return std::max(RoundToInt(price / step), 1) * step; };

    Dice dice(stock, seed);
    // A block index trades what its members trade.
    const bool block = GetMarketKey(type) == kMarketBlockIndex;
    const double usualLots = stock.IsIndex() ? 2e8 : std::exp(dice.Between(block ? 16 : 10, block ? 17 : 12.5));
    const int exRightsDay = dice.Below(kDaysPerYear);
    int close = onStep(instrument.record.prevClose);
    double trend = 0;
    double activity = 0;
    int day = 0;
    for (const int date : WeekdaysUntil(lastDate, dayCount)) {
        // The first two and last two days are kept free of suspensions and ex-rights: of 250 days,
        // 3 to 248 are settled.
        const bool settled = ++day > 2 && day < dayCount - 1;
        if (settled && IsDomesticShare(type) && dice.Chance(0.004))
            continue;
        if (settled && IsDomesticShare(type) && day % kDaysPerYear == exRightsDay) {
            const ExRightsRecord event{.date = date, .bonusShares = dice.Chance(0.4) ? 0.3f : 0, .dividend = 0.1f};
            instrument.events.push_back(event);
            close = onStep(AdjustPrice(close, event, ExRightsMode::Forward, GetPriceUnit(stock)));
        }
        // Yesterday's trend fades by 5%, and the logarithm pulls the price back to where it
        // started: at twice the first price by about 0.00014 a day.
        trend = 0.95 * trend + 0.06 * deviation * dice.Bell() -
                0.0002 * std::log(1.0 * close / instrument.record.prevClose);
        const double move = trend + deviation * dice.Bell() * (dice.Chance(0.04) ? 3.5 : 0.9);
        const double gap = 0.25 * deviation * dice.Bell() + (dice.Chance(0.05) ? move / 2 : 0);
        // From a close of 12340, a change of 0.15 is cut to 0.1, and 13574 lands on 13570 with a
        // step of 10.
        const auto priceAt = [&](double change) {
            return onStep(close * (1 + std::clamp(change, -kPriceLimit, kPriceLimit)));
        };
        activity = 0.8 * activity + 0.15 * dice.Bell();

        // The high starts from the larger of gap and move and the low from the smaller, so that
        // open and close lie between them. Fields in braces are evaluated in order, which fixes
        // the order of their draws.
        KLineRecord bar{
            .date = quint32(date),
            .open = priceAt(gap),
            .high = priceAt(std::max(gap, move) + 0.45 * deviation * std::abs(dice.Bell())),
            .low = priceAt(std::min(gap, move) - 0.45 * deviation * std::abs(dice.Bell())),
            .close = priceAt(move),
            .volume = Saturate<quint32>(usualLots * std::exp(activity) * (0.7 + 0.35 * std::abs(move) / deviation)),
            .extra = IsFuturesOrForeign(type) ? RoundToInt(120'000 * std::exp(activity / 4)) : 0};
        const double shares = double(bar.volume) * GetLotSizeOfStock(stock);
        bar.amount = RoundToInt(TradeValue(type, (bar.high + bar.low) / 2, shares) / 1000);
        instrument.bars.push_back(bar);
        close = bar.close;
    }
}

void TradeAsMembers(std::vector<Instrument>& instruments)
{
    for (const QString trade : kBlockTrades) {
        // Sums over the members, by date: thousands of yuan and shares, wider than a bar's fields.
        std::map<quint32, std::pair<qint64, double>> sums;
        for (const Instrument& member : instruments) {
            if (!IsBlockMember(member, trade))
                continue;
            const int lot = GetLotSizeOfStock(member.record.stockCode);
            for (const KLineRecord& bar : member.bars) {
                auto& [amount, shares] = sums[bar.date];
                amount += bar.amount;
                shares += double(bar.volume) * lot;
            }
        }
        for (Instrument& index : instruments) {
            if (GetMarketKey(index.record.stockCode.marketType) != kMarketBlockIndex || index.record.name != trade)
                continue;
            // At least 1, as it divides the sum below.
            const int lot = std::max(GetLotSizeOfStock(index.record.stockCode), 1);
            for (KLineRecord& bar : index.bars) {
                if (const auto found = sums.find(bar.date); found != sums.end()) {
                    bar.amount = Saturate<qint32>(found->second.first);
                    bar.volume = Saturate<quint32>(found->second.second / lot);
                }
            }
        }
    }
}

} // namespace kav
