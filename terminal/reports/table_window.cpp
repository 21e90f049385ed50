/*
 * Implements the report window that puts one grid above a strip of tabs, and chooses the window
 * class for a page. Tab lines are parsed into m_items, whose order the strip repeats;
 * ShowLoadedPage then finds or adds the page's tab, rebuilds the strip, makes the grid if there is
 * none and has it refill. A grid once made is reused for later pages, and without one the window
 * paints a prompt. Where the user chooses a new page, the order is to show it, call RequestData
 * and then emit PageChanged. The editors of tabs and the block wizard are hooks shared by all
 * windows, and their menu entries appear only when they are set.
 */
#include "reports/table_window.h"

#include "drawbase/settings/public_data.h"
#include "foundation/blocks/block_files.h"
#include "foundation/commands/command_id.h"
#include "platform/archive.h"
#include "platform/gbk.h"
#include "reports/analysis_window.h"
#include "reports/composite_ranking.h"
#include "reports/dde/dde_window.h"
#include "reports/detail/detail_window.h"
#include "uikit/dialogs/caption_strip.h"
#include "uikit/scroll/skin_scroll_bar.h"
#include "uikit/support/window_helpers.h"
#include "uikit/tabs/cool_tab.h"

#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QMenu>
#include <QMouseEvent>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace kav {
namespace {

constexpr int kSplitterWidth = 5;
constexpr int kLeastTabWidth = 50;
constexpr qsizetype kStoredTabTextBytes = 128;
constexpr const char* kEmptyPrompt = "鼠标单击加载报价...";
constexpr int kEmptyPromptTop = 18;
// Given to Bounded together with the stored count in Deserialize, so it has to be kept in step
// with what Serialize writes for a tab.
constexpr qsizetype kSmallestStoredTab = 1 + 4 + 4 + 2 + 1 + PageParam::kKeyTextBytes + 12 * 2;

bool IsForeignQuoteMarket(MarketType market);

// Two block pages match by block name, and a block page never matches a market page. Market pages
// match by market type; under kAnyMarket the type says too little, so the lists of markets must
// agree as well.
bool ListsTheSame(const PageParam& a, const PageParam& b)
{
    if (NamesBlock(a) || NamesBlock(b))
        return NamesBlock(a) == NamesBlock(b) && a.keyText == b.keyText;
    return a.stock.marketType == b.stock.marketType &&
           (a.stock.marketType != kAnyMarket || a.marketTypes == b.marketTypes);
}

// The hook lives in a function-local static: it is built on first use, shared by all windows and
// empty until an editor is set.
CTableBaseWnd::TabSetEditor& TabSetEditorHook()
{
    static CTableBaseWnd::TabSetEditor editor;
    return editor;
}

CTableBaseWnd::TabListEditor& TabListEditorHook()
{
    static CTableBaseWnd::TabListEditor editor;
    return editor;
}

CTableBaseWnd::BlockWizardRunner& BlockWizardHook()
{
    static CTableBaseWnd::BlockWizardRunner runner;
    return runner;
}

} // namespace

CTableBaseWnd::CTableBaseWnd(QWidget* parent) : CTableBaseWnd(parent, nullptr) {}

CTableBaseWnd::CTableBaseWnd(QWidget* parent, CQXGridTable* grid)
    : QWidget(parent), m_tabs(new CWekCoolTab(this, TabStyle::Bottom | TabStyle::Dark)),
      m_horizontalBar(new CSkinScrollBar(Qt::Horizontal, this)), m_verticalBar(new CSkinScrollBar(Qt::Vertical, this)),
      m_splitter(new QFrame(this))
{
    m_splitter->setCursor(Qt::SizeHorCursor);
    m_splitter->installEventFilter(this);
    m_horizontalBar->hide();
    m_verticalBar->hide();
    // A grid handed in is adopted here, so EnsureGrid later finds it and creates none.
    if (grid) {
        grid->setParent(this);
        WatchGrid(grid);
        SetActiveGrid(grid);
    }
    connect(m_tabs, &CWekCoolTab::TabChanged, this, &CTableBaseWnd::OnActiveTabChanged);
    connect(m_tabs, &CWekCoolTab::TabRightClicked, this, [this](int index, int previous) {
        OnTabRButtonUp(index, previous);
        // Looked up at the click and not at construction, because the hooks can be set or taken
        // away while the window lives.
        const bool editable = m_ownTabList ? bool(TabListEditorHook()) : bool(TabSetEditorHook());
        if (index == CWekCoolTab::kBesideTabs && (editable || BlockWizardHook())) {
            QMenu menu(this);
            if (editable)
                menu.addAction("定义常用TAB页", m_tabs, [this] { m_tabs->OnTabCommand(Command::EditTabSet); })
                    ->setData(Command::EditTabSet);
            if (BlockWizardHook())
                menu.addAction("板块向导", this, &CTableBaseWnd::RunBlockWizard)->setData(Command::BlockWizard);
            menu.exec(QCursor::pos());
        }
    });
    connect(m_tabs, &CWekCoolTab::Pressed, this, [this] { ActivateViewInFrame(); });
    connect(m_tabs, &CWekCoolTab::LayoutNeeded, this, &CTableBaseWnd::RecalcLayout);
    connect(m_tabs, &CWekCoolTab::TabSettingsCommand, this, &CTableBaseWnd::EditTabSet);
}

