/*
 * Paints one stock's quote in large type and refreshes it from quote answers and pushes. Setting a
 * stock empties m_quote, RequestData passes the object to the view's request cycle,
 * MakeDataRequest asks for that stock, and OnData stores the matching entry and invalidates the
 * view. Draw then builds the picture from m_quote and the stock record. The helpers that format
 * and compare prices dereference the stock record without a test, so a caller must have checked
 * GetStockInfo() first, as Draw and GetChangeLine do.
 */
#include "trend/big_quote.h"

#include "comm/answer.h"
#include "comm/connection/comm_connection.h"
#include "comm/records/quotes.h"
#include "drawbase/settings/font_items.h"
#include "drawbase/text/number_text.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"
#include "foundation/codes/market_info.h"

namespace kav {
namespace {

constexpr int kMargin = 10;
constexpr int kNameLength = 16;
constexpr Color kHeaderColor = Rgb(150, 150, 150);
constexpr Color kLabelColor = Rgb(100, 100, 100);
// Red marks a rise and green a fall, as is usual on Chinese markets and the reverse of Western
// custom.
constexpr Color kUpColor = Rgb(255, 0, 0);
constexpr Color kDownColor = Rgb(0, 255, 0);
constexpr auto kLabelFace = "楷体_GB2312";
constexpr auto kFigureFace = "Arial Black";

} // namespace

CDrawRBigQuote::CDrawRBigQuote(const Rect& rect)
    : CQXDrawObj(rect), m_headerFont(CreateFontByName(kLabelFace, 24, FontFlag::Bold)),
      m_priceFont(CreateFontByName(kFigureFace, 22)), m_secondPriceFont(CreateFontByName(kFigureFace, 24)),
      m_changeFont(CreateFontByName(kFigureFace, 22)), m_labelFont(CreateFontByName(kLabelFace, 20, FontFlag::Bold)),
      m_valueFont(CreateFontByName(kFigureFace, 18))
{
    AddStyle(ObjectStyle::PrintOff);
}

bool CDrawRBigQuote::OnStockChanged(const StockRecord& stock)
{
    SetStocks({&stock, 1}, View());
    return true;
}

void CDrawRBigQuote::SetStocks(std::span<const StockRecord> stocks, CQXView* view)
{
    if (stocks.empty())
        return;
    // The first stock is the one shown. The quote of the former stock is not shown under the new one's name.
    SetStockInfo(stocks.front());
    m_quote = {};
    m_oldRect = m_rect;
    // Without a view only the repaint is skipped; the new stock and the emptied quote are already
    // in place.
    if (view)
        Invalidate(view);
}

void CDrawRBigQuote::RequestData()
{
    // Without a view there is no cycle to run, and without a stock MakeDataRequest would add
    // nothing to it.
    if (View() && GetStockInfo())
        View()->RunRequestCycle(*this);
}

void CDrawRBigQuote::MakeDataRequest(RequestCycle& cycle)
{
    if (const StockRecord* stock = GetStockInfo()) {
        cycle.AddStock(stock->stockCode);
        cycle.Add(BuildStockRequest({.type = RequestType::RealTime,
                                     .requestId = cycle.id,
                                     .owner = GetOwnerValue(),
                                     .stock = stock->stockCode}));
    }
}

void CDrawRBigQuote::OnData(const CommEvent& event, CQXView* view)
{
    const Answer answer(event.data);
    const bool hasQuotes = IsCodeListAnswer(answer) || answer.head.type == RequestType::RealTime;
    // The stock is tested here because the loop below dereferences it for each entry.
    if (event.code != CommEventCode::Data || !GetStockInfo() || !hasQuotes || !IsCurrentAnswer(answer))
        return;
    bool found = false;
    // The loop does not stop at the first match, so when an answer holds several entries for the
    // stock the last one stays.
    for (const RealTimeEntry& entry : ParseRealTimeAnswer(answer.bytes)) {
        if (IsSameStockCode(entry.code, GetStockInfo()->stockCode)) {
            m_quote = entry.quote;
            found = true;
        }
    }
    // A push repaints the table whether or not it carried the stock.
    if (found || IsCodeListAnswer(answer)) {
        m_oldRect = m_rect;
        Invalidate(view);
    }
}

QString CDrawRBigQuote::PriceText(double price) const
{
    const StockRecord& stock = *GetStockInfo();
    return FormatNumberText(price, stock.prevClose, GetPriceUnit(stock.stockCode), GetPriceDecimals(stock.stockCode));
}

// The comparison is strict: a price equal to the previous close counts as not risen and gets the
// "Down" wording and kDownColor.
bool CDrawRBigQuote::HasRisen() const
{
    return m_quote.Latest() > GetStockInfo()->prevClose;
}

QString CDrawRBigQuote::GetChangeLine() const
{
    const StockRecord* stock = GetStockInfo();
    if (!stock)
        return {};
    // A latest price of 0 means that there is none yet, so the change is taken as 0. Without the
    // test a close of 1000 would show as a fall of the whole 1000; with a latest price of 1012 the
    // result is 12.
    const double change = m_quote.Latest() > 0 ? double(m_quote.Latest()) - stock->prevClose : 0;
    const int decimals = GetPriceDecimals(stock->stockCode);
    // Signed against 0; no change is written out in the stock's decimals.
    const QString text = change != 0 ? FormatNumberText(change, 0, GetPriceUnit(stock->stockCode), decimals)
                                     : ' ' + QString::number(0.0, 'f', decimals);
    return QString(HasRisen() ? "Up %1 On The Day" : "Down %1 On The Day").arg(text);
}

void CDrawRBigQuote::Draw(CQXDC& dc, CQXView*)
{
    const StockRecord* stock = GetStockInfo();
    if (!stock)
        return;
    const CanvasState state(dc);
    const Rect area = m_rect.Deflated(kMargin, kMargin);
    dc.IntersectClip(area);
    dc.SelectFont(m_headerFont);
    dc.SetTextColor(kHeaderColor);
    // The name is cut to 16 characters. The right edge moves in by a second margin, so the text
    // ends 20 units inside the object's own edge.
    dc.DrawText(stock->GetCode() + "  " + stock->name.left(kNameLength), area.Adjusted(0, 0, -kMargin, 0),
                TextFlag::SingleLine | TextFlag::Right);

    // Without a main host the header is the whole picture.
    if (!GetMainHost(View()))
        return;
    // The rows are stacked from font heights. With a header height of 24 and a change height of
    // 22, the prices start 24 * 3 / 2 + 10 = 46 below the top of the area, the change line at 46 +
    // 24 + 10 + 11 = 91, and the range at 91 + 33 + 10 = 134.
    const int pricesY = area.top + m_headerFont.Height() * 3 / 2 + kMargin;
    DrawPrices(dc, area, pricesY);

    const int changeY = pricesY + m_headerFont.Height() + kMargin + m_changeFont.Height() / 2;
    dc.SelectFont(m_changeFont);
    dc.SetTextColor(HasRisen() ? kUpColor : kDownColor);
    dc.DrawText(GetChangeLine(), {area.left, changeY, area.right, area.bottom},
                TextFlag::SingleLine | TextFlag::Center);
    DrawRange(dc, area, changeY + m_changeFont.Height() * 3 / 2 + kMargin);
}

void CDrawRBigQuote::DrawPrices(CQXDC& dc, const Rect& area, int y) const
{
    const MarketType market = GetStockInfo()->stockCode.marketType;
    constexpr int kSlashGap = 2;
    constexpr int kSecondGap = 10;
    const QString first = PriceText(m_quote.BestBid(market));
    const QString second = PriceText(m_quote.BestAsk(market));
    // Both are measured in the header's type, and the line is centred by those widths.
    const int firstWidth = m_headerFont.TextWidth(first);
    // In an area 300 wide with two prices 80 wide, the first price starts at (300 - 80 - 80 - 10)
    // / 2 = 65, the slash at 147 and the second price at 155, all counted from the area's left
    // edge.
    const int x = area.left + (area.Width() - firstWidth - m_headerFont.TextWidth(second) - kSecondGap) / 2;
    dc.SetTextColor(kBlack);
    dc.SelectFont(m_priceFont);
    dc.TextOut(x, y, first);
    dc.SelectFont(m_secondPriceFont);
    dc.TextOut(x + firstWidth + kSlashGap, y, "/");
    dc.TextOut(x + firstWidth + kSecondGap, y, second);
}

/// Two rows of two labelled prices, placed in widths of a letter.
void CDrawRBigQuote::DrawRange(CQXDC& dc, const Rect& area, int y) const
{
    constexpr int kRowLetters = 22;
    constexpr int kLabelLetters = 4;
    constexpr int kValueRise = 3;
    const QSize letter = m_changeFont.TextSize("A");
    // For a letter 10 wide and an area 300 wide the block starts at (300 - 220 + 10) / 2 = 45, and
    // the second column stands 11 * 10 - 10 = 100 further right.
    const int left = area.left + (area.Width() - kRowLetters * letter.width() + kMargin) / 2;
    const std::pair<const char*, std::int32_t> cells[] = {{"最高", m_quote.High()},
                                                          {"最低", m_quote.Low()},
                                                          {"开盘", m_quote.Open()},
                                                          {"昨收", GetStockInfo()->prevClose}};
    // The remainder by 2 picks the column and the quotient the row, so cell 3 lands in the second
    // column of the second row. Reordering the array therefore moves the figures on screen.
    for (int cell = 0; const auto& [label, price] : cells) {
        const QPoint at(left + cell % 2 * (kRowLetters / 2 * letter.width() - kMargin),
                        y + cell / 2 * (letter.height() + kMargin));
        dc.SelectFont(m_labelFont);
        dc.SetTextColor(kLabelColor);
        dc.TextOut(at, label);
        dc.SelectFont(m_valueFont);
        dc.SetTextColor(kBlack);
        dc.TextOut(at + QPoint(kLabelLetters * letter.width(), -kValueRise), PriceText(price));
        ++cell;
    }
}

} // namespace kav
