// The legend rows of the top band, and texts in the left band.

#include "chart/painter/legend_items.h"

#include "chart/painter/axis_layout.h"
#include "chart/painter/figure_painter.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/settings/side_files.h"
#include "drawbase/view/qx_dc.h"

#include <array>
#include <vector>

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

// The whole text has to match, its closing colon included, so a name that differs in one character
// hides its zero like any other entry.
bool CaptionItem::ShowsZero() const
{
    static const std::array kNames{QStringLiteral("大单净量分时:"), QStringLiteral("大单金额分时:"),
                                   QStringLiteral("散户数量分时:")};
    return std::ranges::find(kNames, text) != kNames.end();
}

// A set `falling` wins over the sign. Otherwise the sign is read from the printed text, so the
// arrow agrees with what the row shows; an empty text counts as rising.
bool CaptionItem::ArrowDown() const
{
    return falling.value_or(ValueText().startsWith('-'));
}

QString CaptionItem::ValueText() const
{
    // The empty string also tells the row layout to leave out the arrow and the room for both.
    return value == 0 && !ShowsZero() ? QString() : FormatValue(decimals, value);
}

namespace {

/// Where one entry of a legend row stands.
struct LegendPlace {
    // Borrowed from the caller's list, so a place must not outlive the items it was laid out from.
    const CaptionItem* item = nullptr;
    int x = 0;
    QSize name;
    int width = 0;   ///< the name's and its gap
    int arrowX = -1; ///< the centre of the arrow, -1 without one
    int valueX = -1; ///< -1 without a value drawn
    QString value;
    int end = 0; ///< past the last pixel of its text
};

// `end` is where a further text could start, with the last gap counted in, while a place's own
// `end` stops at its text.
struct LegendRow {
    std::vector<LegendPlace> places;
    int end = 0;
};

/// Lays a row out from `x` as far as `limit` allows; `measure` gives a text's size in the title font.
template <class Measure>
LegendRow LayOutLegendRow(std::span<const CaptionItem* const> items, bool texts, int x, int limit, Measure measure)
{
    // Drawing and hit rectangles both go through this one layout, so a change of spacing here
    // moves them together.
    LegendRow row;
    for (const CaptionItem* item : items) {
        // A null entry closes the list; entries behind it are not looked at.
        if (!item)
            break;
        LegendPlace place{.item = item, .x = x, .name = measure(item->text)};
        place.width = place.name.width() + kNameGap;
        // With x = 51 and limit = 251, a name 40 wide takes 44 with its gap and needs 51 + 44 + 16
        // = 111, so it fits. The first name that does not fit ends the row, even if a shorter one
        // follows.
        if (limit < x + place.width + kNameRoom)
            break;
        x += place.width;
        place.end = x - kNameGap;
        const QString value = item->ValueText();
        if (!value.isEmpty()) {
            if (item->flags & CaptionItem::kArrow) {
                // The arrow reaches 6 to each side of its centre, thus from x - 2 to x + 10: it
                // uses part of the name's gap and leaves 2 pixels before the value at x + 12.
                place.arrowX = x + kArrowOffset;
                x += kArrowRoom;
            }
            const int width = measure(value).width();
            // Without `texts`, a value lacking room is dropped and the row stops, but its name and
            // arrow stay. With x = 200 and limit = 251, a value 32 wide needs 252 and is left out.
            // With `texts` it is placed regardless.
            if (!texts && limit < x + width + kValueRoom) {
                row.places.push_back(place);
                row.end = x;
                return row;
            }
            place.valueX = x;
            place.value = value;
            place.end = x + width;
            x += width + kValueGap;
        }
        row.places.push_back(place);
    }
    row.end = x;
    return row;
}

} // namespace

int CFigurePainter::DrawLegendRow(std::span<const CaptionItem* const> items, bool texts)
{
    if (!m_dc)
        return 0;
    // A row that fails half-way is reported and counts as drawing nothing.
    try {
        // Only exceptions derived from std::exception are turned into a 0 here; others pass on to
        // the caller.
        return DrawLegendEntries(items, texts);
    } catch (const std::exception& error) {
        LogDrawingError(QStringLiteral("legend row: %1").arg(QString::fromLocal8Bit(error.what())));
        return 0;
    }
}

