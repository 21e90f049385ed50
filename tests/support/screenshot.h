#pragma once

#include <QImage>

class QWidget;

namespace kav {

/// Paints the widget into an image. With $KAV_SCREENSHOTS naming a folder, it is also saved there as <name>.png.
QImage Screenshot(QWidget& widget, const QString& name = {});

/// Saves the image as `Screenshot` does.
void KeepScreenshot(const QImage& image, const QString& name);

/// How many pixels of the area, or of the whole image, have exactly that colour.
int CountPixels(const QImage& image, const QColor& color, const QRect& area = {});

} // namespace kav
