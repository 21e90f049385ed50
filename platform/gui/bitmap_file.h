#pragma once

#include <QImage>
#include <QList>

namespace kav {

/// Reads a ".bmp" file whose sizes fit the file. With a palette asked for and at most 256 colours, the palette is the
/// file's colour table. On failure the bitmap and the palette are left as they were.
bool LoadBitmapFile(QImage& bitmap, const QString& path, QList<QRgb>* palette = nullptr);

} // namespace kav