// Deletes the grid here, while the members of this class still exist, instead of leaving it to
// QWidget's destructor.
CTableBaseWnd::~CTableBaseWnd()
{
    ClearTabs(true);
}

// Empties the tab state and lets the next ShowPage try the saved tabs again, as m_tabsLoaded is
// reset. The items at the left are made with the addresses of entries in m_groupMenus, so both
// have to go together.
void CTableBaseWnd::ClearTabs(bool deleteGrid)
{
    m_items.clear();
    m_untabbedItems.clear();
    m_tabs->DeleteAllItems();
    m_tabs->DeleteLeftItems();
    m_groupMenus.clear();
    m_tabLines.clear();
    m_tabsLoaded = false;
    if (deleteGrid && m_grid) {
        // The focus proxy is dropped first, and m_grid is already null while the grid is
        // destroyed, so code called during the deletion sees a window without a grid. The repaint
        // brings up the prompt.
        setFocusProxy(nullptr);
        delete std::exchange(m_grid, nullptr);
        update();
    }
}

// Returns the editor set before, so that a caller can put it back.
CTableBaseWnd::TabSetEditor CTableBaseWnd::SetTabSetEditor(TabSetEditor editor)
{
    return std::exchange(TabSetEditorHook(), std::move(editor));
}

CTableBaseWnd::TabListEditor CTableBaseWnd::SetTabListEditor(TabListEditor editor)
{
    return std::exchange(TabListEditorHook(), std::move(editor));
}

// A window with its own tab list passes its lines to the list editor and takes back the edited
// ones; no value means that nothing changes. Other windows edit the named set of the page's title,
// and its lines are loaded afresh once the editor reports success. In both cases ShowPage has to
// follow LoadTabs, because LoadTabs leaves the ordinary tabs of the strip as they were.
void CTableBaseWnd::EditTabSet()
{
    if (m_ownTabList) {
        const std::optional<QStringList> lines =
            TabListEditorHook() ? TabListEditorHook()(this, m_tabLines) : std::nullopt;
        if (!lines)
            return;
        LoadTabs(*lines);
        ShowPage(GetPageParam());
        return;
    }
    const QString setName = GetReportTabTitle(GetPageParam());
    if (!TabSetEditorHook() || setName.isEmpty() || !TabSetEditorHook()(this, setName))
        return;
    LoadTabs(LoadTabSetLines(setName));
    ShowPage(GetPageParam());
}

CTableBaseWnd::BlockWizardRunner CTableBaseWnd::SetBlockWizardRunner(BlockWizardRunner runner)
{
    return std::exchange(BlockWizardHook(), std::move(runner));
}

// An empty block name ends the command with the page unchanged. Otherwise the name decides whether
// the page carries the flags of a user block or of a system block.
void CTableBaseWnd::RunBlockWizard()
{
    if (!BlockWizardHook())
        return;
    const QString block = BlockWizardHook()(this);
    if (block.isEmpty())
        return;
    PageParam page{PageKind::QuoteReport,
                   IsUserBlockName(block) ? page_flags::kUserBlockReport : page_flags::kSystemBlockReport};
    page.SetKeyText(block);
    ShowPage(page);
    RequestData();
    emit PageChanged(GetPageParam());
}

// To be called once for a grid: a second call would connect the signals again and emit them twice.
void CTableBaseWnd::WatchGrid(CQXGridTable* grid)
{
    connect(grid, &CQXGridTable::StockActivated, this, &CTableBaseWnd::StockActivated);
    connect(grid, &CQXGridTable::MenuRequested, this, &CTableBaseWnd::MenuRequested);
}

void CTableBaseWnd::SetActiveGrid(CQXGridTable* grid)
{
    m_grid = grid;
    // Focus given to the window goes on to the grid, so keys reach it directly.
    setFocusProxy(grid);
}

CQXGridTable* CTableBaseWnd::CreateGrid(const PageParam& page)
{
    if (CanShow(page))
        return new CGridTableReport;
    return COwnGridTableWnd::MakeGrid(page);
}

// True if the window has a grid already, whatever page that was made for; the page matters only
// for a new one. False leaves the window empty.
bool CTableBaseWnd::EnsureGrid(const PageParam& page)
{
    if (m_grid)
        return true;
    CQXGridTable* grid = CreateGrid(page);
    if (!grid)
        return false;
    grid->setParent(this);
    WatchGrid(grid);
    SetActiveGrid(grid);
    // A child added to a window that is already visible stays hidden until it is shown.
    grid->show();
    update();
    return true;
}

