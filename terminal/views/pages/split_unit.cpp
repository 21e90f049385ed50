/*
 * Divides a page into units, where a unit either holds page views as tabs or is cut into two
 * halves that are units again. A table built once maps command ids to contents; OnUnitCommand
 * carries out the unit operations and hands the remaining ids to InsertContent. Because a cut unit
 * has no content of its own, many methods first ask IsCut and then leave the call to the base
 * class or the active half. A new stock in one unit goes through NotifySplitUnitStock and
 * ChangeLinkedStock to the units linked with it, while g_quietStock keeps those from passing it on
 * again. Units know each other by numbers that are unique within a frame and are stored in link
 * lists and page files.
 */
#include "views/pages/split_unit.h"

#include "comm/sender.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/request_cycle.h"
#include "foundation/codes/code_table.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/app_profile.h"
#include "grid/dialogs/field_group_dialog.h"
#include "platform/archive.h"
#include "reports/detail/detail_window.h"
#include "reports/table_window.h"
#include "uikit/splitters/splitter_wnd.h"
#include "uikit/tabs/tab_right.h"
#include "views/config/page_config.h"
#include "views/page/page_cut.h"
#include "views/page_frame.h"
#include "views/pages/plugin_page.h"
#include "views/pages/split_template.h"
#include "views/view_classes.h"

#include <QApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QSplitter>

#include <algorithm>

namespace kav {
namespace {

// Must follow the class name in a unit's record; Deserialize gives up on any other value.
constexpr quint8 kUnitRecordFollows = 1;
// A record that announces more contents is refused before a view is made for it.
constexpr int kMaxContents = 64;
// The content id travels with the view as a dynamic Qt property under this name, so the view
// classes need no member for it.
constexpr char kContentIdProperty[] = "contentId";
constexpr quint32 kDayPeriod = 6;
constexpr quint32 kTrendFlags = 48;
constexpr quint32 kBrowserFlags = Command::Browser;
constexpr quint32 kStockInfoFlags = 96;
constexpr PageKind kTrendKind = PageKind(96);
constexpr PageKind kMultiDayKind = PageKind(115);
constexpr PageKind kKLineKind = PageKind(105);
constexpr PageKind kMarketKind = PageKind(17);
constexpr PageKind kInfoIndexKind = PageKind(163);
constexpr PageKind kInfoKind = PageKind(80);
constexpr PageKind kOwnStockKind = PageKind(130);
// The detail tables are named by the key that opens them, F1 or F2; the stock decides the table's kind.
constexpr PageKind kDetailKind = PageKind(112);
constexpr PageKind kPriceTableKind = PageKind(113);

quint16 g_unitCounter = 0; ///< every unit ever made takes the next number
int g_quietStock = 0;      ///< while units take a stock from another, they pass it on to no one

PageParam Page(PageKind kind, quint32 flags, StockCode stock = StockCode(0, "000001"))
{
    return PageParam{.kind = kind, .flags = flags, .stock = stock};
}

PageParam QuotePage(MarketType market)
{
    return PageParam{.kind = PageKind::QuoteReport, .flags = page_flags::kMarketReport, .stock = StockCode(market, "")};
}

struct PanelGroup {
    const char* title;
    const char* code;
    std::vector<int> panels;
};

// The first group has a special place: the table gives its panels ids, and later groups that list
// the same panel reuse them.
const std::vector<PanelGroup>& PanelGroups()
{
    static const std::vector<PanelGroup> groups = {
        {"股票信息",
         "000001",
         {Command::FirstRightTab, 40010, 40002, Command::HistoryTrend, 40004, 40041, 40042, 40043, 40008, 40045, 40050,
          Command::LastRightTab, 40031}},
        {"港股信息",
         "0001",
         {40012, 40010, 40002, Command::HistoryTrend, 40013, 40014, 40015, 40016, 40017, 40018, 40019, 40020}},
        {"股证信息", "9001", {40021, 40010, 40002, Command::HistoryTrend, 40022, 40023}},
        {"期货信息", "9001", {40026, 40025, 40002, Command::HistoryTrend, 40024, 40028}},
        {"外汇信息", "9001", {40027, 40010, Command::HistoryTrend}},
    };
    return groups;
}

// These are the ids that the table's constructor writes out by hand. A further fixed id must be
// added here, or NextId could give it to another item and one would replace the other in the
// table.
bool IsFixedId(CommandId id)
{
    return (id >= 40531 && id <= 40539) || id == 40584 || id == 40585 || id == 40586 || id == 40597 || id == 40598;
}

// Turns table entries into menu items, one level per call. The column breaks are taken over as the
// table set them.
MenuItems ContentItems(CQXSplitViewBase& unit, const std::vector<SplitMenuEntry>& entries)
{
    MenuItems items;
    for (const SplitMenuEntry& entry : entries) {
        if (!entry.entries.empty()) {
            items.push_back(SubMenu(entry.text, ContentItems(unit, entry.entries)));
            items.back().columnBreak = entry.columnBreak;
            continue;
        }
        const SplitContentItem* item = GetSplitContentItem(entry.id);
        // A content whose view class is not registered is shown but cannot be chosen.
        const bool available = item && GetViewClasses().Contains(item->viewClass);
        items.push_back({.text = entry.text,
                         .command = entry.id,
                         .run =
                             [target = QPointer(&unit), id = entry.id] {
                                 if (target)
                                     target->OnUnitCommand(id);
                             },
                         .enabled = available,
                         .columnBreak = entry.columnBreak});
    }
    return items;
}

/// Whether a unit in `pane`, or in the halves of its cuts, keeps its width (`width`) or its height.
bool HoldsLockedUnit(QWidget* pane, bool width)
{
    const auto locked = [width](const CQXSplitViewBase* unit) {
        return width ? unit->IsWidthLocked() : unit->IsHeightLocked();
    };
    // The pane may be a unit itself, and findChildren below does not return the widget it is
    // called on, so both have to be asked.
    if (auto* unit = qobject_cast<CQXSplitViewBase*>(pane); unit && locked(unit))
        return true;
    const QList<CQXSplitViewBase*> inner = pane->findChildren<CQXSplitViewBase*>();
    return std::ranges::any_of(inner, locked);
}

/// Keeps the halves of a cut that hold a locked unit at their size when the cut is resized: the other halves take
/// the whole change.
class SplitterLockKeeper : public QObject {
public:
    // ApplySplitterLocks finds an existing keeper by this name, so that a splitter gets no second
    // one that would distribute the same change again.
    static constexpr char kName[] = "lockKeeper";

