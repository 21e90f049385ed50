/*
 * Picks a set of panels by page kind and passes stocks, requests, answers and input on to it. Sets
 * are built on demand and kept in m_sets, while m_active points at the one shown, or is null for
 * an empty column. A change of set goes through Activate, which detaches the old set and brings
 * the new one up to the column's stock, style, view and rectangle. No set can be built without a
 * stock, so a column that has none stays empty until one arrives.
 */
#include "column/manager/right_manager.h"

#include "column/manager/index_units.h"
#include "column/manager/right_bottom.h"
#include "drawbase/view/qx_view.h"
#include "foundation/markets/index_market.h"
#include "platform/archive.h"

namespace kav {

CCutRMainManager::CCutRMainManager(PanelKind pageKind, const StockRecord& stock, CQXView* view)
    : CCutBase({}, view), m_pageKind(pageKind)
{
    // The base's setter is named outright because the class's own SetStockInfo leads to
    // OnStockChanged, which would run InitPanels as well.
    CCutBase::SetStockInfo(stock);
    InitPanels();
}

bool CCutRMainManager::OffersTab(RightTab tab)
{
    return CCutRBottom::OffersTab(tab);
}

// A kind without a set gives nullopt, which Activate turns into an empty column.
std::optional<CCutRMainManager::SetKind> CCutRMainManager::SetOfPage(PanelKind pageKind) const
{
    switch (pageKind) {
    case PanelKind::Trend:
    case PanelKind::KLine:
    case PanelKind::StarField:
    case PanelKind::Gann: return SetKind::Bottom;
    case PanelKind::IndexKLine:
        return View() && View()->TestOption(ViewStyle::Unit) ? SetKind::IndexDetail : SetKind::IndexTrend;
    case PanelKind::IndexTrend: return SetKind::IndexDetail;
    case PanelKind::IndexAdlBbi:
    case PanelKind::IndexLead: return SetKind::IndexDetailEx;
    default: return std::nullopt;
    }
}

// Dereferences the stock untested, so one must be set; InitPanels and Activate check for it before
// they come here through BuildSet.
std::unique_ptr<CRightPanelSet> CCutRMainManager::MakeSet(SetKind kind) const
{
    const StockRecord& stock = *GetStockInfo();
    switch (kind) {
    case SetKind::IndexTrend: return std::make_unique<CCutRIndexTrend>(stock, View());
    case SetKind::IndexDetail: return std::make_unique<CCutRIndexDetail>(stock, View());
    case SetKind::IndexDetailEx: return std::make_unique<CCutRIndexDetailEx>(stock, View());
    case SetKind::Bottom: break;
    }
    return std::make_unique<CCutRBottom>(stock, View());
}

// AddFigure takes the set over, and the map keeps a plain pointer for finding it again by kind.
CRightPanelSet* CCutRMainManager::BuildSet(SetKind kind)
{
    if (!m_sets.contains(kind))
        m_sets[kind] = AddFigure(MakeSet(kind));
    return m_sets[kind];
}

void CCutRMainManager::InitPanels()
{
    const StockRecord* stock = GetStockInfo();
    if (!stock)
        return;
    // The right-bottom set stands ready whatever the page, so that a tab picked on an index page finds it.
    BuildSet(SetKind::Bottom);
    using enum PanelKind;
    const bool stockPage = m_pageKind == Trend || m_pageKind == KLine || m_pageKind == StarField;
    // A stock outside the index markets cannot keep an index page kind: IndexLead, for example,
    // becomes Trend here, and the column opens with the right-bottom set.
    if (!IsIndexMarket(stock->stockCode.marketType) && !stockPage)
        m_pageKind = Trend;
    // Unlike a switch, a fresh column does not ask whether its view is a unit of a composite page.
    std::optional<SetKind> kind;
    switch (m_pageKind) {
    case Trend:
    case KLine:
    case StarField: kind = SetKind::Bottom; break;
    case IndexKLine: kind = SetKind::IndexTrend; break;
    case IndexTrend: kind = SetKind::IndexDetail; break;
    case IndexAdlBbi:
    case IndexLead: kind = SetKind::IndexDetailEx; break;
    default: break;
    }
    Activate(kind);
    if (CCutRBottom* bottom = GetBottomPanel(); bottom && bottom == m_active)
        bottom->SelectForPageKind(m_pageKind);
}

// Also refreshes the set already shown: that one is not detached, but gets the stock and the
// rectangle again.
void CCutRMainManager::Activate(std::optional<SetKind> kind)
{
    if (!GetStockInfo())
        kind.reset();
    CRightPanelSet* next = kind ? BuildSet(*kind) : nullptr;
    if (m_active && m_active != next)
        m_active->Detach();
    m_active = next;
    if (m_active) {
        if (TestStyle(PanelStyle::History))
            m_active->AddStyle(PanelStyle::History);
        // A kept set may still hold an earlier stock, since OnStockChanged reaches the active set
        // alone.
        m_active->OnStockChanged(*GetStockInfo());
        // Before the column itself is in the view's draw list, the set is not attached;
        // SetViewDeep does that later.
        if (View() && View()->GetDrawList().Contains(this))
            m_active->SetViewDeep(View(), true);
    }
    SetLayoutRect(m_rect, View());
}

CCutRMainManager::LayoutHold::LayoutHold(CCutRMainManager& column) : m_column(column), m_bottom(column.GetBottomPanel())
{
    if (m_bottom)
        m_bottom->HoldLayout();
}

CCutRMainManager::LayoutHold::~LayoutHold()
{
    // The sets are the column's until it clears them; a cleared set is not released.
    if (m_bottom && m_column.GetBottomPanel() == m_bottom)
        m_bottom->ReleaseLayout();
}

void CCutRMainManager::SwitchRightPanel(PanelKind pageKind)
{
    // Stored before anything is tested, so that a column still without a stock opens with this
    // kind once InitPanels runs.
    m_pageKind = pageKind;
    Activate(SetOfPage(pageKind));
    if (CCutRBottom* bottom = GetBottomPanel(); bottom && bottom == m_active)
        bottom->SelectForPageKind(pageKind);
    using enum PanelKind;
    if (m_active && View())
        View()->RelayoutRightArea(pageKind == Trend || pageKind == KLine || pageKind == IndexLead ||
                                  pageKind == StarField || pageKind == Gann);
}

// For example, 40008, 40031, 40041 and 40050 pass, while 40009, 40035 and 40047 do not.
bool CCutRMainManager::IsBottomSetTab(RightTab tab)
{
    const int id = int(tab);
    return id >= 40000 && id <= 40051 && id != 40009 && id != 40011 && !(id >= 40032 && id <= 40040) &&
           !(id >= 40046 && id <= 40049);
}

int CCutRMainManager::ShowBottomPanelType(RightTab tab)
{
    // Outside a unit, a set that is already shown stays, so a tab asked for beside an index set
    // changes nothing. On a unit, a tab that fails IsBottomSetTab empties the column.
    if (!m_active || (View() && View()->TestOption(ViewStyle::Unit)))
        Activate(IsBottomSetTab(tab) ? std::optional(SetKind::Bottom) : std::nullopt);
    if (CCutRBottom* bottom = GetBottomPanel(); bottom && bottom == m_active)
        bottom->SetActiveTab(tab);
    return 0;
}

bool CCutRMainManager::ShowsBottomTab(RightTab tab) const
{
    const CCutRBottom* bottom = GetBottomPanel();
    return bottom && bottom == m_active && bottom->GetCurrentTab() == tab;
}

CCutRBottom* CCutRMainManager::GetBottomPanel() const
{
    const auto found = m_sets.find(SetKind::Bottom);
    // The cast relies on MakeSet, which makes a CCutRBottom for SetKind::Bottom.
    return found != m_sets.end() ? static_cast<CCutRBottom*>(found->second) : nullptr;
}

CQXDrawObj* CCutRMainManager::GetTabFigure(RightTab tab) const
{
    const CCutRBottom* bottom = GetBottomPanel();
    return bottom ? bottom->FindTabPanel(tab) : nullptr;
}

const StockRecord* CCutRMainManager::GetStock() const
{
    // The active set's stock, not the column's own, which is kept even while no set is shown.
    return m_active ? m_active->GetStockInfo() : nullptr;
}

int CCutRMainManager::CompareStock(const StockRecord* stock) const
{
    const StockRecord* shown = GetStock();
    return shown ? shown->stockCode.CompareToRecord(stock) : 0;
}

void CCutRMainManager::Serialize(ArchiveWriter& out) const
{
    CCutBase::Serialize(out);
    out.I32(static_cast<int>(m_pageKind));
}

void CCutRMainManager::Deserialize(ArchiveReader& in)
{
    CCutBase::Deserialize(in);
    const auto pageKind = static_cast<PanelKind>(in.I32());
    // A record cut short leaves the page kind and the sets as they were.
    if (!in.Ok())
        return;
    m_pageKind = pageKind;
    InitPanels();
}

void CCutRMainManager::ClearData()
{
    // Detaches the shown set while its pointer is still good; the map is then emptied before the
    // base clears its data, so that no lookup finds a set from then on.
    Activate(std::nullopt);
    m_sets.clear();
    CCutBase::ClearData();
}

bool CCutRMainManager::SetViewDeep(CQXView* view, bool)
{
    if (!view)
        return false;
    SetView(view);
    // The hidden sets learn the view too, but the active one alone is attached; Activate attaches
    // another when its turn comes.
    for (const auto& [kind, set] : m_sets)
        set->SetView(view);
    view->AddDrawObject(*this);
    if (m_active)
        m_active->SetViewDeep(view, true);
    return true;
}

bool CCutRMainManager::SetLayoutRect(const Rect& rect, CQXView* view)
{
    if (m_active)
        m_active->MoveRect(rect, view);
    Invalidate(view);
    return true;
}

bool CCutRMainManager::OnStockChanged(const StockRecord& stock)
{
    // Read before the new stock is stored, since afterwards a first stock could not be told from a
    // change.
    const bool hadStock = GetStockInfo() != nullptr;
    // An unqualified call would reach the class's own SetStockInfo, which calls this method again
    // without end.
    CCutBase::SetStockInfo(stock);
    if (!hadStock)
        InitPanels();
    return m_active && m_active->OnStockChanged(stock);
}

void CCutRMainManager::RequestData()
{
    if (m_active)
        m_active->RequestData();
}

void CCutRMainManager::MakeDataRequest(RequestCycle& cycle)
{
    if (m_active)
        m_active->MakeDataRequest(cycle);
}

void CCutRMainManager::MakePushRequest(RequestCycle& cycle)
{
    if (m_active)
        m_active->MakePushRequest(cycle);
}

void CCutRMainManager::SetPrintMode(bool on)
{
    if (m_active)
        m_active->SetPrintMode(on);
}

void CCutRMainManager::OnData(const CommEvent& event, CQXView* view)
{
    // A view serves the set itself; an answer that comes another way is passed on.
    if (m_active && !(view && view->GetDrawList().Contains(m_active)))
        m_active->OnData(event, view);
}

bool CCutRMainManager::OnCommand(CommandId command, int argument)
{
    // As in the input handlers below, an empty column answers false, so the event counts as not
    // taken.
    return m_active && m_active->OnCommand(command, argument);
}

bool CCutRMainManager::OnLButtonDown(const MouseEvent& event, CQXView* view)
{
    return m_active && m_active->OnLButtonDown(event, view);
}

bool CCutRMainManager::OnLButtonUp(const MouseEvent& event, CQXView* view)
{
    return m_active && m_active->OnLButtonUp(event, view);
}

bool CCutRMainManager::OnMouseMove(const MouseEvent& event, CQXView* view)
{
    return m_active && m_active->OnMouseMove(event, view);
}

bool CCutRMainManager::OnMouseWheel(const WheelEvent& event)
{
    return m_active && m_active->OnMouseWheel(event);
}

bool CCutRMainManager::OnRButtonDown(const MouseEvent& event, CQXView* view)
{
    return m_active && m_active->OnRButtonDown(event, view);
}

std::optional<int> CCutRMainManager::GetContextMenuId(QPoint point) const
{
    return m_active ? m_active->GetContextMenuId(point) : std::nullopt;
}

bool CCutRMainManager::OnKeyDown(const KeyEvent& event)
{
    return m_active && m_active->OnKeyDown(event);
}

int QuoteFieldDivisor(int fieldKind)
{
    // A raw 12340 of kind 2 stands for 12.34, while the same number of kind 12 is taken as it is.
    const bool thousandths =
        fieldKind == 0 || (fieldKind >= 2 && fieldKind <= 11) || fieldKind == 22 || fieldKind == 23 || fieldKind == 26;
    return thousandths ? 1000 : 1;
}

} // namespace kav
