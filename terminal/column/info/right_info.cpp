/*
 * Builds the unit's two pages and gives each its own header, which then shows, places and queries
 * that page. Layout, mouse and stock calls go down from the unit to its headers. Data requests
 * also travel the other way: selecting a caption calls RequestDataFor on the unit, which has the
 * headers fill a request cycle and sends it. The unit's stock record is set first in the
 * constructor, because RequestDataFor does nothing without one.
 */
#include "column/info/right_info.h"

#include "column/info/capital_flow.h"
#include "column/info/institution_rating.h"
#include "column/info/section_tabs.h"
#include "comm/request_head.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/qx_view.h"
#include "drawbase/view/request_cycle.h"

namespace kav {

CCutRightInfo::CCutRightInfo(const StockRecord& stock, CQXView* view) : CCutBase(Rect{}, view)
{
    SetName("[右边信息]");
    AddStyle(kUnitStyle);
    SetStockInfo(stock);
    auto deals = std::make_unique<CDrawCapitalFlow>(view);
    deals->SetStockRecord(stock);
    m_deals = AddFigure(std::move(deals));
    AddPage(kDealStatistics, "成交统计", m_deals);
    auto ratings = std::make_unique<CDrawInstitutionRating>(view);
    m_ratings = AddFigure(std::move(ratings));
    m_ratings->OnStockChanged(stock);
    AddPage(kRatings, "机构评级", m_ratings);
}

void CCutRightInfo::AddPage(int pageId, const QString& caption, CQXDrawObj* panel)
{
    auto header = std::make_unique<CDrawRSectionTabs>(View());
    header->AddItem(pageId, caption, panel);
    CDrawRSectionTabs* added = AddFigure(std::move(header));
    // The header joins the list before its item is selected, since selecting can come back through
    // RequestDataFor, which walks this list.
    m_headers.push_back(added);
    // Selecting shows the page and asks for its data, once the unit is on a page.
    added->SelectItem(0);
    added->Show(true);
}

// A page id of 0 asks each visible header for its current page; an id such as 1001 gets an answer
// only from the header whose current page it is.
void CCutRightInfo::MakeRequests(RequestCycle& cycle, int pageId)
{
    if (!cycle.stock && GetStockInfo())
        cycle.stock = *GetStockInfo();
    for (CDrawRSectionTabs* header : m_headers) {
        if (header->IsVisible())
            header->MakeDataRequest(cycle, pageId);
    }
}

void CCutRightInfo::RequestDataFor(int pageId)
{
    if (!View() || !GetStockInfo())
        return;
    RequestCycle cycle = RequestCycle::Next();
    MakeRequests(cycle, pageId);
    // The stock is added only to a cycle that has packets to send.
    if (cycle.packets.empty()) {
        ReleaseRequestId();
        return;
    }
    cycle.AddStock(GetStockInfo()->stockCode);
    cycle.Send();
}

void CCutRightInfo::RequestData()
{
    if (View())
        View()->RunRequestCycle(*this);
}

void CCutRightInfo::MakeDataRequest(RequestCycle& cycle)
{
    MakeRequests(cycle, 0);
}

// Hidden headers are asked too, unlike in MakeRequests.
void CCutRightInfo::MakePushRequest(RequestCycle& cycle)
{
    for (CDrawRSectionTabs* header : m_headers)
        header->MakePushRequest(cycle);
}

bool CCutRightInfo::OnStockChanged(const StockRecord& stock)
{
    const StockRecord* kept = GetStockInfo();
    const CWekMainHost* host = GetMainHost(View());
    // The same record is dropped only while a host exists and is not reloading. During a reload it
    // goes down to the pages again.
    if (kept && *kept == stock && host && !host->IsReloading())
        return false;
    SetStockInfo(stock);
    for (CDrawRSectionTabs* header : m_headers)
        header->OnStockChanged(stock);
    return true;
}

bool CCutRightInfo::SetLayoutRect(const Rect& a, CQXView* view)
{
    // Leaving on an empty list also keeps the division by n below from dividing by zero.
    if (CCutBase::SetLayoutRect(a, view) || m_headers.empty())
        return true;
    const int n = int(m_headers.size());
    if (n == 2) {
        // With a height of 501 the first section gets int(300.6) = 300 pixels and the second 201.
        // Both share the split, so there is no gap between them.
        const int split = a.top + int(0.6 * (a.bottom - a.top));
        m_headers[0]->MoveRect({a.left, a.top, a.right, split}, view);
        m_headers[1]->MoveRect({a.left, split, a.right, a.bottom}, view);
        return true;
    }
    // The last section takes what the division leaves over: 100 pixels for three sections give 33,
    // 33 and 34.
    const int height = a.Height() / n;
    for (int i = 0; i < n; ++i)
        m_headers[i]->MoveRect({a.left, a.top + i * height, a.right, i + 1 == n ? a.bottom : a.top + (i + 1) * height},
                               view);
    return true;
}

bool CCutRightInfo::OnLButtonDown(const MouseEvent& event, CQXView* view)
{
    for (CDrawRSectionTabs* header : m_headers) {
        if (header->IsVisible() && header->OnLButtonDown(event, view))
            return true;
    }
    return false;
}

int CCutRightInfo::HitTestHandle(QPoint pos, CQXView* view, HitMode mode)
{
    for (CDrawRSectionTabs* header : m_headers) {
        if (header->IsVisible()) {
            if (const int hit = header->HitTestHandle(pos, view, mode))
                return hit;
        }
    }
    return 0;
}

bool CCutRightInfo::HitTestMouseMove(const MouseEvent& event)
{
    for (CDrawRSectionTabs* header : m_headers) {
        if (header->IsVisible() && header->HitTestMouseMove(event))
            return true;
    }
    return false;
}

// Moves go straight to the deal statistics, not through the headers.
bool CCutRightInfo::OnMouseMove(const MouseEvent& event, CQXView* view)
{
    return m_deals && m_deals->IsVisible() && m_deals->OnMouseMove(event, view);
}

} // namespace kav