    // The splitter is the parent and deletes the keeper along with itself.
    explicit SplitterLockKeeper(QSplitter* splitter) : QObject(splitter)
    {
        setObjectName(kName);
        splitter->installEventFilter(this);
    }

protected:
    // Runs before the splitter handles its own resize, so sizes() still returns the old sizes. The
    // result is false on each path, which lets the splitter process the event as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Resize)
            return false;
        auto* splitter = qobject_cast<QSplitter*>(watched);
        const auto* resize = static_cast<QResizeEvent*>(event);
        // The first resize has no valid old size to compare with.
        if (!splitter || !resize->oldSize().isValid())
            return false;
        const bool width = splitter->orientation() == Qt::Horizontal;
        const int change = width ? resize->size().width() - resize->oldSize().width()
                                 : resize->size().height() - resize->oldSize().height();
        QList<int> sizes = splitter->sizes();
        int freeTotal = 0;
        int freeCount = 0;
        std::vector<bool> locked(std::size_t(sizes.size()));
        for (int index = 0; index < sizes.size(); ++index) {
            locked[std::size_t(index)] = HoldsLockedUnit(splitter->widget(index), width);
            if (!locked[std::size_t(index)] && !splitter->widget(index)->isHidden()) {
                freeTotal += sizes[index];
                ++freeCount;
            }
        }
        // The splitter's own distribution stands when nothing changed, when no pane is free, when
        // all of them are, or when the free panes are too small to give up what is missing.
        if (change == 0 || freeCount == 0 || freeCount == sizes.size() || freeTotal + change < 0)
            return false;
        int left = change;
        int lastFree = -1;
        for (int index = 0; index < sizes.size(); ++index) {
            if (locked[std::size_t(index)] || splitter->widget(index)->isHidden())
                continue;
            // Free panes share the change by size, or equally if all of them are at 0. For a
            // change of 100, free panes of 100 and 200 get 33 and 66; the 64-bit product cannot
            // overflow here.
            const int share = freeTotal > 0 ? int(qint64(change) * sizes[index] / freeTotal) : change / freeCount;
            sizes[index] += share;
            left -= share;
            lastFree = index;
        }
        // What rounding left over goes to the last free pane, 1 pixel in that example, so the
        // shares add up to the exact change.
        sizes[lastFree] += left;
        splitter->setSizes(sizes);
        return false;
    }
};

} // namespace

// The content table

SplitContentTable::SplitContentTable()
{
    // The calls below set the order of the menu and the sequence in which NextId hands out ids, so
    // a new item in between shifts the automatic ids after it.
    SplitMenuEntry reports{.text = "行情报价表"};
    for (const auto& [title, market] : std::initializer_list<std::pair<const char*, MarketType>>{{"沪深报价", 0x1101},
                                                                                                 {"港股报价", 0x210B},
                                                                                                 {"期货报价", 0x4201},
                                                                                                 {"外盘报价", 0x5100},
                                                                                                 {"外汇报价", 0x8100}})
        Add({.id = NextId(), .title = title, .viewClass = "CViewReport", .page = QuotePage(market)}, &reports.entries);
    Append(m_menu, std::move(reports));

    // Without a menu the item is merely registered: no entry shows it, but its id still works as a
    // command.
    Add({.id = 40531, .title = "行情报价表", .viewClass = "CViewReport", .page = QuotePage(0x1101)}, nullptr);
    // A copy of the quote page that keeps its market and changes just the kind and the flags.
    PageParam ranking = QuotePage(0x1101);
    ranking.kind = PageKind::Ranking;
    ranking.flags = page_flags::kChangeRanking;
    Add({.id = 40532, .title = "排名报价表", .viewClass = "CViewReport", .page = ranking}, nullptr);
    Add({.id = 40533, .title = "走势图", .viewClass = "CDiroDodir", .page = Page(kTrendKind, kTrendFlags)}, &m_menu);
    Add({.id = 40534, .title = "多日分时图", .viewClass = "CDiroDodir", .page = Page(kMultiDayKind, kTrendFlags)},
        &m_menu);
    Add({.id = 40536, .title = "日线图", .viewClass = "CDiroDodir", .page = Page(kKLineKind, kDayPeriod)}, &m_menu);
    Add({.id = 40537,
         .title = "大盘分析",
         .viewClass = "CDiroDodir",
         .page = Page(kMarketKind, 0, StockCode(0, "1A0001"))},
        &m_menu);
    Add({.id = 40538, .title = "资讯索引", .viewClass = "CViewInfoIndex", .page = Page(kInfoIndexKind, 0)}, nullptr);
    Add({.id = 40539, .title = "个股资料", .viewClass = "CViewInfo", .page = Page(kInfoKind, kStockInfoFlags, {})},
        &m_menu);
    Add({.id = 40584,
         .title = "成交明细表",
         .viewClass = "CViewDetail",
         .page = Page(kDetailKind, 0, StockCode(0x1101, ""))},
        &m_menu);
    Add({.id = 40585,
         .title = "分价表",
         .viewClass = "CViewDetail",
         .page = Page(kPriceTableKind, 0, StockCode(0x1101, ""))},
        nullptr);
    Add({.id = 40586, .title = "浏览器", .viewClass = "CViewInfo", .page = Page(kInfoKind, kBrowserFlags, {})},
        &m_menu);

    // Filled by the first group only. Panel 40010, for example, also stands under 港股信息 and there
    // runs the item of 股票信息, with that group's stock code.
    std::map<int, CommandId> firstGroupIds;
    for (const PanelGroup& group : PanelGroups()) {
        SplitMenuEntry popup{.text = group.title};
        // Compares addresses, which works because both refer to an element of the same static
        // vector.
        const bool first = &group == &PanelGroups().front();
        for (int panel : group.panels) {
            PageParam page = Page(PageKind::None, quint32(panel), StockCode(0, group.code));
            // Menus name a panel by its long title; the unit's tab gives it the strip's short one.
            QString title = CTabRight::GetTabTitle(RightTab(panel), false);
            // A panel without a known title is listed by its number, so that its entry is not
            // blank.
            if (title.isEmpty())
                title = QString::number(panel);
            const auto reused = firstGroupIds.find(panel);
            const CommandId id = !first && reused != firstGroupIds.end() ? reused->second : NextId();
            if (first)
                firstGroupIds[panel] = id;
            // A reused id gets a menu entry alone. Add would overwrite the first group's item with
            // one that carries this group's code.
            if (m_items.contains(id))
                Append(popup.entries, {.text = title, .id = id});
            else
                Add({.id = id, .title = title, .viewClass = "CViewRight", .page = page}, &popup.entries);
        }
        Append(m_menu, std::move(popup));
    }
    Add({.id = 40597, .title = "数据中心", .viewClass = "CViewDataCenter", .page = {}}, &m_menu);
    Add({.id = 40598, .title = "股市要闻", .viewClass = "CViewStockMarketNews", .page = {}}, &m_menu);

    // The page plug-ins of the plug-in folder, each by the name it gives itself; the page keeps the file name. Their
    // ids lie past those of the page styles, which follow the unit commands.
    SplitMenuEntry plugins{.text = "外部插件"};
    CommandId pluginId = Command::FirstPluginId;
    for (const auto& [file, name] : ListPagePlugins()) {
        // When the id range for plug-ins is used up, the remaining ones are left out.
        if (pluginId > Command::LastPluginId)
            break;
        PageParam page;
        // The page carries the file name as its key text, while the menu shows the name.
        page.SetKeyText(file);
        Add({.id = pluginId++, .title = name, .viewClass = "CViewExternDllPage", .page = page}, &plugins.entries);
    }
    if (!plugins.entries.empty())
        Append(m_menu, std::move(plugins));
}