// Replaces the whole tab set with a single tab that has no line behind it, so m_tabLines stays
// empty and SaveTabState writes a line for the tab itself.
void CTableBaseWnd::ShowOneTab(const QString& name, const PageParam& page, std::uint32_t marketTabs)
{
    m_tabLines.clear();
    m_groupMenus.clear();
    m_tabs->DeleteLeftItems();
    m_tabs->BuildMarketTabs(marketTabs);
    m_items = {{name, page}};
    m_tabsLoaded = true;
    ShowLoadedPage(page, 0);
}

bool CTableBaseWnd::ShowInTabSet(const PageParam& page, const QString& setName)
{
    const QStringList lines = setName.isEmpty() ? QStringList() : LoadTabSetLines(setName);
    // Parsed before anything is replaced, so a missing or empty set leaves the present tabs alone.
    if (ParseTabLines(lines).empty())
        return false;
    LoadTabs(lines);
    ShowLoadedPage(page, std::nullopt);
    return true;
}

void CTableBaseWnd::RebuildMarketTabs(std::uint32_t marketTabs)
{
    m_groupMenus.clear();
    m_tabs->DeleteLeftItems();
    m_tabs->BuildMarketTabs(marketTabs);
    m_tabs->UpdateFont();
}

void CTableBaseWnd::ShowTabBar(bool show)
{
    m_tabs->setVisible(show);
    RecalcLayout();
}

bool CTableBaseWnd::CanShow(const PageParam& page)
{
    using enum PageKind;
    // The flags are compared in their low 16 bits alone, so higher bits do not turn a composite
    // ranking into a page for this window.
    return page.kind == QuoteReport || page.kind == MultiStockPane || page.kind == QuoteReportVariant ||
           (page.kind == Ranking && quint16(page.flags) != page_flags::kCompositeRanking);
}

// Sorts the parsed lines into ordinary tabs, which go to m_items, and fixed ones, which go
// straight to the left of the strip. The ordinary tabs of the strip still show the old set until
// ShowLoadedPage rebuilds them from m_items.
void CTableBaseWnd::LoadTabs(const QStringList& lines)
{
    m_tabsLoaded = true;
    m_tabLines = lines;
    m_items.clear();
    m_tabs->DeleteLeftItems();
    m_groupMenus.clear();
    for (const ReportTabItem& item : ParseTabLines(lines)) {
        if (!item.fixedTabId) {
            m_items.push_back(item);
            continue;
        }
        // A fixed tab for a set carries the address of its menu, so m_groupMenus must not move its
        // entries as it grows; other fixed tabs carry their market type.
        const QVariant data = item.fixedTabId == FixedTab::TabSet ? TabData(&AddGroupMenu(item.group))
                                                                  : QVariant(item.page.stock.marketType);
        m_tabs->InsertItem(TabFlag::LeftGroup, -1, item.name, *item.fixedTabId, data);
    }
}

const TabSetMenu& CTableBaseWnd::AddGroupMenu(const QString& setName)
{
    const std::vector<ReportTabItem> members = LoadTabSet(setName);
    TabSetMenu& menu = m_groupMenus.emplace_back();
    for (const ReportTabItem& member : members)
        menu.names << member.name;
    // Queued, because showing the page replaces this very menu.
    menu.open = [this, members](int index) {
        // The page is copied into the queued call, which therefore needs neither the menu nor its
        // member list. With the window as context, Qt drops the call if the window is gone by
        // then.
        QTimer::singleShot(0, this, [this, page = members.at(index).page] {
            ShowPage(page);
            RequestData();
            emit PageChanged(GetPageParam());
        });
    };
    return menu;
}

// The first call prefers the saved tabs: when they can be restored, their selected page is shown
// and the page asked for is not. Later calls keep the present tabs or load the set of the page's
// title; a page without a set starts from an empty list, and ShowLoadedPage gives it a tab.
void CTableBaseWnd::ShowPage(const PageParam& page)
{
    if (!m_tabsLoaded && LoadSavedTabs())
        return;
    if (!KeepsTabsFor(page))
        LoadTabs(LoadsTabSet(page) ? LoadTabSetLines(GetReportTabTitle(page)) : QStringList());
    ShowLoadedPage(page, std::nullopt);
}

