/*
 * Draws the stock's code and name as one row. `SetStocks` stores the code as the caption of row 0
 * and the name as its cell; drawing takes the code from that caption but the name from the stock
 * itself. Data that belongs to the shown stock and day ends in a repaint.
 */
#include "panels/quote/title_table.h"

#include "comm/answer.h"
#include "comm/connection/comm_connection.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "panels/table/quote_table.h"

namespace kav {
namespace {

constexpr int kInset = 4;
constexpr int kClickMargin = 10;

} // namespace

CDrawRTitleTable::CDrawRTitleTable()
{
    SetupTable({.rows = {{"股票代码", ItemFlag::KeepSign, ColorId::NameText, TextFlag::Left, ColorId::CodeText}},
                .font = FontId::NameTitle});
}

void CDrawRTitleTable::SetStocks(const StockRecord& stock)
{
    CDrawRTable::SetStocks(stock);
    SetCaption(0, stock.stockCode.GetTrimmedCode());
    SetCellText(0, 0, stock.GetName());
}

// Adds a fifth of the taller font above and below, in whole numbers: a height of 23 gives 23 + 2 *
// 4 = 31.
int CDrawRTitleTable::GetTitleHeight() const
{
    const int text = std::max(CaptionFont().Height(), SchemeFont(FontId::TitleCode).Height());
    return text + 2 * (text / 5);
}

bool CDrawRTitleTable::IsOverTitle(QPoint pos) const
{
    // The clickable area reaches `kClickMargin` past the left edge, and a hidden title takes no
    // click.
    return IsVisible() && m_rect.Adjusted(-kClickMargin, 0, 0, 0).Contains(pos);
}

void CDrawRTitleTable::OnData(const CommEvent& event, CQXView* view)
{
    const StockRecord* stock = GetStockInfo();
    if (!stock)
        return;
    const Answer answer(event.data);
    // A past day's trend brings no marks, but the row repaints when it belongs to the day shown.
    const std::optional<ShownQuote> shown = FindShownQuote(event, *stock, IsHistory(), view);
    if (!shown)
        return;
    switch (answer.head.type) {
    case RequestType::CodeList:
    case RequestType::RealTime:
    case RequestType::Trend:
    case RequestType::TickTrend:
        // The sixth value of the block before a domestic quote carries the marks.
        m_stockMarks = shown->common.closedToday;
        break;
    case RequestType::HistoryTrend:
    case RequestType::DayTrend: break;
    // Answers of other types leave here, before the repaint.
    default: return;
    }
    Repaint();
}

void CDrawRTitleTable::Draw(CQXDC& dc, CQXView*)
{
    const StockRecord* stock = GetStockInfo();
    if (!stock)
        return;
    const TableItemDef& def = GetItemDef(0);
    Rect area = m_rect.Deflated(kInset, 0);
    dc.SetTextColor(SchemeColor(def.captionColor));
    dc.SelectFont(SchemeFont(FontId::TitleCode));
    dc.DrawText(def.caption, area, kTextLeft);
    // The name starts after the measured width of the code, so a longer code pushes it to the
    // right.
    area.left += dc.GetTextExtent(def.caption).width() + 1 + kInset;
    dc.SelectFont(CaptionFont());
    dc.DrawText(stock->GetName(), area, kTextLeft);
}

} // namespace kav