// Builds the table now rather than at its first use.
void BuildSplitContentMenu()
{
    SplitContentTable::Get();
}

const SplitContentTable& SplitContentTable::Get()
{
    // The constructor must not reach Get, since the initialization of the static would then enter
    // itself. The template page's table is built from this one, never the other way round.
    static const SplitContentTable table;
    return table;
}

// Skips the ids written out by hand: a counter that arrives at 40531 goes on with 40540, and one
// at 40584 with 40587.
CommandId SplitContentTable::NextId()
{
    while (IsFixedId(m_nextId))
        ++m_nextId;
    return m_nextId++;
}

// Appends the menu entry first because the item, with its title, is moved into the map afterwards.
// An id that exists already has its item replaced.
const SplitContentItem& SplitContentTable::Add(SplitContentItem item, std::vector<SplitMenuEntry>* menu)
{
    if (menu)
        Append(*menu, {.text = item.title, .id = item.id});
    const CommandId id = item.id;
    return m_items.insert_or_assign(id, std::move(item)).first->second;
}

// The entry starts a new column when the menu already holds a multiple of kEntriesPerColumn
// entries; the first entry does not. The break depends on the position, so entries have to be
// appended in their final order.
void SplitContentTable::Append(std::vector<SplitMenuEntry>& menu, SplitMenuEntry entry)
{
    const std::size_t held = menu.size();
    entry.columnBreak = held >= kEntriesPerColumn && held % kEntriesPerColumn == 0;
    menu.push_back(std::move(entry));
}

const SplitContentItem* SplitContentTable::Find(CommandId id) const
{
    const auto found = m_items.find(id);
    return found == m_items.end() ? nullptr : &found->second;
}

const SplitContentItem* GetSplitContentItem(CommandId id)
{
    return SplitContentTable::Get().Find(id);
}

MenuItems BuildInsertContentMenu(CQXSplitViewBase& unit)
{
    return ContentItems(unit, SplitContentTable::Get().ContentMenu());
}

MenuItems BuildUnitOperations(CQXSplitViewBase& unit)
{
    // Each entry asks the unit for its state while the menu is built, so the menu must be built
    // anew each time it opens to show the current locks.
    const auto command = [&unit](const char* text, CommandId id) {
        CommandState state{.id = id};
        unit.UpdateCommand(state);
        return MenuItem{.text = text,
                        .command = id,
                        .run =
                            [target = QPointer(&unit), id] {
                                if (target)
                                    target->OnUnitCommand(id);
                            },
                        .enabled = state.enabled,
                        .checked = state.checked};
    };
    return {command("左插入", Command::InsertLeft),
            command("右插入", Command::InsertRight),
            command("上插入", Command::InsertAbove),
            command("下插入", Command::InsertBelow),
            Separator(),
            command("删除单元", Command::DeleteUnit),
            Separator(),
            command("放大/缩小单元", Command::ZoomUnit),
            command("锁定宽度", Command::LockWidth),
            command("锁定高度", Command::LockHeight),
            Separator(),
            command("关联设置...", Command::LinkSettings),
            command("锁定单元", Command::LockUnit)};
}

MenuItems BuildSplitPageMenu(CQXSplitViewBase& unit)
{
    return {{.text = "返回\tEsc", .command = Command::Back},
            Separator(),
            SubMenu("单元操作", BuildUnitOperations(unit)),
            SubMenu("插入内容", BuildInsertContentMenu(unit))};
}

int AppendSplitPageMenus(CViewCutPage& content, MenuItems& menu)
{
    // The user's settings may forbid splitting pages.
    if (GetProfileInt("拆分许可", "不许可") != 0)
        return 0;
    // The menus are added only for the view in front of its unit. The result is 0 when splitting
    // is forbidden and 1 otherwise, whether or not anything was added.
    CQXSplitViewBase* unit = CQXSplitViewBase::FindUnitOf(&content);
    if (!unit || unit->GetInnerView() != &content)
        return 1;
    menu.push_back(Separator());
    menu.push_back(SubMenu("窗口操作", BuildUnitOperations(*unit)));
    menu.push_back(SubMenu("插入内容", BuildInsertContentMenu(*unit)));
    return 1;
}

// The unit

CQXSplitViewBase::CQXSplitViewBase(QWidget* parent) : CQXTabManagerView(parent)
{
    // A provisional number, 1 for the first unit. OnInitialUpdate, InsertUnit or a page file puts
    // the final one in its place.
    SetUnitNumber(++g_unitCounter);
    AddViewStyle(ViewStyle::SplitUnit);
}

CQXSplitViewBase::~CQXSplitViewBase() = default;

// Gives the unit a number above its own provisional one and above those of the other units in the
// frame: with 5 here and 2 and 3 elsewhere it becomes 6. The base call comes first because
// FrameUnits looks for the frame.
void CQXSplitViewBase::OnInitialUpdate(PageFrame& frame)
{
    CViewCutPage::OnInitialUpdate(frame);
    quint16 highest = GetUnitNumber();
    for (const CQXSplitViewBase* other : FrameUnits()) {
        if (other != this)
            highest = std::max(highest, other->GetUnitNumber());
    }
    SetUnitNumber(quint16(highest + 1));
}

