/*
 * Draws one line of text into its rectangle, and invalidates itself in the view when SetText
 * replaces the text.
 */
#include "trend/figures/draw_title.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"

namespace kav {

CDrawTitle::CDrawTitle(const Rect& rect, const QString& text, ColorId color, TextFormat format)
    : CQXDrawObj(rect), m_text(text), m_color(color), m_format(format)
{}

void CDrawTitle::SetText(const QString& text, CQXView* view)
{
    m_text = text;
    m_oldRect = m_rect;
    Invalidate(view);
}

void CDrawTitle::Draw(CQXDC& dc, CQXView*)
{
    // A default-made title has no colour; leaving here also keeps its format from being used.
    if (!m_color)
        return;
    const CanvasState state(dc);
    dc.SelectFont(SchemeFont(FontId::NameTitle));
    dc.SetBkMode(BackgroundMode::Transparent);
    dc.SetTextColor(SchemeColor(*m_color));
    dc.DrawText(m_text, m_rect, m_format);
}

} // namespace kav
