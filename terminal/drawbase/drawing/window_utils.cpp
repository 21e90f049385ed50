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

/// The rows of an 8-bit picture as runs of one colour index, each row closed by an end-of-line mark and the
/// picture by an end-of-bitmap mark.
QByteArray RunLengthRows(const QImage& image)
{
    ByteWriter out;
    for (int row = image.height() - 1; row >= 0; --row) {
        const uchar* pixels = image.constScanLine(row);
        for (int x = 0; x < image.width();) {
            int run = 1;
            while (x + run < image.width() && run < 255 && pixels[x + run] == pixels[x])
                ++run;
            out.U8(quint8(run)).U8(pixels[x]);
            x += run;
        }
        out.U8(0).U8(row == 0 ? 1 : 0);
    }
    return out.Take();
}

/// The image's rows must already hold the bytes of a bitmap.
QByteArray EncodeDib(const QImage& image, int compression)
{
    if (image.isNull())
        return {};
    if (compression != DibCompression::None && (compression != DibCompression::RunLength8 || image.depth() != 8))
        return {};
    const qsizetype pixelBytes = (qsizetype(image.width()) * image.depth() + 7) / 8;
    const qsizetype rowBytes = (pixelBytes + 3) / 4 * 4;
    const QByteArray runs = compression == DibCompression::RunLength8 ? RunLengthRows(image) : QByteArray();
    ByteWriter out;
    out.U32(kDibHeaderSize).I32(image.width()).I32(image.height()).U16(1).U16(quint16(image.depth()));
    out.U32(quint32(compression)).U32(quint32(runs.isEmpty() ? rowBytes * image.height() : runs.size()));
    out.PadTo(kDibHeaderSize);
    // A depth of up to 8 bits has the whole table of its colours, used or not.
    const QList<QRgb> colors = image.colorTable();
    for (qsizetype index = 0; index < ColorTableEntries(image.depth()); ++index)
        out.U32(index < colors.size() ? colors[index] & RGB_MASK : 0);
    if (!runs.isEmpty())
        return out.Bytes(runs).Take();
    for (int row = image.height() - 1; row >= 0; --row)
        out.Bytes({image.constScanLine(row), pixelBytes}).Zeros(rowBytes - pixelBytes);
    return out.Take();
}

/// The picture in the form whose rows are those of a bitmap of its depth.
QImage InBitmapForm(const QImage& image)
{
    switch (image.depth()) {
    case 1: return image.convertToFormat(QImage::Format_Mono);
    case 8: return image.convertToFormat(QImage::Format_Indexed8);
    case 16: return image.convertToFormat(QImage::Format_RGB555);
    case 24: return image.convertToFormat(QImage::Format_BGR888);
    default: return image.convertToFormat(QImage::Format_ARGB32);
    }
}

} // namespace

bool IsWindowsPlatform(int kind)
{
    return kind == 0;
}

bool IsSmallScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->size().width() <= kSmallScreenWidth;
}

int TrimMenuItems(QMenu* menu, int first)
{
    const QList<QAction*> dropped = menu ? menu->actions().mid(first) : QList<QAction*>();
    for (QAction* action : dropped) {
        menu->removeAction(action);
        // An item of the menu's own goes with it; one that is shared lives on in the other places it stands.
        if (action->parent() == menu)
            delete action;
    }
    return int(dropped.size());
}

QByteArray BitmapToDib(const QImage& image, int compression)
{
    return EncodeDib(InBitmapForm(image), compression);
}

QByteArray BitmapToDib32(const QImage& image, int compression)
{
    return EncodeDib(image.convertToFormat(QImage::Format_ARGB32), compression);
}

bool SaveDibToFile(const QString& path, const QByteArray& dib)
{
    if (dib.size() < kDibHeaderSize)
        return false;
    const quint32 headerSize = ByteReader(dib).U32();
    const quint32 paletteSize = quint32(ColorTableEntries(ByteReader(dib).At(kBitCountOffset).U16()) * sizeof(QRgb));
    ByteWriter out;
    out.Bytes("BM").U32(kFileHeaderSize + quint32(dib.size())).U32(0).U32(kFileHeaderSize + headerSize + paletteSize);
    return SaveFile(path, out.Bytes(dib).Data()).Ok();
}

bool SaveWindowImage(const QString& path, QWidget* window)
{
    return window && SaveDibToFile(path, BitmapToDib32(window->grab().toImage()));
}

} // namespace kav