void CQXSplitViewBase::SetUnitStyle(std::uint32_t bits, bool on)
{
    m_unitStyle = on ? (m_unitStyle | bits) : (m_unitStyle & ~bits);
    update();
}

CViewCutPage* CQXSplitViewBase::GetInnerView() const
{
    return GetActiveView();
}

// 0 stands for an empty unit, and also for a view without the property, since an invalid QVariant
// converts to 0.
CommandId CQXSplitViewBase::GetContentId() const
{
    return GetActiveView() ? GetActiveView()->property(kContentIdProperty).toInt() : 0;
}

// An empty unit has no title. With the style that EditLinks sets for the time of its dialog, the
// title is the unit's number, so the strips on the page match the names in the dialog's list.
QString CQXSplitViewBase::GetUnitTitle() const
{
    CViewCutPage* content = GetInnerView();
    if (!content)
        return {};
    if (TestUnitStyle(UnitStyle::UnitTitle))
        return QString("分析单元：%1").arg(GetUnitNumber());
    return content->GetViewTitle();
}

QString CQXSplitViewBase::GetViewTitle() const
{
    if (IsCut())
        return GetCut()->ActivePane() ? GetCut()->ActivePane()->GetViewTitle() : QString();
    return GetUnitTitle();
}

// Creates the view as a new tab without showing it. The caller brings the tab to the front and
// gives it a page or a record to read.
CViewCutPage* CQXSplitViewBase::MakeContent(const SplitContentItem& item, const QString& className)
{
    CViewCutPage* content = AddTabView(className);
    if (!content)
        return nullptr;
    content->AddViewStyle(ViewStyle::Unit);
    content->setProperty(kContentIdProperty, item.id);
    // Looked up again by id because Deserialize passes an item that holds nothing but an id. The
    // view's own title serves when the table does not know the id.
    const SplitContentItem* named = GetSplitContentItem(item.id);
    QString title = named ? named->title : content->GetViewTitle();
    if (const QString panel = CTabRight::GetTabTitle(RightTab(item.page.flags), true);
        item.viewClass == "CViewRight" && !panel.isEmpty())
        title = panel;
    AddPageTab(title, content, -1, false);
    return content;
}

// Puts a content of the table into the unit, in place of the one in front or, with addTab, beside
// it. The checks come before the old content is closed, so an unknown id or an unregistered class
// leaves the unit as it was.
bool CQXSplitViewBase::InsertContent(CommandId id, bool addTab)
{
    const SplitContentItem* item = GetSplitContentItem(id);
    if (!item || item->viewClass.isEmpty() || !GetViewClasses().Contains(item->viewClass))
        return false;
    if (GetInnerView() && !addTab)
        CloseContent();
    CViewCutPage* content = MakeContent(*item, item->viewClass);
    if (!content)
        return false;
    PageParam page = item->page;
    // The stock in the table is a placeholder for most pages and gives way to the default stock,
    // if there is one. The kinds named here keep the stock or market of their item.
    if (page.kind != kOwnStockKind && page.kind != kMarketKind && page.kind != PageKind::QuoteReport &&
        page.kind != PageKind::Ranking) {
        if (const StockRecord* current = GetDefaultStockRecord())
            page.stock = current->stockCode;
    }
    // Else the page would be no detail table, and the frame would open it on a chart page of its own.
    if (page.kind == kDetailKind || page.kind == kPriceTableKind) {
        const Qt::Key key = page.kind == kDetailKind ? Qt::Key_F1 : Qt::Key_F2;
        // Called after the stock has been replaced, because the kind of table depends on it.
        CTableBaseWndDetail::ResolveDetailKind(page, key);
    }
    // The new view is expected as the last tab, hence the count less one.
    ShowContent(GetContentCount() - 1);
    // The first page of a new content must not change the stock of the linked units.
    ++g_quietStock;
    content->ShowPage(page);
    --g_quietStock;
    RelayoutAll();
    RefreshFrame();
    return true;
}

void CQXSplitViewBase::ShowContent(int index)
{
    SetActiveTab(index);
    RelayoutAll();
    update();
}

void CQXSplitViewBase::CloseContent()
{
    if (GetInnerView())
        CloseActiveTab();
    RelayoutAll();
    update();
}

void CQXSplitViewBase::ClearContents()
{
    // Stops as soon as a tab cannot be removed, so a refusal does not turn into an endless loop.
    while (GetTabCount() > 0 && RemoveTab(0)) {
    }
    UpdateTabStrip(ShowOrHide);
}

void CQXSplitViewBase::RefreshFrame()
{
    // A unit that is still being built, or a time when sending is switched off, causes no
    // requests.
    if (GetChildFrame() && IsRequestSendEnabled())
        RequestData();
}

// Cuts this unit in two. It becomes the holder of both halves: the old contents move into one, and
// the other starts empty and active.
bool CQXSplitViewBase::InsertUnit(CommandId side)
{
    const bool rows = side == Command::InsertAbove || side == Command::InsertBelow;
    const bool newFirst = side == Command::InsertLeft || side == Command::InsertAbove;
    // Read before the cut, as the half that keeps the contents takes the style over below.
    const std::uint32_t style = m_unitStyle;
    // A page file keeps only so many cuts within cuts; a deeper one could be saved but never opened again.
    if (CutDepth() >= PageCut::kMaxDepth || !CutPage(rows ? CutMode::Rows : CutMode::Columns))
        return false;
    // Both halves share the place equally; the old content moves to the half that is not new.
    if (QSplitter* splitter = GetCut()->Splitter()) {
        const int total = rows ? splitter->height() : splitter->width();
        // The second half takes the odd pixel, so 401 gives 200 and 201 and nothing is lost.
        splitter->setSizes({total / 2, total - total / 2});
    }
    // Pane 0 is the left or upper half. For an insertion to the left or above, the new unit goes
    // there and the old contents to pane 1.
    auto* kept = qobject_cast<CQXSplitViewBase*>(GetCut()->Pane(newFirst ? 1 : 0));
    auto* added = qobject_cast<CQXSplitViewBase*>(GetCut()->Pane(newFirst ? 0 : 1));
    if (!kept || !added)
        return false;
    kept->m_unitStyle = style;
    // Link lists name units by number, so the number has to go with the contents for stored links
    // to reach them still.
    kept->SetUnitNumber(GetUnitNumber());
    MoveTabsTo(*kept);
    kept->RelayoutAll();
    quint16 highest = 0;
    // The new half is left out because its own number is still the provisional one. It gets the
    // highest of the others plus one.
    for (const CQXSplitViewBase* unit : FrameUnits())
        highest = unit == added ? highest : std::max(highest, unit->GetUnitNumber());
    added->SetUnitNumber(quint16(highest + 1));
    // The holder shows no content any more; locks or title style left on it would now apply to
    // both halves together.
    m_unitStyle = UnitStyle::Default;
    // The locks taken over now lie below one more splitter, which needs a keeper as well.
    kept->ApplySplitterLocks();
    RelayoutAll();
    added->ActivatePane();
    return true;
}

