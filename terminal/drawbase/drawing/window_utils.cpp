#include "drawbase/drawing/window_utils.h"

#include "platform/bytes.h"
#include "platform/files.h"

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

namespace kav {
namespace {

constexpr int kSmallScreenWidth = 800;
constexpr quint32 kFileHeaderSize = 14;
constexpr quint32 kDibHeaderSize = 40;
constexpr int kBitCountOffset = 14;

/// 2^bits colours for 1 to 8 bits a pixel, none above.
qsizetype ColorTableEntries(int bitsPerPixel)
{
    return bitsPerPixel >= 1 && bitsPerPixel <= 8 ? qsizetype(1) << bitsPerPixel : 0;
}

/// The image's rows must already hold the bytes of a bitmap.
QByteArray EncodeDib(const QImage& image)
{
    if (image.isNull())
        return {};
    const qsizetype pixelBytes = qsizetype(image.width()) * image.depth() / 8;
    const qsizetype rowBytes = (pixelBytes + 3) / 4 * 4;
    ByteWriter out;
    out.U32(kDibHeaderSize).I32(image.width()).I32(image.height()).U16(1).U16(quint16(image.depth())).U32(0);
    out.U32(quint32(rowBytes * image.height())).PadTo(kDibHeaderSize);
    // A depth of up to 8 bits has the whole table of its colours, used or not.
    const QList<QRgb> colors = image.colorTable();
    for (qsizetype index = 0; index < ColorTableEntries(image.depth()); ++index)
        out.U32(index < colors.size() ? colors[index] & RGB_MASK : 0);
    for (int row = image.height() - 1; row >= 0; --row)
        out.Bytes({image.constScanLine(row), pixelBytes}).Zeros(rowBytes - pixelBytes);
    return out.Take();
}

} // namespace

bool IsSmallScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->size().width() <= kSmallScreenWidth;
}

int TrimMenuItems(QMenu* menu, int first)
{
    const QList<QAction*> dropped = menu ? menu->actions().mid(first) : QList<QAction*>();
    for (QAction* action : dropped)
        menu->removeAction(action);
    return int(dropped.size());
}

QByteArray BitmapToDib(const QImage& image)
{
    if (image.colorCount() > 0)
        return EncodeDib(image.convertToFormat(QImage::Format_Indexed8));
    return image.hasAlphaChannel() ? BitmapToDib32(image) : EncodeDib(image.convertToFormat(QImage::Format_BGR888));
}

QByteArray BitmapToDib32(const QImage& image)
{
    return EncodeDib(image.convertToFormat(QImage::Format_ARGB32));
}

bool SaveDibToFile(const QString& path, const QByteArray& dib)
{
    if (dib.size() < kDibHeaderSize)
        return false;
    const quint32 paletteSize = quint32(ColorTableEntries(ByteReader(dib).At(kBitCountOffset).U16()) * sizeof(QRgb));
    ByteWriter out;
    out.Bytes("BM")
        .U32(kFileHeaderSize + quint32(dib.size()))
        .U32(0)
        .U32(kFileHeaderSize + kDibHeaderSize + paletteSize);
    return SaveFile(path, out.Bytes(dib).Data()).Ok();
}

bool SaveWindowImage(const QString& path, QWidget* window)
{
    return window && SaveDibToFile(path, BitmapToDib32(window->grab().toImage()));
}

} // namespace kav