// The tabs stay for a block or a page of the same market, with two exceptions. Changing to a DDE
// page of another kind reloads them, so DdeToday to DdeMultiDay does, while DDE to a quote report
// of the same market keeps them. When futures are shown they are reloaded in any case.
bool CTableBaseWnd::KeepsTabsFor(const PageParam& page) const
{
    if (!m_tabsLoaded || m_items.empty())
        return false;
    const PageParam& shown = GetPageParam();
    const auto isDde = [](const PageParam& some) {
        return some.kind == PageKind::DdeToday || some.kind == PageKind::DdeMultiDay;
    };
    const bool staysInGroup = IsSameMarket(page.stock.marketType, shown.stock.marketType) || NamesBlock(page);
    return staysInGroup && (page.kind == shown.kind || !isDde(page)) && !IsFutures(shown.stock.marketType);
}

bool CTableBaseWnd::LoadSavedTabs()
{
    const SavedTabsHost* host = FindGridHost<SavedTabsHost>(*this);
    const std::optional<SavedTabs> saved = host ? host->GetSavedTabs() : std::nullopt;
    return saved && RestoreTabs(*saved);
}

bool CTableBaseWnd::RestoreTabs(const SavedTabs& saved)
{
    LoadTabs(saved.lines);
    if (m_items.empty()) {
        // LoadTabs has set the flag; taking it back lets ShowPage go on to load tabs of its own.
        m_tabsLoaded = false;
        return false;
    }
    // A saved index past the end falls back to the first tab: index 7 with three tabs gives 0.
    const size_t index = saved.index < m_items.size() ? saved.index : 0;
    ShowLoadedPage(m_items[index].page, index);
    return true;
}

// The selected tab may have been added while the window ran and so have no line. The last lines,
// as many as there are tabs, are searched for its name: with three lines and a fourth tab added
// and selected, none matches, and a line is appended that puts the tab at index 3 again. Without a
// selection the saved index is 0.
SavedTabs CTableBaseWnd::SaveTabState() const
{
    const int selected = m_tabs->GetCurSel();
    SavedTabs saved{m_tabLines, quint16(std::max(selected, 0))};
    if (selected < 0 || size_t(selected) >= m_items.size())
        return saved;
    const ReportTabItem& item = m_items[size_t(selected)];
    const QStringList last = m_tabLines.mid(std::max(m_tabLines.size() - qsizetype(m_items.size()), qsizetype(0)));
    const bool kept = std::ranges::any_of(last, [&](const QString& line) { return line.startsWith(item.name + '='); });
    if (!kept || m_tabLines.size() < qsizetype(m_items.size()))
        saved.lines << FormatTabLine(item);
    return saved;
}

// The step that the ways of showing a page lead to. With an index that tab takes the page; without
// one the first tab with the same list does, and failing that FindOrAddTab supplies one. The strip
// is then rebuilt so that its positions match m_items.
void CTableBaseWnd::ShowLoadedPage(const PageParam& shown, std::optional<size_t> index)
{
    // A copy: the page may be one of the items, which a new tab moves.
    const PageParam page = shown; // NOLINT(performance-unnecessary-copy-initialization)
    auto own =
        index ? m_items.begin() + qsizetype(*index)
              : std::ranges::find_if(m_items, [&](const ReportTabItem& item) { return ListsTheSame(item.page, page); });
    if (own == m_items.end()) {
        // A page that names no tab of its own is shown under the selected one's name. A tab of that name, letter
        // case aside, takes the page; else the page gets a tab of its own.
        QString name = GetTabTitle(page);
        if (name.isEmpty())
            name = m_tabs->GetCurSel() >= 0 ? m_tabs->GetItemText(m_tabs->GetCurSel()) : QString("自选板块");
        const ReportTabItem* added = FindOrAddTab(name, page);
        // Turned into an iterator anew, because adding a tab may have moved m_items and made the
        // old one invalid.
        own = m_items.begin() + (added - m_items.data());
    }
    own->page = page;
    m_page = page;
    // Rebuilding from m_items also replaces texts that SetTabText or RetitleTab put on the strip
    // alone.
    m_tabs->DeleteAllItems();
    for (const ReportTabItem& item : m_items)
        m_tabs->AddItem(item.name);
    m_tabs->SetCurSel(int(own - m_items.begin()));
    setWindowTitle(own->name);
    // A page without a grid class leaves an empty window with its prompt.
    const bool shows = EnsureGrid(page);
    OnPageKindChanged(page, 1);
    RecalcLayout();
    // Comes after RecalcLayout, as the strip has its final width only then.
    m_tabs->EnsureVisible(m_tabs->GetCurSel());
    if (!shows)
        return update();

    m_grid->SetGridName(own->name, own->title);
    // The user's own list starts empty; it says how it is filled.
    const bool ownList = NamesBlock(page) && (page.keyText.isEmpty() || page.keyText == kSelfBlockName);
    m_grid->SetEmptyHint(ownList ? "自选股还是空的：在报价表或图表上按 Ctrl+Z，可把当前股票加入自选股" : QString());
    m_grid->RefreshAfterUpdate(page);
}

