/*
 * Hosts a Gann square or hexagon in a panel and passes the mouse, keys and commands on to it. The
 * low byte of the page's flags decides which of the two ShowFigure makes current; a figure created
 * once is found again by its fixed id and reused. m_figure points to the current one and is null
 * when the page names neither kind, so the input handlers check it first. The start price comes
 * from the stock's previous close, and the stock is also passed on to the view and the request
 * cycle.
 */
#include "chart/gann/gann_analysis.h"

#include "chart/gann/gann_hexagon.h"
#include "chart/gann/gann_square.h"
#include "drawbase/objects/input_events.h"
#include "drawbase/objects/object_types.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/panel_factory.h"
#include "drawbase/view/qx_view.h"
#include "drawbase/view/request_cycle.h"
#include "foundation/codes/market_info.h"
#include "foundation/commands/command_id.h"
#include "foundation/system/run_log.h"

namespace kav {
namespace {

constexpr int kOriginStep = 2;
// The distance is the sum of both axes: a move of (2, 1) is still a click, one of (2, 2) is not.
constexpr int kClickSlack = 3;
/// The line that the run log gives for a unit left without a figure; its readers know the entry by it.
constexpr int kNoFigureLine = 104;

} // namespace

CCutGannAnalysis::CCutGannAnalysis(const Rect& rect, CQXView* view) : CCutBase(rect, view) {}

void CCutGannAnalysis::OnPanelOpened(const PanelSetup& setup)
{
    CCutBase::OnPanelOpened(setup);
    // The stock and the page are set before ShowFigure, which picks the figure by the page's
    // flags.
    SetStockInfo(setup.stock);
    SetPageParam(setup.page);
    ShowFigure(&setup.stock, &setup.view);
}

// The old figure is hidden and m_figure cleared before the new one is looked up, so an unknown
// kind leaves the unit without a figure instead of with the previous one.
void CCutGannAnalysis::ShowFigure(const StockRecord* stock, CQXView* view)
{
    if (m_figure)
        m_figure->Show(false, view);
    m_figure = nullptr;
    // Only the low byte names the kind; higher flag bits do not affect the choice.
    const std::uint8_t kind = std::uint8_t(m_page.flags & 0xFF);
    const std::int32_t id = kind == kSquare ? FixedId::GannSquare : FixedId::GannHexagon;
    CDrawGannBase* figure = nullptr;
    bool created = false;
    if (kind == kSquare || kind == kHexagon) {
        figure = dynamic_cast<CDrawGannBase*>(FindFigureById(id));
        if (!figure) {
            if (kind == kSquare)
                figure = AddFigure(std::make_unique<CDrawGannSquare>());
            else
                figure = AddFigure(std::make_unique<CDrawGannHexagon>());
            created = true;
        }
    }
    if (!figure) {
        LogError(log_module::kDrawing, ".\\CutGannAnalysis", kNoFigureLine, "分配内存错误");
        return;
    }
    // On the view's drawing list, with the unit as owner.
    if (!View() || !RegisterFigure(figure))
        figure->SetView(view);
    figure->SetOwner(this);
    int unit = 1000;
    int decimals = 2;
    // Without a stock there is no close to start from: the figure starts at 0.
    double close = 0;
    if (stock && GetMainHost(view)) {
        unit = GetPriceUnit(stock->stockCode);
        // The close is divided by this unit, so a unit of 0 falls back to 1000. A previous close
        // of 12340 then gives a start price of 12.34.
        if (unit == 0)
            unit = 1000;
        decimals = GetPriceDecimals(stock->stockCode);
    }
    if (stock)
        close = double(stock->prevClose) / unit;
    figure->SetStartPrice(close);
    figure->SetDecimals(decimals);
    // The start price and the decimals are set before the layout is invalidated and the figure is
    // moved to its place.
    figure->InvalidateLayout();
    if (!created)
        figure->Show(true, view);
    // A unit made by the panel factory starts with an empty rectangle; its figure is then placed
    // by SetLayoutRect.
    if (!GetRect().IsEmpty())
        figure->MoveRect(GetRect(), view);
    m_figure = figure;
    // A unit without a name of its own goes by its figure's.
    if (GetName().isEmpty() || GetName() == m_figureName) {
        m_figureName = figure->GetName();
        SetName(m_figureName);
    }
    Invalidate(view);
}

void CCutGannAnalysis::RequestData()
{
    // The figures need no stock to be asked for: the linked parts of the page ask in the same cycle.
    if (CQXView* view = View())
        view->RunRequestCycle(*this);
}

// When the base class has not dealt with the rectangle, it goes to all the Gann figures found and
// not just the current one, so that a figure shown again later already has the right size.
bool CCutGannAnalysis::SetLayoutRect(const Rect& rect, CQXView* view)
{
    if (CCutBase::SetLayoutRect(rect, view))
        return true;
    for (CDrawGannBase* figure : GetFigures<CDrawGannBase>())
        figure->MoveRect(rect, view);
    return true;
}

// This stores the stock and tells the view; the figure's start price is set in ShowFigure.
bool CCutGannAnalysis::SetStock(const StockRecord& stock)
{
    SetStockInfo(stock);
    if (CQXView* view = View())
        view->OnStockSelected(stock);
    return true;
}

void CCutGannAnalysis::MakeDataRequest(RequestCycle& cycle)
{
    // The figures need no data of their own; the parts linked to the page ask for theirs in the same cycle.
    if (const StockRecord* stock = GetStockInfo())
        cycle.AddStock(stock->stockCode);
}

// The tip is shown only when the figure has texts for the point.
bool CCutGannAnalysis::ShowDataTip(QPoint point)
{
    CQXView* view = View();
    if (!m_figure || !view || !m_figure->GetDataTipTexts(m_tip, 0, point))
        return false;
    view->ShowTip(m_tip);
    return true;
}

bool CCutGannAnalysis::OnLButtonDown(const MouseEvent& event, CQXView*)
{
    if (!m_figure)
        return false;
    m_pressedAt = event.pos;
    return m_figure->OnButtonDown(event.pos);
}

bool CCutGannAnalysis::OnLButtonUp(const MouseEvent& event, CQXView*)
{
    if (!m_figure)
        return false;
    // The press is taken out as it is read, so a release without a press before it cannot count as
    // a click.
    const std::optional<QPoint> pressed = std::exchange(m_pressedAt, std::nullopt);
    // The figure's press ends before any click is reported to it.
    m_figure->OnButtonUp();
    // A press that did not drag is a click.
    if (pressed && (event.pos - *pressed).manhattanLength() <= kClickSlack)
        m_figure->OnClick(event.pos);
    return true;
}

bool CCutGannAnalysis::OnMouseMove(const MouseEvent& event, CQXView* view)
{
    CCutBase::OnMouseMove(event, view);
    if (!m_figure)
        return true;
    // While a drag is under way the figure follows the mouse and no tip is shown.
    if (event.buttons.testFlag(Qt::LeftButton) && m_figure->IsDragging()) {
        m_figure->OnDrag(event.pos);
        return true;
    }
    ShowDataTip(event.pos);
    return true;
}

bool CCutGannAnalysis::OnKeyboard(const KeyEvent& event, CQXView* view)
{
    return view && OnKey(event);
}

// With a view and a figure present every key counts as handled, even one that does nothing here.
bool CCutGannAnalysis::OnKey(const KeyEvent& event)
{
    if (!View() || !m_figure)
        return false;
    switch (event.key) {
    case VirtualKey::PageUp: m_figure->Zoom(false); break;
    case VirtualKey::PageDown: m_figure->Zoom(true); break;
    case VirtualKey::End: m_figure->MoveOrigin({}, false, true); break;
    case VirtualKey::Home: m_figure->MoveOrigin({}, true, false); break;
    case VirtualKey::Left: m_figure->MoveOrigin({-kOriginStep, 0}, false, false); break;
    case VirtualKey::Right: m_figure->MoveOrigin({kOriginStep, 0}, false, false); break;
    case VirtualKey::Up: m_figure->MoveOrigin({0, -kOriginStep}, false, false); break;
    case VirtualKey::Down: m_figure->MoveOrigin({0, kOriginStep}, false, false); break;
    default: break;
    }
    return true;
}

bool CCutGannAnalysis::OnCommand(CommandId command, int)
{
    if (command != Command::GannParameters || !m_figure)
        return false;
    m_figure->EditParameters();
    return true;
}

std::optional<int> CCutGannAnalysis::GetContextMenuId(QPoint pos) const
{
    return m_figure ? m_figure->GetContextMenuId(pos) : std::nullopt;
}

// This has to run before a panel is opened in the Gann slot. The unit is built without a size or a
// figure; OnPanelOpened adds the figure.
void RegisterGannPanel()
{
    RegisterPanelFactory(PanelSlot::Gann, [](const PanelSetup& setup) {
        return std::make_unique<CCutGannAnalysis>(Rect{}, &setup.view);
    });
}

} // namespace kav
