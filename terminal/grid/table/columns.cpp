/*
 * Decides which column set a grid shows, sets its columns up and keeps their order and widths. A
 * set's name comes from the page kind, the profile or the market; InitGrid then drops the old
 * columns, builds the new ones and refills the rows. m_headers holds the columns in display order
 * and m_columnIndex maps an id to its first position there, so the index has to be rebuilt after
 * each change of the headers. Texts written by SetCellText raise the characters that a column
 * needs, which the sizing methods use later.
 */
#include "drawbase/settings/scheme_templates.h"
#include "drawbase/text/number_text.h"
#include "foundation/settings/app_profile.h"
#include "grid/table/block_index.h"
#include "grid/table/fund_cells.h"
#include "grid/table/grid_table.h"

#include <algorithm>

namespace kav {
namespace {

constexpr char kTabTitleSection[] = "报表TAB对应的抬头";

/// The columns that stay while the others scroll, in their order.
constexpr ColumnId kIdentifyingColumns[] = {
    Column::TickTime,  Column::DayTime, Column::IndexTime, Column::SpreadPrice, Column::BookTrade,
    Column::RowNumber, Column::Warning, Column::Code,      Column::Name,        Column::Marker};

constexpr ColumnId kAbsolutePrices[] = {Column::Open, Column::Last, Column::High, Column::Low};

// The order of the tests decides: the first match wins. A world index is kept out of the futures
// set and goes on to the later tests, and a market that matches none of them, kAnyMarket included
// if so, ends at "股票".
QString ColumnSetOfMarket(MarketType market)
{
    constexpr MarketType kEtf = 0x8;
    if (IsOpenFund(market))
        return "Kavlo开放式基金";
    if (IsBlockIndex(market))
        return "板块指数";
    if (IsFuturesOrForeign(market) && GetMarketKey(market) != kMarketWorldIndex)
        return market == kMarketForeignGold ? "黄金期货" : "期货";
    if (IsHongKong(market))
        return "港股";
    if (IsForex(market))
        return "外汇";
    if (IsDomesticSubtype(market, kSubtypeFund) || IsDomesticSubtype(market, kEtf))
        return "基金";
    return IsDomestic(market) && (GetMarketSubtypeIndex(market) & kSubtypeBond) == kSubtypeBond ? "债券" : "股票";
}

/// The fixed title of a page kind that has one.
QString TitleOfPageKind(PageKind kind)
{
    switch (kind) {
    case PageKind::AHReport: return "AH对照";
    case PageKind::DdeToday:
    case PageKind::BlockStockReport: return "当日DDE决策";
    case PageKind::DdeMultiDay: return "多日DDE决策";
    case PageKind::ThemeNews: return "今日题材";
    case PageKind::Viewpoints: return "明星观点";
    case PageKind::AffectedStocks: return "影响个股";
    default: return {};
    }
}

} // namespace

// Gives the key for the tab settings of a page: a word for the page kinds with sets of their own,
// else the market group as hexadecimal text. Blocks and block indices share the key of the
// domestic group, and Hong Kong futures that of Hong Kong.
QString GetReportTabTitle(const PageParam& page)
{
    // The A/H and DDE reports have sets of their own.
    if (page.kind == PageKind::AHReport)
        return "AH对照";
    if (page.kind == PageKind::DdeToday)
        return "TodayDDE";
    if (page.kind == PageKind::DdeMultiDay)
        return "MultiDaysDDE";
    if (page.kind == PageKind::ThemeNews || page.kind == PageKind::Viewpoints || page.kind == PageKind::AffectedStocks)
        return TitleOfPageKind(page.kind);
    // Without a market in the stock the first of marketTypes decides, so that list must not be
    // empty then.
    const MarketType market = page.stock.marketType != kAnyMarket ? page.stock.marketType : page.marketTypes.front();
    if (NamesBlock(page) || market == kAnyMarket || IsBlockIndex(market))
        return QString::number(kGroupDomestic, 16);
    if (GetMarketKey(market) == kMarketHongKongFutures)
        return QString::number(kGroupHongKong, 16);
    return QString::number(IsOpenFund(market) ? kMarketOpenFund : GetMarketGroup(market), 16);
}

// Rebuilds the columns for a set, or for the tab's own set when the name is empty, while the rows
// keep their stocks. The focus row is read before the columns go, and the focus then returns to
// that row in the first column that scrolls.
void CQXGridTable::InitGrid(const QString& columnSet)
{
    const int focusRow = GetFocusCell().row;
    DeleteHeaderCells(-1, -1);
    SetupColumns(columnSet.isEmpty() ? GetTabTitle() : columnSet);
    SetFixedRowCount(1);
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row)
        FillRow(row, GetRowStock(row), 1);
    MoveFocusCell({focusRow, GetFixedColumnCount()});
    Refresh(true);
}