// Shows the current page again with fresh rows. A block page whose name differs from renamedBlock
// takes that name; an empty argument means that nothing was renamed.
void CTableBaseWnd::Reload(const QString& renamedBlock)
{
    // A copy, since the name and the stock code are changed before the page is shown.
    PageParam page = GetPageParam();
    const bool renamed = !renamedBlock.isEmpty() && NamesBlock(page) && page.keyText != renamedBlock;
    if (renamed)
        page.keyText = renamedBlock;
    // The current stock's code goes into the page, so the refilled list is asked for with that
    // stock.
    if (const StockRecord* stock = GetCurrentStock())
        page.stock.code = stock->stockCode.code;
    // The tabs stay; names that come from the code table follow it. The rows are filled again.
    if (m_tabsLoaded)
        LoadTabs(QStringList(m_tabLines));
    // The old rows are dropped before ShowPage has the grid fill itself again.
    if (m_grid)
        m_grid->SetRowItems({});
    ShowPage(page);
    // The frame's title names the block anew.
    if (renamed)
        emit PageChanged(GetPageParam());
}

// Writes the count, then text and page of one tab after another; Deserialize depends on this
// order. The text comes from the strip and not from m_items, because SetTabText and RetitleTab
// change it only there. It is cut to 128 bytes of GBK.
void CTableBaseWnd::Serialize(ArchiveWriter& out) const
{
    const int count = std::min(m_tabs->GetItemCount(), int(m_items.size()));
    out.I32(count);
    for (int i = 0; i < count; ++i) {
        out.String(CutToGbkLength(m_tabs->GetItemText(i), kStoredTabTextBytes));
        m_items[i].page.Write(out);
    }
}

// Fills tabs that exist already and adds none. Entries beyond them are still read, so that the
// archive stands after the whole block: with five stored and three shown, the last two are read
// and dropped. After a failed read the entries before it remain applied.
bool CTableBaseWnd::Deserialize(ArchiveReader& in)
{
    const int count = in.Bounded(in.I32(), kSmallestStoredTab);
    const int shown = std::min(m_tabs->GetItemCount(), int(m_items.size()));
    for (int i = 0; i < count; ++i) {
        const QString text = in.String();
        const PageParam page = PageParam::Read(in);
        if (!in.Ok())
            return false;
        if (i >= shown)
            continue;
        m_tabs->SetItemText(i, text);
        m_items[i].name = text;
        m_items[i].page = page;
        // The grid holds its own copy of name and page for the selected tab, so it is told as
        // well.
        if (i == m_tabs->GetCurSel() && m_grid) {
            m_grid->SetGridName(text, m_items[i].title);
            m_grid->SetPageParam(page);
        }
    }
    return in.Ok();
}

// Not empty in any case: without a tab text the window title serves, and without that a single
// space.
QString CTableBaseWnd::GetTitle() const
{
    const QString tab = m_tabs->GetItemText(m_tabs->GetCurSel());
    if (!tab.isEmpty())
        return tab;
    return windowTitle().isEmpty() ? QString(" ") : windowTitle();
}

CNotifyScrollBar* CTableBaseWnd::AttachScrollBar(Qt::Orientation bar)
{
    return bar == Qt::Horizontal ? m_horizontalBar : m_verticalBar;
}

bool CTableBaseWnd::AreScrollBarsHidden() const
{
    const GridPage* page = FindGridHost<GridPage>(*this);
    return page && page->AreScrollBarsHidden();
}

// Places the grid, with the band of tabs, splitter and horizontal bar below it. At a width of 800
// with a bar of 200, the bar starts at 600, the tabs take 595 and the splitter the 5 between.
// Without a bar the tabs get all 800 and the splitter shrinks to nothing; with the tabs hidden the
// bar has the band to itself, and with neither the band has no height.
void CTableBaseWnd::RecalcLayout()
{
    const bool barsHidden = AreScrollBarsHidden();
    const bool scrolls = !barsHidden && HasVisibleStyle(m_horizontalBar);
    const int bandHeight = m_tabs->isHidden() ? (scrolls ? CSkinScrollBar::kThickness : 0)
                                              : std::max(m_tabs->sizeHint().height(), CSkinScrollBar::kThickness);
    const int gridHeight = height() - bandHeight;
    const int gridWidth = width() - (!barsHidden && HasVisibleStyle(m_verticalBar) ? CSkinScrollBar::kThickness : 0);
    const int barLeft = m_tabs->isHidden() ? 0 : std::max(width() - (scrolls ? m_horizontalBarWidth : 0), 0);
    const int tabWidth = std::max(barLeft - (scrolls ? kSplitterWidth : 0), 0);
    // The place beside the tabs offers the tab set and the block wizard on a right-click, so the tabs leave it room
    // for those words even when they would fill the strip.
    const int beside = (m_ownTabList ? bool(TabListEditorHook()) : bool(TabSetEditorHook())) || BlockWizardHook()
                           ? SchemeFont(FontId::Tab).TextWidth("板块向导") * 3 / 2
                           : 0;
    // The member is assigned before the strip hears of the new width. Should the strip ask for a
    // layout in return, through LayoutNeeded, the nested call finds the width unchanged and does
    // not pass it on again.
    if (beside != m_besideTabsWidth)
        m_tabs->SetExtraRight(m_besideTabsWidth = beside);
    m_tabs->setGeometry(0, gridHeight, tabWidth, bandHeight);
    m_splitter->setGeometry(tabWidth, gridHeight, barLeft - tabWidth, bandHeight);
    m_horizontalBar->setGeometry(barLeft, gridHeight, width() - barLeft, bandHeight);
    m_verticalBar->setGeometry(gridWidth, 0, width() - gridWidth, gridHeight);
    if (m_grid)
        m_grid->setGeometry(0, 0, gridWidth, gridHeight);
    // The caption of the page above shows what the window shows.
    if (auto* page = dynamic_cast<QWidget*>(FindGridHost<GridPage>(*this))) {
        if (auto* caption = page->findChild<CSuperTitle*>(QString(), Qt::FindDirectChildrenOnly))
            caption->update();
    }
    update();
}

