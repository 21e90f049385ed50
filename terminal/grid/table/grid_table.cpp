#include "grid/table/grid_table.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/settings/scheme_templates.h"
#include "foundation/commands/command_id.h"
#include "foundation/markets/market_type.h"
#include "grid/dialogs/column_format_dialog.h"
#include "grid/dialogs/field_group_dialog.h"
#include "platform/gbk.h"
#include "platform/numbers.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QMetaMethod>
#include <QScopedValueRollback>

namespace kav {
namespace {

struct LineStyleCommand {
    CommandId id;
    int flags;
    const char* setting;
};

constexpr LineStyleCommand kLineStyles[] = {
    {Command::GridRowLines, GridFlag::RowLines, "1,横向表格线"},
    {Command::GridColumnLines, GridFlag::ColumnLines, "2,纵向表格线"},
    {Command::GridBothLines, GridFlag::BothLines, "3,纵横表格线"},
    {Command::GridNoLines, GridFlag::NoLines | GridFlag::PlainFixedCells, "4,无表格线"},
};

QString ColumnSetOfCommand(CommandId id)
{
    return GetTemplateNames(TemplateKind::ColumnGroups).value(id - Command::FirstColumnSet);
}

/// "股票:序号,雷,代码..."
QString DescribeColumnSet(const QString& name)
{
    return QString("%1:%2").arg(name, CQXGridTable::GetColumnTemplateSummary(name));
}

/// A child frame is in front while it is shown; the frames behind the active one are hidden.
bool IsFrameInFront(GridFrame& frame)
{
    const auto* widget = dynamic_cast<const QWidget*>(&frame);
    return !widget || widget->isVisible();
}

} // namespace

CQXGridTable::CQXGridTable(QWidget* parent) : CQXGridCtrl(parent)
{
    SetPaged(true);
    for (QTimer* timer : {&m_redrawTimer, &m_blockIndexTimer}) {
        timer->setSingleShot(true);
        timer->callOnTimeout(this, [this, timer] {
            // Behind another page the redraw waits: the timer runs on until the grid's page is in front.
            if (GridFrame* frame = GetChildFrame(); frame && !IsFrameInFront(*frame))
                return timer->start();
            OnRedrawTimer();
        });
    }
    m_pageTurnTimer.callOnTimeout(this, [this] { OnPageTurnTimer(); });
    m_growTimer.setSingleShot(true);
    m_growTimer.setInterval(1000);
    m_growTimer.callOnTimeout(this, [this] {
        ShowRowItems(GetFixedRowCount() + std::exchange(m_rowsToShow, 0), false);
        InvalidateGrid();
    });
    AddCommands();
    AddColumnCommands();
}

void CQXGridTable::AddColumnCommands()
{
    const auto hasColumn = [this] { return GetColumnObject(m_contextColumn) != nullptr; };
    for (const auto& [id, ascending] : {std::pair(Command::SortAscending, true), {Command::SortDescending, false}}) {
        m_commands.Add(id, {.run = [this, ascending] { OnClickCell({0, m_contextColumn}, ascending); },
                            .enabled = [this] { return CanSortColumn(m_contextColumn); },
                            .available = hasColumn});
    }
    for (const auto& [id, alignment] : {std::pair(Command::AlignLeft, CellFormat::Left),
                                        {Command::AlignRight, CellFormat::Right},
                                        {Command::AlignCenter, CellFormat::Center}}) {
        const auto align = [this, alignment] {
            CQXGridCell& header = m_headers[m_contextColumn];
            header.SetFormat((header.GetDataFormat() & ~CellFormat::AlignMask) | alignment, true);
            InvalidateGrid();
        };
        m_commands.Add(id, {.run = align, .available = hasColumn});
    }
    m_commands.Add(Command::ColumnFormat, {.run = [this] { ShowColumnFormatDialog(); }, .available = hasColumn});
    m_commands.Add(Command::FieldGroups,
                   {.run =
                        [this] {
                            const QString set = GetColumnSetName();
                            if (CFieldGroupDlg(set, this).DoModal() == DialogResult::Ok && !set.isEmpty())
                                SetColumnSetName(set);
                        },
                    .available = [this] { return CanToggleColumnSet(); }});
}

bool CQXGridTable::ShowColumnFormatDialog()
{
    const CQXGridCell* context = GetColumnObject(m_contextColumn);
    if (!context)
        return false;
    CColumnFormatDlg dialog(this);
    dialog.SetGroup(GetColumnGroupName(context->GetColumnId()), context->GetColumnTitle());
    std::vector<CColumnFormatDlg::GridColumn> columns;
    for (const CQXGridCell& header : m_headers) {
        if (header.GetColumnDef())
            columns.push_back({header.GetColumnTitle(), header.GetColumnId()});
    }
    dialog.SetGridColumns(std::move(columns));
    if (dialog.DoModal() != DialogResult::Ok)
        return false;
    ReloadColumnDefs();
    return true;
}

void CQXGridTable::ReloadColumnDefs()
{
    for (int column = 0; column < std::ssize(m_headers); ++column) {
        CQXGridCell& header = m_headers[column];
        const GridColumnDef* def = header.GetColumnDef();
        if (!def)
            continue;
        header.text = def->title;
        header.color.reset();
        SetColumnWidths(static_cast<int>(header.GetColumnId()), def->width, 0, 0);
    }
    UpdateScrollBars();
    InvalidateGrid();
}

void CQXGridTable::AddCommands()
{
    for (const LineStyleCommand& style : kLineStyles) {
        const auto apply = [this, style] {
            ChangeFlags(style.flags, GridFlag::LineMask);
            SaveGridLineSetting(style.setting);
            InvalidateGrid();
        };
        m_commands.Add(style.id, {.run = apply, .checked = [this, style] {
                                      return (GetFlags() & GridFlag::LineMask) == style.flags;
                                  }});
    }
    m_commands.Add(Command::PrintGrid, {.run = [this] { PrintGrid(); }});
    m_commands.Add(Command::ExportBlockList, {.run = [this] { ExportStockList(); },
                                              .available = [this] { return IsBlockPage() && !m_items.empty(); }});
    m_commands.AddRange(
        Command::FirstColumnSet, Command::LastColumnSet,
        {.run = [this](CommandId id) { SetColumnSetName(ColumnSetOfCommand(id)); },
         .checked =
             [this](CommandId id) {
                 const QString set = ColumnSetOfCommand(id);
                 return !set.isEmpty() && set.compare(GetColumnSetName(), Qt::CaseInsensitive) == 0;
             },
         .update = [](CommandState& state) { state.text = DescribeColumnSet(ColumnSetOfCommand(state.id)); },
         .available = [this](CommandId id) { return CanToggleColumnSet() && !ColumnSetOfCommand(id).isEmpty(); }});
}

void CQXGridTable::SetAutoPageTurn(int mode)
{
    m_pageTurnMode = mode;
    if (mode == -1)
        m_pageTurnTimer.stop();
    else if (mode == 0 || mode == 1)
        m_pageTurnTimer.start(std::chrono::seconds(1));
    else
        m_pageTurnTimer.start(std::chrono::milliseconds(GetPageTurnInterval()));
}

void CQXGridTable::OnPageTurnTimer()
{
    // The turning stops once the grid is hidden or its page is behind another.
    if (GridFrame* frame = GetChildFrame(); !isVisible() || (frame && !IsFrameInFront(*frame))) {
        SetAutoPageTurn(-1);
        return;
    }
    // The position of a turn that scrolls to one: a count of the turns of every grid.
    static int turns = 0;
    const auto code = static_cast<ScrollCode>(m_pageTurnMode);
    const bool up = code == ScrollCode::LineUp || code == ScrollCode::PageUp;
    const bool down = code == ScrollCode::LineDown || code == ScrollCode::PageDown;
    if (const auto page = GetCurrentPage(); IsPaged() && page && (up || down)) {
        const int last = std::max(Pages().PageCount() - 1, 0);
        const int current = Pages().CurrentIndex();
        // Past the first or the last page the turning starts over at the other end.
        if ((up && current == 0) || (down && current == last)) {
            RefreshPage(up ? last : 0);
            OnScrolled();
            if (code == ScrollCode::PageUp || code == ScrollCode::PageDown) {
                ++turns;
                return;
            }
        }
    }
    OnVScroll(code, turns++);
}

int CQXGridTable::GetPageTurnInterval()
{
    constexpr int kDefaultMs = 1000;
    SettingItem* setting = GetPublicData()->GetSettingItem(SettingKey::AutoPageSeconds);
    const int interval = setting ? TruncateToInt(LeadingDouble(setting->text) * 1000) : 0;
    if (interval > 0)
        return interval;
    // No usable interval: the setting itself becomes one second.
    if (setting)
        setting->text = "1";
    return kDefaultMs;
}

void CQXGridTable::PlaceInFrame(const QRect& part, int left, int top, int right, int bottom)
{
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    setGeometry(part.adjusted(left + 1, top + 1, -right, -bottom));
    setUpdatesEnabled(updates);
}

bool CQXGridTable::IsSamePageParam(const PageParam& page) const
{
    return page.kind == m_page.kind && page.flags == m_page.flags && page.stock.marketType == m_page.stock.marketType;
}

bool CQXGridTable::IsAnswerCurrent(quint8 requestId, RequestType type)
{
    return type != RequestType::CodeList || requestId == NextRequestId(0);
}

void CQXGridTable::OnRefreshMessage(int mode)
{
    if (mode == 1)
        OnScrolled();
    else
        RequestPageData();
}

int CQXGridTable::Reload()
{
    if (const int answer = BeforeReload())
        return answer;
    ReloadGrid();
    return 0;
}

void CQXGridTable::keyPressEvent(QKeyEvent* event)
{
    // The window that holds the grid sees the key first; it may take it, or hand back another one.
    if (auto* parent = dynamic_cast<GridKeyParent*>(parentWidget()); parent && !m_keyOffered) {
        int offered = event->key();
        if (parent->OnParentMessage(*this, offered) != 0)
            return;
        if (offered != event->key()) {
            const QScopedValueRollback offering(m_keyOffered, true);
            QKeyEvent changed(event->type(), offered, event->modifiers());
            keyPressEvent(&changed);
            event->setAccepted(changed.isAccepted());
            return;
        }
    }
    const int key = event->key();
    const GridPageHooks& hooks = GetGridPageHooks();
    // F10, alone or with Alt, opens the stock's information through the frame: the grid's own, else the active child
    // frame of the program, as on the quote report.
    if (key == Qt::Key_F10 && !(event->modifiers() & ~(Qt::AltModifier | Qt::KeypadModifier))) {
        if (GridFrame* frame = GetChildFrame())
            frame->RunGridCommand(Command::StockInfo);
        else if (hooks.runFrameCommand)
            hooks.runFrameCommand(Command::StockInfo);
        return;
    }
    // The other keys held with Alt are the system's: the grid does nothing with them.
    if (event->modifiers() & Qt::AltModifier) {
        event->ignore();
        return;
    }
    switch (key) {
    case Qt::Key_Minus: SetAutoPageTurn(m_pageTurnTimer.isActive() ? -1 : 3); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F5: OpenByDoubleClick(kEnterKey, {}); return;
    // F3 and F4 go to the current page, F6 shows the custom stocks in the quote report, F12 is the frame's. Outside
    // the program's frames the page that holds the grid has them.
    case Qt::Key_F3:
    case Qt::Key_F4:
        if (!hooks.sendKeyToCurrentPage)
            return event->ignore();
        hooks.sendKeyToCurrentPage(key);
        return;
    case Qt::Key_F6:
        if (!hooks.showSelfBlockPage)
            return event->ignore();
        hooks.showSelfBlockPage();
        return;
    case Qt::Key_F12:
        if (!hooks.runFrameCommand)
            return event->ignore();
        hooks.runFrameCommand(Command::LastExternProgram);
        return;
    default: CQXGridCtrl::keyPressEvent(event); return;
    }
}

void CQXGridTable::SetHostTableWindow(StockListHost* host)
{
    m_hostTable = host;
    m_hostTableGuard = dynamic_cast<QObject*>(host);
}

bool CQXGridTable::OpenStockListInHost(bool onlyWhenChanged)
{
    StockListHost* host = GetHostTableWindow();
    const StockRecord* focus = GetFocusStock();
    if (!host || !focus)
        return false;
    // The list is named by the first 8 bytes of the name; a block index's name is its block's.
    constexpr int kListNameBytes = 8;
    PageParam page;
    page.kind = PageKind::Ranking;
    page.flags = quint32(PageFamily::SystemBlock);
    page.SetKeyText(CutToGbkLength(focus->GetName(), kListNameBytes));
    if (onlyWhenChanged && CutToGbkLength(host->GetShownPage().keyText, kListNameBytes) == page.keyText)
        return false;
    host->ShowStockList(page);
    return true;
}

bool CQXGridTable::IsOnHomePage()
{
    const GridPageHooks& hooks = GetGridPageHooks();
    return hooks.activePageName && hooks.activePageName() == kHomePageName;
}

void CQXGridTable::mousePressEvent(QMouseEvent* event)
{
    CQXGridCtrl::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || HitTestCell(event->pos()).row < GetFixedRowCount())
        return;
    // On the home page a click on a row shows the list that it names, or opens its stock; elsewhere it only selects.
    if (IsMouseModeActive() || !IsOnHomePage() || OpenStockListInHost(false))
        return;
    GridPage* host = GetHostWnd();
    const StockRecord* stock = host ? host->GetHostStock() : nullptr;
    if (!stock || !CanDropOutside())
        return;
    const StockRecord chosen = *stock; // the page may change its rows while the stock opens
    host->FollowInSplitView(chosen);
    OpenStockFromGrid(&chosen, this, host, -1);
}

