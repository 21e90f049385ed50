#include "grid/table/quote_cells.h"

#include "datastore/info/info_files.h"
#include "drawbase/text/number_text.h"
#include "foundation/codes/market_info.h"
#include "foundation/finance/finance_data.h"
#include "grid/control/grid_types.h"
#include "grid/control/stock_sort.h"
#include "platform/numbers.h"

#include <unordered_map>

namespace kav {
namespace {

constexpr int kSignedPercent = CellWrite::Percent | CellWrite::ShowSign;
constexpr MarketType kTimedMarket = kMarketForeignGold;

CellValue Scaled(double value, int divisor, int decimals = 2, int flags = 0)
{
    return {FormatIntNumberText(Saturate<qint64>(value), 0, divisor, decimals), flags};
}

CellValue Cleared()
{
    return {GetEmptyValueText()};
}

CellValue PercentOf(qint64 value, qint64 reference, int decimals, int flags)
{
    return Scaled(value != 0 && reference > 0 ? double(value - reference) * 100 : 0, int(reference), decimals, flags);
}

/// A Hong Kong quote carries only the best prices; the others lie a price step apart.
BookSide HongKongSide(int best, int direction, const std::array<quint32, kBookDepth>& volumes, int unit,
                      MarketType market)
{
    const int step = direction * RoundToInt(GetHKPriceSpread(float(best) / float(unit), market) * float(unit));
    BookSide side;
    for (int level = 0; level < kBookDepth; ++level)
        side[level] = {best > 0 ? best + level * step : 0, volumes[level]};
    return side;
}

/// In thousandths of a per cent for each minute, between the last two minutes in which the stock was seen.
qint64 RiseSpeed(const RealTimeEntry& entry)
{
    struct Seen {
        qint64 price;
        int minute;
        qint64 speed = 0;
    };
    static std::unordered_map<StockCode, Seen> seenStocks;
    const Seen now{entry.quote.Latest(), entry.common.minute};
    Seen& seen = seenStocks.try_emplace(entry.code, now).first->second;
    if (const int minutes = now.minute - seen.minute; minutes != 0) {
        const bool comparable = minutes > 0 && seen.price > 0;
        seen = {now.price, now.minute, comparable ? (now.price - seen.price) * 100'000 / (seen.price * minutes) : 0};
    }
    return seen.speed;
}

CellValue TimeOfDay(int hhmmss)
{
    const QTime time(hhmmss / 10000, hhmmss / 100 % 100, hhmmss % 100);
    return time.isValid() ? CellValue{time.toString("HH:mm:ss")} : Cleared();
}

} // namespace

QuoteCells::QuoteCells(const StockRecord& stock, const RealTimeEntry& entry)
    : m_stock(stock), m_entry(entry), m_market(stock.stockCode.marketType), m_unit(GetPriceUnit(stock.stockCode)),
      m_decimals(GetPriceDecimals(stock.stockCode)), m_reference(stock.prevClose), m_last(entry.quote.Latest())
{
    if (IsIndexType(m_market)) {
        m_lot = std::max(entry.quote.As<IndexQuoteRecord>().lot, 1);
    } else if (IsFuturesOrForeign(m_market)) {
        const auto quote = entry.quote.As<FuturesQuoteRecord>();
        m_reference = quote.prevSettlement > 0 ? quote.prevSettlement : m_reference;
        m_book = {{quote.bid}, {quote.ask}};
    } else if (IsHongKong(m_market)) {
        const auto quote = entry.quote.As<HKQuoteRecord>();
        m_book = {HongKongSide(quote.bid, -1, quote.bidVolumes, m_unit, m_market),
                  HongKongSide(quote.ask, 1, quote.askVolumes, m_unit, m_market)};
    } else if (IsForex(m_market)) {
        const auto quote = entry.quote.As<ForexQuoteRecord>();
        m_book = {{BookLevel{quote.bid}}, {BookLevel{quote.ask}}};
    } else {
        constexpr int kSharesPerLot = 100;
        const auto quote = entry.quote.As<StockQuoteRecord>();
        const int factor = m_market == (kMarketShenzhen | kSubtypeBond) ? 10 : 1;
        m_lot = quote.lot > 0 ? Saturate<int>(qint64(quote.lot) * factor) : kSharesPerLot;
        m_book = {quote.bids, quote.asks};
    }
}

std::optional<CellValue> QuoteCells::Format(ColumnId id) const
{
    if (const auto value = IsFuturesOrForeign(m_market) ? FormatFutures(id) : std::nullopt)
        return value;
    for (const auto format :
         {&QuoteCells::FormatPrices, &QuoteCells::FormatTrading, &QuoteCells::FormatBook, &QuoteCells::FormatShare}) {
        if (const auto value = (this->*format)(id))
            return value;
    }
    return std::nullopt;
}

std::optional<CellValue> QuoteCells::FormatPrices(ColumnId id) const
{
    const QuoteRecord& quote = m_entry.quote;
    const bool ownDecimals = IsDomestic(m_market) || IsHongKong(m_market);
    switch (id) {
    case Column::Marker:
        return CellValue{m_last == 0 || m_last == m_reference ? " " : m_last > m_reference ? "+" : "-"};
    case Column::Reciprocal: return Reciprocal();
    case Column::Open:
    case Column::FuturesOpen: return Price(quote.Open());
    case Column::Last:
    case Column::FuturesLast: return Price(m_last);
    case Column::High:
    case Column::FuturesHigh: return Price(quote.High());
    case Column::Low:
    case Column::FuturesLow: return Price(quote.Low());
    case Column::PrevClose: return Price(m_reference);
    case Column::Change:
    case Column::FuturesChange: return Difference(m_last, m_reference);
    case Column::ChangePercent: return PercentOf(m_last, m_reference, ownDecimals ? m_decimals : 2, kSignedPercent);
    case Column::Amplitude:
        return Scaled(m_reference > 0 ? (double(quote.High()) - quote.Low()) * 100 : 0, int(m_reference));
    default: return std::nullopt;
    }
}

std::optional<CellValue> QuoteCells::FormatTrading(ColumnId id) const
{
    const bool index = IsIndexType(m_market);
    const double volume = IsForex(m_market) ? 0 : m_entry.quote.Volume();
    const double amount =
        IsDomestic(m_market) || IsHongKong(m_market) ? m_entry.quote.As<StockQuoteRecord>().amount : 0;
    const QuoteCommonBlock common = IsForex(m_market) ? QuoteCommonBlock() : m_entry.common;
    switch (id) {
    case Column::Volume:
    case Column::FuturesVolume: return Volume(qint64(volume));
    case Column::LastVolume: return Volume(common.currentVolume);
    case Column::InnerVolume: return Volume(index ? 0 : common.innerVolume);
    case Column::OuterVolume: return Volume(index ? 0 : common.outerVolume);
    case Column::Amount: return Scaled(amount, index ? 100 : 10'000);
    case Column::Average: return Price(volume > 0 && !index ? Saturate<qint64>(amount * m_unit / volume) : 0);
    case Column::VolumeRatio: {
        if (index || amount == 0 || m_stock.avgVolume5 == 0)
            return Cleared();
        const double ratio = GetDayMinuteCount(m_market) * volume / ((common.minute + 1.0) * m_stock.avgVolume5);
        return Scaled(std::round(100 * ratio), 100);
    }
    default: return std::nullopt;
    }
}

std::optional<CellValue> QuoteCells::FormatBook(ColumnId id) const
{
    const auto [bids, asks] = m_book.value_or(std::pair<BookSide, BookSide>());
    if (const int cell = id - Column::FirstBidLevel; cell >= 0 && cell < 4 * kBookDepth) {
        const BookLevel& level = (cell < 2 * kBookDepth ? bids : asks)[cell / 2 % kBookDepth];
        return cell % 2 ? Volume(level.volume) : Price(level.price);
    }
    const auto index = m_entry.quote.As<IndexQuoteRecord>();
    const qint64 surplus = TotalVolume(bids) - TotalVolume(asks);
    switch (id) {
    case Column::Bid:
    case Column::BidPrice:
    case Column::FuturesBid: return Price(bids[0].price);
    case Column::Ask:
    case Column::AskPrice:
    case Column::FuturesAsk: return Price(asks[0].price);
    case Column::BidVolume: return Volume(m_book ? bids[0].volume : index.bidVolume);
    case Column::AskVolume: return Volume(m_book ? asks[0].volume : index.askVolume);
    case Column::OrderDifference: return Volume(surplus);
    case Column::OrderRatio:
        return Scaled(surplus ? std::round(1e4 * double(surplus) / double(TotalVolume(bids) + TotalVolume(asks))) : 0,
                      100);
    default: return std::nullopt;
    }
}

std::optional<CellValue> QuoteCells::FormatShare(ColumnId id) const
{
    const bool domestic = IsDomestic(m_market) && !IsIndexType(m_market);
    const int figure = domestic ? m_entry.quote.As<StockQuoteRecord>().valueOrInterest : 0;
    switch (id) {
    case Column::RiseSpeed: return domestic ? Scaled(double(RiseSpeed(m_entry)), 1000, 2, kSignedPercent) : Cleared();
    case Column::NetValue: return Scaled(figure, 10'000, m_decimals);
    case Column::AccruedInterest: return Scaled(figure, 100, m_decimals);
    case Column::FiveDayVolume: return Scaled(domestic || IsHongKong(m_market) ? m_stock.avgVolume5 : 0, 1, 0);
    case Column::Turnover: {
        if (IsHongKong(m_market))
            return Scaled(m_entry.quote.As<HKQuoteRecord>().yieldOrPremium, m_unit, m_decimals);
        const auto finance = domestic ? GetFinanceRecord(m_stock.stockCode) : std::nullopt;
        const double lots = finance ? finance->GetCapital(m_stock.stockCode) : 0;
        return Scaled(lots > 0 ? 1e4 * m_entry.quote.Volume() / lots : 0, 10'000);
    }
    case Column::PriceEarnings: {
        if (IsHongKong(m_market))
            return Scaled(m_entry.common.HKPriceEarnings(), 100);
        const double earnings = domestic ? GetFinanceValue(m_stock, Column::EarningsPerShare) : 0;
        return Scaled(earnings > 0 ? double(m_last) / earnings : 0, m_unit);
    }
    default: return std::nullopt;
    }
}

std::optional<CellValue> QuoteCells::FormatFutures(ColumnId id) const
{
    const auto quote = m_entry.quote.As<FuturesQuoteRecord>();
    const auto contracts = [&](quint32 volume) { return Scaled(volume, std::max(quote.lot, 1), 0); };
    switch (id) {
    case Column::Change:
    case Column::FuturesChange: return Difference(m_last, quote.prevSettlement);
    case Column::FuturesChangePercent: return PercentOf(m_last, m_reference, 2, CellWrite::Percent);
    case Column::Average: return Price(quote.averagePrice);
    case Column::HistoricHigh: return Price(quote.historicHigh);
    case Column::HistoricLow: return Price(quote.historicLow);
    case Column::UpperLimit:
        return m_market == kTimedMarket ? TimeOfDay(quote.upperLimit / m_unit) : Price(quote.upperLimit);
    case Column::LowerLimit: return Price(quote.lowerLimit);
    case Column::Settlement: return Price(quote.settlement);
    case Column::PrevSettlement: return Price(quote.prevSettlement);
    case Column::FuturesPrevClose: return Price(m_stock.prevClose);
    case Column::FuturesVolume: return contracts(quote.volume);
    case Column::FuturesLastVolume: return contracts(m_entry.common.currentVolume);
    case Column::FuturesBidVolume: return contracts(quote.bid.volume);
    case Column::FuturesAskVolume: return contracts(quote.ask.volume);
    case Column::OpenInterest: return Volume(quote.openInterest);
    case Column::SettlementChange: return Difference(quote.settlement, quote.prevSettlement);
    case Column::SettlementChangePercent:
        return PercentOf(quote.settlement, quote.prevSettlement, 2, CellWrite::Percent);
    default: return std::nullopt;
    }
}

CellValue QuoteCells::Price(qint64 price) const
{
    return {FormatIntNumberText(price, m_reference, m_unit, m_decimals)};
}

CellValue QuoteCells::Volume(qint64 volume) const
{
    return {FormatIntNumberText(volume, 0, m_lot, 0)};
}

CellValue QuoteCells::Difference(qint64 value, qint64 reference) const
{
    return Scaled(value != 0 && reference > 0 ? double(value - reference) : 0, m_unit, m_decimals, CellWrite::Percent);
}

CellValue QuoteCells::Reciprocal() const
{
    if (m_last <= 0)
        return Cleared();
    const qint64 inverse = qint64(m_unit) * m_unit / m_last;
    const int digits = TruncateToInt(std::log10(std::max(double(m_unit) / double(m_last), 1.0)));
    return {
        FormatIntNumberText(inverse, m_reference, m_unit, IsForex(m_market) ? std::max(4 - digits, 0) : m_decimals)};
}

std::optional<QString> FormatStockCell(const StockRecord& stock, ColumnId id)
{
    if (id == Column::Name)
        return stock.GetName();
    if (id == Column::Code)
        return stock.stockCode.GetTrimmedCode();
    if (id == Column::Warning)
        return IsInReportInfoSet(stock.stockCode.GetTrimmedCode()) ? "*" : " ";
    if (id == Column::PrevClose)
        return FormatIntNumberText(stock.prevClose, stock.prevClose, GetPriceUnit(stock.stockCode),
                                   GetPriceDecimals(stock.stockCode));
    if (!IsFinanceColumn(id))
        return std::nullopt;
    // The blank keeps a minus sign from being taken for the mark of a fall.
    const double value = GetFinanceValue(stock, id);
    return value == 0 ? QString() : (value < 0 ? " " : "") + FixedText(value, 3);
}

} // namespace kav
