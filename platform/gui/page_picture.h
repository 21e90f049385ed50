#pragma once

#include "platform/gui/export.h"

#include "platform/gui/rect.h"

#include <QImage>
#include <QRegion>

#include <functional>
#include <vector>

KAV_PLATFORM_GUI_BEGIN_EXPORTS
class QPainter;

namespace kav {

/// The drawn picture of a page, kept between paints. A paint event copies from it and then
/// draws the overlay (crosshair, rubber band, tips) on top, so only what was invalidated here is
/// ever drawn again.
class PagePicture {
public:
    /// Draws the page; the painter is clipped to what is out of date, or to a piece of it: a page that is out of date
    /// in a few pieces is drawn once for each of them, and must draw the same whatever its clip.
    using DrawPage = std::function<void(QPainter&)>;

    void Invalidate();
    void Invalidate(const Rect& area);

    /// Brings the picture up to date for a page of this size and returns it. What is invalidated
    /// while `draw` runs stays out of date for the next time.
    const QImage& Update(QSize size, qreal devicePixelRatio, const DrawPage& draw);
    /// Updates the picture and copies its `exposed` part to the painter, and nothing else.
    void Paint(QPainter& painter, QSize size, const QRegion& exposed, const DrawPage& draw);

    /// The picture as last drawn, without any overlay.
    const QImage& Image() const { return m_image; }

private:
    QImage m_image;
    QRegion m_stale;
    /// The first few rectangles of `m_stale` as they were invalidated: a page invalidates the same few again and
    /// again, and finding one of them here is cheaper than the union that would leave the region as it is.
    std::vector<QRect> m_staleRects;
    bool m_allStale = true;
};

} // namespace kav
KAV_PLATFORM_GUI_END_EXPORTS
