/*
 * Computes one figure of a quote for a formula or a report column. GetFormulaQuoteValue turns the
 * id into a selector through SelectorOf and then picks the matching calculation. Prices are
 * divided by the price unit, share counts become whole lots, and a zero divisor mostly ends as
 * kNoData through Ratio.
 */
#include "foundation/records/formula_quote.h"

#include "foundation/records/no_data.h"
#include <algorithm>
#include <cmath>

namespace kav {

namespace {

/// The selectors of the formula language.
enum Field {
    // Numbers run on from here to 23 and from 25 to 39. They are what formulas pass in, so an
    // enumerator inserted in between would shift the meaning of those after it.
    PrevClose = 3,
    Open,
    High,
    Low,
    Latest,
    Volume,
    CurrentVolume,
    Amount,
    AveragePrice,
    Change,
    Amplitude,
    ChangeRate,
    OrderRatio,
    OrderDifference,
    VolumeRatio,
    BidVolume,
    AskVolume,
    BidPrice,
    AskPrice,
    InnerVolume,
    OuterVolume,
    BidVolume1 = 25,
    BidVolume2,
    BidVolume3,
    BidPrice1,
    BidPrice2,
    BidPrice3,
    AskVolume1,
    AskVolume2,
    AskVolume3,
    AskPrice1,
    AskPrice2,
    AskPrice3,
    Turnover,
    AverageVolume5,
    PriceEarnings,
};

// Column 10049 becomes Latest, 7. An id missing from the table passes through unchanged, which
// lets selectors work directly and leaves unknown ids to the default case.
int SelectorOf(int id)
{
    static constexpr std::pair<int, Field> kFieldOfColumn[] = {{10059, PrevClose},      {10048, Open},
                                                               {10053, High},           {10054, Low},
                                                               {10049, Latest},         {10051, Volume},
                                                               {10052, CurrentVolume},  {10067, Amount},
                                                               {10069, AveragePrice},   {10050, Change},
                                                               {10070, Amplitude},      {10057, ChangeRate},
                                                               {10071, OrderRatio},     {10072, OrderDifference},
                                                               {10060, VolumeRatio},    {10062, BidVolume},
                                                               {10064, AskVolume},      {10061, BidPrice},
                                                               {10063, AskPrice},       {10065, InnerVolume},
                                                               {10066, OuterVolume},    {10122, Turnover},
                                                               {10123, AverageVolume5}, {10124, PriceEarnings}};
    const auto* found = std::ranges::find(kFieldOfColumn, id, &std::pair<int, Field>::first);
    return found == std::end(kFieldOfColumn) ? id : found->second;
}

double TotalVolume(const std::array<FormulaQuote::Level, 5>& levels)
{
    // Summing in double keeps five 32-bit volumes from wrapping and lets bids minus asks go
    // negative.
    double total = 0;
    for (const FormulaQuote::Level& level : levels)
        total += level.volume;
    return total;
}

double Ratio(double dividend, double divisor)
{
    return divisor == 0 ? kNoData : dividend / divisor;
}

double TurnoverRate(const FormulaQuote& quote)
{
    // A missing share base gives 0 here, not kNoData.
    if (quote.shareBase == 0 || IsNoData(quote.shareBase))
        return 0;
    const double rate = quote.totalVolume / quote.shareBase;
    // The scale depends on the base: 2,000,000 shares over a base of 20000 give 100, over a base
    // of 5000 they give 0.04.
    return quote.shareBase > 10000 ? rate : rate * 0.0001;
}

} // namespace

double GetFormulaQuoteValue(const FormulaQuote& quote, int fieldId, int priceUnit)
{
    // At least 1, so the divisions below never meet zero; as a double it also keeps decimals, 1234
    // / 100 being 12.34.
    const double unit = std::max(priceUnit, 1);
    // Part lots are cut toward zero: with 100 shares per lot, 250 gives 2 and -250 gives -2.
    const auto lots = [&](double shares) { return std::trunc(shares / (quote.lot < 1 ? 100 : quote.lot)); };
    const double bids = TotalVolume(quote.bids);
    const double asks = TotalVolume(quote.asks);
    const double latest = quote.latest;

    switch (const int field = SelectorOf(fieldId)) {
    case PrevClose: return quote.prevClose / unit;
    case Open: return quote.open / unit;
    case High: return quote.high / unit;
    case Low: return quote.low / unit;
    case Latest: return latest / unit;
    case Volume: return lots(quote.totalVolume);
    case CurrentVolume: return lots(quote.currentVolume);
    case Amount: return quote.totalAmount * 0.0001;
    case AveragePrice: return Ratio(quote.totalAmount, quote.totalVolume);
    case Change: return (latest - quote.prevClose) / unit;
    case Amplitude: return Ratio(100.0 * quote.high - 100.0 * quote.low, quote.prevClose);
    // A latest price of 0 would otherwise show as a fall of 100 percent.
    case ChangeRate: return latest == 0 ? kNoData : Ratio((latest - quote.prevClose) * 100, quote.prevClose);
    // Equal sides, including two empty ones, give kNoData, so the sum below the line cannot be 0.
    // Bids of 300 against asks of 100 give 50.
    case OrderRatio: return bids == asks ? kNoData : (bids - asks) * 100 / (bids + asks);
    case OrderDifference: return lots(bids - asks);
    case VolumeRatio:
        // Compares today's volume per minute with the average: 1000 shares by minute 119 of 240,
        // against an average of 500, give 240 * 1000 / (120 * 500) = 4. Minutes count from 0,
        // hence the added 1.
        return Ratio(1.0 * quote.dayMinutes * quote.totalVolume, (quote.currentMinute + 1.0) * quote.avgVolume5);
    case BidVolume: return lots(quote.bids[0].volume);
    case AskVolume: return lots(quote.asks[0].volume);
    case BidPrice: return quote.bids[0].price / unit;
    case AskPrice: return quote.asks[0].price / unit;
    case InnerVolume: return lots(quote.innerVolume);
    case OuterVolume: return lots(quote.outerVolume);
    // The distance from the group's first selector is the level: 27 - 25 reads bids[2]. Each group
    // of three must therefore stay consecutive.
    case BidVolume1:
    case BidVolume2:
    case BidVolume3: return lots(quote.bids[field - BidVolume1].volume);
    case BidPrice1:
    case BidPrice2:
    case BidPrice3: return quote.bids[field - BidPrice1].price / unit;
    case AskVolume1:
    case AskVolume2:
    case AskVolume3: return lots(quote.asks[field - AskVolume1].volume);
    case AskPrice1:
    case AskPrice2:
    case AskPrice3: return quote.asks[field - AskPrice1].price / unit;
    case Turnover: return TurnoverRate(quote);
    case AverageVolume5: return lots(quote.avgVolume5);
    // The unit brings earnings to the scale of the price: 1000 / (100 * 0.5) = 20. Negative
    // earnings give a negative ratio.
    case PriceEarnings: return latest == 0 ? kNoData : Ratio(latest, unit * quote.earningsPerShare);
    default: return kNoData;
    }
}

} // namespace kav