void CQXGridTable::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!OpenByDoubleClick(0, event->pos()))
        CQXGridCtrl::mouseDoubleClickEvent(event);
}

bool CQXGridTable::OpenByDoubleClick(int key, QPoint point)
{
    if (OpenStockListInHost(false))
        return true;
    const bool fromKey = key == kEnterKey || key == kF5Key;
    if (!fromKey) {
        if (!CanOpenByDoubleClick())
            return false;
        // A double click outside the data rows, on the header row too, does nothing.
        const GridCellId cell = HitTestCell(point);
        if (!IsValidCell(cell) || cell.row < GetFixedRowCount())
            return true;
    }
    GridPage* host = GetHostWnd();
    const StockRecord* stock = host ? host->GetHostStock() : GetFocusStock();
    if (!stock)
        return fromKey;
    const StockRecord chosen = *stock; // the page may change its rows while the stock opens
    if (host && CanDropOutside())
        host->FollowInSplitView(chosen);
    if (IsHongKong(chosen.stockCode.marketType)) {
        if (host)
            host->SwitchHostChart(chosen);
    } else if (!IsOnHomePage()) {
        OpenStockFromGrid(&chosen, this, host, -1);
    } else if (host) {
        host->ShowHostTechPage(chosen);
    }
    return true;
}

