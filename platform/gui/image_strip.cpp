/*
 * Cuts a sheet of equally large images into cells, numbered from left to right and then downwards,
 * and hands them out or draws them at the scale of the device. m_sheets keeps one sheet for each
 * scale: the constructor stores scale 1, and Sheet adds larger ones on demand when there is an SVG
 * path to read again. Cell finds an image in whichever sheet was chosen.
 */
#include "platform/gui/image_strip.h"

#include "platform/gui/canvas.h"

#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QtMath>

namespace kav {
namespace {

constexpr int kPrintScale = 4;

void MakeTransparent(QImage& image, Color mask)
{
    // The mask colour is opaque, so only fully opaque pixels of exactly that colour are cleared.
    const QRgb masked = mask.ToQColor().rgb();
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::replace(row, row + image.width(), masked, qRgba(0, 0, 0, 0));
    }
}

} // namespace

ImageStrip::ImageStrip(const QImage& sheet, QSize imageSize, std::optional<Color> mask) : m_imageSize(imageSize)
{
    if (sheet.isNull() || imageSize.isEmpty())
        return;
    // A partial image at the edge is left out: a width of 100 holds 6 columns of 16.
    m_columns = sheet.width() / imageSize.width();
    m_rows = sheet.height() / imageSize.height();
    QImage& image = m_sheets[1] = sheet.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (mask)
        MakeTransparent(image, *mask);
}

ImageStrip ImageStrip::Load(const QString& path, QSize imageSize)
{
    ImageStrip strip(QImageReader(path).read(), imageSize);
    if (path.endsWith(".svg", Qt::CaseInsensitive))
        strip.m_path = path;
    return strip;
}

const QImage& ImageStrip::Sheet(int scale) const
{
    const QImage& plain = m_sheets.at(1);
    if (m_path.isEmpty() || scale <= 1)
        return plain;
    // A failed read stays in the map as a null image, so it is not tried again and the plain sheet
    // serves instead.
    auto [entry, isNew] = m_sheets.try_emplace(scale);
    if (isNew) {
        QImageReader reader(m_path);
        reader.setScaledSize(plain.size() * scale);
        entry->second = reader.read();
    }
    return entry->second.isNull() ? plain : entry->second;
}

QRect ImageStrip::Cell(int index, const QImage& sheet) const
{
    // The scale comes from the sheet's real width, which also suits the plain fallback. For images
    // of 16 by 16 in 10 columns at scale 2, index 12 lies at (64, 32).
    const QSize size = m_imageSize * (sheet.width() / m_sheets.at(1).width());
    return {QPoint(index % m_columns * size.width(), index / m_columns * size.height()), size};
}

QImage ImageStrip::Image(int index, qreal devicePixelRatio) const
{
    if (index < 0 || index >= Count())
        return {};
    const QImage& sheet = Sheet(qCeil(devicePixelRatio));
    QImage image = sheet.copy(Cell(index, sheet));
    image.setDevicePixelRatio(image.width() / m_imageSize.width());
    return image;
}

QIcon ImageStrip::Icon(int index) const
{
    QIcon icon;
    for (const qreal ratio : {1, 2})
        icon.addPixmap(QPixmap::fromImage(Image(index, ratio)));
    return icon;
}

void ImageStrip::Draw(Canvas& canvas, int index, QPoint topLeft) const
{
    if (index < 0 || index >= Count())
        return;
    QPainter& painter = canvas.Painter();
    const QImage& sheet = Sheet(canvas.IsPrinting() ? kPrintScale : qCeil(painter.device()->devicePixelRatio()));
    painter.drawImage(QRect(topLeft, m_imageSize), sheet, Cell(index, sheet));
}

} // namespace kav
