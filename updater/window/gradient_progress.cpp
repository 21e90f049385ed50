#include "updater/window/gradient_progress.h"

#include <QPainter>

namespace kav {

CGradientProgress::CGradientProgress(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(fontMetrics().height() + 2);
}

void CGradientProgress::SetShare(double share)
{
    m_share = std::clamp(share, 0.0, 1.0);
    update();
}

void CGradientProgress::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().mid());
    QLinearGradient gradient(0, 0, width(), 0);
    gradient.setColorAt(0, QColor(239, 239, 239));
    gradient.setColorAt(1, QColor(13, 154, 243));
    painter.fillRect(0, 0, int(width() * m_share), height(), gradient);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, QString::asprintf("%3.0f %%", m_share * 100));
}

} // namespace kav