void CQXGridTable::contextMenuEvent(QContextMenuEvent* event)
{
    ActivateInFrame(GetActivationWindow());
    // The menu key opens the menu where the mouse pointer is, as a right click there would.
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? mapFromGlobal(QCursor::pos()) : event->pos();
    const QPoint global = mapToGlobal(at);
    const GridCellId cell = HitTestCell(at);
    if (!IsValidCell(cell) || cell.row >= GetFixedRowCount()) {
        if (IsValidCell(cell) && event->reason() == QContextMenuEvent::Mouse)
            MoveFocusCell(cell, true);
        // A table window shows the page's menu; a grid that none shows asks its own.
        if (isSignalConnected(QMetaMethod::fromSignal(&CQXGridTable::MenuRequested)))
            emit MenuRequested(global);
        else
            ShowCellMenu(global, cell);
    } else {
        m_contextColumn = cell.column;
        ShowHeaderMenu(global);
    }
}

void CQXGridTable::ShowHeaderMenu(const QPoint& globalPosition)
{
    if (!HasFieldSettings() || !IsQuoteReport())
        return;
    MenuItems sets{{"设置显示字段", Command::FieldGroups}, {"设置列格式...", Command::ColumnFormat}, Separator()};
    AddTemplateItems(sets);
    ShowMenu(sets, this, globalPosition);
}

