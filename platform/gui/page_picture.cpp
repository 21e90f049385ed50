#include "platform/gui/page_picture.h"

#include <QPainter>
#include <QtMath>

#include <utility>

namespace kav {

void PagePicture::Invalidate()
{
    m_allStale = true;
}

void PagePicture::Invalidate(const Rect& area)
{
    if (!m_allStale)
        m_stale += area.Normalized().ToQRect();
}

const QImage& PagePicture::Update(QSize size, qreal devicePixelRatio, const DrawPage& draw)
{
    const QSize pixels(qCeil(size.width() * devicePixelRatio), qCeil(size.height() * devicePixelRatio));
    if (m_image.size() != pixels || m_image.devicePixelRatio() != devicePixelRatio) {
        m_image = QImage(pixels, QImage::Format_RGB32);
        m_image.setDevicePixelRatio(devicePixelRatio);
        m_image.fill(Qt::black);
        m_allStale = true;
    }
    const QRect page(QPoint(), size);
    const QRegion invalidated = std::exchange(m_stale, {});
    const QRegion stale = std::exchange(m_allStale, false) ? QRegion(page) : invalidated & page;
    if (!stale.isEmpty() && !m_image.isNull()) {
        QPainter painter(&m_image);
        painter.setClipRegion(stale);
        draw(painter);
    }
    return m_image;
}

void PagePicture::Paint(QPainter& painter, QSize size, const QRegion& exposed, const DrawPage& draw)
{
    Update(size, painter.device()->devicePixelRatio(), draw);
    painter.save();
    painter.setClipRegion(exposed, Qt::IntersectClip);
    painter.drawImage(QPoint(), m_image);
    painter.restore();
}

} // namespace kav
