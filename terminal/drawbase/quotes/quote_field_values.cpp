/*
 * Maps numbered quote columns to the parts of a quote they need and to the number to show.
 * GetQuoteFieldMask joins the needs of a list of columns, and GetQuoteFieldValue works one column
 * out of the raw records. Both go by the same ids, so a new column that reads the quote needs a
 * branch in MasksOf as well as in GetQuoteFieldValue. Raw prices are divided by the price unit and
 * most volumes by the lot size. Missing input gives 0, which a caller cannot tell from a real
 * zero.
 */
#include "drawbase/quotes/quote_field_values.h"

#include "foundation/codes/market_info.h"
#include "foundation/finance/finance_data.h"
#include "foundation/records/no_data.h"
#include "foundation/records/quote_record.h"
#include "foundation/records/stock_record.h"

#include <algorithm>
#include <cmath>

namespace kav {
namespace {

// Entries without a number count on from the one above, so inserting one shifts those after it.
// ChangePercent is 10057, and 10058 is left out.
enum Column : int {
    Open = 10048,
    Latest,
    Change,
    Volume,
    CurrentVolume,
    High,
    Low,
    Bid,
    Ask,
    ChangePercent,
    PrevClose = 10059,
    VolumeRatio,
    BidPrice,
    BidVolume,
    AskPrice,
    AskVolume,
    InnerVolume,
    OuterVolume,
    Amount,
    AveragePrice = 10069,
    Amplitude,
    OrderRatio,
    OrderDifference,
    BidPrice1 = 10102,
    BidVolume1,
    BidPrice2, ///< 10104 to 10111: price and volume of bid levels 2 to 5
    AskPrice1 = 10112,
    AskVolume1,
    AskPrice2, ///< 10114 to 10121: price and volume of ask levels 2 to 5
    TurnoverRate = 10122,
    AverageVolume5,
    PriceEarnings,
    FirstFinance = 11151,
    LastFinance = 11221,
    UnusedFinance = 11171,
    EarningsPerShare = 11195,
};

// Every second bit from 7 to 25, because BookBit puts a level's volume one bit above its price. It
// has to change together with FirstBid and FirstAsk.
constexpr std::uint32_t kAllVolumes = 0x2AAAA80; ///< the ten volumes of the book

/// Bit of a book level's price (`volume` false) or volume; level counted from 0.
constexpr std::uint32_t BookBit(bool ask, int level, bool volume)
{
    // Two bits per level, price first: the volume of ask level 2, counted from 0, is FirstAsk
    // shifted by 5.
    return (ask ? QuoteNeed::FirstAsk : QuoteNeed::FirstBid) << (2 * level + int(volume));
}

QuoteFieldMasks MasksOf(int id)
{
    // Prices have even offsets and volumes odd ones. Id 10107 has offset 3, so it is a volume, at
    // level 3 / 2 + 1 = 2 counted from 0.
    if (id >= BidPrice2 && id < AskPrice1) {
        const int offset = id - BidPrice2;
        const bool volume = offset % 2;
        return {BookBit(false, offset / 2 + 1, volume) | (volume ? QuoteNeed::InLots : 0)};
    }
    if (id >= AskPrice2 && id < TurnoverRate) {
        const int offset = id - AskPrice2;
        const bool volume = offset % 2;
        return {BookBit(true, offset / 2 + 1, volume) | (volume ? QuoteNeed::InLots : 0)};
    }
    // InLots goes with the columns that GetQuoteFieldValue divides by the lot size. OrderRatio
    // does without it, since the lot size would cancel out, and so do VolumeRatio and
    // TurnoverRate, which use the raw volume.
    switch (id) {
    case Open: return {QuoteNeed::Open};
    case Latest:
    case Change:
    case ChangePercent:
    case PriceEarnings: return {QuoteNeed::Latest};
    case Volume: return {QuoteNeed::InLots | QuoteNeed::Volume};
    case CurrentVolume: return {QuoteNeed::InLots, QuoteExtraNeed::CurrentVolume};
    case High: return {QuoteNeed::High};
    case Low: return {QuoteNeed::Low};
    case Bid:
    case BidPrice:
    case BidPrice1: return {BookBit(false, 0, false)};
    case Ask:
    case AskPrice:
    case AskPrice1: return {BookBit(true, 0, false)};
    case VolumeRatio:
    case TurnoverRate: return {QuoteNeed::Volume};
    case BidVolume:
    case BidVolume1: return {QuoteNeed::InLots | BookBit(false, 0, true)};
    case AskVolume:
    case AskVolume1: return {QuoteNeed::InLots | BookBit(true, 0, true)};
    case InnerVolume: return {QuoteNeed::InLots, QuoteExtraNeed::InnerVolume};
    case OuterVolume: return {QuoteNeed::InLots, QuoteExtraNeed::OuterVolume};
    case Amount: return {QuoteNeed::Amount};
    case AveragePrice: return {QuoteNeed::Volume | QuoteNeed::Amount};
    case Amplitude: return {QuoteNeed::High | QuoteNeed::Low};
    case OrderRatio: return {kAllVolumes};
    case OrderDifference: return {QuoteNeed::InLots | kAllVolumes};
    // PrevClose, AverageVolume5 and the finance columns end up here: they are read from the stock
    // or finance record and need nothing from the quote.
    default: return {};
    }
}

bool IsFinanceColumn(int id)
{
    return id >= FirstFinance && id <= LastFinance && id != UnusedFinance;
}

/// 0 for the terminal's mark of a missing figure.
double OrZero(double value)
{
    return IsNoData(value) ? 0 : value;
}

double FinanceValue(const StockRecord& stock, int id)
{
    const std::optional<FinanceRecord> finance = GetFinanceRecord(stock.stockCode);
    if (!finance)
        return 0;
    // These two show the capital that GetCapital answers for the code, divided by 100, instead of
    // their own field. The mark for a missing figure is tested before the division, which would
    // change it.
    if (id == finance_field::kBShares || id == finance_field::kTradableAShares) {
        const double capital = finance->GetCapital(stock.stockCode);
        return IsNoData(capital) ? 0 : capital / 100;
    }
    return OrZero(finance->GetFieldById(id));
}

double Turnover(const StockRecord& stock, std::uint32_t volume)
{
    const std::optional<FinanceRecord> finance = GetFinanceRecord(stock.stockCode);
    const double capital = finance ? finance->GetCapital(stock.stockCode) : kNoData;
    if (IsNoData(capital) || capital == 0)
        return 0;
    // A capital above 10000 counts as a plain number, a smaller one as a number of ten thousands.
    // A volume of 5000000 gives 0.05 with a capital of 100000000, and 4000000 gives 0.05 with
    // 8000. The result is a fraction, not per cent.
    return capital > 10000 ? volume / (capital * 0.0001) * 0.0001 : volume / capital * 0.0001;
}

double PriceEarningsRatio(const StockRecord& stock, std::int32_t latest, int priceUnit)
{
    const std::optional<FinanceRecord> finance = GetFinanceRecord(stock.stockCode);
    const double earnings = finance ? finance->GetFieldById(EarningsPerShare) : kNoData;
    if (IsNoData(earnings) || earnings == 0)
        return 0;
    // The price unit turns the raw price into the unit of the earnings: 1250 with unit 100 and
    // earnings of 0.5 gives 25. Negative earnings give a negative ratio.
    return latest / (double(priceUnit) * earnings);
}

double VolumeRatioOf(const StockRecord& stock, std::uint32_t volume)
{
    const std::optional<MarketSubtype> subtype = GetMarketSubtype(stock.stockCode.marketType);
    if (stock.avgVolume5 == 0 || !subtype)
        return 0;
    // In doubles: a day's volume times the minutes of a day overflows 32 bits at everyday sizes.
    const double elapsed = subtype->currentMinute + 1.0;
    // Volume per elapsed minute against the five-day average per minute, cut to two decimals, not
    // rounded. Volume 30000 after 60 of 240 minutes with an average of 100000 gives 120, then 1.2.
    // The 1 added above keeps the divisor from being 0 at minute 0.
    return std::trunc(volume * double(subtype->dayMinutes) * 100 / (elapsed * stock.avgVolume5)) * 0.01;
}

} // namespace

bool GetQuoteFieldMask(QuoteFieldMasks& masks, std::span<const int> fieldIds)
{
    masks = {};
    for (int id : fieldIds) {
        const QuoteFieldMasks own = MasksOf(id);
        masks.need |= own.need;
        masks.extra |= own.extra;
    }
    // False when no listed column reads the quote, for example for PrevClose alone.
    return masks.need != 0 || masks.extra != 0;
}

double GetQuoteFieldValue(const QuoteRecord* quote, const QuoteCommonBlock* extra, const StockRecord* stock,
                          int priceUnit, int fieldId)
{
    if (!stock)
        return 0;
    // Stands before the quote test, so that finance columns have a value without any quote.
    if (IsFinanceColumn(fieldId))
        return FinanceValue(*stock, fieldId);
    // Holds for all other columns, even PrevClose, which reads only the stock, and although extra
    // serves just the current, inner and outer volume.
    if (!quote || !extra || priceUnit == 0)
        return 0;

    const StockQuoteRecord record = quote->As<StockQuoteRecord>();
    const double unit = priceUnit;
    const double lot = GetLotSizeOfStock(stock->stockCode, quote->ConfiguredLot(stock->stockCode.marketType));
    // Kept as doubles, so that bids - asks can go below 0.
    const double bids = TotalVolume(record.bids);
    const double asks = TotalVolume(record.asks);
    const auto price = [unit](std::int32_t value) { return value / unit; };
    const auto lots = [lot](double volume) { return volume / lot; };

    if (fieldId >= BidPrice2 && fieldId < AskPrice1) {
        // Level 0 has its own cases below. The last id, 10111, has offset 7 and reaches index 4.
        const BookLevel& level = record.bids[(fieldId - BidPrice2) / 2 + 1];
        return (fieldId - BidPrice2) % 2 ? lots(level.volume) : price(level.price);
    }
    if (fieldId >= AskPrice2 && fieldId < TurnoverRate) {
        const BookLevel& level = record.asks[(fieldId - AskPrice2) / 2 + 1];
        return (fieldId - AskPrice2) % 2 ? lots(level.volume) : price(level.price);
    }
    switch (fieldId) {
    case Open: return price(record.open);
    case Latest: return price(record.latest);
    // Without a latest price the change is 0, not the whole previous close as a loss.
    case Change: return record.latest == 0 ? 0 : (double(record.latest) - stock->prevClose) / unit;
    case Volume: return lots(record.volume);
    case CurrentVolume: return lots(extra->currentVolume);
    case High: return price(record.high);
    case Low: return price(record.low);
    case Bid:
    case BidPrice:
    case BidPrice1: return price(record.bids[0].price);
    case Ask:
    case AskPrice:
    case AskPrice1: return price(record.asks[0].price);
    case ChangePercent:
        if (record.latest == 0 || stock->prevClose == 0)
            return 0;
        return (double(record.latest) - stock->prevClose) * 100 / stock->prevClose;
    case PrevClose: return price(stock->prevClose);
    case VolumeRatio: return VolumeRatioOf(*stock, record.volume);
    case BidVolume:
    case BidVolume1: return lots(record.bids[0].volume);
    case AskVolume:
    case AskVolume1: return lots(record.asks[0].volume);
    case InnerVolume: return lots(extra->innerVolume);
    case OuterVolume: return lots(extra->outerVolume);
    case Amount: return record.amount * 0.0001;
    case AveragePrice: return record.volume == 0 ? 0 : record.amount * unit / record.volume / unit;
    // A fraction, unlike ChangePercent: high 1050, low 1000 and previous close 1000 give 0.05.
    case Amplitude: return stock->prevClose == 0 ? 0 : (double(record.high) - record.low) / stock->prevClose;
    case OrderRatio:
        if (bids + asks == 0 || bids == asks)
            return 0;
        // Per cent, cut towards 0 at two decimals: bids of 600 and asks of 300 give 3333.3, then
        // 33.33. The test above keeps an empty book from dividing by 0.
        return std::trunc((bids - asks) * 10000 / (bids + asks)) * 0.01;
    case OrderDifference: return lots(bids - asks);
    case TurnoverRate: return Turnover(*stock, record.volume);
    case AverageVolume5: return stock->avgVolume5;
    case PriceEarnings: return PriceEarningsRatio(*stock, record.latest, priceUnit);
    default: return 0;
    }
}

} // namespace kav