bool CTableBaseWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_splitter)
        return QWidget::eventFilter(watched, event);
    // The paint event is consumed, or the frame would go on to draw itself over the splitter.
    if (event->type() == QEvent::Paint) {
        PaintSplitter();
        return true;
    }
    // Without mouse tracking, which is off by default, Qt sends moves only while a button is held,
    // so no drag state is kept.
    if (event->type() == QEvent::MouseMove) {
        const int x = m_splitter->mapToParent(static_cast<QMouseEvent*>(event)->pos()).x();
        // The splitter is centred on the mouse: at a width of 800 and x = 500 the bar becomes 800
        // - 500 - 2 = 298 wide. It keeps at least twice the band's height, and the upper limit,
        // which leaves room for a tab, is applied last and wins in a narrow window.
        m_horizontalBarWidth =
            std::min(std::max(width() - x - kSplitterWidth / 2, 2 * m_splitter->height()), width() - kLeastTabWidth);
        RecalcLayout();
    }
    return event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress;
}

void CTableBaseWnd::PaintSplitter()
{
    // Button face in two 3-D frames: dark shadow and shadow outside, highlight and shadow inside.
    QPainter painter(m_splitter);
    const QPalette& colours = QApplication::palette();
    QRect area = m_splitter->rect();
    painter.fillRect(area, colours.color(QPalette::Button));
    // The lower and right lines are drawn second, so their colour holds the two corners where both
    // pairs meet.
    const auto frame3d = [&](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    };
    frame3d(area, colours.color(QPalette::Shadow), colours.color(QPalette::Dark));
    area.adjust(1, 1, -1, -1);
    frame3d(area, colours.color(QPalette::Light), colours.color(QPalette::Dark));
}

void CTableBaseWnd::resizeEvent(QResizeEvent*)
{
    RecalcLayout();
}

void CTableBaseWnd::paintEvent(QPaintEvent*)
{
    // A grid covers the area above the band, so there is nothing to paint behind it.
    if (m_grid)
        return;
    // An empty window asks to be clicked, which lets the user choose its tabs.
    QPainter painter(this);
    painter.fillRect(rect(), SchemeColor(ColorId::Background).ToQColor());
    painter.setPen(QColor(255, 0, 0));
    const QRect text(0, kEmptyPromptTop, width(), std::max(height() - kEmptyPromptTop, 0));
    painter.drawText(text, Qt::AlignHCenter | Qt::AlignTop, kEmptyPrompt);
}

void CTableBaseWnd::mousePressEvent(QMouseEvent* event)
{
    // The click is taken only in an empty window that has a list editor; otherwise it gets the
    // default handling.
    if (m_grid || event->button() != Qt::LeftButton || !TabListEditorHook())
        return QWidget::mousePressEvent(event);
    const std::optional<QStringList> lines = TabListEditorHook()(this, m_tabLines);
    if (!lines)
        return;
    // The tabs come from the edited lines; the one selected before, or else the first, is shown.
    const int selected = m_tabs->GetCurSel();
    // Edited lines that give no tab make RestoreTabs fail: the window stays empty and no data is
    // requested.
    if (RestoreTabs({*lines, quint16(std::max(selected, 0))})) {
        RequestData();
        emit PageChanged(GetPageParam());
    }
    RecalcLayout();
}

// The tab is selected first, and the page is changed only if another tab was selected before,
// which spares a reload on a right-click on the current one.
void CTableBaseWnd::OnTabRButtonUp(int index, int previous)
{
    // A right-click beside the tabs selects none; it offers the strip's menu.
    if (index == CWekCoolTab::kBesideTabs || index < 0 || index >= m_tabs->GetItemCount())
        return;
    m_tabs->SetCurSel(index);
    if (index != previous)
        OnActiveTabChanged(index);
}