// Carries out the parts of the set-up that the flags ask for: columns first, then rows from the
// items, then blank rows. The later steps add the fixed row count that the column step has set, so
// the order matters. The result is 0 in each case, also for a null parameter.
int CQXGridTable::InitGrid(GridInitParam* param)
{
    if (!param)
        return 0;
    const int fixedRows = std::max(param->fixedRows, 0);
    if (param->flags & GridInitParam::Columns) {
        // The old sort column and its cached values refer to columns that are about to be deleted.
        ViewState().sortColumn = -1;
        m_stockSort.values.clear();
        m_stockSort.keptCount = 0;
        // This call leaves one fixed row; the number that the caller wants is put in place below.
        InitGrid(param->layoutKey);
        if (!m_headers.empty()) {
            param->columns = int(m_headers.size());
            // The grid is left with the rows asked for, the header rows among them.
            SetRowCount(std::max(param->rows, fixedRows));
            SetFixedRowCount(fixedRows);
            SizeColumnsToDefsAndTexts();
        }
    }
    const int items = int(m_items.size());
    if ((param->flags & (GridInitParam::RowsFromItems | GridInitParam::FixedFromItems)) && IsPaged()) {
        SetRowItems(m_items);
    } else if (param->flags & GridInitParam::RowsFromItems) {
        // A long list shows its first 30 rows at once and the rest a second later.
        constexpr int kFirstRows = 30;
        if (items >= kFirstRows) {
            m_rowsToShow = items;
            ShowRowItems(GetFixedRowCount() + kFirstRows, true);
            m_growTimer.start();
        } else {
            ShowRowItems(GetFixedRowCount() + items, true);
        }
        InvalidateGrid();
    } else if ((param->flags & GridInitParam::FixedFromItems) && items > 0) {
        ShowRowItems(GetFixedRowCount() + items, true);
        InvalidateGrid();
    }
    if ((param->flags & GridInitParam::EmptyRows) && param->rows >= 0) {
        // Here `rows` leaves out the header rows: 20 rows under one header give a total of 21, and
        // a grid that opens at its end turns to the page of row 20.
        const int total = param->rows + GetFixedRowCount();
        if (IsPaged()) {
            // A grid that opens at its end, as the detail lists do, turns to the page of the last row.
            BuildPages(total, ShowLastPageAfterInit() ? total - 1 : -1);
        } else {
            // The rows that were there keep what they show; only the new ones are blank.
            const int first = std::max(GetRowCount(), GetFixedRowCount());
            SetRowCount(total);
            for (int row = first; row < GetRowCount(); ++row) {
                for (int column = 0; column < GetFixedColumnCount(); ++column)
                    SetItemText(row, column, GetEmptyValueText());
            }
        }
    }
    return 0;
}

