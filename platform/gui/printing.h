#pragma once

#include "platform/gui/export.h"

#include "platform/gui/rect.h"

#include <QString>

#include <functional>

KAV_PLATFORM_GUI_BEGIN_EXPORTS
class QPagedPaintDevice;
class QPainter;

namespace kav {

/// On paper one logical unit is 1/100 inch.
inline constexpr int kPrintUnitsPerInch = 100;

/// Draws one page (counted from 0) into `page`, which is the printable area in logical units.
using DrawPrintPage = std::function<void(QPainter& painter, const Rect& page, int pageIndex)>;

/// The printable area of a printer or PDF writer in logical units.
Rect PrintableArea(const QPagedPaintDevice& device);

/// Prints `pageCount` pages; false when the device cannot be opened or written.
bool PrintPages(QPagedPaintDevice& device, int pageCount, const DrawPrintPage& draw);

} // namespace kav
KAV_PLATFORM_GUI_END_EXPORTS