// Counts the cut units around this one: 0 for an uncut page, 2 for a half within a half.
// InsertUnit and UpdateCommand compare it with the same limit.
int CQXSplitViewBase::CutDepth() const
{
    int depth = 0;
    for (const CQXSplitViewBase* outer = FindUnitOf(this); outer; outer = FindUnitOf(outer))
        depth += outer->IsCut() ? 1 : 0;
    return depth;
}

// Removes this unit by letting its holder take over the other half. False when the unit is not
// half of a cut held by another unit.
bool CQXSplitViewBase::DeleteUnit()
{
    auto* holder = qobject_cast<CQXSplitViewBase*>(PageCut::FindHolder(*this));
    if (!holder || !holder->GetCut())
        return false;
    CViewCutPage* other = holder->GetCut()->Pane(holder->GetCut()->Pane(0) == this ? 1 : 0);
    if (!other)
        return false;
    // The holder becomes what the other half was; the halves go with the cut once this call has returned.
    ArchiveWriter record;
    // The other half is written in the form of a page file, so its contents, or a cut within it,
    // pass to the holder the way a load would bring them.
    other->Serialize(record);
    QPointer<CQXSplitViewBase> target = holder;
    // Queued because reading the record clears the cut, and with it this unit, whose method is
    // still running. The lambda owns a copy of the data and checks that the holder still exists.
    QMetaObject::invokeMethod(
        holder,
        [target, data = record.Data()] {
            if (!target)
                return;
            ArchiveReader in(data);
            // Set before Deserialize, which reads the holder's file format to interpret the
            // record.
            target->SetFileFormat(2);
            target->Deserialize(in);
            target->RelayoutAll();
            target->RecalcFrameLayout();
            // The frame's current view may have been in one of the halves that are gone, so it is
            // set to a view that exists now.
            if (PageFrame* frame = target->GetChildFrame())
                frame->SetCurrentView(target->IsCut() ? target->GetCut()->ActivePane() : target.data());
        },
        Qt::QueuedConnection);
    return true;
}

// Lets the user choose which units follow this one. All units show their number during the dialog
// and go back to normal afterwards, whether it was confirmed or not.
bool CQXSplitViewBase::EditLinks()
{
    PageFrame* frame = GetChildFrame();
    if (!frame)
        return false;
    const std::vector<CQXSplitViewBase*> units = FrameUnits();
    // Must come before the list for the dialog is collected, since GetUnitTitle gives the numbered
    // title only with this style.
    for (CQXSplitViewBase* unit : units)
        unit->SetUnitStyle(UnitStyle::Marked | UnitStyle::UnitTitle, true);
    SetUnitStyle(UnitStyle::Highlighted, true);
    for (CQXSplitViewBase* unit : units)
        unit->RelayoutAll();

    std::vector<LinkablePage> pages;
    for (const CQXSplitViewBase* unit : units) {
        if (unit != this)
            pages.push_back({unit->GetUnitNumber(), unit->GetUnitTitle()});
    }
    // The unit's own number leads the stored list, so that a unit that none follow is told from one that never
    // chose: with nothing stored, every unit that is not locked follows.
    std::vector<int> linked;
    for (const quint16 number : GetLinkedUnits()) {
        if (number != GetUnitNumber())
            linked.push_back(number);
    }
    CFieldGroupDlg dialog(GetUnitTitle(), std::move(pages), std::move(linked), this);
    if (dialog.DoModal() == DialogResult::Ok) {
        // Unit 3 linked with 1 and 5 is stored as "3,1,5,". With none chosen it is "3,", which is
        // not empty and so is not taken for a missing choice.
        QString numbers = QString::number(GetUnitNumber()) + ',';
        for (const int number : dialog.GetLinkedPages())
            numbers += QString::number(number) + ',';
        GetPageConfig().WriteFrameKey(frame->GetPageEntry(), QString::number(GetUnitNumber()), numbers);
    }

    SetUnitStyle(UnitStyle::Highlighted, false);
    for (CQXSplitViewBase* unit : units) {
        unit->SetUnitStyle(UnitStyle::UnitTitle, false);
        // Turning off the title style changes the room left for the content, so each unit is laid
        // out again after it.
        unit->RelayoutAll();
        unit->SetUnitStyle(UnitStyle::Marked, false);
    }
    return true;
}

void CQXSplitViewBase::ApplySplitterLocks()
{
    // Every cut above the unit: a half that holds a locked unit takes no share of a change of size; across a cut of
    // the other direction the lock means nothing. The keeper asks the units at each change, so unlocking needs no
    // notice of its own.
    for (const QWidget* inner = this; CViewCutPage* holder = PageCut::FindHolder(*inner); inner = holder) {
        QSplitter* splitter = holder->GetCut()->Splitter();
        if (splitter && !splitter->findChild<QObject*>(SplitterLockKeeper::kName, Qt::FindDirectChildrenOnly))
            new SplitterLockKeeper(splitter);
        // A holder that is not a unit ends the climb, after its own splitter has received a
        // keeper.
        if (!qobject_cast<CQXSplitViewBase*>(holder))
            break;
    }
}

CNestedSplitterWnd* CQXSplitViewBase::GetParentSplitter() const
{
    const CViewCutPage* holder = PageCut::FindHolder(*this);
    return holder ? holder->GetCut()->Nested() : nullptr;
}

void CQXSplitViewBase::NotifyLock(bool locked, bool width)
{
    // A unit that is not half of a cut has no splitter to tell, and its lock stays a style bit.
    if (CNestedSplitterWnd* splitter = GetParentSplitter())
        splitter->LockPane(this, locked, width);
}

