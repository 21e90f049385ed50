/*
 * Turns Hong Kong quotes and static-data answers into rows of text for a one-column quote, a
 * ten-row statistics page and a long valuation sheet. Their answers pass the gate in
 * OnHKTableData, and end in ShowQuoteData or, for a static answer, in ShowStaticData. Each
 * constructor sets up a fixed list of rows, and the show methods write runs of values by row
 * index, so row lists, index enums and value lists must change together. On the two static tables
 * each kind of answer fills its own share of the rows.
 */
#include "column/hongkong/data_tables.h"

#include "comm/answer.h"
#include "comm/connection/comm_connection.h"
#include "comm/records/packet_body.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/text/number_text.h"
#include "foundation/codes/market_info.h"
#include "foundation/hongkong/hk_static.h"
#include "platform/numbers.h"

namespace kav {
namespace {

using namespace ItemFlag;

// Counted from 0 in the row list of the CDrawRHKQuoteText constructor; the lot, the eleventh value
// in ShowQuoteData, lands on the same row.
constexpr int kTextLotRow = 10;

namespace StaticRow {
// These follow the row list of the CDrawRHKStaticData constructor one for one; a row added in one
// place only would shift the values below it.
enum {
    Amplitude,
    Volatility,
    MonthHigh,
    MonthLow,
    SharesPerTrade,
    Average20,
    Average50,
    YearHigh,
    YearLow,
    AmountPerTrade
};
}
namespace SheetRow {
// Not every row has a name. ShowTotals fills 8 to 13 with six values, and the seven prices of a
// static answer fill 14 to 20, which makes 21 rows.
enum { Lot, Currency, Spreads, Amplitude, Volatility, Turnover = 8, Average10 = 14, Count = 21 };
}

// Both limits are exclusive: 2,500,000 is divided down to 2.5 with M, but 1,000,000 itself still
// takes the K branch, and 1000 itself is written as a whole number.
QString ScaledCountText(double count)
{
    if (count > 1'000'000)
        return FormatNumberText(count, 0, 1'000'000, 2) + 'M';
    return count > 1000 ? FormatNumberText(count, 0, 1000, 2) + 'K' : FormatNumberText(count, 0, 1, 0);
}

QString ThousandthsText(double value)
{
    return FormatNumberText(value, 0, 1000, 3);
}

QString AmplitudeText(const HKQuoteRecord& quote, int decimals)
{
    // The day's range as a percentage of the low: with a high of 110 and a low of 100, (11000 -
    // 10000) / 100 gives 10. The factor 100.0 also keeps the products out of integer arithmetic.
    return FormatNumberText(100.0 * quote.high - 100.0 * quote.low, 0, quote.low, decimals);
}

QString SpreadsText(const StockCode& code, std::int32_t bid, std::int32_t ask)
{
    const auto spread = [&](std::int32_t price) {
        return GetHKPriceSpread(1.0f * price / GetPriceUnit(code), code.marketType);
    };
    return Sprintf(" %.3f/%.3f", spread(bid), spread(ask));
}

bool IsHongKongLayout()
{
    return GetPublicData()->TestStyleFlags(PageStyleFlag::HongKongLayout);
}

} // namespace

std::optional<HKStaticDataAnswer> HKStaticDataAnswer::Parse(QByteArrayView packet)
{
    ByteReader in = ByteReader(packet).At(kEchoedHeadSize);
    // The reads must follow the order of the struct's members, and a braced list guarantees that
    // they run left to right. As arguments of an ordinary function call they could run in another
    // order.
    HKStaticDataAnswer data{in.I32(), in.I32(), in.F32(), in.I32(), in.I32(), in.I32(), in.I32(), in.I32()};
    for (std::int32_t& price : data.prices)
        price = in.I32();
    data.volatility = in.I32();
    return IfComplete(in, data);
}

CDrawRHKQuoteText::CDrawRHKQuoteText(HKVariant variant) : m_variant(variant)
{
    SetName("[港股-文本报价]");
    AddStyle(ObjectStyle::PrintOff);
    if (!IsHongKongLayout())
        AddStyle(TableStyle::TopBorder);
    const bool share = variant == HKVariant::Share;
    SetupTable({.rows = {{"开盘价", Painted},
                         {"最高价", Painted},
                         {"最低价", Painted},
                         {"昨收价", Painted},
                         {"按盘价", Painted},
                         {"涨跌", Painted | ChangeMark},
                         {"幅度", Painted | KeepSign},
                         {"成交股数", Painted | KeepSign},
                         {"成交金额", Painted | KeepSign, ColorId::Amount},
                         {"交易宗数", Painted | KeepSign},
                         {"交易单位", Painted | KeepSign},
                         {"平衡价格", Painted},
                         {"平衡成交", Painted},
                         {share ? "市盈率" : " 溢价 %", Painted | KeepSign},
                         {share ? "周息率%" : "认股价", Painted | KeepSign},
                         // Their sign character compares them with the previous close: kept, it would
                         // show a price or a spread below that close as a negative one.
                         {"加权均价", Painted},
                         {"买价差", Painted},
                         {"卖价差", Painted}},
                .rowsPerGroup = 18});
}

void CDrawRHKQuoteText::SetStocks(const StockRecord& stock)
{
    CDrawRHKTable::SetStocks(stock);
    if (const int lot = GetHKStaticAttribute(stock.stockCode); lot > 0)
        SetCellText(0, kTextLotRow, Sprintf(" %d", lot));
}

void CDrawRHKTable::OnHKTableData(const CommEvent& event, const std::function<void()>& show, bool anyPage)
{
    const Answer answer(event.data);
    if (!GetStockInfo() || !(anyPage || HasMainHost()) || !IsCurrentAnswer(answer))
        return;
    // A list answer skips the stock test and the repaint below; both are left to `show`.
    if (IsCodeListAnswer(answer)) {
        if (!IsHistory())
            show();
        return;
    }
    if (!IsAnswerForMyStock(answer, GetStockInfo()->stockCode))
        return;
    if (!IsHistory())
        show();
    Repaint();
}

void CDrawRHKQuoteText::OnData(const CommEvent& event, CQXView* view)
{
    OnHKTableData(event, [&] { CDrawRQuoteTable::OnData(event, view); });
}

void CDrawRHKQuoteText::ShowQuoteData(const StockRecord& stock, const ShownQuote& shown)
{
    const auto quote = shown.quote.As<HKQuoteRecord>();
    AddStockAttribute(stock.stockCode, std::max(quote.lot, 1));
    const PriceFormat prices(stock.stockCode, shown.reference);
    const auto plain = [&](double value, int divisor) {
        return FormatNumberText(value, 0, divisor, prices.Decimals(), NumberFlag::NoSign);
    };

    // One value for each of the first 13 rows, in the constructor's order; the appends below add
    // the other five. A value left out would move all that follow up by one row.
    QStringList values{prices.Price(quote.open), prices.Price(quote.high), prices.Price(quote.low),
                       prices.Price(shown.reference), prices.Price(quote.latest), prices.Change(quote.latest),
                       // Without a price or a previous close the rate is a plain 0, without "%".
                       quote.latest >= 1 && shown.reference >= 1 ? prices.ChangePercent(quote.latest) : prices.Price(0),
                       ScaledCountText(quote.volume), ScaledCountText(quote.amount),
                       ScaledCountText(shown.common.HKTradeCount()), Sprintf(" %d", quote.lot),
                       prices.Price(quote.equilibriumPrice), ScaledCountText(quote.equilibriumVolume)};
    // Rows 13 and 14 change meaning with the variant, as their captions do. The share's first
    // ratio is in hundredths, so 1250 stands for 12.50; a warrant without a static record shows
    // the strike price of a default one.
    if (m_variant == HKVariant::Share) {
        values << FormatUIntNumberText(shown.common.HKPriceEarnings(), 0, 100, 2)
               << plain(quote.yieldOrPremium, prices.Unit());
    } else {
        values << prices.Price(quote.yieldOrPremium)
               << plain(GetHKStaticRecord(stock.stockCode).value_or(HKStaticRecord()).strikePrice, 1);
    }
    // The average is in price units: an amount of 1,000,000 over 100,000 shares with a unit of
    // 1000 gives 10,000. Starting with 1.0 makes the expression floating point. With a volume of 0
    // the latest price stands in for the quotient.
    values << prices.Price(quote.volume != 0 ? RoundToInt(1.0 * quote.amount * prices.Unit() / quote.volume)
                                             : quote.latest)
           << prices.Price(shown.common.HKBidSpread()) << prices.Price(shown.common.HKAskSpread());
    SetValues(values);
}

void CDrawRHKStaticTable::MakeStaticDataRequest(RequestCycle& cycle)
{
    AddStockRequest(cycle, RequestType::HKStaticData);
}

void CDrawRHKStaticTable::OnData(const CommEvent& event, CQXView* view)
{
    OnHKTableData(event, [&] {
        const Answer answer(event.data);
        if (answer.head.type != RequestType::HKStaticData)
            return CDrawRQuoteTable::OnData(event, view);
        // An answer that does not parse, or is not a live one for this stock, leaves the rows as
        // they were. GetStockInfo can be dereferenced because OnHKTableData has tested it.
        if (const auto data = HKStaticDataAnswer::Parse(answer.bytes); data && IsLiveAnswerForStock(answer)) {
            ShowStaticData(*GetStockInfo(), *data);
            Repaint();
        }
    });
}

CDrawRHKStaticData::CDrawRHKStaticData()
{
    SetName("[港股-静态数据页]");
    AddStyle(ObjectStyle::PrintOff);
    SetupTable({.rows = {{"振幅（%）", Painted | KeepSign},
                         {"历史波幅（%）", Painted | KeepSign},
                         {"一个月最高", Painted},
                         {"一个月最低", Painted},
                         {"股数/宗数", Painted},
                         {"  20天均值", Painted},
                         {"  50天均值", Painted},
                         {"  52周最高", Painted},
                         {"  52周最低", Painted},
                         {"  金额/宗数", Painted}},
                .rowsPerGroup = 5,
                .groups = 2});
}

void CDrawRHKStaticData::ShowQuoteData(const StockRecord&, const ShownQuote& shown)
{
    const auto quote = shown.quote.As<HKQuoteRecord>();
    const int trades = Saturate<int>(shown.common.HKTradeCount());
    // Only these three rows come from the quote. They are not adjacent (0, 4 and 9), so each is
    // written alone, and ShowStaticData works around them.
    SetValues({AmplitudeText(quote, 3)}, StaticRow::Amplitude);
    SetValues({FormatNumberText(quote.volume, 0, trades, 0)}, StaticRow::SharesPerTrade);
    SetValues({FormatNumberText(quote.amount, 0, trades, 0)}, StaticRow::AmountPerTrade);
}

void CDrawRHKStaticData::ShowStaticData(const StockRecord& stock, const HKStaticDataAnswer& data)
{
    const PriceFormat prices(stock.stockCode, data.reference);
    // The names take the array by position and must keep the order in which Parse filled it. The
    // 10-day average has no row on this page.
    const auto [average10, average20, average50, monthHigh, monthLow, yearHigh, yearLow] = data.prices;
    SetValues({ThousandthsText(data.volatility), prices.Price(monthHigh), prices.Price(monthLow)},
              StaticRow::Volatility);
    SetValues({prices.Price(average20), prices.Price(average50), prices.Price(yearHigh), prices.Price(yearLow)},
              StaticRow::Average20);
}

// The layout flag is read once, here, so a later change of it alters neither the groups nor the
// scroll step of an existing sheet.
CDrawRHKDataSheet::CDrawRHKDataSheet(HKVariant variant) : m_variant(variant), m_groups(IsHongKongLayout() ? 2 : 1)
{
    const bool share = variant == HKVariant::Share;
    const int groups = m_groups;
    AddStyle(ObjectStyle::PrintOff);
    // Its values take format, colour and flags from the column: no caption column beside them.
    SetupTable({.columns = {{.flags = Fill | Painted, .align = TextFlag::Right, .captionColor = ColorId::FixedText}},
                .rows = {{"交易单位", Painted},
                         {"交易币种", Painted | KeepSign},
                         {"买卖差价", Painted},
                         {"振幅(%)", Painted | KeepSign},
                         {"历史波幅(%)", Painted | KeepSign},
                         {share ? "预期市盈率" : "引申波幅(%)", share ? Painted : Painted | KeepSign},
                         {share ? "预期周息率" : "控股比率", Painted},
                         {share ? "股价拆让率" : "有效控股比率", Painted},
                         {"成交金额", Painted, ColorId::Amount},
                         {"交易宗数", Painted},
                         {"分钟均量", Painted},
                         {"分钟均额", Painted},
                         {"股数/宗数", Painted},
                         {"金额/宗数", Painted},
                         {"10天均价", Painted},
                         {"20天均价", Painted},
                         {"50天均价", Painted},
                         {"月最高", Painted},
                         {"月最低", Painted},
                         {"52周最高", Painted},
                         {"52周最低", Painted}},
                .rowsPerGroup = SheetRow::Count / groups,
                .groups = groups,
                // As many rows as the height holds, in each group, so that a short panel scrolls to the last rows.
                .rowsFollowHeight = true});
}

bool CDrawRHKDataSheet::OnKeyScroll(VirtualKey key)
{
    return ScrollByKey(key, m_groups);
}

bool CDrawRHKDataSheet::OnMouseWheel(const WheelEvent& event)
{
    if (!GetRect().Contains(event.pos))
        return false;
    // A delta of minus two notches makes two steps down. The integer division drops a part of a
    // notch, yet the event still counts as taken.
    for (int notch = 0; notch < std::abs(event.delta) / WheelEvent::kNotch; ++notch)
        OnKeyScroll(event.delta > 0 ? VirtualKey::Up : VirtualKey::Down);
    return true;
}

void CDrawRHKDataSheet::ShowTotals(const StockRecord& stock, double turnover, double volume, int trades, int minutes)
{
    // Quotes and static answers both end here, so these six rows show whichever came last.
    const int unit = GetPriceUnit(stock.stockCode);
    SetValues({FormatNumberText(turnover, 0, unit, GetPriceDecimals(stock.stockCode)), IntegerText(trades),
               FormatNumberText(volume, 0, minutes, 0), FormatNumberText(turnover / unit, 0, minutes, 0),
               FormatNumberText(volume, 0, trades, 0), FormatNumberText(turnover, 0, trades, 0)},
              SheetRow::Turnover);
}

void CDrawRHKDataSheet::ShowQuoteData(const StockRecord& stock, const ShownQuote& shown)
{
    const auto quote = shown.quote.As<HKQuoteRecord>();
    AddStockAttribute(stock.stockCode, std::max(quote.lot, 1));
    SetValues({Sprintf(" %d", quote.lot)}, SheetRow::Lot);
    // Spread and amplitude are neighbours, rows 2 and 3, so one call fills both. The ratios and
    // averages keep what the static answer wrote.
    SetValues({SpreadsText(stock.stockCode, quote.bid, quote.ask), AmplitudeText(quote, 2)}, SheetRow::Spreads);
    ShowTotals(stock, quote.amount, quote.volume, Saturate<int>(shown.common.HKTradeCount()), shown.common.minute);
}

void CDrawRHKDataSheet::ShowStaticData(const StockRecord& stock, const HKStaticDataAnswer& data)
{
    const StockCode& code = stock.stockCode;
    // For a share the ratio comes with the answer; for a warrant the implied volatility is looked
    // up in the static record, or taken from a default one. Both go to row 5 in thousandths.
    const double valuation = m_variant == HKVariant::Share
                                 ? data.expectedPriceEarnings
                                 : GetHKStaticRecord(code).value_or(HKStaticRecord()).impliedVolatility;
    // The answer carries no bid or ask, so the reference price serves for both sides until a quote
    // overwrites the pair.
    SetValues({Sprintf(" %d", GetHKStaticAttribute(code)), " HKD()", SpreadsText(code, data.reference, data.reference),
               QString()},
              SheetRow::Lot);
    SetValues({ThousandthsText(data.volatility), ThousandthsText(valuation), ThousandthsText(data.yieldOrHolding),
               ThousandthsText(data.splitOrEffectiveHolding)},
              SheetRow::Volatility);
    ShowTotals(stock, data.turnover, data.volume, data.trades, data.minutes);
    int row = SheetRow::Average10;
    // The seven prices already stand in the order of the rows from 14 on, so a running index is
    // enough.
    for (const std::int32_t price : data.prices)
        SetCellText(0, row++, PriceFormat(code, data.reference).Price(price));
}

} // namespace kav
