/*
 * Builds and drives the columns beside an index's charts. The shared base creates the title and
 * the index table, then hands stock changes, layout and requests on to the panels. Each derived
 * constructor has to set m_lower, which the base uses without a check, while m_position may stay
 * null. Titles differ by class, so the base reaches them through GetTitleHeight and SetTitleStock.
 */
#include "column/manager/index_units.h"

#include "column/manager/panel_catalogue.h"
#include "column/position/market_position.h"
#include "column/quote/index_info.h"
#include "column/quote/title_table.h"
#include "column/quote/trade_detail.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/qx_view.h"
#include "formula/records/channels.h"
#include "foundation/commands/command_id.h"
#include "trend/figures/draw_title.h"
#include "trend/trend_kind.h"

#include <QWidget>

namespace kav {
namespace {

constexpr int kBottomMargin = 3;
constexpr int kTitleClickMargin = 10;
constexpr int kTitleNameLength = 16;

} // namespace

// The title gets no stock here: SetTitleStock is pure virtual, and a derived override cannot be
// reached while the base is being constructed. Each derived constructor calls it instead.
CCutRIndexUnit::CCutRIndexUnit(const StockRecord& stock, CQXView* view, std::unique_ptr<CQXDrawObj> title,
                               bool titleIsLink)
    : CRightPanelSet(stock, view), m_title(AddPanel(std::move(title))),
      m_table(AddPanel(std::make_unique<CDrawRIndexInfo>())), m_titleIsLink(titleIsLink)
{
    SetName("[大盘-右小图基本信息]");
    AddState(ObjectState::TakesPresses | ObjectState::TakesMoves);
    m_table->BuildRows(view);
    m_table->SetStocks(stock);
}

bool CCutRIndexUnit::OnStockChanged(const StockRecord& stock)
{
    // The same record again changes nothing.
    if (GetStockInfo() && *GetStockInfo() == stock)
        return false;
    SetStockInfo(stock);
    SetTitleStock(stock);
    m_table->SetStocks(stock);
    // The lower panel needs no check because the derived constructors set it; only the position
    // panel is optional.
    m_lower->OnStockChanged(stock);
    if (m_position)
        m_position->OnStockChanged(stock);
    return true;
}

bool CCutRIndexUnit::SetLayoutRect(const Rect& rect, CQXView* view)
{
    const int tableTop = rect.top + GetTitleHeight();
    const int tableBottom = tableTop + m_table->GetNaturalHeight();
    // Without a position panel the lower one starts right at the table's bottom. For a column from
    // 0 to 600 with a title of 20 and a table of 200, the table spans 20 to 220 and the lower
    // panel 220 to 600.
    const int lowerTop = tableBottom + (m_position ? CDrawRMarketPosition::kHeight : 0);
    m_title->MoveRect({rect.left, rect.top, rect.right, tableTop}, view);
    m_table->MoveRect({rect.left, tableTop, rect.right, tableBottom}, view);
    if (m_position)
        m_position->MoveRect({rect.left, tableBottom, rect.right, lowerTop}, view);
    // In a column too short for the panels above, the maximum gives the lower panel zero height
    // instead of a bottom above its top.
    m_lower->MoveRect({rect.left, lowerTop, rect.right, std::max(rect.bottom, lowerTop)}, view);
    return true;
}

void CCutRIndexUnit::MakeDataRequest(RequestCycle& cycle)
{
    // The index table asks for nothing itself: the quote of the index comes with the round's stock list and
    // with the answers to the lower panel's requests.
    cycle.AddStock(GetStockInfo()->stockCode);
    m_lower->MakeDataRequest(cycle);
}

bool CCutRIndexUnit::IsOverTitle(QPoint pos) const
{
    // Only the left edge is widened: a title starting at x = 500 reacts from 490. A hidden title
    // does not react.
    return m_title->IsVisible() && m_title->GetRect().Adjusted(-kTitleClickMargin, 0, 0, 0).Contains(pos);
}

bool CCutRIndexUnit::OnLButtonDown(const MouseEvent& event, CQXView* view)
{
    if (!m_titleIsLink || !IsOverTitle(event.pos))
        return false;
    // The press counts as handled even when the view has no main host to open the page.
    if (CWekMainHost* host = GetMainHost(view))
        host->OnHostCommand(Command::MultiStockChart);
    return true;
}

bool CCutRIndexUnit::OnMouseMove(const MouseEvent& event, CQXView* view)
{
    const bool overTitle = view && IsOverTitle(event.pos);
    if (overTitle)
        view->SetMouseCursor(GetPublicData()->GetCursor(CursorId::Hand));
    return overTitle;
}

CCutRIndexTrend::CCutRIndexTrend(const StockRecord& stock, CQXView* view)
    : CCutRIndexUnit(stock, view, std::make_unique<CDrawRTitleTable>(), true)
{
    TitleTable().BuildRows(view);
    SetTitleStock(stock);
    m_position = AddPanel(std::make_unique<CDrawRMarketPosition>());
    m_position->OnStockChanged(stock);
    m_lower = AddPanel(MakeSmallTrend(stock, view, "[大盘-右小图势]"));
}

CDrawRTitleTable& CCutRIndexTrend::TitleTable() const
{
    // The cast holds because the constructor passes a CDrawRTitleTable to the base as the title.
    return static_cast<CDrawRTitleTable&>(GetTitle());
}

int CCutRIndexTrend::GetTitleHeight() const
{
    return TitleTable().GetTitleHeight();
}

void CCutRIndexTrend::SetTitleStock(const StockRecord& stock)
{
    TitleTable().SetStocks(stock);
}

bool CCutRIndexTrend::SetLayoutRect(const Rect& rect, CQXView* view)
{
    const int tableTop = rect.top + GetTitleHeight();
    // The chart keeps 3 pixels free at the bottom, but never ends above the title's lower edge.
    const int chartBottom = std::max(rect.bottom - kBottomMargin, tableTop);
    GetTitle().MoveRect({rect.left, rect.top, rect.right, tableTop}, view);
    // The table and the position picture are hidden in this state, so they keep their old places
    // until the column is laid out normally again.
    if (IsTrendEnlarged()) {
        m_lower->MoveRect({rect.left, tableTop, rect.right, chartBottom}, view);
        return true;
    }
    // For a column from 0 to 600 with a title of 40, the table gets 560 / 2 = 280 pixels and ends
    // at 320. The position picture follows, and the chart takes the rest down to 597.
    const int tableBottom = tableTop + std::max(rect.bottom - tableTop, 0) / 2;
    const int chartTop = tableBottom + CDrawRMarketPosition::kHeight;
    GetIndexTable()->MoveRect({rect.left, tableTop, rect.right, tableBottom}, view);
    m_position->MoveRect({rect.left, tableBottom, rect.right, chartTop}, view);
    m_lower->MoveRect({rect.left, chartTop, rect.right, std::max(chartBottom, chartTop)}, view);
    return true;
}

bool CCutRIndexTrend::OnLButtonUp(const MouseEvent& event, CQXView* view)
{
    // Only a lower chart with the HistoryDay style, which MakeSmallTrend sets, can be enlarged. A
    // click anywhere in the column counts, not just one on the chart.
    if (!m_lower || !m_lower->TestStyle(TrendStyle::HistoryDay) || !m_rect.Contains(event.pos))
        return false;
    // The old state doubles as the show flag: the first click passes false and hides both panels,
    // the next passes true and brings them back.
    const bool enlarged = IsTrendEnlarged();
    ShowPanel(*GetIndexTable(), enlarged);
    ShowPanel(*m_position, enlarged);
    // The flag must flip before the layout, which reads it to choose between the two arrangements.
    m_trendEnlarged = !enlarged;
    SetLayoutRect(m_rect, view);
    return false;
}

CCutRIndexDetail::CCutRIndexDetail(const StockRecord& stock, CQXView* view, bool titleIsLink)
    : CCutRIndexUnit(stock, view, std::make_unique<CDrawTitle>(Rect{}, QString()), titleIsLink),
      m_list(AddPanel(std::make_unique<CDrawRTradeDetail>(CDrawRTradeDetail::Mode::RelatedIndexes)))
{
    SetTitleStock(stock);
    m_list->SetStocks(stock);
    // Both members point to the same panel: m_lower lets the base lay it out and request its data,
    // m_list keeps its full type for the calls below.
    m_lower = m_list;
}

CDrawTitle& CCutRIndexDetail::GetTitleLine() const
{
    return static_cast<CDrawTitle&>(GetTitle());
}

int CCutRIndexDetail::GetTitleHeight() const
{
    return SchemeFont(FontId::NameTitle).LineSpacing() + 2;
}

void CCutRIndexDetail::SetTitleStock(const StockRecord& stock)
{
    GetTitleLine().SetText(stock.GetName().left(kTitleNameLength), View());
}

// Replaces the base's version without calling it, so nothing is compared. There is no position
// panel to update, since this class leaves m_position null.
bool CCutRIndexDetail::OnStockChanged(const StockRecord& stock)
{
    SetStockInfo(stock);
    SetTitleStock(stock);
    GetIndexTable()->SetStocks(stock);
    m_list->SetStocks(stock);
    return true;
}

bool CCutRIndexDetail::OnLButtonUp(const MouseEvent& event, CQXView* view)
{
    // An index is opened only when the view has a window to post to. Without one the click is
    // still offered to the child panel.
    const std::optional<StockCode> index = m_list->GetIndexAt(event.pos);
    const bool opened = index && view && view->GetWindow();
    if (opened)
        PostDragData(view->GetWindow()->window(), DragKind::Stock, DragDataInfo::ForStock(*index));
    // The click then goes on to the child under it, as in every panel.
    CQXDrawObj* child = HitTestFigure(event.pos);
    const bool routed = child && child->OnLButtonUp(event, view);
    return opened || routed;
}

bool CCutRIndexDetail::OnMouseMove(const MouseEvent& event, CQXView* view)
{
    // The list goes first; the title's cursor is considered only when the list does not take the
    // move.
    return m_list->OnMouseMove(event, view) || CCutRIndexUnit::OnMouseMove(event, view);
}

bool CCutRIndexDetail::OnMouseWheel(const WheelEvent& event)
{
    return m_list->OnMouseWheel(event);
}

bool CCutRIndexDetail::OnKeyDown(const KeyEvent& event)
{
    return m_list->IsVisible() && m_list->OnKeyDown(event);
}

} // namespace kav