bool CQXSplitViewBase::ActivatePane()
{
    CNestedSplitterWnd* splitter = GetParentSplitter();
    // False when the pane is current already, which makes repeated calls cheap, or when there is
    // no cut around the unit.
    if (!splitter || splitter->IsCurrentPane(this))
        return false;
    // No requests go out while the panes change hands; the unit asks for its data as the frame's current view.
    const bool sending = IsRequestSendEnabled();
    SetRequestSendEnabled(false);
    splitter->SetCurrentPane(this);
    setFocus();
    if (PageFrame* frame = GetChildFrame())
        frame->SetCurrentView(this);
    // Puts back the former state instead of switching sending on, so that a caller that had turned
    // it off finds it still off.
    SetRequestSendEnabled(sending);
    return true;
}

bool CQXSplitViewBase::ToggleZoom()
{
    // Every level of nested splitters above the unit shows only the pane that holds it, or all panes again.
    bool changed = false;
    // The wanted state is fixed once for all levels, so that splitters which differ are brought
    // into line instead of each being flipped.
    const bool zoom = !m_zoomed;
    for (QWidget* inner = this; CViewCutPage* holder = PageCut::FindHolder(*inner); inner = holder) {
        CNestedSplitterWnd* splitter = holder->GetCut()->Nested();
        // The pane has to be current first, because the toggle below acts on the current pane.
        splitter->SetCurrentPane(inner);
        if (splitter->IsZoomed() != zoom)
            splitter->ToggleCurrentPane();
        changed = true;
        if (!qobject_cast<CQXSplitViewBase*>(holder))
            break;
    }
    // Without a splitter above there is nothing to zoom; the flag stays and the command reports
    // failure.
    if (changed)
        m_zoomed = zoom;
    return changed;
}

// Collects the units that hold contents, from the whole frame or, without a frame, from the
// topmost ancestor of this unit.
std::vector<CQXSplitViewBase*> CQXSplitViewBase::FrameUnits() const
{
    std::vector<CQXSplitViewBase*> units;
    PageFrame* frame = GetChildFrame();
    QWidget* root = frame ? frame->GetFrameWindow() : nullptr;
    if (!root) {
        // Leaves root at the last ancestor that is not null, which is this unit itself when it has
        // no parent.
        for (QWidget* top = const_cast<CQXSplitViewBase*>(this); top; top = top->parentWidget())
            root = top;
    }
    // findChildren does not return the widget it starts from, so the root is tested separately.
    if (auto* self = qobject_cast<CQXSplitViewBase*>(root))
        units.push_back(self);
    for (CQXSplitViewBase* unit : root->findChildren<CQXSplitViewBase*>()) {
        if (!unit->IsCut())
            units.push_back(unit);
    }
    // The loop has already passed over cut units, so the root is the one that can still be removed
    // here.
    std::erase_if(units, [](const CQXSplitViewBase* unit) { return unit->IsCut(); });
    return units;
}

// Begins with the parent, so for a unit the result is the unit around it. CutDepth and RequestData
// climb the page this way.
CQXSplitViewBase* CQXSplitViewBase::FindUnitOf(const QWidget* view)
{
    for (QWidget* parent = view ? view->parentWidget() : nullptr; parent; parent = parent->parentWidget()) {
        if (auto* unit = qobject_cast<CQXSplitViewBase*>(parent))
            return unit;
    }
    return nullptr;
}

// Reads the numbers stored for this unit and falls back to all unlocked units of the frame. Both
// lists can contain the unit's own number, which callers have to leave out.
std::vector<quint16> CQXSplitViewBase::GetLinkedUnits() const
{
    std::vector<quint16> numbers;
    if (PageFrame* frame = GetChildFrame()) {
        for (const QString& text :
             GetPageConfig().ReadFrameKeyList(frame->GetPageEntry(), QString::number(GetUnitNumber()))) {
            bool ok = false;
            const int number = text.trimmed().toInt(&ok);
            // Drops what is no number or does not fit into 16 bits, including an empty piece after
            // a trailing comma.
            if (ok && number >= 0 && number <= 0xFFFF)
                numbers.push_back(quint16(number));
        }
    }
    // A list with nothing but the unit's own number counts as a choice too and means that no other
    // unit follows.
    if (!numbers.empty())
        return numbers;
    for (const CQXSplitViewBase* unit : FrameUnits()) {
        if (!unit->TestUnitStyle(UnitStyle::Locked))
            numbers.push_back(unit->GetUnitNumber());
    }
    return numbers;
}

// Hands the stock to the linked units or, for Refresh, makes them ask again for what they show.
// Returns the number of linked units, counting those that were empty or already had the stock.
int CQXSplitViewBase::ChangeLinkedStock(const StockRecord& stock, int change)
{
    const std::vector<quint16> linked = GetLinkedUnits();
    int count = 0;
    // Each unit that takes the stock can report it in turn; without the counter two linked units
    // would keep handing it to each other.
    ++g_quietStock;
    for (CQXSplitViewBase* unit : FrameUnits()) {
        if (unit == this || std::ranges::none_of(linked, [&](quint16 number) { return unit->IsUnitNumber(number); }))
            continue;
        CViewCutPage* content = unit->GetInnerView();
        if (change == CViewCutPage::LinkChange::Refresh) {
            if (content)
                content->RequestData();
        } else if (content && content->GetCurrentStock() && content->GetCurrentStock()->stockCode != stock.stockCode) {
            content->SetLinkedStock(stock);
        }
        ++count;
    }
    --g_quietStock;
    return count;
}

// The common entry for a view whose stock has changed. It finds out whether the view sits in a
// window of the template page or in a unit, and passes the stock on there.
void NotifySplitUnitStock(CViewCutPage& content)
{
    if (g_quietStock > 0)
        return;
    const StockRecord* stock = content.GetCurrentStock();
    if (CSplitPageWindow* window = CChildFrameSplit::FindWindowOf(&content); window && stock) {
        // '\r' makes the other windows take the stock and ask for data, while the view itself is
        // not asked again.
        if (auto* frame = qobject_cast<CChildFrameSplit*>(window->parentWidget()))
            frame->LinkStockChange(content, '\r', *stock, true);
        return;
    }
    CQXSplitViewBase* unit = CQXSplitViewBase::FindUnitOf(&content);
    // A view that is not in front of its unit does not change the stocks of other units.
    if (unit && stock && unit->GetInnerView() == &content)
        content.ChangeLinkedStock(*stock);
}

// Commands

