/*
 * Reads a whole bitmap file into memory, checks from its head that the colour table and the pixel
 * rows lie within the bytes read, and only then lets Qt decode it. The palette comes from the same
 * bytes, read by hand. The caller's image and list are assigned after the last check that can
 * fail.
 */
#include "platform/gui/bitmap_file.h"

#include "platform/bytes.h"
#include "platform/files.h"

namespace kav {

namespace {

constexpr std::uint16_t kFileMark = 0x4D42; // "BM"
constexpr qsizetype kFileHeadSize = 14;
constexpr quint32 kInfoHeadSize = 40;
constexpr int kMostSide = 32768;
constexpr quint32 kBitFields = 3;
constexpr qsizetype kMaskBytes = 12;
constexpr qint64 kMostFileBytes = 256LL * 1024 * 1024;

struct BitmapHead {
    quint32 headSize = 0;
    qint32 width = 0;
    qint32 height = 0;
    quint16 bitsPerPixel = 0;
    quint32 compression = 0;
    quint32 colorsUsed = 0;

    /// The length of the colour table: the colours used, or every colour of a depth up to 8 bits.
    qint64 Colors() const
    {
        if (colorsUsed != 0)
            return colorsUsed;
        return bitsPerPixel <= 8 ? qint64{1} << bitsPerPixel : 0;
    }
};

/// Where the pixel rows begin, or nothing when the head or the table does not fit the file.
std::optional<qint64> PixelOffset(const BitmapHead& head, qsizetype fileSize)
{
    static constexpr quint16 kDepths[] = {1, 4, 8, 16, 24, 32};
    // The height may be negative, for rows stored from the top down, so it is bounded on both
    // sides and only zero is refused.
    if (head.headSize < kInfoHeadSize || head.width <= 0 || head.width > kMostSide || head.height == 0 ||
        head.height < -kMostSide || head.height > kMostSide ||
        std::ranges::find(kDepths, head.bitsPerPixel) == std::end(kDepths))
        return std::nullopt;
    if (head.bitsPerPixel <= 8 && head.Colors() > (qint64{1} << head.bitsPerPixel))
        return std::nullopt;
    // Summed in 64 bits: a colour count near the top of quint32, times four, would overflow 32.
    qint64 offset = kFileHeadSize + qint64{head.headSize} + head.Colors() * qint64{sizeof(QRgb)};
    if (head.bitsPerPixel > 8 && head.compression == kBitFields && head.headSize == kInfoHeadSize)
        offset += kMaskBytes;
    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 * 4 = 16
    // bytes.
    const qint64 rowBytes = (qint64{head.bitsPerPixel} * head.width + 31) / 32 * 4;
    const bool packed = head.compression == 0 || head.compression == kBitFields;
    // Compressed rows have no length that follows from the size, so just one byte is asked for.
    const qint64 pixelBytes = packed ? rowBytes * std::abs(qint64{head.height}) : 1;
    return offset + pixelBytes <= fileSize ? std::optional(offset) : std::nullopt;
}

} // namespace

bool LoadBitmapFile(QImage& bitmap, const QString& path, QList<QRgb>* palette)
{
    const Result<QByteArray> file = ReadFile(path, kMostFileBytes);
    if (!file)
        return false;
    ByteReader in(*file);
    if (in.U16() != kFileMark)
        return false;
    in.Seek(kFileHeadSize);
    // Braced initialisers run from left to right, so these reads keep the file's order.
    BitmapHead head{.headSize = in.U32(), .width = in.I32(), .height = in.I32()};
    in.Skip(2); // planes
    head.bitsPerPixel = in.U16();
    head.compression = in.U32();
    in.Skip(12); // image size, resolution
    head.colorsUsed = in.U32();
    if (!in.Ok() || !PixelOffset(head, file->size()))
        return false;

    QImage image = QImage::fromData(*file, "BMP");
    if (image.isNull())
        return false;
    // A file without a colour table still loads and leaves the caller's palette alone.
    if (palette && head.Colors() > 0 && head.Colors() <= 256) {
        QList<QRgb> colors;
        ByteReader table = in.At(kFileHeadSize + head.headSize);
        for (qint64 i = 0; i < head.Colors(); ++i) {
            const quint8 blue = table.U8();
            const quint8 green = table.U8();
            const quint8 red = table.U8();
            table.Skip(1);
            colors.append(qRgb(red, green, blue));
        }
        *palette = std::move(colors);
    }
    bitmap = std::move(image);
    return true;
}

} // namespace kav
