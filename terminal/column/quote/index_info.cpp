/*
 * Shows the quote of an index in a table of two groups of eleven rows. OnData lets through the
 * answer types that an index table reads and leaves them to OnQuoteData; a quote that reaches
 * ShowQuoteData goes on to ShowIndexQuote, which writes the values. Values and rows are tied by
 * position alone, so the list in BuildRows and the one in ShowIndexQuote have to change together.
 */
#include "column/quote/index_info.h"

#include "comm/answer.h"
#include "comm/connection/comm_connection.h"
#include "drawbase/text/number_text.h"
#include "platform/numbers.h"

#include <algorithm>

namespace kav {
namespace {

constexpr int kRowsPerGroup = 11;
// The factor is a double, so the multiplication runs in floating point: an amount of 2,500,000
// units becomes 250,000,000.
constexpr double kYuanPerAmountUnit = 100;

// A count of zero reads as dashes. Other counts are left-aligned after a space kept for the sign,
// so 7 fills three places with the digit in the middle.
QString MemberCountText(int count)
{
    return count != 0 ? Sprintf("% -3d", count) : QString(" -- ");
}

} // namespace

CDrawRIndexInfo::CDrawRIndexInfo()
{
    SetName("[大盘-右小图基本信息]");
    AddStyle(TableStyle::CaptionColumn | TableStyle::FixedRows | TableStyle::TopBorder | TableStyle::BottomBorder);
}

bool CDrawRIndexInfo::BuildRows(CQXView*)
{
    using enum ColorId;
    using namespace ItemFlag;
    // The values of the left group's last five captions stand on the same lines of the right group.
    SetupTable({.columns = {InitTableItemDef(0, {}, Painted | Fill, TextFlag::Center, FixedText, {})},
                .rows = {{"成交", Painted},
                         {"涨跌", Painted | ChangeMark},
                         {"涨幅", Painted},
                         {"总手", Painted},
                         {"金额", Painted | Line},
                         {"委比", Painted | Line},
                         {"委买手数", Painted, Up},
                         {"委卖手数", Painted | Line, Down},
                         {"上涨家数", Painted, Up},
                         {"平盘家数", Painted, Flat},
                         {"下跌家数", Painted | Line, Down},
                         {" 昨收", Painted},
                         {" 开盘", Painted},
                         {" 最高", Painted},
                         {" 最低", Painted},
                         {" 振幅", Painted | Line, Up},
                         {" 委差", Painted | Line},
                         {.flags = Painted, .valueColor = Up},
                         {.flags = Painted | Line, .valueColor = Down},
                         {.flags = Painted, .valueColor = Up},
                         {.flags = Painted, .valueColor = Flat},
                         {.flags = Painted, .valueColor = Down}},
                .rowsPerGroup = kRowsPerGroup,
                .groups = 2,
                .font = FontId::FixedText,
                .frame = {6, 1, 1, HorizontalLine, VerticalLine}});
    return true;
}

void CDrawRIndexInfo::OnData(const CommEvent& event, CQXView* view)
{
    // An index takes its quote from the list, real-time, past-day and index-minute answers alone.
    switch (Answer(event.data).head.type) {
    case RequestType::CodeList:
    case RequestType::RealTime:
    case RequestType::HistoryTrend:
    case RequestType::DayTrend:
    case RequestType::IndexTrend:
    case RequestType::IndexMinutes:
    case RequestType::IndexAdl:
    case RequestType::IndexLongShort:
    case RequestType::IndexBuySell: OnQuoteData(event, view); break;
    default: break;
    }
}

void CDrawRIndexInfo::ShowQuoteData(const StockRecord& stock, const ShownQuote& shown)
{
    ShowIndexQuote(stock, shown);
}

void CDrawRIndexInfo::ShowIndexQuote(const StockRecord& stock, const ShownQuote& shown)
{
    if (!HasMainHost())
        return;
    const auto quote = shown.quote.As<IndexQuoteRecord>();
    const PriceFormat prices(stock.stockCode, shown.reference);
    // Signed 64-bit values let the difference go below zero: 1,200 bid against 1,500 asked gives
    // -300.
    const std::int64_t bids = quote.bidVolume;
    const std::int64_t asks = quote.askVolume;
    // The total count wins unless it is zero. With 2,000 members, 1,100 rising and 700 falling,
    // 200 are left as unchanged; if rising and falling exceed the members, the floor of 0 below
    // turns a negative count into dashes.
    const int members = quote.totalMemberCount != 0 ? quote.totalMemberCount : quote.memberCount;

    QStringList values{prices.Price(quote.latest),
                       prices.Change(quote.latest),
                       prices.ChangePercent(quote.latest, prices.Decimals()),
                       LargeCountText(quote.volume, 0),
                       AmountText(kYuanPerAmountUnit * quote.amount),
                       ImbalanceText(bids, asks)};
    // Six values are in the list so far, and five blanks bring it to eleven. Without them the
    // previous close would land beside a caption of the left group instead of in the first row of
    // the right one.
    while (values.size() < kRowsPerGroup)
        values << " ";
    values << prices.Price(shown.reference) << prices.Price(quote.open) << prices.Price(quote.high)
           << prices.Price(quote.low) << prices.Amplitude(quote.high, quote.low) << IntegerText(bids - asks)
           << IntegerText(bids) << IntegerText(asks) << MemberCountText(quote.risingCount)
           << MemberCountText(std::max(members - quote.risingCount - quote.fallingCount, 0))
           << MemberCountText(quote.fallingCount);
    SetValues(values);
}

} // namespace kav
