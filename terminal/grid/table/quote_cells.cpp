#include "grid/table/quote_cells.h"

#include "datastore/info/info_files.h"
#include "datastore/store_helpers.h"
#include "drawbase/text/number_text.h"
#include "foundation/codes/market_info.h"
#include "foundation/finance/finance_data.h"
#include "foundation/markets/market_type.h"
#include "foundation/records/no_data.h"
#include "grid/control/grid_types.h"
#include "grid/control/stock_sort.h"
#include "grid/table/block_index.h"
#include "grid/table/fund_cells.h"
#include "platform/numbers.h"

#include <unordered_map>

namespace kav {
namespace {

constexpr int kSignedPercent = CellWrite::Percent | CellWrite::ShowSign;
constexpr MarketType kTimedMarket = kMarketForeignGold;

CellValue Number(qint64 value, qint64 reference, int divisor, int decimals, int flags = 0)
{
    return {FormatIntNumberText(value, reference, divisor, decimals), flags,
            CellNumber{double(value), double(reference), divisor, decimals}};
}

CellValue Scaled(double value, int divisor, int decimals = 2, int flags = 0)
{
    return Number(Saturate<qint64>(value), 0, divisor, decimals, flags);
}

CellValue Cleared()
{
    return {GetEmptyValueText()};
}

/// A Hong Kong quote carries only the best prices; the others lie a price step apart.
BookSide HongKongSide(int best, int direction, const std::array<quint32, kBookDepth>& volumes, int unit,
                      MarketType market)
{
    const int step = direction * TruncateToInt(GetHKPriceSpread(float(best) / float(unit), market) * float(unit));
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
        quint16 minute;
        qint64 speed = 0;
    };
    static std::unordered_map<StockCode, Seen> seenStocks;
    const qint64 last = entry.quote.Latest();
    const auto minute = quint16(entry.common.minute + 1);
    auto [position, isNew] = seenStocks.try_emplace(entry.code, Seen{last, minute});
    Seen& seen = position->second;
    if (isNew)
        return seen.speed;
    if (minute == 0) {
        seen = {last, 0, seen.speed};
    } else if (minute > seen.minute) {
        if (const qint64 base = seen.price * (minute - seen.minute); base != 0)
            seen.speed = (last - seen.price) * 100'000 / base;
        seen.price = last;
        seen.minute = minute;
    }
    return seen.speed;
}

/// Market 0x5F10 puts the time of its quote where the others put the upper limit.
CellValue TimeOfDay(quint32 hhmmss)
{
    const quint32 hours = hhmmss / 10000;
    const quint32 minutes = hhmmss / 100 % 100;
    const quint32 seconds = hhmmss % 100;
    if (hours > 23 || minutes > 59 || seconds > 59)
        return Cleared();
    return {QString::asprintf("%02u:%02u:%02u", hours, minutes, seconds)};
}

bool IsShenzhenBond(MarketType market)
{
    return GetMarketExchange(market) == kMarketShenzhen && GetMarketSubtypeIndex(market) == kSubtypeBond;
}

} // namespace

QuoteCells::QuoteCells(const StockRecord& stock, const RealTimeEntry& entry, std::function<bool(ColumnId)> isShown)
    : m_stock(stock), m_entry(entry), m_isShown(std::move(isShown)), m_market(stock.stockCode.marketType),
      m_unit(GetPriceUnit(stock.stockCode)), m_decimals(GetPriceDecimals(stock.stockCode)),
      m_reference(stock.prevClose), m_last(entry.quote.Latest())
{
    if (IsIndexType(m_market)) {
        m_lot = std::max(entry.quote.As<IndexQuoteRecord>().lot, 1);
    } else if (IsFuturesOrForeign(m_market)) {
        const auto quote = entry.quote.As<FuturesQuoteRecord>();
        m_reference = quote.prevSettlement >= 1 ? quote.prevSettlement : m_reference;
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
        const int lot = Saturate<int>(qint64(quote.lot) * (IsShenzhenBond(m_market) ? 10 : 1));
        m_lot = lot != 0 ? lot : kSharesPerLot;
        m_book = {quote.bids, quote.asks};
    }
}

QuoteCells::Writer QuoteCells::GetWriter() const
{
    if (IsIndexType(m_market))
        return &QuoteCells::IndexRow;
    if (IsFuturesOrForeign(m_market))
        return IsOpenFund(m_market) || IsBlockIndex(m_market) ? nullptr : &QuoteCells::FuturesRow;
    if (IsForex(m_market))
        return &QuoteCells::ForexRow;
    if (IsHongKong(m_market))
        return &QuoteCells::HKRow;
    return &QuoteCells::StockRow;
}

std::optional<CellValue> QuoteCells::Format(ColumnId id) const
{
    const Writer writer = GetWriter();
    return writer ? (this->*writer)(id) : std::nullopt;
}

