/*
 * Passes the figure painter's simple drawing calls on to its canvas or to the free mark functions,
 * filling in pens, colours, text alignment and the plot's top from the painter and the settings.
 * The canvas pointer is used unchecked, so it must be set before any of these calls.
 */
#include "chart/painter/figure_painter.h"

#include "drawbase/drawing/gradients.h"
#include "drawbase/settings/color_items.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"

#include <array>

namespace kav {

void CFigurePainter::DrawLine(int x1, int y1, int x2, int y2, int step, const ColorProperty* entry)
{
    // A dotted line needs an entry for its colour and is left out without one; a solid line
    // without an entry uses the pen already selected.
    if (step > 0) {
        if (entry)
            DrawDottedLine(*m_dc, x1, y1, x2, y2, step, entry->color);
        return;
    }
    const CanvasState state(*m_dc);
    if (entry)
        m_dc->SelectPen(entry->GetPen());
    m_dc->DrawLine(x1, y1, x2, y2);
}

void CFigurePainter::DrawPenLine(int x1, int y1, int x2, int y2, int width, int style)
{
    const CanvasState state(*m_dc);
    // The colour is fixed to one settings entry; the caller chooses only width and style, and a
    // width below 1 becomes 1.
    m_dc->SelectPen(
        Pen{GetPublicData()->ColorItem(ColorId::TrendMiddleLine).color, std::max(width, 1), PenStyleFromStored(style)});
    m_dc->DrawLine(x1, y1, x2, y2);
}

void CFigurePainter::DrawBox(int left, int top, int right, int bottom)
{
    m_dc->Polyline(std::array{QPoint(left, top), QPoint(left, bottom), QPoint(right, bottom), QPoint(right, top),
                              QPoint(left, top)});
}

void CFigurePainter::DrawCross(QPoint point, int d)
{
    const int x = point.x();
    const int y = point.y();
    m_dc->DrawLine(x - d, y - d, x + d, y + d);
    m_dc->DrawLine(x + d, y - d, x - d, y + d);
}

void CFigurePainter::DrawCircle(int x, int y, int r)
{
    const QPoint bottom(x, y + r);
    m_dc->Arc({x - r, y - r, x + r, y + r}, bottom, bottom);
}

void CFigurePainter::FillGradient(int left, int top, int right, int bottom, const ColorProperty* entry)
{
    // Without an entry there is no colour, and nothing is filled.
    if (entry)
        DrawSolidBar(*m_dc, {left, top, right, bottom}, BarStyle::Column, entry->color);
}

void CFigurePainter::DrawText(int x, int y, double angle, const QString& text, int flags)
{
    // The alignment is state of the painter, so it must be set before the call.
    AnchoredText how{.alignH = m_textAlignH, .alignV = m_textAlignV, .angle = angle};
    if (flags & kTextBox)
        how.box = GetPublicData()->ColorItem(ColorId::FigureBorder).GetPen();
    DrawAnchoredText(*m_dc, {x, y}, text, how);
}

void CFigurePainter::DrawMarkShape(double x, double y, int shape, double size, const QString& text)
{
    // The qualifier is needed: inside the class the plain name finds this method and hides the
    // free function.
    kav::DrawMarkShape(*m_dc, x, y, shape, size, text, m_plot.top);
}

} // namespace kav
