/*
 * Runs the column beside a chart and keeps its stock, its tab strip and its bottom panel in step.
 * A stock arrives through FollowChart, which OpenStock, SetPageStock and OpenStoredPage share; a
 * tab arrives through ShowPanelType, from the strip, a command, a step key or a stored page. Once
 * m_singleTab is set it stays set: FollowChart then keeps the strip hidden, returns to that panel
 * after each stock and writes the panel into the page parameters. Column() can be null, so the
 * methods test it before they use it.
 */
#include "views/pages/right_view.h"

#include "column/info/page_tabs.h"

#include "column/manager/right_bottom.h"
#include "column/manager/right_manager.h"
#include "column/manager/window_panel.h"
#include "drawbase/view/main_host.h"
#include "foundation/codes/code_table.h"
#include "foundation/commands/command_id.h"
#include "platform/archive.h"
#include "views/page/page_keys.h"
#include "views/page/page_menus.h"
#include "views/page/page_params.h"
#include "views/page_frame.h"

#include <QAction>
#include <QMenu>

namespace kav {
namespace {

/// What a view that shows one panel alone keeps as its page, so that its page file shows that panel again.
PageParam SinglePanelPage(RightTab tab, const StockRecord& stock)
{
    // The panel id travels in the flags, where IsSinglePanelPage and OpenStock read it back.
    return {.kind = PageKind::None, .flags = quint32(tab), .stock = stock.stockCode};
}

} // namespace

CViewRight::CViewRight(QWidget* parent) : CViewCutPage(parent), m_tabs(new CTabRight(this))
{
    // The keys stay with the chart, which offers the column those that are its own.
    setFocusPolicy(Qt::NoFocus);
    // The strip asks its host for panel windows, so the host is set before any tab is made.
    m_tabs->SetHost(this);
    SetTabStrip(m_tabs);
    ShowTabStrip(false);
    connect(m_tabs, &CWekCoolTab::TabChanged, this, [this](int index) {
        if (const std::optional<RightTab> tab = m_tabs->GetTabId(index))
            ShowPanelType(*tab);
    });
    // The command ids in this range are the tab ids themselves, hence the plain casts. A command
    // is enabled only while the strip is visible and holds its tab.
    m_tabCommands.AddRange(
        Command::FirstRightTab, Command::LastRightTab,
        {.run = [this](CommandId id) { ShowPanelType(RightTab(id)); },
         .enabled = [this](CommandId id) { return !m_tabs->isHidden() && m_tabs->FindTabById(RightTab(id)) >= 0; },
         .checked = [this](CommandId id) { return GetPanelType() == RightTab(id); }});
    m_tabCommands.AddRange(Command::ChineseNames, Command::SeatNumbers, {.run = [this](CommandId id) {
                               if (Column())
                                   Column()->OnCommand(id);
                           }});
}

CViewRight::~CViewRight()
{
    ReleasePanels();
}

// Takes over the window in either case: a refused one is deleted at once, so the caller must not
// touch it after 0, and a kept one lives until ReleasePanels at the latest.
int CViewRight::RegisterPanel(int id, QWidget* window)
{
    const QString key = QString::number(id);
    // The key counts even when its window has been destroyed elsewhere and the pointer is null:
    // the id stays taken until ReleasePanels empties the map.
    if (m_panels.contains(key) || (Column() && FindPanelWindow(id))) {
        delete window;
        return 0;
    }
    m_panels[key] = window;
    return 1;
}

QWidget* CViewRight::FindPanelWindow(int id) const
{
    // A registered id ends the search even if its window is null; the column's own panel is
    // consulted only for ids missing from the map.
    if (const auto found = m_panels.find(QString::number(id)); found != m_panels.end())
        return found->second;
    const CCutRBottom* bottom = Column() ? Column()->GetBottomPanel() : nullptr;
    const auto* panel = bottom ? dynamic_cast<const CDrawRWindowPanel*>(bottom->FindTabPanel(RightTab(id))) : nullptr;
    return panel ? panel->Window() : nullptr;
}

void CViewRight::ReleasePanels()
{
    // The map is emptied before the first window is deleted, so a lookup made during the deletion
    // finds no half-destroyed window. A window that is gone already reads as null, and deleting
    // null does nothing.
    for (auto& [key, window] : std::exchange(m_panels, {}))
        delete window.data();
}

QWidget* CViewRight::CreatePanelWindow(RightTab tab)
{
    // Ids outside this range have no window of their own, and the factory table is not asked about
    // them.
    const TabWindowFactory* factory =
        tab >= RightTab::Finance && tab <= RightTab::ChartValues ? FindTabWindowFactory(tab) : nullptr;
    QWidget* window = factory ? factory->create(this) : nullptr;
    if (!window)
        return nullptr;
    // When registration is refused, RegisterPanel has already deleted the window, which is why
    // null is returned and not the pointer.
    window->hide();
    // The column shows the window when its tab comes up, and tells it the stock.
    return RegisterPanel(int(tab), window) ? window : nullptr;
}

CCutRMainManager* CViewRight::Column() const
{
    return dynamic_cast<CCutRMainManager*>(GetRightMainManager());
}

CViewCutPage* CViewRight::ChartPage() const
{
    // Null without a frame, and also when this view is itself the page in front, which keeps calls
    // handed on to the chart page from coming back here.
    CViewCutPage* page = GetChildFrame() ? GetChildFrame()->GetCurrentCutPage() : nullptr;
    return page == this ? nullptr : page;
}

CQXView* CViewRight::GetMainChartView()
{
    return ChartPage() ? ChartPage() : this;
}

bool CViewRight::OffersPanel(RightTab tab) const
{
    return CCutRMainManager::OffersTab(tab);
}

// The order matters: the column is brought up first, then the page parameters and the tabs are set
// for the stock, then the column switches its panels, and last the strip is matched to the panel
// that came up. Without a column only the chart kind is kept.
void CViewRight::FollowChart(const StockRecord& stock, PanelKind chartKind)
{
    // Kept for OpenStock, SetPageStock and OpenStoredPage, which bring a stock but no chart kind.
    m_chartKind = chartKind;
    ShowRightMainManager(&stock);
    CCutRMainManager* column = Column();
    if (!column)
        return;
    // The stock, the set and the page's layout change together: the bottom of the column is laid out once, at the
    // end.
    const CCutRMainManager::LayoutHold hold(*column);
    SetPageParam(m_singleTab ? SinglePanelPage(*m_singleTab, stock) : PageParam{.stock = stock.stockCode});
    if (!m_singleTab)
        m_tabs->UpdateForStock(false, chartKind, stock.stockCode.marketType);
    column->OnStockChanged(stock);
    column->SwitchRightPanel(chartKind);
    // The switch for the chart kind may bring up another tab, so the single panel is put back
    // after it.
    if (m_singleTab && GetPanelType() != *m_singleTab)
        column->ShowBottomPanelType(*m_singleTab);
    const bool hasTabs = column->GetBottomPanel() && column->GetActivePanel() == column->GetBottomPanel();
    // The strip needs a choice to offer: with one tab, or while the column shows something other
    // than its bottom panel, it stays hidden.
    ShowTabStrip(!m_singleTab && hasTabs && m_tabs->GetItemCount() > 1);
    SelectTab(GetPanelType());
    RelayoutAll();
}

bool CViewRight::IsSinglePanelPage(const PageParam& page)
{
    // An id counts as a panel when the tab strip has a title for it.
    return page.kind == PageKind::None && !CTabRight::GetTabTitle(static_cast<RightTab>(page.flags), true).isEmpty();
}

bool CViewRight::ShowsInPlace(const PageParam& page) const
{
    return IsSinglePanelPage(page) || CViewCutPage::ShowsInPlace(page);
}

bool CViewRight::OpenStock(PageParam page, const OpenOptions& options)
{
    if (!IsSinglePanelPage(page))
        return CViewCutPage::OpenStock(page, options);
    const auto tab = static_cast<RightTab>(page.flags);
    // The panel's stock, or else the default one: a code that the market lacks leaves no empty column.
    const StockRecord* stock = GetStockRecord(page.stock);
    if (!stock)
        stock = GetStockRecord(GetDefaultStockRecord()->stockCode);
    if (!stock)
        return false;
    // Set before FollowChart, which then stores a single panel page and leaves the tabs alone. The
    // failed return above comes first, so an unknown stock does not change the mode.
    m_singleTab = tab;
    FollowChart(*stock, m_chartKind);
    KeepSingleTab(tab);
    return Column() != nullptr;
}

bool CViewRight::SetPageStock(const StockRecord& stock, quint32 flags)
{
    // A locked column keeps its stock, and an index is never taken over by this route.
    if (TestViewStyle(ViewStyle::Locked) || stock.stockCode.IsIndex())
        return false;
    FollowChart(stock, m_chartKind);
    // Comes after FollowChart, which sets the stock that the request is about.
    RequestData();
    return true;
}

RightTab CViewRight::GetPanelType() const
{
    const CCutRBottom* bottom = Column() ? Column()->GetBottomPanel() : nullptr;
    // Quote stands in when there is no column, no bottom panel or no current tab.
    return bottom ? bottom->GetCurrentTab().value_or(RightTab::Quote) : RightTab::Quote;
}

void CViewRight::SelectTab(RightTab tab)
{
    if (const int index = m_tabs->FindTabById(tab); index >= 0)
        m_tabs->SetCurSel(index);
}

void CViewRight::ShowPanelType(RightTab tab)
{
    // A window of its own that the stock's tabs lack, as a page file may name one, joins the strip at its end.
    if (tab >= RightTab::Finance && tab <= RightTab::ChartValues && !m_tabs->isHidden() && m_tabs->FindTabById(tab) < 0)
        m_tabs->CreatePanel(tab);
    SelectTab(tab);
    if (!Column())
        return;
    Column()->ShowBottomPanelType(tab);
    // The column may not have taken the tab, and then the layout has no reason to change.
    if (Column()->ShowsBottomTab(tab))
        RelayoutAll();
}

// The strip is rebuilt with the one tab and hidden before ShowPanelType runs. The page parameters
// change only if there is a column with a stock, so that the page file names the panel.
void CViewRight::KeepSingleTab(RightTab tab)
{
    m_singleTab = tab;
    if (const StockRecord* stock = Column() ? GetCurrentStock() : nullptr)
        SetPageParam(SinglePanelPage(tab, *stock));
    const RightTab tabs[] = {tab};
    m_tabs->HidePanels();
    m_tabs->InitTabs(tabs);
    ShowTabStrip(false);
    ShowPanelType(tab);
}

bool CViewRight::StepTab(int step)
{
    const int count = m_tabs->isHidden() ? 0 : m_tabs->GetItemCount();
    // With four tabs, a step of -1 from the first gives (0 - 1 + 4) % 4 = 3, the last; adding
    // count keeps the remainder from going negative. A selection of -1 counts as the first tab,
    // and a hidden strip has no tabs to step through.
    const std::optional<RightTab> next =
        count ? m_tabs->GetTabId((std::max(m_tabs->GetCurSel(), 0) + step + count) % count) : std::nullopt;
    if (next)
        ShowPanelType(*next);
    return next.has_value();
}

int CViewRight::OnCompileDragData(DragKind kind, const DragDataInfo& data)
{
    if (kind != DragKind::Stock)
        return CViewCutPage::OnCompileDragData(kind, data);
    const StockRecord* stock = FindTypedStock(data);
    // A stock of another market group answers 0, and so does one that SetPageStock refuses.
    return stock && IsCurrentMarketGroup(stock->stockCode.marketType) && SetPageStock(*stock);
}

bool CViewRight::RouteKeyToFocusPage(const KeyEvent& key)
{
    using enum VirtualKey;
    switch (key.key) {
    case NumpadAdd:
    case Equal: return StepTab(1);
    case NumpadSubtract:
    case Minus: return StepTab(-1);
    case Up:
    // Only the key code is passed on; the other fields of the event take their defaults.
    case Down: return HandleKey({key.key});
    default:
        // A column of a linked group keeps its keys; any other hands them to the page beside it.
        if (HasSpecialStyle())
            return CViewCutPage::RouteKeyToFocusPage(key);
        return ChartPage() && ChartPage()->RouteKeyToFocusPage(key);
    }
}

// All other commands are about the chart, to which the frame hands them.

bool CViewRight::ExecuteCommand(CommandId id)
{
    return m_tabCommands.ExecuteCommand(id);
}

bool CViewRight::UpdateCommand(CommandState& state)
{
    return m_tabCommands.UpdateCommand(state);
}

bool CViewRight::OnPanelCommand(CommandId command, const ReqParamBlock& data)
{
    if (command < Command::FirstRightTab || command > Command::LastRightTab)
        return CViewCutPage::OnPanelCommand(command, data);
    return OnPanelRequest(RightTab(command), data);
}

int CViewRight::OnSideWebPage(int page)
{
    constexpr int kHomePage = 0;
    constexpr int kRanking = 1;
    if (page != kHomePage && page != kRanking)
        return 1;
    // The cast gives null for a tab figure of another type, which is answered with 1 just like a
    // missing column.
    const auto* web =
        Column() ? dynamic_cast<const CDrawRPageTabs*>(Column()->GetTabFigure(RightTab::Interactive)) : nullptr;
    const TabWindowFactory* factory = FindTabWindowFactory(RightTab::Interactive);
    // The panel's window must be the web page that knows the service's pages.
    if (!web || !web->Window() || !factory || !factory->showPage)
        return 1;
    web->ShowWindowPage(page);
    return 0;
}

bool CViewRight::OnSideWebPage(int page, const CQXBase&)
{
    // Turns the number into a yes or no: 0 means that the page was shown.
    return OnSideWebPage(page) == 0;
}

bool CViewRight::OnPanelRequest(RightTab tab, const ReqParamBlock&)
{
    // Only the strip moves here; calling ShowPanelType would ask the column to show the panel once
    // more.
    SelectTab(tab);
    // The K-line chart draws the distribution of the tab beside its bars.
    if (tab == RightTab::CostDistribution)
        RefreshActiveTechAnalysis();
    return true;
}

void CViewRight::OnContextMenu(QPoint pos)
{
    const CCutRBottom* bottom = Column() ? Column()->GetBottomPanel() : nullptr;
    // The names menu opens only over the tab panel while it lists brokers; a click elsewhere gets
    // the chart's column menu, and nothing opens if there is no chart page.
    if (bottom && bottom->ShowsBrokers() && bottom->GetTabPanel()->GetRect().Contains(pos)) {
        QMenu* menu = ShowMenu(
            {{"中文", Command::ChineseNames}, {"English", Command::EnglishNames}, {"代码", Command::SeatNumbers}}, this,
            mapToGlobal(pos));
        // The status line names each way while it is highlighted.
        const std::pair<CommandId, const char*> tips[] = {
            {Command::ChineseNames, "名称"}, {Command::EnglishNames, "Name"}, {Command::SeatNumbers, "代码"}};
        // The entries are matched by the command id in their data, not by their text. No menu
        // means an empty list and no tips.
        for (QAction* action : menu ? menu->actions() : QList<QAction*>()) {
            for (const auto& [command, tip] : tips) {
                if (action->data().toInt() == int(command))
                    action->setStatusTip(tip);
            }
        }
    } else if (CViewCutPage* chart = ChartPage()) {
        ShowMenu(chart->Menus().BuildColumnMenu(), chart, mapToGlobal(pos));
    }
}

void CViewRight::Serialize(ArchiveWriter& out)
{
    CViewCutPage::Serialize(out);
    // Written after the base class's data; Deserialize reads in the same order, so both must
    // change together.
    out.I32(static_cast<qint32>(GetPanelType()));
}

bool CViewRight::OpenStoredPage(const PageParam& page)
{
    if (IsSinglePanelPage(page))
        return OpenStock(page);
    FollowChart(*GetStockRecordOrDefault(page.stock), m_chartKind);
    return Column() != nullptr;
}

bool CViewRight::Deserialize(ArchiveReader& in)
{
    if (!CViewCutPage::Deserialize(in))
        return false;
    const auto tab = static_cast<RightTab>(in.I32());
    // The tab is used only after a good read. A view held to one panel stays so with the stored
    // tab, provided that the id has a title; otherwise the tab is just brought up.
    if (in.Ok() && m_singleTab && !CTabRight::GetTabTitle(tab, true).isEmpty())
        KeepSingleTab(tab);
    else if (in.Ok())
        ShowPanelType(tab);
    return in.Ok();
}

} // namespace kav