bool CTableBaseWnd::OnRankingCommand(CommandId command)
{
    return m_grid && m_grid->ExecuteCommand(command);
}

bool CTableBaseWnd::PrintTo(QPagedPaintDevice& device)
{
    // The window's print job is its grid's: the grid prints itself through the same three steps.
    return m_grid && m_grid->PrintTo(device);
}

bool CTableBaseWnd::ActivateViewInFrame(GridPage* view, int /*code*/)
{
    if (!view)
        view = FindGridHost<GridPage>(*this);
    // The page makes itself the active view of its frame; nothing without a page or a frame.
    return view && view->ActivateForGrid();
}

bool CTableBaseWnd::IsGridWindow(const QWidget* window) const
{
    return window || m_grid;
}

// Index -1 means the selected tab. The item is copied out, so later changes to the tabs do not
// touch it; false leaves it as it was.
bool CTableBaseWnd::GetTabItem(ReportTabItem* item, int index) const
{
    const int at = index == -1 ? m_tabs->GetCurSel() : index;
    if (!item || at < 0 || size_t(at) >= m_items.size() || at >= m_tabs->GetItemCount())
        return false;
    *item = m_items[size_t(at)];
    return true;
}

// Changes the strip alone; the name in m_items stays and returns when the strip is next rebuilt.
void CTableBaseWnd::SetTabText(int index, const QString& text)
{
    m_tabs->SetItemText(index, text);
}

int CTableBaseWnd::SetGridRowData(std::vector<const StockRecord*>& rows, int mode)
{
    rows = m_grid ? m_grid->CollectRows(mode) : std::vector<const StockRecord*>();
    return int(rows.size());
}

// Gives the id of the sorted column and not its index, since indexes can differ between grids with
// other columns; -1 stands for no sorting or no grid.
void CTableBaseWnd::GetGridSortState(int& column, bool& direction) const
{
    column = -1;
    direction = false;
    if (!m_grid || m_grid->ViewState().sortColumn < 0)
        return;
    column = m_grid->GetColumnId(m_grid->ViewState().sortColumn);
    direction = m_grid->ViewState().sortDirection;
}

// The counterpart of GetGridSortState. A negative id clears the sorting, and an id that the grid
// does not have leaves its state unchanged.
void CTableBaseWnd::SetGridSortState(int column, bool direction)
{
    if (!m_grid)
        return;
    const int index = column < 0 ? -1 : m_grid->GetColumnIndexById(ColumnId(column));
    if (column >= 0 && index < 0)
        return;
    m_grid->ViewState().sortColumn = index;
    m_grid->ViewState().sortDirection = direction;
}

// Finds the tab by name, ignoring case, or appends one; the tab takes the page and becomes the
// selected one. An empty name gives null. The pointer goes into m_items and holds only until that
// list changes.
ReportTabItem* CTableBaseWnd::FindOrAddTab(const QString& name, const PageParam& shown, int* index)
{
    if (name.isEmpty())
        return nullptr;
    // A copy: the page may be one of the items, which a new tab moves.
    const PageParam page = shown; // NOLINT(performance-unnecessary-copy-initialization)
    auto found = std::ranges::find_if(
        m_items, [&](const ReportTabItem& item) { return item.name.compare(name, Qt::CaseInsensitive) == 0; });
    if (found == m_items.end()) {
        m_tabs->SetCurSel(CWekCoolTab::kNoTab);
        m_items.push_back({name, page});
        found = m_items.end() - 1;
        // Skipped when the strip already has as many items as the list, so the two do not drift
        // apart.
        if (m_tabs->GetItemCount() < qsizetype(m_items.size()))
            m_tabs->AddItem(name);
    }
    found->page = page;
    const int at = int(found - m_items.begin());
    m_tabs->SetCurSel(at);
    if (index)
        *index = at;
    return &*found;
}

