/*
 * Prints pages through one painter, in units of `kPrintUnitsPerInch` whatever the device's
 * resolution.
 */
#include "platform/gui/printing.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace kav {

Rect PrintableArea(const QPagedPaintDevice& device)
{
    // The lower bound of 1 keeps a device that reports no resolution from dividing by zero.
    return {0, 0, device.width() * kPrintUnitsPerInch / std::max(device.logicalDpiX(), 1),
            device.height() * kPrintUnitsPerInch / std::max(device.logicalDpiY(), 1)};
}

bool PrintPages(QPagedPaintDevice& device, int pageCount, const DrawPrintPage& draw)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const Rect page = PrintableArea(device);
    for (int index = 0; index < pageCount; ++index) {
        // The first page is already open once painting begins.
        if (index > 0 && !device.newPage())
            return false;
        // Without the save and restore, the scale would multiply from page to page.
        painter.save();
        painter.scale(device.logicalDpiX() / double{kPrintUnitsPerInch},
                      device.logicalDpiY() / double{kPrintUnitsPerInch});
        draw(painter, page, index);
        painter.restore();
    }
    return painter.end();
}

} // namespace kav