// Shares the room left in the client area among the columns. With a digit 8 pixels wide and a
// client width of 812, 100 characters fit (812 less 12, over 8); ten columns that need 70 leave 30
// spare, so each gains 3. Columns are not made narrower when the room falls short.
void CQXGridTable::FitColumnsToWidth()
{
    const int count = int(m_headers.size());
    if (count == 0)
        return;
    // Widths count in characters: a definition's width, 7 for a column without one.
    std::vector<int> chars;
    int sum = 0;
    for (const CQXGridCell& header : m_headers) {
        chars.push_back(header.GetColumnDef() ? header.GetWidthChars() : 7);
        sum += chars.back();
    }
    // At least 1, because the next line divides by it.
    const int digit = std::max(GetFontByKind(1).TextWidth("0"), 1);
    const int spare = int((GetBlockClientRect().width() - 1.5 * digit) / digit) - sum;
    // Too little for one character per column: with 4 spare and ten columns, the first four get
    // one each.
    if (spare > 0 && spare < count) {
        for (int column = 0; column < spare; ++column)
            ++chars[column];
    } else if (const int each = spare / count; each >= 1) {
        for (int& width : chars)
            width += each;
    }
    // The widths are this grid's own: the definitions are shared with every report, whose columns and stored widths
    // a small grid that fills its width must not change. The name keeps its width; the marks of a warning and of the
    // direction take one character and the code nine, whatever room there is.
    for (int column = 0; column < count; ++column) {
        CQXGridCell& header = m_headers[column];
        if (!header.GetColumnDef() || header.GetColumnId() == Column::Name)
            continue;
        const ColumnId id = header.GetColumnId();
        const int width = id == Column::Warning || id == Column::Marker ? 1 : id == Column::Code ? 9 : chars[column];
        if (header.GetWidthChars() != width) {
            header.SetWidthOverride(width);
            SizeColumnFromDef(column);
        }
    }
    update();
    SizeColumnsFromDefs();
}

// Looks the id up in the index; an id shown twice gives its first column, an id not shown gives
// -1.
int CQXGridTable::GetColumnIndexById(ColumnId id) const
{
    return m_columnIndex.value(id, -1);
}

// Searches the headers themselves, so it does not depend on the index being up to date. The
// pointer refers into m_headers and is no longer valid once a column is inserted or deleted.
const CQXGridCell* CQXGridTable::FindColumnById(ColumnId id, int* index) const
{
    const auto found = std::ranges::find(m_headers, id, &CQXGridCell::GetColumnId);
    if (index)
        *index = found == m_headers.end() ? -1 : int(found - m_headers.begin());
    return found == m_headers.end() ? nullptr : &*found;
}

int CQXGridTable::GetColumnIndexOfId(ColumnId id) const
{
    int index = -1;
    FindColumnById(id, &index);
    return index;
}

// Appends to `columns` and returns its new size, so pass an empty vector to get the number found.
// An id in the index adds just its first column, even when it is shown twice; the headers are
// searched only when the index lacks the id.
int CQXGridTable::FindColumnsOfId(ColumnId id, std::vector<int>& columns) const
{
    if (const auto mapped = m_columnIndex.constFind(id); mapped != m_columnIndex.cend()) {
        columns.push_back(*mapped);
    } else {
        for (int column = 0; column < std::ssize(m_headers); ++column) {
            if (m_headers[column].GetColumnId() == id)
                columns.push_back(column);
        }
    }
    return int(columns.size());
}

// The headers lie in one contiguous vector, so the distance from its start is the column. Null or
// a cell from elsewhere gives -1.
int CQXGridTable::FindColumnOfCell(const CQXGridCell* header) const
{
    if (!header || m_headers.empty() || header < m_headers.data() || header >= m_headers.data() + m_headers.size())
        return -1;
    return int(header - m_headers.data());
}

// An empty header list returns before the index is cleared, which is why callers that can remove
// the last column clear it themselves. For an id shown twice the first column stays in the index.
void CQXGridTable::RebuildColumnIndex()
{
    if (m_headers.empty())
        return;
    m_columnIndex.clear();
    m_columnIndex.reserve(int(std::ssize(m_headers) * 1.2));
    for (int column = 0; column < std::ssize(m_headers); ++column)
        if (!m_columnIndex.contains(m_headers[column].GetColumnId()))
            m_columnIndex.insert(m_headers[column].GetColumnId(), column);
}

// Deletes the columns from `first` up to, but not including, `end`; -1 stands for the start and
// the end of the list.
void CQXGridTable::DeleteHeaderCells(int first, int end)
{
    first = first == -1 ? 0 : first;
    end = end == -1 ? int(std::ssize(m_headers)) : std::min(end, int(std::ssize(m_headers)));
    // Going from the back keeps the remaining positions valid: for 1 to 3, column 2 goes before
    // column 1.
    for (int column = end - 1; column >= first; --column)
        DeleteGridColumn(column);
    // AddColumnById counts the fixed columns up again from here.
    SetFixedColumnCount(0);
    if (m_headers.empty())
        m_columnIndex.clear();
    RebuildColumnIndex();
}

