/*
 * Draws two kinds of progress bar: one that uncovers a colour gradient, and one with a plain fill
 * whose text changes colour at the fill's edge. Setting a position stores it and asks for a paint,
 * and the paint works out the filled width afresh from the stored value. The gradient bar takes a
 * fraction directly, while the plain one derives its fraction from an integer position and range,
 * and repaints on a new position when the fill's pixel width has changed.
 */
#include "uikit/text/progress_bars.h"

#include "platform/gui/canvas.h"
#include "uikit/support/gdi_set.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace kav {
namespace {

QSize BarSizeHint(const QWidget* bar)
{
    // Leaves 4 pixels of height beyond the font: a font 14 high gives a bar of 18.
    return {240, bar->fontMetrics().height() + 4};
}

/// Centres the text in `area`, in one colour left of `split` and in another right of it.
void DrawSplitText(Canvas& dc, const QString& text, const Rect& area, int split, Color before, Color after)
{
    for (const auto& [part, color] : {std::pair(Rect{area.left, area.top, split, area.bottom}, before),
                                      std::pair(Rect{split, area.top, area.right, area.bottom}, after)}) {
        // The whole text is drawn twice at the same place, each time clipped to one side, so a
        // letter on the split shows both colours without a shift. Each pass needs its own state:
        // clips intersect, and with the first still in force nothing would be left for the second.
        const CanvasState state(dc);
        dc.IntersectClip(part);
        dc.SetTextColor(color);
        dc.DrawText(text, area, kTextCenter);
    }
}

} // namespace

CGradientProgressCtrl::CGradientProgressCtrl(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int CGradientProgressCtrl::SetPos(double fraction)
{
    m_fraction = fraction;
    update();
    // The cast drops the fraction: after SetPos(0.5) and SetPos(1.0), both of which return 0, the
    // next call returns 1.
    return std::exchange(m_position, static_cast<int>(fraction));
}

QSize CGradientProgressCtrl::sizeHint() const
{
    return BarSizeHint(this);
}

void CGradientProgressCtrl::paintEvent(QPaintEvent*)
{
    const Color background = GetGdiSet().face;
    Canvas dc(this);
    const Rect area = Rect::From(rect());
    // At 0 or below the bar is plain background, without a percentage.
    if (m_fraction <= 0) {
        dc.FillSolidRect(area, background);
        return;
    }
    const int width = area.Width();
    const int filled = static_cast<int>(width * m_fraction);
    // One band for each step of the channel that changes most; each band one n-th of the width and one pixel taller
    // than the bar. The band in which the filled part ends is painted whole, and the rest is background.
    const int red = m_endColor.Red() - m_startColor.Red();
    const int green = m_endColor.Green() - m_startColor.Green();
    const int blue = m_endColor.Blue() - m_startColor.Blue();
    const int bands = std::max({std::abs(red), std::abs(green), std::abs(blue)});
    // Red to blue makes 255 bands. With a width of 200 and a fraction of 0.25, 50 pixels are
    // filled; band 65 runs from 50 to 51 in Rgb(190, 0, 65) and is the last, and background
    // follows from 51. On a bar narrower than the band count some bands are empty. At fraction 1
    // no band ends beyond the filled part, so the loop runs through to the right edge.
    for (int band = 0; band < bands; ++band) {
        const int left = static_cast<int>(double(band) * width / bands);
        const int right = static_cast<int>(double(band + 1) * width / bands);
        dc.FillSolidRect({left, area.top, right, area.bottom + 1},
                         Rgb(m_startColor.Red() + band * red / bands, m_startColor.Green() + band * green / bands,
                             m_startColor.Blue() + band * blue / bands));
        if (right > filled) {
            dc.FillSolidRect({right, area.top, area.right, area.bottom}, background);
            break;
        }
    }
    if (m_showText) {
        dc.SelectFont(font());
        dc.SetBkMode(BackgroundMode::Transparent);
        dc.SetTextColor(m_textColor);
        // The margin keeps 0.29 from reading as 28.
        dc.DrawText(QString("%1%").arg(static_cast<int>(m_fraction * 100 + 1e-4)), area, kTextCenter);
    }
}

CPercentProgressCtrl::CPercentProgressCtrl(QWidget* parent)
    : QWidget(parent), m_barColor(GetGdiSet().selection), m_backColor(GetGdiSet().window),
      m_textOverBack(GetGdiSet().selection), m_textOverBar(GetGdiSet().window)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CPercentProgressCtrl::SetRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

int CPercentProgressCtrl::SetPos(int position)
{
    const int previous = std::exchange(m_position, position);
    const int barWidth = static_cast<int>(Fraction() * width());
    // Steps too small to move the fill by a pixel cause no repaint: on a bar 50 wide with the
    // range 0 to 100, positions 10 and 11 both give 5.
    if (barWidth != m_barWidth) {
        m_barWidth = barWidth;
        repaint();
    }
    return previous;
}

void CPercentProgressCtrl::SetShowText(bool show)
{
    // update() only queues the paint, which therefore already sees the flag assigned below.
    if (show != m_showText)
        update();
    m_showText = show;
}

void CPercentProgressCtrl::SetText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

QString CPercentProgressCtrl::GetShownText() const
{
    return m_text.isEmpty() ? QString::asprintf("%d%%", static_cast<int>(Fraction() * 100)) : m_text;
}

void CPercentProgressCtrl::SetBkColor(Color color)
{
    m_backColor = color;
    update();
}

QSize CPercentProgressCtrl::sizeHint() const
{
    return BarSizeHint(this);
}

double CPercentProgressCtrl::Fraction() const
{
    if (m_minimum >= m_maximum)
        return 0;
    // Converted to double before subtracting, so that a very wide range cannot overflow int.
    // Position 100 in the range 50 to 250 gives 0.25. The result is not clamped here; paintEvent
    // clamps the fill.
    return (static_cast<double>(m_position) - m_minimum) / (static_cast<double>(m_maximum) - m_minimum);
}

void CPercentProgressCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A fill within the range never has width -1, so the next SetPos repaints even if the position
    // stays.
    m_barWidth = -1;
}

void CPercentProgressCtrl::paintEvent(QPaintEvent*)
{
    // An empty or reversed range paints nothing at all.
    if (m_minimum >= m_maximum)
        return;
    Canvas dc(this);
    const Rect area = Rect::From(rect());
    // Beyond the range the bar is simply full or empty.
    const int split = std::clamp(area.left + static_cast<int>(area.Width() * Fraction()), area.left, area.right);
    dc.FillSolidRect({area.left, area.top, split, area.bottom}, m_barColor);
    dc.FillSolidRect({split, area.top, area.right, area.bottom}, m_backColor);
    if (m_showText) {
        dc.SelectFont(font());
        DrawSplitText(dc, GetShownText(), area, split, m_textOverBar, m_textOverBack);
    }
}

} // namespace kav
