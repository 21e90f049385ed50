#include "column/distribution/cost_unit.h"

#include "chart/cost/cost_distribution.h"
#include "chart/cost/cost_figure.h"
#include "drawbase/view/main_host.h"

namespace kav {

CCutRCostUnit::CCutRCostUnit(const StockRecord& stock, CQXView* view) : CCutBase(Rect{}, view)
{
    SetStockInfo(stock);
}

CCutRCostUnit::~CCutRCostUnit()
{
    CWekMainHost* host = GetMainHost(View());
    if (host && Figure() && host->GetCostFigure() == Figure())
        host->SetCostFigure(nullptr);
}

CQXDrawObj* CCutRCostUnit::CreateFigure(int)
{
    CQXDrawObj* figure = AddFigure(std::make_unique<CCostFigure>());
    figure->SetView(View());
    return figure;
}

CQXDrawObj* CCutRCostUnit::Figure() const
{
    return FigureCount() > 0 ? dynamic_cast<CQXDrawObj*>(GetFigureAt(0)) : nullptr;
}

CQXBase* CCutRCostUnit::GetTabFigure(int id)
{
    CQXDrawObj* figure = Figure();
    if (CWekMainHost* host = GetMainHost(View()); host && figure)
        host->SetCostFigure(figure);
    return id != 0 ? figure : this;
}

void CCutRCostUnit::NotifyUpdate(CQXView* view, const UpdateHint&)
{
    InitPainterColors();
    view = view ? view : View();
    if (!view)
        return;
    m_oldRect = m_rect;
    Invalidate(view);
}

bool CCutRCostUnit::SetLayoutRect(const Rect& rect, CQXView* view)
{
    if (CQXDrawObj* figure = Figure(); figure && figure->View())
        figure->MoveRect(rect, figure->View());
    (void)view;
    return false;
}

} // namespace kav
