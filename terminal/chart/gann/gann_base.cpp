/*
 * Places a Gann figure in its rectangle and turns clicks, drags and zoom steps into changes of a
 * small shared state. Rebuilding hangs on m_layoutValid: a new body, a zoom step or
 * InvalidateLayout clears it, and the virtual Recompute, called from Draw and after a zoom change,
 * lets the subclass build its cells again. The origin is no part of the layout, so panning needs a
 * repaint only.
 */
#include "chart/gann/gann_base.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"
#include "foundation/time/dates.h"

#include <algorithm>

namespace kav {
namespace {

GannParameterEditors& Editors()
{
    // A local static is built on first use, so editors can also be set while another source file
    // initialises its statics.
    static GannParameterEditors editors;
    return editors;
}

} // namespace

GannParameterEditors SetGannParameterEditors(GannParameterEditors editors)
{
    return std::exchange(Editors(), std::move(editors));
}

const GannParameterEditors& GetGannParameterEditors()
{
    return Editors();
}

CDrawGannBase::CDrawGannBase()
    : m_startDate(GetTodayYyyymmdd()), m_startTime(GetNowHhmmss()), m_textColor(SchemeColor(ColorId::FixedText)),
      m_backColor(SchemeColor(ColorId::Background)), m_lineColor(SchemeColor(ColorId::VerticalLine))
{}

bool CDrawGannBase::MoveRect(const Rect& rect, CQXView* view)
{
    CQXDrawObj::MoveRect(rect, view);
    SetRects(rect);
    return true;
}

void CDrawGannBase::SetRects(const Rect& rect)
{
    // A new size needs a new layout; the same one keeps the cells and their marks.
    const Rect body{rect.left, rect.top + kTitleHeight, rect.right, rect.bottom};
    // The comparison covers the position too: a body that only moved is laid out again, as the
    // subclasses derive absolute coordinates from it.
    if (body != m_body)
        m_layoutValid = false;
    m_titleBar = {rect.left, rect.top, rect.right, rect.top + kTitleHeight};
    m_body = body;
}

Rect CDrawGannBase::GetScaledBody() const
{
    const double scale = m_zoom * 0.1;
    return {m_body.left, m_body.top, m_body.left + int(scale * m_body.Width()),
            m_body.top + int(scale * m_body.Height())};
}

bool CDrawGannBase::Recompute()
{
    // An empty body leaves the flag clear, so the layout is tried again once there is room.
    // Overrides call this first and rebuild only when it returns false.
    if (m_layoutValid || m_body.IsEmpty())
        return true;
    m_layoutValid = true;
    return false;
}

void CDrawGannBase::Draw(CQXDC&, CQXView*)
{
    SetRects(GetRect());
    // Runs the subclass's override, so the layout is current when a subclass's Draw goes on after
    // calling this one.
    Recompute();
}

void CDrawGannBase::Redraw()
{
    Invalidate(View());
}

QWidget* CDrawGannBase::DialogParent() const
{
    CQXView* view = View();
    return view ? view->GetWindow() : nullptr;
}

void CDrawGannBase::Zoom(bool up)
{
    m_zoom = up ? std::min(m_zoom + 1, kMaxZoom) : std::max(m_zoom - 1, kMinZoom);
    m_layoutValid = false;
    Recompute();
    Redraw();
}

void CDrawGannBase::MoveOrigin(QPoint step, bool reset, bool resetZoom)
{
    // A reset ignores the step. Only a changed zoom needs a new layout here.
    m_origin = reset ? QPoint() : m_origin + step;
    if (resetZoom && m_zoom != kDefaultZoom) {
        m_zoom = kDefaultZoom;
        m_layoutValid = false;
        Recompute();
    }
    Redraw();
}

bool CDrawGannBase::OnButtonDown(QPoint point)
{
    m_dragging = true;
    m_lastDrag = point;
    return m_body.Contains(point) || View() != nullptr;
}

void CDrawGannBase::OnDrag(QPoint point)
{
    CQXView* view = View();
    if (!m_dragging || !view || !view->GetWindow())
        return;
    // The drawing moves; numbers, values and cells stay as they are.
    m_origin += point - m_lastDrag;
    // Each move adds the distance since the last one, so the point is stored only after it was
    // used.
    m_lastDrag = point;
    Redraw();
}

void CDrawGannBase::OnClick(QPoint point)
{
    if (m_titleBar.Contains(point))
        EditParameters();
    else
        CellOperation(1, point);
}

void CDrawGannBase::FillBackground(CQXDC& dc) const
{
    dc.FillSolidRect(GetRect(), m_backColor);
}

void CDrawGannBase::DrawTitleBar(CQXDC& dc)
{
    const Font previousFont = dc.SelectFont(SchemeFont(FontId::FigureTitle));
    dc.FillSolidRect(m_titleBar, m_backColor);
    const Color previousText = dc.SetTextColor(SchemeColor(ColorId::Background).Reversed());
    dc.DrawText(GetTitle(), m_titleBar.Adjusted(1, 0, 0, 0), kTextLeft | TextFlag::NoClip);
    const Pen previousPen = dc.SelectPen(Pen{SchemeColor(ColorId::VerticalLine), 1, PenStyle::Dot});
    // The dotted line takes the bar's last row, since the body begins at m_titleBar.bottom.
    dc.DrawLine(m_titleBar.left, m_titleBar.bottom - 1, m_titleBar.right, m_titleBar.bottom - 1);
    dc.SelectPen(previousPen);
    dc.SetTextColor(previousText);
    dc.SelectFont(previousFont);
}

bool CDrawGannBase::GetDataTipTexts(DataTipTexts& texts, int, QPoint)
{
    texts.title.clear();
    texts.text = "江恩分析公具";
    return true;
}

} // namespace kav