std::optional<CellValue> QuoteCells::StockRow(ColumnId id) const
{
    const auto quote = m_entry.quote.As<StockQuoteRecord>();
    const QuoteCommonBlock& common = m_entry.common;
    const auto& [bids, asks] = m_book;
    if (id >= Column::FirstBidLevel && id < Column::FirstBidLevel + 4 * kBookDepth)
        return Book(id);
    switch (id) {
    case Column::Marker: return CellValue{m_last > m_reference ? "+" : m_last < m_reference ? "-" : " "};
    case Column::Reciprocal: return Price(m_last != 0 ? qint64(m_unit) * m_unit / m_last : 0);
    case Column::Open: return Price(quote.open);
    case Column::Last: return Price(m_last);
    case Column::High: return Price(quote.high);
    case Column::Low: return Price(quote.low);
    case Column::Bid:
    case Column::BidPrice: return Price(bids[0].price);
    case Column::Ask:
    case Column::AskPrice: return Price(asks[0].price);
    case Column::Change: return Change();
    case Column::Volume: return Volume(quote.volume);
    case Column::LastVolume: return Volume(common.currentVolume);
    case Column::ChangePercent: return Percent(m_decimals);
    case Column::PrevClose: return Price(m_stock.prevClose);
    case Column::VolumeRatio: {
        if (m_stock.avgVolume5 == 0)
            return std::nullopt;
        // The five-day figure is a day's volume in shares, as the volume is, so the ratio is scaled to the divisor.
        const double ratio =
            GetDayMinuteCount(m_market) * double(quote.volume) / ((common.minute + 1.0) * m_stock.avgVolume5);
        return Scaled(std::round(100 * ratio), 100);
    }
    case Column::BidVolume: return Volume(bids[0].volume);
    case Column::AskVolume: return Volume(asks[0].volume);
    case Column::InnerVolume: return Volume(common.innerVolume);
    case Column::OuterVolume: return Volume(common.outerVolume);
    case Column::Amount:
        return CellValue{FormatNumberText(quote.amount, 0, 10'000, 2), 0, CellNumber{quote.amount, 0, 10'000, 2, true}};
    case Column::RiseSpeed: return Scaled(double(RiseSpeed(m_entry)), 1000, 2, kSignedPercent);
    case Column::Average:
        return Price(quote.volume != 0 ? Saturate<qint64>(double(quote.amount) * m_unit / quote.volume) : 0);
    case Column::Amplitude: return Amplitude(m_stock.prevClose);
    case Column::OrderRatio: {
        const qint64 sum = TotalVolume(bids) + TotalVolume(asks);
        const qint64 surplus = TotalVolume(bids) - TotalVolume(asks);
        return Scaled(sum != 0 && surplus != 0 ? std::round(1e4 * double(surplus) / double(sum)) : 0, 100);
    }
    case Column::OrderDifference: return Volume(TotalVolume(bids) - TotalVolume(asks));
    case Column::NetValue: return Scaled(quote.valueOrInterest, 10'000, m_decimals);
    case Column::AccruedInterest: return Scaled(quote.valueOrInterest, 100, m_decimals);
    case Column::Turnover: {
        const auto finance = GetFinanceRecord2(m_stock.stockCode);
        const double capital = finance ? finance->GetCapital(m_stock.stockCode) : 0;
        if (capital == 0 || capital == kNoData)
            return Scaled(0, 10'000);
        return Scaled(std::trunc(quote.volume / (capital > 10'000 ? capital * 0.0001 : capital)), 10'000);
    }
    case Column::FiveDayVolume: return Scaled(m_stock.avgVolume5, 1, 0);
    case Column::PriceEarnings: {
        const double earnings = GetFinanceValue(m_stock, Column::EarningsPerShare) * m_unit;
        if (earnings > 0 && m_last != 0)
            return Scaled(double(m_last) / earnings * m_unit, m_unit);
        return Scaled(0, 1);
    }
    default: return std::nullopt;
    }
}

std::optional<CellValue> QuoteCells::IndexRow(ColumnId id) const
{
    const auto quote = m_entry.quote.As<IndexQuoteRecord>();
    // The futures columns stand in for the index's own ones when those are not shown.
    const auto standIn = [&](ColumnId own, ColumnId standIn) { return id == standIn && m_isShown && m_isShown(own); };
    if (standIn(Column::Open, Column::FuturesOpen) || standIn(Column::Last, Column::FuturesLast) ||
        standIn(Column::Change, Column::FuturesChange) || standIn(Column::Volume, Column::FuturesVolume) ||
        standIn(Column::High, Column::FuturesHigh) || standIn(Column::Low, Column::FuturesLow))
        return std::nullopt;
    if (id >= Column::FirstBidLevel && id <= Column::PriceEarnings)
        return Cleared();
    switch (id) {
    case Column::FuturesOpen: return Price(quote.open);
    case Column::FuturesLast: return Price(m_last);
    case Column::FuturesHigh: return Price(quote.high);
    case Column::FuturesLow: return Price(quote.low);
    case Column::FuturesChange: return m_reference < 1 ? Scaled(0, m_unit, m_decimals, CellWrite::Percent) : Change();
    case Column::Volume:
    case Column::FuturesVolume: return Volume(quote.volume);
    case Column::BidVolume: return Volume(quote.bidVolume);
    case Column::AskVolume: return Volume(quote.askVolume);
    // The day's amount of a busy index passes the largest 32-bit number of its unit.
    case Column::Amount: return Scaled(std::trunc(double(quote.amount)), 100);
    case Column::Bid:
    case Column::Ask:
    case Column::VolumeRatio:
    case Column::BidPrice:
    case Column::AskPrice:
    case Column::InnerVolume:
    case Column::OuterVolume:
    case Column::OrderRatio:
    case Column::OrderDifference:
    case Column::NetValue:
    case Column::AccruedInterest: return Cleared();
    case Column::RiseSpeed:
    case Column::Average: return std::nullopt;
    default: return StockRow(id);
    }
}

std::optional<CellValue> QuoteCells::HKRow(ColumnId id) const
{
    const auto quote = m_entry.quote.As<HKQuoteRecord>();
    switch (id) {
    case Column::Amount: return Scaled(std::trunc(double(quote.amount)), 10'000);
    case Column::Turnover: return Number(quote.yieldOrPremium, 0, m_unit, m_decimals);
    case Column::PriceEarnings: return Scaled(m_entry.common.HKPriceEarnings(), 100);
    case Column::NetValue:
    case Column::AccruedInterest: return Cleared();
    case Column::RiseSpeed: return std::nullopt;
    default: return StockRow(id); // with a lot of 1 and the book of the best prices
    }
}

std::optional<CellValue> QuoteCells::FuturesRow(ColumnId id) const
{
    const auto quote = m_entry.quote.As<FuturesQuoteRecord>();
    const QuoteCommonBlock& common = m_entry.common;
    const auto units = [](qint64 volume) { return Number(volume, 0, 1, 0); };
    const auto contracts = [&](qint64 volume) { return Number(volume, 0, quote.lot, 0); };
    const qint64 settlementChange = quote.settlement != 0 ? qint64(quote.settlement) - quote.prevSettlement : 0;
    switch (id) {
    case Column::Marker: return CellValue{m_last > m_reference ? "+" : m_last < m_reference ? "-" : " "};
    case Column::Open:
    case Column::FuturesOpen: return Price(quote.open);
    case Column::Last:
    case Column::FuturesLast: return Price(m_last);
    case Column::High:
    case Column::FuturesHigh: return Price(quote.high);
    case Column::Low:
    case Column::FuturesLow: return Price(quote.low);
    case Column::Bid:
    case Column::BidPrice:
    case Column::FuturesBid: return Price(quote.bid.price);
    case Column::Ask:
    case Column::AskPrice:
    case Column::FuturesAsk: return Price(quote.ask.price);
    case Column::Average: return Price(quote.averagePrice);
    case Column::HistoricHigh: return Price(quote.historicHigh);
    case Column::HistoricLow: return Price(quote.historicLow);
    case Column::LowerLimit: return Price(quote.lowerLimit);
    case Column::PrevSettlement: return Price(quote.settlement);
    case Column::Settlement: return Price(quote.prevSettlement);
    case Column::FuturesPrevClose: return Price(m_stock.prevClose);
    case Column::PrevClose: return Price(m_reference);
    case Column::Change:
    case Column::FuturesChange:
        return quote.prevSettlement < 1 ? Scaled(0, m_unit, m_decimals, CellWrite::Percent) : Change();
    case Column::ChangePercent: return Percent(2);
    case Column::FuturesChangePercent:
        // A divisor of 0 would count as 1 and show the price itself as a percentage.
        return Scaled(m_last != 0 && m_reference != 0 ? double(m_last - m_reference) * 100 : 0, int(m_reference), 2,
                      CellWrite::Percent);
    case Column::Volume: return units(quote.volume);
    case Column::LastVolume: return units(common.currentVolume);
    case Column::BidVolume: return units(quote.bid.volume);
    case Column::AskVolume: return units(quote.ask.volume);
    case Column::InnerVolume: return units(common.innerVolume);
    case Column::OuterVolume: return units(common.outerVolume);
    case Column::FuturesVolume: return contracts(quote.volume);
    case Column::FuturesLastVolume: return contracts(common.currentVolume);
    case Column::FuturesBidVolume: return contracts(quote.bid.volume);
    case Column::FuturesAskVolume: return contracts(quote.ask.volume);
    case Column::OpenInterest: return units(quote.openInterest);
    case Column::Amplitude: return Amplitude(m_reference);
    case Column::SettlementChange: return Scaled(double(settlementChange), m_unit, m_decimals, CellWrite::Percent);
    case Column::SettlementChangePercent:
        return Scaled(quote.prevSettlement != 0 ? double(settlementChange) * 100 : 0, quote.prevSettlement, 2,
                      CellWrite::Percent);
    case Column::VolumeRatio:
    case Column::Amount:
    case Column::NetValue:
    case Column::AccruedInterest: return Cleared();
    case Column::UpperLimit:
        return m_market == kTimedMarket ? TimeOfDay(quint32(quote.upperLimit / std::max(m_unit, 1)))
                                        : Price(quote.upperLimit);
    default: return std::nullopt;
    }
}

std::optional<CellValue> QuoteCells::ForexRow(ColumnId id) const
{
    if (id >= Column::FirstBidLevel && id <= Column::PriceEarnings)
        return Cleared();
    switch (id) {
    case Column::Reciprocal: {
        if (m_last == 0)
            return Price(0);
        const qint64 ratio = m_unit / m_last;
        const int decimals = ratio < 10 ? 4 : ratio < 100 ? 3 : ratio < 1000 ? 2 : ratio < 10'000 ? 1 : 0;
        return Number(qint64(m_unit) * m_unit / m_last, m_reference, m_unit, decimals);
    }
    case Column::Change: return m_reference > 0 ? Change() : Scaled(0, m_unit, m_decimals, CellWrite::Percent);
    case Column::ChangePercent: return m_reference > 0 ? Percent(2) : Scaled(0, 1, 2, kSignedPercent);
    case Column::Amplitude:
        return m_reference > 0 && m_stock.prevClose > 0 ? Amplitude(m_stock.prevClose) : Amplitude(0);
    case Column::Volume:
    case Column::LastVolume:
    case Column::BidVolume:
    case Column::AskVolume:
    case Column::InnerVolume:
    case Column::OuterVolume:
    case Column::Amount:
    case Column::VolumeRatio:
    case Column::Average:
    case Column::OrderRatio:
    case Column::OrderDifference:
    case Column::NetValue:
    case Column::AccruedInterest: return Cleared();
    default: return StockRow(id); // the bid and ask are the book's only level
    }
}

CellValue QuoteCells::Price(qint64 price) const
{
    return Number(price, m_reference, m_unit, m_decimals);
}

CellValue QuoteCells::Volume(qint64 volume) const
{
    return Number(volume, 0, m_lot, 0);
}

CellValue QuoteCells::Change() const
{
    return Scaled(m_last != 0 ? double(m_last - m_reference) : 0, m_unit, m_decimals, CellWrite::Percent);
}

CellValue QuoteCells::Percent(int decimals) const
{
    const bool known = m_reference != 0 && m_last != 0;
    return Scaled(known ? double(m_last - m_reference) * 100 : 0, Saturate<int>(m_reference), decimals, kSignedPercent);
}

CellValue QuoteCells::Amplitude(qint64 over) const
{
    const auto quote = m_entry.quote;
    return Scaled(over > 0 ? (double(quote.High()) - quote.Low()) * 100 : 0, Saturate<int>(over));
}

CellValue QuoteCells::Book(ColumnId id) const
{
    const int cell = id - Column::FirstBidLevel;
    const BookLevel& level = (cell < 2 * kBookDepth ? m_book.first : m_book.second)[cell / 2 % kBookDepth];
    return cell % 2 ? Volume(level.volume) : Price(level.price);
}

std::optional<QString> FormatStockCell(const StockRecord& stock, ColumnId id)
{
    if (id == Column::Name)
        return stock.GetName();
    if (id == Column::Code)
        return stock.stockCode.GetTrimmedCode();
    if (id == Column::Warning)
        return IsInReportInfoSet(stock.stockCode.GetTrimmedCode()) ? "*" : " ";
    if (id == Column::Marker)
        return "!";
    if (id == Column::PrevClose)
        return FormatIntNumberText(stock.prevClose, stock.prevClose, GetPriceUnit(stock.stockCode),
                                   GetPriceDecimals(stock.stockCode));
    if (!IsFinanceColumn(id))
        return std::nullopt;
    return FormatFinanceValue(GetFinanceValue(stock, id));
}

QString FormatFinanceValue(double value)
{
    // The blank keeps a minus sign from being taken for the mark of a fall.
    return value == 0 ? QString() : (value < 0 ? " " : "") + FixedText(value, 3);
}

} // namespace kav