// Raises the characters that a column needs to fit a text of `length`, with one to spare, and does
// not lower them. No width changes here; m_columnsOutgrown records the growth until SizeAllColumns
// clears it.
void CQXGridTable::FitColumnChars(int column, int length)
{
    if (column < 0 || column >= std::ssize(m_headers))
        return;
    CQXGridCell& header = m_headers[column];
    const int title = GetTextChars(m_columnTitles.value(header.GetColumnId(), header.text));
    int needed = header.neededChars == 0 ? title + 1 : header.neededChars;
    needed = std::max(needed, length + 1);
    // The sorted column needs more room beside its title: a title of 4 and a text of 3 need 5,
    // which is below 6 and so becomes 7. A text of 6 already needs 7 and adds nothing.
    if (column == ViewState().sortColumn && needed < title + 2)
        needed += 2;
    if (needed > header.neededChars)
        m_columnsOutgrown = true;
    header.neededChars = needed;
}

// Sets a width given in characters plus `extra` pixels. Any bit in the low 16 of `flags` makes the
// first argument a position, otherwise it is a column id. Gives 1 when set, 0 without columns or
// for a bad position, and -2 for an id that is not shown.
int CQXGridTable::SetColumnWidths(int idOrIndex, int characters, int extra, int flags)
{
    if (GetColumnCount() == 0)
        return 0;
    std::vector<int> columns;
    if ((flags & 0xFFFF) != 0) {
        if (idOrIndex < 0 || idOrIndex >= GetColumnCount())
            return 0;
        columns.push_back(idOrIndex);
    } else if (FindColumnsOfId(ColumnId(idOrIndex), columns) == 0) {
        return -2;
    }
    for (const int column : columns)
        SetColumnWidth(column, GetCellSizeForChars(0, column, characters).width() + extra);
    return 1;
}

const CQXGridCell* CQXGridTable::GetColumnObject(int column) const
{
    return column >= 0 && column < std::ssize(m_headers) ? &m_headers[column] : nullptr;
}

void CQXGridTable::SetGridName(const QString& name, const QString& columnSet)
{
    m_gridName = name;
    m_tabColumnSet = columnSet;
}

// Picks the column set in order of precedence: the page kind's fixed title, the name stored in the
// profile, the tab's own set, the market's default. A stored kDefaultColumnSet counts as no
// choice. The result is 1 for the first two and for the open-fund default, else 0. A grid without
// a name leaves `title` untouched.
int CQXGridTable::GetTabTitle(QString& title) const
{
    if (m_gridName.isEmpty())
        return 0;
    if (const QString fixed = TitleOfPageKind(m_page.kind); !fixed.isEmpty()) {
        title = fixed;
        return 1;
    }
    const QString chosen = GetProfileString(kTabTitleSection, m_gridName);
    if (!chosen.isEmpty() && chosen.compare(kDefaultColumnSet, Qt::CaseInsensitive) != 0) {
        title = chosen;
        return 1;
    }
    if (!m_tabColumnSet.isEmpty()) {
        title = m_tabColumnSet;
        return 0;
    }
    title = GetDefaultColumnSet();
    return title == "Kavlo开放式基金" ? 1 : 0;
}

// Covers the unnamed grid, for which the other overload sets no title, with the market's default.
QString CQXGridTable::GetTabTitle() const
{
    QString title;
    if (m_gridName.isEmpty())
        return GetDefaultColumnSet();
    GetTabTitle(title);
    return title;
}

void CQXGridTable::GetTabSettingsSection(QString& section) const
{
    section = QString("%1-报表标签设置").arg(GetReportTabTitle(m_page));
}

QString CQXGridTable::GetDefaultColumnSet() const
{
    return ColumnSetOfMarket(IsBlockPage() ? kAnyMarket : m_page.stock.marketType);
}