int CFigurePainter::DrawLegendEntries(std::span<const CaptionItem* const> items, bool texts)
{
    const CanvasState state(*m_dc);
    // The font must be selected before the layout below, because GetTextExtent measures with the
    // font of the canvas.
    m_dc->SelectFont(SchemeFont(FontId::FigureTitle));
    // DrawText then takes x as the left edge and y as the middle of each text.
    SetTextAlign(TextAnchor::Left, TextAnchor::Middle);
    const int y = (m_rect.top + m_plot.top) / 2 + 1;
    const LegendRow row = LayOutLegendRow(items, texts, m_plot.left + 1, m_plot.left + m_plot.Width() + 1,
                                          [this](const QString& text) { return m_dc->GetTextExtent(text); });
    for (const LegendPlace& place : row.places) {
        const CaptionItem& item = *place.item;
        m_dc->SetTextColor(item.color);
        if (item.flags & CaptionItem::kHighlighted) {
            // The background covers the name and its gap, not the value, and is filled before the
            // text that stands on it. Text rows use the band's height less a pixel at each edge,
            // others only the height of the name.
            const Rect back = texts
                                  ? Rect{place.x, m_rect.top + 1, place.x + place.width, m_plot.top - 1}
                                  : Rect{place.x, m_rect.top, place.x + place.width, m_rect.top + place.name.height()};
            m_dc->FillSolidRect(back, SchemeColor(ColorId::HighlightBackground));
        }
        DrawText(place.x, y, 0, item.text);
        if (place.arrowX >= 0) {
            // The filled arrow needs both pen and brush in the entry's colour; the inner scope
            // keeps them from the texts that follow.
            const CanvasState arrow(*m_dc);
            m_dc->SelectBrush(Brush{item.color});
            m_dc->SelectPen(Pen{item.color});
            DrawMarkShape(place.arrowX, y, item.ArrowDown() ? MarkShape::DownArrow : MarkShape::UpArrow, kArrowSize);
        }
        if (place.valueX >= 0)
            DrawText(place.valueX, y, 0, place.value);
    }
    return row.end;
}

int CFigurePainter::DrawLegendItems(std::span<const CaptionItem* const> items)
{
    return DrawLegendRow(items, false);
}

int CFigurePainter::DrawLegendTexts(std::initializer_list<const CaptionItem*> items)
{
    // The array behind the list lives until this call returns, which is long enough for the span
    // made from it.
    return DrawLegendRow(items, true);
}

int CFigurePainter::DrawLegendTexts(std::span<const CaptionItem* const> items)
{
    return DrawLegendRow(items, true);
}

std::vector<Rect> CFigurePainter::GetLegendItemRects(std::span<const CaptionItem* const> items, bool texts) const
{
    // Sizes come from the font itself, so no canvas is needed. Start, limit and `texts` must equal
    // those of the drawing, or the rectangles drift from the texts.
    const Font& font = SchemeFont(FontId::FigureTitle);
    const LegendRow row = LayOutLegendRow(items, texts, m_plot.left + 1, m_plot.left + m_plot.Width() + 1,
                                          [&font](const QString& text) { return font.TextSize(text); });
    // Rectangle i belongs to items[i], as the layout skips no entry; there may be fewer rectangles
    // than items.
    std::vector<Rect> rects;
    for (const LegendPlace& place : row.places)
        rects.push_back({place.x, m_rect.top + 1, place.end, m_plot.top - 1});
    return rects;
}

void CFigurePainter::DrawBandText(const QString& text, bool bottom)
{
    if (!m_dc)
        return;
    // At least one row, so that the division below cannot be by zero. A plot 300 high with 4 rows
    // gives divisions of 75.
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
        // With the bottom at 399, a division of 75 and a text 30 high, the top moves from 324 to
        // 369. A text higher than the division keeps 324 and starts at the division's top.
        place.top = std::max(place.top, place.bottom - height);
    }
    m_dc->DrawText(text, place, TextFlag::WordBreak);
}

} // namespace kav
