#include "column/manager/window_panel.h"

#include "comm/sender.h"
#include "drawbase/view/qx_view.h"
#include "drawbase/view/request_cycle.h"

#include <map>

namespace kav {
namespace {

std::map<RightTab, TabWindowFactory>& Factories()
{
    static std::map<RightTab, TabWindowFactory> factories;
    return factories;
}

} // namespace

void SetTabWindowFactory(RightTab tab, TabWindowFactory factory)
{
    if (factory.create)
        Factories()[tab] = std::move(factory);
    else
        Factories().erase(tab);
}

const TabWindowFactory* FindTabWindowFactory(RightTab tab)
{
    const auto found = Factories().find(tab);
    return found != Factories().end() ? &found->second : nullptr;
}

CDrawRWindowPanel::CDrawRWindowPanel(RightTab tab, CQXView* view) : m_tab(tab)
{
    // A window that the page view keeps under the tab's id is shown here; the view deletes it.
    if (const auto* host = dynamic_cast<const TabRightHost*>(view))
        m_window = host->FindPanelWindow(tab);
    m_ownsWindow = !m_window;
    const TabWindowFactory* factory = FindTabWindowFactory(tab);
    if (!m_window && factory && view && view->GetWindow())
        m_window = factory->create(view->GetWindow());
    if (m_window)
        m_window->hide();
}

CDrawRWindowPanel::~CDrawRWindowPanel()
{
    if (m_ownsWindow)
        delete m_window.data();
    else if (m_window)
        m_window->hide();
}

void CDrawRWindowPanel::Place()
{
    if (!m_window)
        return;
    const Rect rect = WindowRect();
    m_window->setGeometry(rect.left, rect.top, std::max(rect.Width(), 0), std::max(rect.Height(), 0));
    m_window->setVisible(IsShown() && rect.Width() > 0 && rect.Height() > 0);
}

bool CDrawRWindowPanel::MoveRect(const Rect& rect, CQXView* view)
{
    const bool moved = CQXDrawObj::MoveRect(rect, view);
    Place();
    return moved;
}

void CDrawRWindowPanel::Show(bool show, CQXView* view)
{
    CQXDrawObj::Show(show, view);
    Place();
}

bool CDrawRWindowPanel::OnStockChanged(const StockRecord& stock)
{
    SetStockInfo(stock);
    if (const TabWindowFactory* factory = FindTabWindowFactory(m_tab); factory && factory->follow && m_window)
        factory->follow(m_window, stock);
    return true;
}

void CDrawRWindowPanel::MakeDataRequest(RequestCycle& cycle)
{
    // The windows remember what they asked for and do not ask for it again, so while requests are held (a page file
    // being read) they are not asked: the cycle that follows would otherwise find them waiting for nothing.
    const TabWindowFactory* factory = FindTabWindowFactory(m_tab);
    if (!factory || !factory->request || !m_window || !IsRequestSendEnabled())
        return;
    for (QByteArray& packet : factory->request(m_window, cycle.id))
        cycle.Add(std::move(packet));
}

} // namespace kav
