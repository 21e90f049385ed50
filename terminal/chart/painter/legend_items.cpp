// The legend rows of the top band, and texts in the left band.

#include "chart/painter/legend_items.h"

#include "chart/painter/figure_painter.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"

#include <array>

namespace kav {

namespace {

/// Room that a name needs beyond itself and its gap, and a value beyond itself.
constexpr int kNameGap = 4;
constexpr int kNameRoom = 16;
constexpr int kValueRoom = 20;
constexpr int kValueGap = 4;
constexpr int kArrowSize = 6;
constexpr int kArrowOffset = 4;
constexpr int kArrowRoom = 12;
/// Left of the band's text, and right of it before the plot.
constexpr int kBandTextLeft = 8;
constexpr int kBandTextRight = 4;

} // namespace

bool CaptionItem::ShowsZero() const
{
    static const std::array kNames{QStringLiteral("大单净量分时:"), QStringLiteral("大单金额分时:"),
                                   QStringLiteral("散户数量分时:")};
    return std::ranges::find(kNames, text) != kNames.end();
}

int CFigurePainter::DrawLegendRow(std::span<const CaptionItem* const> items, bool texts)
{
    const CanvasState state(*m_dc);
    m_dc->SelectFont(SchemeFont(FontId::FigureTitle));
    SetTextAlign(TextAnchor::Left, TextAnchor::Middle);
    int x = m_plot.left + 1;
    const int limit = m_plot.left + m_plot.Width() + 1;
    const int y = (m_rect.top + m_plot.top) / 2 + 1;
    for (const CaptionItem* item : items) {
        if (!item)
            break;
        m_dc->SetTextColor(item->color);
        const QSize name = m_dc->GetTextExtent(item->text);
        const int w = name.width() + kNameGap;
        if (limit < x + w + kNameRoom)
            break;
        if (item->flags & CaptionItem::kHighlighted) {
            const Rect back = texts ? Rect{x, m_rect.top + 1, x + w, m_plot.top - 1}
                                    : Rect{x, m_rect.top, x + w, m_rect.top + name.height()};
            m_dc->FillSolidRect(back, SchemeColor(ColorId::HighlightBackground));
        }
        DrawText(x, y, 0, item->text);
        x += w;
        if (item->value == 0 && !item->ShowsZero())
            continue;
        const QString value = FormatValue(item->decimals, item->value);
        if (item->flags & CaptionItem::kArrow) {
            const CanvasState arrow(*m_dc);
            m_dc->SelectBrush(Brush{item->color});
            m_dc->SelectPen(Pen{item->color});
            DrawMarkShape(x + kArrowOffset, y, value.startsWith('-') ? MarkShape::DownArrow : MarkShape::UpArrow,
                          kArrowSize);
            x += kArrowRoom;
        }
        const int width = m_dc->GetTextExtent(value).width();
        if (!texts && limit < x + width + kValueRoom)
            break;
        DrawText(x, y, 0, value);
        x += width + kValueGap;
    }
    return x;
}

int CFigurePainter::DrawLegendItems(std::span<const CaptionItem* const> items)
{
    return DrawLegendRow(items, false);
}

int CFigurePainter::DrawLegendTexts(std::initializer_list<const CaptionItem*> items)
{
    return DrawLegendRow(items, true);
}

void CFigurePainter::DrawBandText(const QString& text, bool bottom)
{
    const int rows = std::max(m_rows, 1);
    const int division = m_plot.Height() / rows;
    const Font& font = SchemeFont(FontId::YAxis);
    const CanvasState state(*m_dc);
    m_dc->SelectFont(font);
    Rect place{m_rect.left + kBandTextLeft, m_plot.top, m_plot.left - kBandTextRight, m_plot.top + division};
    if (bottom) {
        // The last division, with the wrapped text's last line on its bottom.
        place = {place.left, m_plot.bottom - 1 - division, place.right, m_plot.bottom - 1};
        const int height = font.TextBounds(text, place, TextFlag::WordBreak).Height();
        place.top = std::max(place.top, place.bottom - height);
    }
    m_dc->DrawText(text, place, TextFlag::WordBreak);
}

} // namespace kav
