/*
 * Paints the bar from a range and a position. The setters only store values and ask for a repaint,
 * and paintEvent works out fill, colours and percentage afresh. A new range resets the position,
 * so the range is set first and the position after it.
 */
#include "updater/window/gradient_progress.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace kav {

CGradientProgress::CGradientProgress(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(fontMetrics().height() + 2);
}

void CGradientProgress::SetRange(int lower, int upper)
{
    // Equal bounds would leave the percentage dividing by zero, so the old range stays.
    if (lower == upper)
        return;
    m_lower = lower;
    m_upper = upper;
    m_position = lower;
    update();
}

void CGradientProgress::SetPos(int position)
{
    m_position = position;
    update();
}

void CGradientProgress::paintEvent(QPaintEvent*)
{
    // Drawn off screen and copied at once, so that the bar does not flicker.
    QPixmap canvas(size());
    QPainter painter(&canvas);
    const QColor background = palette().color(QPalette::Button);
    const int extent = width();
    if (m_position <= m_lower || m_position > m_upper) {
        painter.fillRect(rect(), background);
    } else {
        const int filled = int(double(m_position) / m_upper * extent);
        // One step for each shade of the channel that changes most: the default colours differ by
        // 226, 85 and 4, which gives 226 steps. The 1 keeps equal colours from dividing by zero.
        const int steps = std::max({std::abs(m_endColor.red() - m_startColor.red()),
                                    std::abs(m_endColor.green() - m_startColor.green()),
                                    std::abs(m_endColor.blue() - m_startColor.blue()), 1});
        const double band = double(extent) / steps;
        painter.fillRect(rect(), background);
        for (int step = 0; step < steps; ++step) {
            const int from = int(step * band);
            const int to = int((step + 1) * band);
            const auto channel = [&](int start, int end) { return start + step * (end - start) / steps; };
            painter.fillRect(from, 0, to - from, height(),
                             QColor(channel(m_startColor.red(), m_endColor.red()),
                                    channel(m_startColor.green(), m_endColor.green()),
                                    channel(m_startColor.blue(), m_endColor.blue())));
            // The band that passes the filled edge is drawn whole before the loop stops: at width
            // 452 and position 50 of 100, the colour ends at 228, not 226.
            if (to > filled) {
                painter.fillRect(to, 0, extent - to, height(), background);
                break;
            }
        }
    }
    if (m_showPercent && m_upper != m_lower) {
        painter.setPen(m_textColor);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine,
                         QString::asprintf("%3.0f %%", double(m_position - m_lower) * 100 / (m_upper - m_lower)));
    }
    painter.end();
    QPainter(this).drawPixmap(0, 0, canvas);
}

} // namespace kav