bool CQXSplitViewBase::OnUnitCommand(CommandId id)
{
    // A cut unit has no content to act on; the commands belong to the units inside it.
    if (IsCut() || !IsFreePage())
        return false;
    switch (id) {
    case Command::InsertLeft:
    case Command::InsertRight:
    case Command::InsertAbove:
    case Command::InsertBelow:
        // Above and below cut into rows, left and right into columns; the last argument is true
        // for right and below.
        return CutUnit(id == Command::InsertAbove || id == Command::InsertBelow ? CutMode::Rows : CutMode::Columns,
                       id == Command::InsertRight || id == Command::InsertBelow) != nullptr;
    case Command::DeleteUnit: return CloseUnit() != nullptr;
    case Command::ZoomUnit: return ToggleZoom();
    case Command::LinkSettings: return EditLinks();
    case Command::CloseTab:
        // The locks are given up before the content closes. Each direction is reported to the
        // splitter on its own, first the width and then the height.
        SetUnitStyle(UnitStyle::WidthLocked | UnitStyle::HeightLocked, false);
        NotifyLock(false, true);
        NotifyLock(false, false);
        ApplySplitterLocks();
        CloseContent();
        return true;
    case Command::LockUnit: SetUnitStyle(UnitStyle::Locked, !TestUnitStyle(UnitStyle::Locked)); return true;
    case Command::LockWidth:
        SetUnitStyle(UnitStyle::WidthLocked, !TestUnitStyle(UnitStyle::WidthLocked));
        // Reports the state after the toggle above, so the two lines must keep their order.
        NotifyLock(TestUnitStyle(UnitStyle::WidthLocked), true);
        ApplySplitterLocks();
        return true;
    case Command::LockHeight:
        SetUnitStyle(UnitStyle::HeightLocked, !TestUnitStyle(UnitStyle::HeightLocked));
        NotifyLock(TestUnitStyle(UnitStyle::HeightLocked), false);
        ApplySplitterLocks();
        return true;
    default: break;
    }
    // Any other id is tried as a content of the table. With Ctrl held it opens as another tab
    // instead of replacing the one in front, and an unknown id gives false.
    const bool ctrl = QApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
    return InsertContent(id, ctrl);
}

// The unit comes first, then the content in front, then the base class. A command that the unit
// answers with false, such as a zoom outside a cut, still goes on to the other two.
bool CQXSplitViewBase::ExecuteCommand(CommandId id)
{
    if (IsCut())
        return CViewCutPage::ExecuteCommand(id);
    if (OnUnitCommand(id))
        return true;
    if (CViewCutPage* content = GetInnerView(); content && content->ExecuteCommand(id))
        return true;
    return CViewCutPage::ExecuteCommand(id);
}

bool CQXSplitViewBase::UpdateCommand(CommandState& state)
{
    if (IsCut())
        return CViewCutPage::UpdateCommand(state);
    switch (state.id) {
    case Command::LockUnit: state.checked = TestUnitStyle(UnitStyle::Locked); return true;
    case Command::LockWidth: state.checked = IsWidthLocked(); return true;
    case Command::LockHeight: state.checked = IsHeightLocked(); return true;
    case Command::CloseTab: state.enabled = GetInnerView() != nullptr; return true;
    case Command::DeleteUnit:
    // Deleting and zooming need a splitter around the unit.
    case Command::ZoomUnit: state.enabled = GetParentSplitter() != nullptr; return true;
    case Command::InsertLeft:
    case Command::InsertRight:
    case Command::InsertAbove:
    // The same limit as in InsertUnit, so the menu does not offer a cut that would be refused.
    case Command::InsertBelow: state.enabled = CutDepth() < PageCut::kMaxDepth; return true;
    default: break;
    }
    // An id from the content table is reported as known without a look at the view in front.
    if (GetSplitContentItem(state.id))
        return true;
    if (CViewCutPage* content = GetInnerView(); content && content->UpdateCommand(state))
        return true;
    return CViewCutPage::UpdateCommand(state);
}

// Stocks and data

bool CQXSplitViewBase::OpenStock(PageParam page, const OpenOptions& options)
{
    if (IsCut())
        return false;
    CViewCutPage* content = GetInnerView();
    return content && content->OpenStock(page, options);
}

// In a cut, only the active half takes the stock.
bool CQXSplitViewBase::SetPageStock(const StockRecord& stock, quint32 flags)
{
    if (IsCut()) {
        CViewCutPage* pane = GetCut()->ActivePane();
        return pane && pane->SetPageStock(stock, flags);
    }
    // Every tab of the unit takes the stock, the one in front last.
    return CQXTabManagerView::SetPageStock(stock, flags);
}

const StockRecord* CQXSplitViewBase::GetCurrentStock() const
{
    if (IsCut())
        return CViewCutPage::GetCurrentStock();
    CViewCutPage* content = GetInnerView();
    return content ? content->GetCurrentStock() : nullptr;
}

void CQXSplitViewBase::RequestData()
{
    // All units of the page ask in one batch, from the outermost unit.
    CQXSplitViewBase* root = this;
    while (CQXSplitViewBase* outer = FindUnitOf(root)) {
        // Stops below a unit that is not cut, since that one merely has this unit inside one of
        // its contents.
        if (!outer->IsCut())
            break;
        root = outer;
    }
    RequestCycle cycle = RequestCycle::Next();
    root->MakeDataRequest(cycle);
    if (CWekMainHost* host = root->GetMainHost())
        host->AddHostRequests(cycle);
    cycle.Send();
}

void CQXSplitViewBase::MakeDataRequest(RequestCycle& cycle)
{
    if (IsCut()) {
        CViewCutPage::MakeDataRequest(cycle);
        return;
    }
    // Only the tab in front asks for data; the tabs behind it add nothing to the batch.
    if (CViewCutPage* content = GetInnerView()) {
        // A report of its own batch would end the subscriptions of the other units, and the batch of the page
        // would take the place of its own: it asks with them where it can.
        const CTableBaseWnd* table = content->GetTableBaseWnd();
        if (table && table->JoinsPageRequests())
            content->AddReportRequests(cycle);
        else if (table)
            content->RequestData();
        else
            content->MakeDataRequest(cycle);
    }
}

void CQXSplitViewBase::OnCommData(const CommEvent& event)
{
    if (IsCut()) {
        CViewCutPage::OnCommData(event);
        return;
    }
    // Unlike the requests, the data goes to every tab, also to those behind.
    for (int index = 0; index < GetTabCount(); ++index) {
        if (CViewCutPage* content = GetTabView(index))
            content->OnCommData(event);
    }
}

