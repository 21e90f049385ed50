/*
 * Grabs widgets as images, saves them on request and counts pixels by exact colour.
 */
#include "tests/support/screenshot.h"

#include <QDir>
#include <QWidget>

namespace kav {

QImage Screenshot(QWidget& widget, const QString& name)
{
    const QImage image = widget.grab().toImage();
    KeepScreenshot(image, name);
    return image;
}

void KeepScreenshot(const QImage& image, const QString& name)
{
    const QString folder = qEnvironmentVariable("KAV_SCREENSHOTS");
    if (!folder.isEmpty() && !name.isEmpty() && QDir().mkpath(folder))
        image.save(QDir(folder).filePath(name + ".png"));
}

int CountPixels(const QImage& image, const QColor& color, const QRect& area)
{
    // An area outside the image must end here: its intersection would be null, and copying a null
    // rectangle copies the whole image.
    if (!area.isNull() && !area.intersects(image.rect()))
        return 0;
    const QImage part =
        image.copy(area.isNull() ? image.rect() : area & image.rect()).convertedTo(QImage::Format_RGB32);
    // Rows of 32-bit pixels have no padding, so the copy is one run.
    const auto* pixels = reinterpret_cast<const QRgb*>(part.constBits());
    return int(std::count(pixels, pixels + qsizetype(part.width()) * part.height(), color.rgb()));
}

} // namespace kav