// The kind of the stored tab decides how it is compared: by the low four flag bits, by market, or
// by kind together with flag bits 8 to 11. In the last case 0x120 and 0x105 share 0x100 and still
// need the same market, whereas 0x200 and 0x300 match for any market. A match takes the page and
// is selected; without one, `index` stays -1.
ReportTabItem* CTableBaseWnd::FindTabItem(const PageParam& page, int* index, const QString& name)
{
    if (index)
        *index = -1;
    const auto matches = [&](const ReportTabItem& item) {
        const PageParam& own = item.page;
        if (own.kind == PageKind::SubKindReport)
            return (own.flags & 0xF) == (page.flags & 0xF);
        if (own.kind == PageKind::MarketTabReport)
            return own.stock.marketType == page.stock.marketType;
        if (own.kind != page.kind || (own.flags & 0xF00) != (page.flags & 0xF00))
            return false;
        switch (own.flags & 0xF00) {
        case 0x100: return own.stock.marketType == page.stock.marketType;
        case 0x200:
        case 0x300: return true;
        default: return false;
        }
    };
    const auto found = std::ranges::find_if(m_items, matches);
    if (found != m_items.end()) {
        const int at = int(found - m_items.begin());
        m_tabs->SetCurSel(at);
        if (index)
            *index = at;
        found->page = page;
        return &*found;
    }
    // Without a tab of its market, such a page gets the first tab as it stands, neither changed
    // nor selected.
    if (page.kind == PageKind::MarketTabReport)
        return m_items.empty() ? nullptr : &m_items.front();
    // Kept outside m_items so that no tab appears for it; the entry remains until ClearTabs, and
    // the caller gets a pointer into that list.
    return &m_untabbedItems.emplace_back(ReportTabItem{name, page});
}

void CTableBaseWnd::RetitleTab(const PageParam& page, int index)
{
    const int at = index == -1 ? m_tabs->GetCurSel() : index;
    if (at >= 0 && at < m_tabs->GetItemCount())
        m_tabs->SetItemText(at, GetTabTitle(page));
}

// An empty window takes the full path, which creates the grid. With a grid the tabs stay as they
// are, and the grid alone gets the new name and page.
void CTableBaseWnd::OnActiveTabChanged(int index)
{
    const ReportTabItem& item = m_items.at(index);
    if (!m_grid) {
        ShowLoadedPage(item.page, size_t(index));
        RequestData();
        emit PageChanged(GetPageParam());
        return;
    }
    m_grid->setFocus();
    m_grid->SetGridName(item.name, item.title);
    // A tab of the foreign quotes lists all twelve of its markets; the lists of other tabs are their own.
    PageParam page = item.page;
    // The markets are filled into the local copy, so the tab's stored page keeps its own list.
    if (IsForeignQuoteMarket(page.stock.marketType))
        GetForeignQuoteKind(page);
    m_grid->RefreshAfterUpdate(page);
    RequestData();
    emit PageChanged(GetPageParam());
}

namespace {
constexpr MarketType kForeignQuoteMarkets[] = {0x5110, 0x5210};
constexpr MarketType kForeignQuoteStep = 0x10;

bool IsForeignQuoteMarket(MarketType market)
{
    return std::ranges::find(kForeignQuoteMarkets, market) != std::end(kForeignQuoteMarkets);
}
} // namespace

// Returns the market and leaves the list alone when it starts a run of foreign quotes; for any
// other market it clears the list and returns 0.
MarketType CheckForeignQuoteKind(PageParam& page)
{
    const MarketType market = page.stock.marketType;
    if (std::ranges::find(kForeignQuoteMarkets, market) != std::end(kForeignQuoteMarkets))
        return market;
    page.marketTypes.fill(0);
    return 0;
}

// Fills the list by counting up from the page's market: 0x5110 gives 0x5110, 0x5120, 0x5130 and so
// on until the list is full. The list of a kAllHongKongList page is left as it is, and that of any
// other market is cleared.
void GetForeignQuoteKind(PageParam& page)
{
    const MarketType market = page.stock.marketType;
    if (market == kAllHongKongList)
        return;
    if (std::ranges::find(kForeignQuoteMarkets, market) == std::end(kForeignQuoteMarkets)) {
        page.marketTypes.fill(0);
        return;
    }
    MarketType next = market;
    for (MarketType& listed : page.marketTypes) {
        listed = next;
        next = MarketType(next + kForeignQuoteStep);
    }
}

// Analysis pages count as table pages only while HasAnalysisGrids says so; CreateTableWindow
// itself does not ask again.
bool IsTablePage(const PageParam& page)
{
    return CTableBaseWnd::CanShow(page) || COwnGridTableWnd::GridFamily(page) != 0 || IsDetailPage(page) ||
           IsCompositeRankingPage(page) || (IsAnalysisPage(page) && HasAnalysisGrids());
}

// The special windows are tried before the plain one, and a page that none of them takes gives
// null. A window made with a parent belongs to it, as usual in Qt.
CTableBaseWnd* CreateTableWindow(const PageParam& page, QWidget* parent)
{
    if (IsDetailPage(page))
        return new CTableBaseWndDetail(parent);
    if (IsCompositeRankingPage(page))
        return new CompositeRankingWindow(parent);
    if (IsAnalysisPage(page))
        return CTableBaseWndReportAnalysis::Create(page, parent);
    if (COwnGridTableWnd::GridFamily(page) != 0)
        return COwnGridTableWnd::Create(page, parent);
    return CTableBaseWnd::CanShow(page) ? new CTableBaseWnd(parent) : nullptr;
}

} // namespace kav