// Stores the name twice, under the section that GetTabTitle reads and under the section of the
// page's report group. A grid without a name stores nothing.
void CQXGridTable::SaveTabTitle(const QString& title) const
{
    if (m_gridName.isEmpty())
        return;
    WriteProfileString(kTabTitleSection, m_gridName, title);
    QString section;
    GetTabSettingsSection(section);
    WriteProfileString(section, m_gridName, title);
}

bool CQXGridTable::SetColumnSetName(const QString& wanted)
{
    // No name: the set that the tab shows now is set up again.
    const QString name = wanted.isEmpty() ? GetColumnSetName() : wanted;
    // Tested before anything changes, so an unknown or empty set leaves the grid and the profile
    // as they were. The default set passes without being loaded.
    if (name != kDefaultColumnSet && LoadColumnGroup(name).empty())
        return false;
    OnTemplateApplied(name);
    SaveTabTitle(name);
    // The set's name is what the tab title just saved names, also for a grid that keeps no title.
    GridInitParam init{
        .rows = GetRowCount(), .columns = GetColumnCount(), .fixedRows = GetFixedRowCount(), .layoutKey = name};
    InitGrid(&init);
    RequestPageData();
    return true;
}

void CQXGridTable::Refresh(bool reloadSettings)
{
    CQXGridCtrl::Refresh(reloadSettings);
    if (reloadSettings) {
        SizeColumnsToDefsAndTexts();
    }
    InvalidateGrid();
}

// Sets the width from the definition alone, without the characters that the texts need. Fixed
// columns are measured in font 1 and the others in font 2; an id that is not shown does nothing.
void CQXGridTable::AutoSizeColumn(ColumnId id)
{
    const int column = GetColumnIndexById(id);
    if (column < 0)
        return;
    const CQXGridCell* header = GetColumnObject(column);
    const int digit = std::max(GetFontByKind(column < GetFixedColumnCount() || !header ? 1 : 2).TextWidth("0"), 1);
    SetColumnWidth(column, header ? header->GetWidthChars() * digit : 7 * digit);
}

// Adds a registered column once. Ordinary columns go to the end; identifying ones go among the
// fixed columns at the left and raise the fixed count. With 序号, 代码 and a price shown, 名称 is placed
// at 2, the price moves to 3 and the fixed count goes from 2 to 3.
void CQXGridTable::AddColumnById(ColumnId id)
{
    if (!IsColumnRegistered(id) || HasColumn(id))
        return;
    const ColumnId* place = std::ranges::find(kIdentifyingColumns, id);
    if (place == std::end(kIdentifyingColumns)) {
        InsertColumn(id, -1);
        // A price text carries its fall mark as a minus sign; it ranks by its value.
        if (std::ranges::count(kAbsolutePrices, id) > 0)
            m_headers[GetColumnIndexById(id)].ChangeFlags(ColumnFlag::SortAbsolute);
        return;
    }
    const int fixedCount = GetFixedColumnCount();
    // 序号, 雷, 代码 and 名称 keep their order (名称 and 代码 as they came); the rest go first.
    const auto after = [this](ColumnId other) {
        const int column = GetColumnIndexById(other);
        return column < 0 ? -1 : column + 1;
    };
    const auto at = [this](ColumnId other) { return GetColumnIndexById(other); };
    // Takes the first neighbour that is shown; absent ones give -1, and with none of them the
    // column goes to the front.
    const auto first = [](std::initializer_list<int> places) {
        for (int place : places) {
            if (place >= 0)
                return place;
        }
        return 0;
    };
    int index = 0;
    if (id == Column::Name)
        index = first({after(Column::Code), after(Column::Warning), after(Column::RowNumber)});
    else if (id == Column::Code)
        index = first({at(Column::Name), after(Column::Warning), after(Column::RowNumber)});
    else if (id == Column::Warning)
        index = first({after(Column::RowNumber), at(Column::Name), at(Column::Code)});
    else if (id == Column::Marker)
        index = first({after(Column::Name), at(Column::Code), at(Column::RowNumber)});
    // InsertColumn refuses a position equal to the column count, so the place behind the last
    // column is passed as -1.
    InsertColumn(id, index < GetColumnCount() ? index : -1);
    SetFixedColumnCount(fixedCount + 1);
}

