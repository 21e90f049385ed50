#include "platform/gui/page_picture.h"

#include <QPaintEngine>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kav {
namespace {

/// The image that the painter's engine draws into, where its pixels take those of the picture as they are.
QImage* CopyTarget(QPainter& painter, const QImage& picture)
{
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice() ||
        engine->paintDevice()->devType() != QInternal::Image)
        return nullptr;
    auto* target = static_cast<QImage*>(engine->paintDevice());
    if (target->format() != picture.format() || target->devicePixelRatio() != picture.devicePixelRatio() ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0)
        return nullptr;
    return target;
}

/// Up to this many pixels, a piece of the picture is copied through the caches: the window's pixels of a small piece,
/// such as the strips that a cursor or a quote changes, are written again and again, and a copy past the caches
/// writes whole lines out to the memory for every few pixels; so are the pieces of a figure drawn again whole, as a
/// quote that moves its scale has it, whose pixels the caches hold as they have just been drawn. A larger piece, as a
/// whole page, is copied past them.
constexpr qsizetype kCachedCopyPixels = 1024 * 1024;

/// A row of pixels copied past the processor's caches: the window's pixels are not read again before they are
/// shown, and a copy through the caches would first read each line it writes. A short piece of a row, such as a
/// cursor line's column, is copied plainly: written past the caches it would go out as a partly filled line of
/// memory, row after row, and wait for each.
void CopyRow(quint32* to, const quint32* from, int count)
{
    constexpr int kLeastStreamed = 64;
    if (count < kLeastStreamed) {
        std::copy_n(from, count, to);
        return;
    }
#if defined(__SSE2__)
    while (count > 0 && reinterpret_cast<std::uintptr_t>(to) % 16 != 0) {
        *to++ = *from++;
        --count;
    }
    for (; count >= 4; count -= 4, to += 4, from += 4)
        _mm_stream_si128(reinterpret_cast<__m128i*>(to), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
#endif
    std::copy_n(from, count, to);
}

} // namespace

void PagePicture::Invalidate()
{
    m_allStale = true;
}

void PagePicture::Invalidate(const Rect& area)
{
    constexpr std::size_t kMostKept = 16;
    if (m_allStale)
        return;
    const QRect changed = area.Normalized().ToQRect();
    if (std::ranges::any_of(m_staleRects, [&](const QRect& stale) { return stale.contains(changed); }))
        return;
    m_stale += changed;
    if (m_staleRects.size() < kMostKept)
        m_staleRects.push_back(changed);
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
    m_staleRects.clear();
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
    const QTransform transform = painter.deviceTransform();
    if (QImage* target = CopyTarget(painter, m_image);
        target && scale == 1 && transform.type() <= QTransform::TxTranslate &&
        transform.dx() == std::trunc(transform.dx()) && transform.dy() == std::trunc(transform.dy())) {
        // The window's own image takes the rows as they are, within what the painter may draw on; the paint engine's
        // copy goes through the caches, which then hold the window's pixels rather than what is drawn next.
        const QPoint offset(int(transform.dx()), int(transform.dy()));
        QRegion allowed = exposed & QRect(QPoint(), size) & target->rect().translated(-offset);
        if (painter.hasClipping())
            allowed &= painter.clipRegion();
        if (const QRegion system = painter.paintEngine()->systemClip(); !system.isEmpty())
            allowed &= system.translated(-offset);
        uchar* const to = const_cast<uchar*>(std::as_const(*target).constBits());
        const uchar* const from = m_image.constBits();
        const qsizetype toLine = target->bytesPerLine();
        const qsizetype fromLine = m_image.bytesPerLine();
        for (const QRect& pixels : allowed) {
            const bool large = qsizetype(pixels.width()) * pixels.height() > kCachedCopyPixels;
            for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
                quint32* const row =
                    reinterpret_cast<quint32*>(to + (y + offset.y()) * toLine) + pixels.left() + offset.x();
                const quint32* const source = reinterpret_cast<const quint32*>(from + y * fromLine) + pixels.left();
                if (large)
                    CopyRow(row, source, pixels.width());
                else
                    std::copy_n(source, pixels.width(), row);
            }
        }
#if defined(__SSE2__)
        _mm_sfence();
#endif
        return;
    }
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
