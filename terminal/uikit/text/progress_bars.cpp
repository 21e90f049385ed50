#include "uikit/text/progress_bars.h"

#include "platform/gui/canvas.h"
#include "uikit/support/gdi_set.h"

#include <algorithm>
#include <utility>

namespace kav {
namespace {

constexpr Color kGradientStart = Rgb(255, 0, 0);
constexpr Color kGradientEnd = Rgb(0, 0, 255);

QSize BarSizeHint(const QWidget* bar)
{
    return {240, bar->fontMetrics().height() + 4};
}

/// Centres the text in `area`, in one colour left of `split` and in another right of it.
void DrawSplitText(Canvas& dc, const QString& text, const Rect& area, int split, Color before, Color after)
{
    for (const auto& [part, color] : {std::pair(Rect{area.left, area.top, split, area.bottom}, before),
                                      std::pair(Rect{split, area.top, area.right, area.bottom}, after)}) {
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

void CGradientProgressCtrl::SetPos(double fraction)
{
    m_fraction = fraction > 0 ? std::min(fraction, 1.0) : 0;
    update();
}

QSize CGradientProgressCtrl::sizeHint() const
{
    return BarSizeHint(this);
}

void CGradientProgressCtrl::paintEvent(QPaintEvent*)
{
    const GlobalGdiSet& gdi = GetGdiSet();
    Canvas dc(this);
    const Rect area = Rect::From(rect());
    const int filled = static_cast<int>(width() * m_fraction);
    dc.FillGradient(area, kGradientStart, kGradientEnd, Qt::Horizontal);
    dc.FillSolidRect({filled, 0, area.right, area.bottom}, gdi.face);
    dc.Draw3dRect(area, gdi.shadow, gdi.highlight);
    if (m_fraction > 0) {
        dc.SelectFont(font());
        // The margin keeps 0.29 from reading as 28.
        const QString text = QString("%1%").arg(static_cast<int>(m_fraction * 100 + 1e-4));
        DrawSplitText(dc, text, area, filled, kWhite, gdi.buttonText);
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
    if (barWidth != m_barWidth) {
        m_barWidth = barWidth;
        repaint();
    }
    return previous;
}

void CPercentProgressCtrl::SetShowText(bool show)
{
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
    return (static_cast<double>(m_position) - m_minimum) / (static_cast<double>(m_maximum) - m_minimum);
}

void CPercentProgressCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_barWidth = -1;
}

void CPercentProgressCtrl::paintEvent(QPaintEvent*)
{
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