void CQXGridTable::AddTemplateItems(MenuItems& menu)
{
    for (CommandId id = Command::FirstColumnSet; id <= Command::LastColumnSet; ++id)
        menu.push_back({.command = id, .radio = true});
}

QString CQXGridTable::GetColumnTemplateSummary(const QString& name)
{
    constexpr size_t kNamedColumns = 3;
    const std::vector<ColumnId> ids = LoadColumnGroup(name);
    QStringList titles;
    for (ColumnId id : std::span(ids).first(std::min(ids.size(), kNamedColumns))) {
        if (const GridColumnDef* def = GetColumnDef(id))
            titles << def->title;
    }
    return titles.join(',') + (ids.size() > kNamedColumns ? "..." : "");
}

bool CQXGridTable::ExecuteCommand(CommandId id)
{
    if (id >= Command::FirstGridMenuCommand && id <= Command::LastGridMenuCommand)
        return OnGridMenuCommand(id);
    return m_commands.ExecuteCommand(id);
}

bool CQXGridTable::OnGridMenuCommand(CommandId id)
{
    if (id < Command::FirstGridMenuCommand || id > Command::LastGridMenuCommand)
        return false;
    // Every id of the range is the grid's; those that it has no work for do nothing.
    m_commands.ExecuteCommand(id);
    return true;
}

void CQXGridTable::hideEvent(QHideEvent*)
{
    SetAutoPageTurn(-1);
}

} // namespace kav
