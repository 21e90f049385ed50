#pragma once

#include "drawbase/export.h"

#include <QByteArray>
#include <QString>

KAV_DRAWBASE_BEGIN_EXPORTS
class QImage;
class QMenu;
class QWidget;

namespace kav {

/// True when the primary screen is at most 800 pixels wide.
bool IsSmallScreen();

/// Removes the menu's items from position `first` on and returns how many there were.
int TrimMenuItems(QMenu* menu, int first);

/// A device-independent bitmap: a 40-byte header, the colour table (2^bits colours for up to 8 bits a pixel) and the
/// rows from the bottom up, each padded to four bytes. A picture with a palette keeps it; any other gets 24 bits a
/// pixel, or 32 when it has an alpha channel. Empty for a null picture.
QByteArray BitmapToDib(const QImage& image);
/// As BitmapToDib, but always with 32 bits a pixel.
QByteArray BitmapToDib32(const QImage& image);

/// Writes a device-independent bitmap as a ".bmp" file.
bool SaveDibToFile(const QString& path, const QByteArray& dib);

/// Writes what the window shows as a ".bmp" file of 32 bits a pixel.
bool SaveWindowImage(const QString& path, QWidget* window);

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