// Places the column at `index` and moves what stands there to the right. A column already shown is
// deleted first, so `index` counts the columns that are left after that.
void CQXGridTable::ReplaceColumn(int index, ColumnId id)
{
    if (!IsColumnRegistered(id))
        return;
    if (const int shown = GetColumnIndexById(id); shown >= 0)
        DeleteGridColumn(shown);
    InsertColumn(id, index < GetColumnCount() ? index : -1);
}

// Inserts before `index`, or at the end for -1, and gives the new column's position or -1 on
// failure.
int CQXGridTable::InsertColumn(ColumnId id, int index, bool redraw)
{
    if (index >= GetColumnCount())
        return -1;
    // A column that is shown already is shown once more with the cells that it has.
    const int shown = GetColumnIndexById(id);
    const int column = shown >= 0 ? InsertGridColumnCopy(shown, index) : InsertGridColumn(id, index);
    if (column < 0)
        return -1;
    // The focus stays on the cell that it was on: with the focus in column 4, an insertion at 2
    // moves it to 5.
    if (const GridCellId focus = GetFocusCell(); index >= 0 && IsValidCell(focus) && focus.column >= column)
        MoveFocusCell({focus.row, focus.column + 1}, true);
    if (redraw)
        InvalidateGrid();
    if (shown >= 0)
        OnScrolled();
    return column;
}

void CQXGridTable::SizeColumnsToDefsAndTexts()
{
    SizeColumnsFromDefs();
    // The definitions' widths leave no room between the figures of neighbouring columns: once the texts have been
    // measured, each column gets the room that they need again, at the fonts that the settings now give.
    if (std::ranges::any_of(m_headers, [](const CQXGridCell& header) { return header.neededChars > 0; }))
        SizeAllColumns();
    else if (HasFlag(GridFlag::StretchColumns))
        StretchColumnsToWidth();
}

// Column widths come first, then the stretching that builds on them, and the scroll bars last,
// since the total width has to be settled by then.
void CQXGridTable::SizeAllColumns()
{
    m_columnsOutgrown = false;
    for (int column = 0; column < GetColumnCount(); ++column)
        SizeColumnFromDef(column);
    if (HasFlag(GridFlag::StretchColumns))
        StretchColumnsToWidth();
    UpdateScrollBars();
    UpdatePageHorzScrollBar();
}

// Keeps the headers in step with the grid's columns; `index` must lie between 0 and the number of
// headers. Columns to the right have moved, so the index is rebuilt.
void CQXGridTable::OnColumnInserted(ColumnId id, int index)
{
    m_headers.emplace(m_headers.begin() + index, id);
    RebuildColumnIndex();
}

int CQXGridTable::OnColumnDeleted(int index)
{
    if (index < 0 || index >= std::ssize(m_headers))
        return 0;
    m_headers.erase(m_headers.begin() + index);
    // RebuildColumnIndex does nothing without headers and would leave the deleted id in the index.
    if (m_headers.empty())
        m_columnIndex.clear();
    RebuildColumnIndex();
    return 1;
}

// Writes a cell and notes the room that its text needs; gives the row, or -1 when the column is
// out of range or the text was not taken.
int CQXGridTable::SetCellText(int row, int column, const QString& text, int flags)
{
    if (GetColumnCount() == 0 || column < 0 || column >= GetColumnCount() || !SetItemText(row, column, text, flags))
        return -1;
    // FitColumnChars falls back to this text for a column without an entry in m_columnTitles.
    if (row < GetFixedRowCount())
        m_headers[column].text = text;
    int length = GetTextChars(text);
    // Widths count in digits; letters, such as a currency pair's code, are wider than digits in most fonts.
    if (std::ranges::any_of(text, [](QChar c) { return c.isLetter() && c.unicode() <= 0x7F; })) {
        const int digit = CharWidth(column);
        // Rounds up to whole digits: a six-letter code 50 pixels wide at 8 pixels a digit counts
        // as 7, not 6.
        length = std::max(length, (GetCellFont(row, column).TextWidth(text) + digit - 1) / digit);
    }
    FitColumnChars(column, length);
    return row;
}

} // namespace kav
