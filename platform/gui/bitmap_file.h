#pragma once

#include "platform/gui/export.h"

#include <QImage>
#include <QList>

KAV_PLATFORM_GUI_BEGIN_EXPORTS
namespace kav {

/// Reads a ".bmp" file whose sizes fit the file. With a palette asked for and at most 256 colours, the palette is the
/// file's colour table. On failure the bitmap and the palette are left as they were.
bool LoadBitmapFile(QImage& bitmap, const QString& path, QList<QRgb>* palette = nullptr);

} // namespace kav
KAV_PLATFORM_GUI_END_EXPORTS
