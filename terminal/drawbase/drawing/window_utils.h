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

/// Whether the running system is of a family: kind 0 the NT family; kind 2 the family of Windows 95, 98 and Me,
/// kind 1 its versions of major version 3 and below. The older family runs no program of this toolkit, so only
/// kind 0 answers true.
bool IsWindowsPlatform(int kind);

/// Deletes the menu's items from the last down to position `first` and returns how many there were.
int TrimMenuItems(QMenu* menu, int first);

/// The compressions of a device-independent bitmap.
namespace DibCompression {
enum : int { None = 0, RunLength8 = 1, RunLength4 = 2, BitFields = 3 };
} // namespace DibCompression

/// A device-independent bitmap: a 40-byte header, the colour table (2^bits colours for up to 8 bits a pixel) and the
/// rows from the bottom up, each padded to four bytes. It keeps the picture's colour depth (1, 8, 16, 24 or 32 bits a
/// pixel; a deeper picture gets 32). Run-length compression of 8 bits a pixel is written as runs; any other
/// compression, and run lengths for another depth, give an empty result, as does a null picture.
QByteArray BitmapToDib(const QImage& image, int compression = DibCompression::None);
/// As BitmapToDib, but always with 32 bits a pixel and so without a colour table.
QByteArray BitmapToDib32(const QImage& image, int compression = DibCompression::None);

/// Writes a device-independent bitmap as a ".bmp" file.
bool SaveDibToFile(const QString& path, const QByteArray& dib);

/// Writes what the window shows as a ".bmp" file of 32 bits a pixel.
bool SaveWindowImage(const QString& path, QWidget* window);

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
