#include "platform/gui/page_picture.h"

#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>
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
        // A few pieces are drawn one by one, each clipped to its rectangle: a region of several rectangles makes the
        // paint engine clip every fill line by line, and each piece leaves out what lies wholly outside it. A clip
        // of many pieces is drawn at once, as the page goes over everything that meets their bounds but once.
        constexpr int kMostPieces = 4;
        if (stale.rectCount() <= kMostPieces) {
            for (const QRect& piece : stale) {
                painter.save();
                painter.setClipRect(piece);
                draw(painter);
                painter.restore();
            }
        } else {
            painter.setClipRegion(stale);
            draw(painter);
        }
    }
    return m_image;
}

void PagePicture::Paint(QPainter& painter, QSize size, const QRegion& exposed, const DrawPage& draw)
{
    Update(size, painter.device()->devicePixelRatio(), draw);
    // Only what was exposed, and in bands: a clip does not keep the paint engine from going over the whole picture,
    // and a large copy is handed to a pool of threads, whose waking costs more than the copy itself.
    const qreal ratio = m_image.devicePixelRatio();
    if (ratio != std::floor(ratio)) {
        // Pieces would not fall on whole pixels.
        painter.save();
        painter.setClipRegion(exposed, Qt::IntersectClip);
        painter.drawImage(QPoint(), m_image);
        painter.restore();
        return;
    }
    const int scale = int(ratio);
    constexpr int kBandPixels = 64 * 1920;
    constexpr int kMostBandRows = 64;
    const int bandRows =
        std::clamp(kBandPixels / std::max(size.width() * scale * scale, 1), 1, std::max(kMostBandRows / scale, 1));
    for (const QRect& area : exposed& QRect(QPoint(), size)) {
        for (int top = area.top(); top <= area.bottom(); top += bandRows) {
            const QRect band(area.left(), top, area.width(), std::min(bandRows, area.bottom() + 1 - top));
            painter.drawImage(band.topLeft(), m_image, QRect(band.topLeft() * scale, band.size() * scale));
        }
    }
}

} // namespace kav
