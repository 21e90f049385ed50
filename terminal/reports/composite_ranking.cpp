/*
 * Shows nine rankings side by side, three to a row, each in its own small grid. The window parses
 * a ranking answer once and hands each grid the part under its mask bit; the grid turns the
 * entries into stock rows and then writes the figures into them. The table of lists ties this
 * together, giving each grid its place, mask, title and number format. All grids share one row
 * limit, which is set when a request is built and applied when an answer is filled in.
 */
#include "reports/composite_ranking.h"

#include "drawbase/objects/qx_base.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/text/number_text.h"
#include "drawbase/view/request_cycle.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "grid/control/cell_text.h"
#include "uikit/splitters/splitter_wnd.h"

#include <QKeyEvent>

#include <algorithm>

namespace kav {
namespace {

constexpr int kGridsPerRow = 3;
constexpr int kValueColumn = 2;
/// The high byte of the answer's list mask; its bit 0 (the amount list's) also asks for the next refresh.
constexpr int kRefreshByte = 17;
/// Where a grid has no room to count its rows by.
constexpr int kRowsWithoutRoom = 9;
/// The rows per list of the last request; no list takes more from an answer.
int g_rowsPerList = kRowsWithoutRoom;

/// The part of the answer that holds the list of that mask bit, with the answer's counts; of mask 0 when the answer
/// lacks the list.
RankingsAnswer ListOfAnswer(const RankingsAnswer& answer, quint16 bit)
{
    const std::span<const RankingRow> rows = answer.List(bit);
    // With mask 0 the grid stops before it touches its rows, so a list missing from the answer
    // keeps its old ones. The minutes are passed on regardless, because the title uses them first.
    return {.listMask = quint16(answer.listMask & bit ? bit : 0),
            .rowsPerList = answer.rowsPerList,
            .minutes = answer.minutes,
            .rows = {rows.begin(), rows.end()}};
}

// The order is the place on the screen: index 4 (mask 0x08) lands in row 4 / 3 = 1, column 4 % 3 =
// 1. A tenth entry would need a larger splitter. The grids keep pointers to these entries.
constexpr RankingList kLists[] = {
    {"今日涨幅排名", 0x01, 1000, true, true},
    {"快速涨幅排名", 0x04, 100, true, true, "%1分钟涨幅排名"},
    {"今日委比前几名", 0x10, 100, true, false},
    {"今日跌幅排名", 0x02, 1000, true, true},
    {"快速跌幅排名", 0x08, 100, true, true, "%1分钟跌幅排名"},
    {"今日委比后几名", 0x20, 100, true, false},
    {"今日震幅排名", 0x40, 100, true, false},
    {"今日量比排名", 0x80, 100, false, false},
    {"今日总金额排名", 0x100, 100, false, false},
};

} // namespace

bool IsCompositeRankingPage(const PageParam& page)
{
    // Only the low 16 bits of the flags are compared; higher bits may hold anything.
    return page.kind == PageKind::Ranking && quint16(page.flags) == page_flags::kCompositeRanking;
}

CWekGridTableSpe::CWekGridTableSpe(QWidget* parent) : CQXGridTable(parent)
{
    constexpr int kRowHeight = 21;
    SetPaged(false);
    ChangeFlags(GridFlag::StretchColumns);
    SetDefaultRowHeight(kRowHeight);
}

// Keeps the pointer, so the list must outlive the grid. With null the grid builds no request,
// ignores answers and draws no header of its own.
void CWekGridTableSpe::SetRankingRecord(const RankingList* list)
{
    m_list = list;
    m_title = list ? QString(list->title) : QString();
    update();
}

void CWekGridTableSpe::RefreshAfterUpdate(const PageParam& page)
{
    SetPageParam(page);
    SetRowCount(GetFixedRowCount());
    InitGrid();
}

void CWekGridTableSpe::ReloadGrid()
{
    GridInitParam rows{.flags = GridInitParam::RowsFromItems};
    InitGrid(&rows);
}

void CWekGridTableSpe::SetupColumns(const QString&)
{
    // Amount has to stay third: FillRankingList writes the ranked figure by the fixed index
    // kValueColumn, whichever list the grid shows.
    for (ColumnId id : {Column::Name, Column::Last, Column::Amount})
        AddColumnById(id);
}

int CWekGridTableSpe::RowsPerList() const
{
    // The header takes one row's room.
    if (!parentWidget() || !parentWidget()->parentWidget() || GetDefaultRowHeight() <= 0)
        return kRowsWithoutRoom;
    // At a row height of 21, a height of 211 gives 10 - 1 = 9 rows, while 210 gives 9 - 1 = 8: the
    // half pixel keeps an exact fit from counting as a full row.
    const int rows = int((height() - 0.5) / GetDefaultRowHeight()) - 1;
    return rows > 0 ? rows : kRowsWithoutRoom;
}

RequestList CWekGridTableSpe::BuildPageRequest(quint8 requestId)
{
    constexpr MarketType kBothExchangesBit = 0x40;
    if (!m_list)
        return {};
    // Measured on the grid that builds the request, but afterwards it limits the lists of all
    // grids.
    g_rowsPerList = RowsPerList();
    MarketType market = GetPageParam().stock.marketType;
    if (market & kBothExchangesBit)
        market = StockSelection::kBothExchanges | kSubtypeAShare;
    return {BuildRankingsRequest(MakeRequestHead(RequestType::StoredRanking, requestId, {market, ""}),
                                 {.market = market, .rowsPerList = g_rowsPerList})};
}

void CWekGridTableSpe::FillRankingList(const RankingsAnswer& answer)
{
    if (!m_list)
        return;
    // Done before the mask check, so the title follows the answer even when the rows don't change.
    // With 5 minutes, "%1分钟涨幅排名" becomes "5分钟涨幅排名"; with 0 the plain title returns.
    if (m_list->minuteTitle)
        m_title = answer.minutes != 0 ? QString(m_list->minuteTitle).arg(answer.minutes) : m_list->title;
    if (answer.listMask != m_list->mask)
        return;
    // The figures come in ten-thousandths where the drawing library's option word is 0.
    const int scale = GetChartOptionFlags() != 0 ? 1 : 10000;
    std::span<const RankingRow> entries = answer.List(m_list->mask);
    // The lower bound of 0 keeps a negative count from turning into a huge unsigned one, and the
    // minimum keeps first() within the span.
    entries = entries.first(std::min<std::size_t>(entries.size(), std::size_t(std::max(g_rowsPerList, 0))));
    // The entries' stocks become the rows; the list ends at the first stock that this program does not know.
    ClearRowItems();
    // Grows in step with the row items, so that the n-th entry belongs to the n-th row below. The
    // pointers lead into the answer and hold only during this call.
    std::vector<const RankingRow*> shown;
    for (const RankingRow& entry : entries) {
        if (entry.code.marketType == kAnyMarket)
            continue;
        const StockRecord* stock = GetStockRecord(entry.code);
        if (!stock)
            break;
        AddRowItem(stock);
        shown.push_back(&entry);
    }
    Reload();
    int row = GetFixedRowCount();
    for (const RankingRow* entry : shown) {
        const StockRecord* stock = GetRowItem(row);
        if (!stock)
            break;
        const int decimals = GetPriceDecimals(entry->code);
        FillRow(row, stock, 1);
        // Written after FillRow so that the answer's price is the one that stays. An entry whose
        // latest price is 0 shows the previous close instead.
        SetCellText(row, GetColumnIndexById(Column::Last),
                    FormatIntNumberText(entry->latest != 0 ? entry->latest : stock->prevClose, stock->prevClose,
                                        GetPriceUnit(entry->code), decimals));
        // Only percentage lists are scaled: with the option word 0, a value of 3 is passed on as
        // 30000, otherwise as 3.
        QString value = FormatIntNumberText(m_list->percent ? entry->value * scale : entry->value, 0, m_list->divisor,
                                            m_list->priceDecimals ? decimals : 2,
                                            m_list->percent ? NumberFlag::Percent : NumberFlag::None);
        // The column hides one mark; a percentage shows its sign as well.
        if (m_list->percent && entry->value != 0)
            value.prepend(value.front());
        SetCellText(row++, kValueColumn, value);
    }
    OnSorted();
    FitColumnsToWidth();
    InvalidateGrid();
}

bool CWekGridTableSpe::DrawCustomHeader(QPainter& painter, const QRect& rect)
{
    if (!m_list)
        return false;
    DrawCellText(painter, rect, m_title, CellFormat::Center, GetCellFont(0, 0),
                 SchemeColor(ColorId::ReportHeaderText).ToQColor());
    return true;
}

// The base class receives the first grid, which also becomes m_grids[0]; the loop below adds the
// other eight so that grids and lists pair up by index.
CompositeRankingWindow::CompositeRankingWindow(QWidget* parent)
    : CTableBaseWnd(parent, new CWekGridTableSpe), m_grids{static_cast<CWekGridTableSpe*>(GetActiveGrid())}
{
    while (m_grids.size() < std::size(kLists))
        WatchGrid(m_grids.emplace_back(new CWekGridTableSpe(this)));
    for (std::size_t i = 0; i < m_grids.size(); ++i) {
        m_grids[i]->SetRankingRecord(&kLists[i]);
        m_grids[i]->installEventFilter(this);
    }
    // Rows and columns share the window evenly.
    m_splitter = new CNestedSplitterWnd(this);
    m_splitter->CreateStatic(kGridsPerRow, kGridsPerRow);
    m_splitter->SetDrawStyle(SplitterStyle::TextColor, Rgb(255, 255, 255), static_cast<int>(ColorId::SplitterBorder));
    m_splitter->SetSplitRatio(1.0F / float(kGridsPerRow));
    for (int i = 0; i < std::ssize(m_grids); ++i)
        m_splitter->CreateView(i / kGridsPerRow, i % kGridsPerRow, m_grids[i]);
    setPalette(QPalette(SchemeColor(ColorId::ReportRowLine).ToQColor()));
    setAutoFillBackground(true);
    ShowTabBar(false);
    m_resizeTimer.setSingleShot(true);
    m_resizeTimer.setInterval(200);
    // Each resize restarts the 200 ms timer, so dragging the border leads to one request after the
    // size has settled. A new request is needed because the rows per list depend on the height.
    // The page is checked again since it may have changed or been hidden meanwhile.
    m_resizeTimer.callOnTimeout(this, [this] {
        if (isVisible() && Suits(GetPageParam()))
            RequestData();
    });
}

void CompositeRankingWindow::ShowPage(const PageParam& page)
{
    // The layout comes first because the grids' heights, by which a later request counts its rows,
    // follow from it.
    RecalcLayout();
    for (CWekGridTableSpe* grid : m_grids)
        grid->RefreshAfterUpdate(page);
}

QString CompositeRankingWindow::GetTitle() const
{
    return GetPageTabName(GetPageParam()) + "综合排名";
}

void CompositeRankingWindow::RequestData()
{
    const quint8 requestId = NextRequestId();
    SendPageRequests(requestId, BuildPageRequest(requestId), {}, send_flag::kAlsoLocal);
}

void CompositeRankingWindow::OnCommData(const Answer& answer)
{
    if (answer.head.type != RequestType::StoredRanking || !IsCurrentAnswer(answer) ||
        !m_grids.front()->IsOwnAnswer(answer))
        return;
    const std::optional<RankingsAnswer> lists = ParseRankingsAnswer(answer.bytes);
    if (!lists)
        return;
    for (CWekGridTableSpe* grid : m_grids) {
        if (const RankingList* list = grid->GetRankingRecord())
            grid->FillRankingList(ListOfAnswer(*lists, list->mask));
    }
    // Only a grid without a focused stock is given a focus, so a refresh doesn't move the user's
    // selection.
    if (CQXGridTable* active = GetActiveGrid(); !active->GetFocusStock())
        active->MoveFocusCell(active->GetFirstVisibleCell());
    // The size test must come first: byte 17 exists only in an answer of at least 18 bytes. Mask
    // 0x100 is bit 0 of that high byte.
    if (answer.bytes.size() > kRefreshByte && answer.bytes[kRefreshByte] & 1)
        emit RefreshWanted();
}

void CompositeRankingWindow::RecalcLayout()
{
    m_splitter->setGeometry(rect());
}

void CompositeRankingWindow::resizeEvent(QResizeEvent* event)
{
    CTableBaseWnd::resizeEvent(event);
    m_resizeTimer.start();
}

bool CompositeRankingWindow::eventFilter(QObject* watched, QEvent* event)
{
    auto* grid = qobject_cast<CWekGridTableSpe*>(watched);
    // True consumes the key. False lets the grid handle it as usual, which is how the focus moves
    // within a list.
    if (grid && event->type() == QEvent::KeyPress)
        return MoveFocusBetweenGrids(static_cast<QKeyEvent*>(event)->key());
    // Row -1 names no row: the press itself isn't consumed here and can still choose the cell.
    if (grid && event->type() == QEvent::MouseButtonPress && grid != GetActiveGrid())
        Activate(grid, -1);
    return CTableBaseWnd::eventFilter(watched, event);
}

bool CompositeRankingWindow::MoveFocusBetweenGrids(int key)
{
    const CQXGridTable* source = GetActiveGrid();
    const auto index = std::ranges::find(m_grids, source) - m_grids.begin();
    if (!source->IsValidCell(source->GetFocusCell()))
        return false;
    const int row = source->GetFocusCell().row;
    const int firstRow = source->GetFixedRowCount();
    int step = 0;
    // Up and Down leave a grid only from its first or last row, or when it has no data rows, while
    // Left and Right leave it from any row. From index 4 the steps lead to 1, 7, 3 and 5. Nothing
    // wraps round: Up from index 1 gives -2 and is refused below.
    if (key == Qt::Key_Up && row <= firstRow)
        step = -kGridsPerRow;
    else if (key == Qt::Key_Down && (row == source->GetRowCount() - 1 || source->GetRowCount() <= firstRow))
        step = kGridsPerRow;
    else if (key == Qt::Key_Left && index % kGridsPerRow > 0)
        step = -1;
    else if (key == Qt::Key_Right && index % kGridsPerRow < kGridsPerRow - 1)
        step = 1;
    if (step == 0 || index + step < 0 || index + step >= std::ssize(m_grids))
        return false;
    CWekGridTableSpe* target = m_grids[index + step];
    // An empty target has only header rows, so the maximum keeps the result from pointing at a
    // header.
    const int lastRow = std::max(target->GetRowCount() - 1, firstRow);
    // Sideways the focus keeps its row where the other list has it, else the row that it had there.
    const int sideRow = row < target->GetRowCount() ? row : target->GetFocusCell().row;
    Activate(target, key == Qt::Key_Up ? lastRow : key == Qt::Key_Down ? firstRow : sideRow);
    return true;
}

void CompositeRankingWindow::Activate(CQXGridTable* grid, int row)
{
    // The old grid's focus is cleared before the switch, while GetActiveGrid still returns it;
    // otherwise two grids would hold a focused cell.
    GetActiveGrid()->MoveFocusCell({});
    SetActiveGrid(grid);
    grid->MoveFocusCell({row, grid->GetFixedColumnCount()});
    grid->setFocus();
}

} // namespace kav