bool CQXSplitViewBase::RouteKeyToFocusPage(const KeyEvent& key)
{
    if (IsCut())
        return CViewCutPage::RouteKeyToFocusPage(key);
    return CQXTabManagerView::RouteKeyToFocusPage(key);
}

// Passes the drop on to the active half or the content in front; 0 when there is neither.
int CQXSplitViewBase::OnCompileDragData(DragKind kind, const DragDataInfo& data)
{
    if (IsCut()) {
        CViewCutPage* pane = GetCut()->ActivePane();
        return pane ? pane->OnCompileDragData(kind, data) : 0;
    }
    CViewCutPage* content = GetInnerView();
    return content ? content->OnCompileDragData(kind, data) : 0;
}

// Drawing and layout

void CQXSplitViewBase::RelayoutAll()
{
    CQXTabManagerView::RelayoutAll();
}

Rect CQXSplitViewBase::CalcPageRect() const
{
    Rect place = GetPageRect();
    // Keeps room for the strip that DrawBackground paints. Both use the same condition and height,
    // so they must change together.
    if (TestUnitStyle(UnitStyle::UnitTitle) && GetInnerView())
        place.top += kUnitTitleHeight;
    return place;
}

MenuItems CQXSplitViewBase::InsertContentMenu()
{
    return BuildInsertContentMenu(*this);
}

void CQXSplitViewBase::DrawBackground(CQXDC& dc)
{
    QPainter& painter = dc.Painter();
    const QRect area = rect();
    painter.fillRect(area, SchemeColor(ColorId::Background).ToQColor());
    if (IsCut())
        return;
    // An empty unit shows the hint in its middle in place of a content.
    if (!GetInnerView()) {
        painter.setPen(SchemeColor(ColorId::FixedText).ToQColor());
        painter.setFont(SchemeFont(FontId::FixedText).ToQFont());
        painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, kHint);
        return;
    }
    if (TestUnitStyle(UnitStyle::UnitTitle)) {
        const QRect strip(area.left(), area.top(), area.width(), kUnitTitleHeight);
        // The unit whose links are being edited stands out in the tooltip colours of the palette.
        const bool highlighted = TestUnitStyle(UnitStyle::Highlighted);
        painter.fillRect(strip, highlighted ? QApplication::palette().toolTipBase().color()
                                            : SchemeColor(ColorId::Background).ToQColor());
        painter.setPen(highlighted ? QApplication::palette().toolTipText().color()
                                   : SchemeColor(ColorId::FigureTopTitle).ToQColor());
        painter.setFont(SchemeFont(FontId::NameTitle).ToQFont());
        painter.drawText(strip, Qt::AlignCenter | Qt::TextSingleLine, GetUnitTitle());
    }
}

void CQXSplitViewBase::OnContextMenu(QPoint pos)
{
    if (!IsCut())
        TrackPopupMenu(BuildSplitPageMenu(*this), pos);
}

// Page files

void CQXSplitViewBase::Serialize(ArchiveWriter& out)
{
    // The base class writes a cut with its halves; what follows is the record of a unit with tabs.
    if (IsCut()) {
        CViewCutPage::Serialize(out);
        return;
    }
    // The order is view state, class name, unit marker and style, count and front tab, the
    // contents, then content id and unit number. Deserialize depends on it.
    SerializeViewState(out);
    out.String(GetClassName());
    out.U8(kUnitRecordFollows).U32(m_unitStyle);
    std::vector<CViewCutPage*> kept;
    // The tabs are gathered first because the count and the front index are written before them,
    // and the index has to refer to the tabs actually written.
    for (int index = 0; index < GetTabCount(); ++index) {
        if (CViewCutPage* content = GetTabView(index))
            kept.push_back(content);
    }
    const auto active = std::ranges::find(kept, GetInnerView());
    // 0 is written as the front index when the inner view is not among the tabs, for instance in
    // an empty unit.
    out.U16(quint16(kept.size())).U16(quint16(active == kept.end() ? 0 : active - kept.begin()));
    for (CViewCutPage* content : kept) {
        out.I32(qint32(content->property(kContentIdProperty).toInt()));
        content->Serialize(out);
    }
    out.I32(qint32(GetContentId())).U16(GetUnitNumber());
}

bool CQXSplitViewBase::Deserialize(ArchiveReader& in)
{
    // A copy of the reader looks ahead at the view state to see whether a cut follows; the
    // original stays at the start of the record, where both branches begin to read.
    ArchiveReader ahead = in;
    CQXView state;
    state.DeserializeViewState(ahead, GetFileFormat());
    // The old contents go before the record has been checked, so a file that fails leaves the unit
    // without them.
    ClearContents();
    if (!ahead.Ok())
        return false;
    if (state.GetModeValue() != CutMode::None)
        return CViewCutPage::Deserialize(in);
    // The unit may be a holder up to now, as when DeleteUnit loads one half into it, and must lose
    // its cut before it takes tabs.
    ResetCut();
    DeserializeViewState(in, GetFileFormat());
    // Skips the unit's own class name, which is not needed here but has to be read to move on.
    in.String();
    if (in.U8() != kUnitRecordFollows || !in.Ok())
        return false;
    m_unitStyle = in.U32();
    const int count = in.U16();
    const int active = in.U16();
    if (!in.Ok() || count > kMaxContents)
        return false;
    for (int index = 0; index < count; ++index) {
        const CommandId id = CommandId(in.I32());
        // The class comes from the record, not from the table, so a content whose id is unknown by
        // now can still be loaded.
        const QString className = PageCut::PeekClassName(in, GetFileFormat());
        if (!in.Ok() || className.isEmpty() || !GetViewClasses().Contains(className))
            return false;
        CViewCutPage* content = MakeContent({.id = id}, className);
        if (!content)
            return false;
        content->SetFileFormat(GetFileFormat());
        // A content that takes its stock from the file must not push it to units that are still
        // loading.
        ++g_quietStock;
        const bool read = content->Deserialize(in);
        --g_quietStock;
        if (!read)
            return false;
    }
    // The content id is read to get past it; the front tab is chosen by its index.
    in.I32();
    const quint16 number = in.U16();
    if (!in.Ok())
        return false;
    SetUnitNumber(number);
    // Clamps an index outside the tabs, so 5 with two tabs brings the second to the front, and
    // passes -1 when there are none.
    ShowContent(count > 0 ? std::clamp(active, 0, count - 1) : -1);
    // The locks came in with the style, so the splitters above need their keepers from now on.
    ApplySplitterLocks();
    return true;
}

} // namespace kav
