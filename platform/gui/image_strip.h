#pragma once

#include "platform/gui/export.h"

#include "platform/gui/color.h"
#include "platform/gui/rect.h"

#include <QIcon>
#include <QImage>
#include <QString>

#include <map>
#include <optional>

KAV_PLATFORM_GUI_BEGIN_EXPORTS
namespace kav {

class Canvas;

/// Small pictures of one size, cut from one sheet row by row and addressed by index.
class ImageStrip {
public:
    ImageStrip() = default;
    /// From a bitmap; pixels of the `mask` colour become transparent.
    ImageStrip(const QImage& sheet, QSize imageSize, std::optional<Color> mask = std::nullopt);
    /// From an image file or resource. An SVG sheet is rendered anew for each scale factor.
    /// The strip is empty when the file cannot be read.
    static ImageStrip Load(const QString& path, QSize imageSize);

    bool IsEmpty() const { return Count() == 0; }
    int Count() const { return m_columns * m_rows; }
    QSize ImageSize() const { return m_imageSize; }

    /// A null image or icon for an index outside the strip.
    QImage Image(int index, qreal devicePixelRatio = 1) const;
    QIcon Icon(int index) const;
    /// Draws nothing for an index outside the strip.
    void Draw(Canvas& canvas, int index, QPoint topLeft) const;

private:
    const QImage& Sheet(int scale) const;
    QRect Cell(int index, const QImage& sheet) const;

    QString m_path;
    QSize m_imageSize;
    int m_columns = 0;
    int m_rows = 0;
    mutable std::map<int, QImage> m_sheets; ///< by whole scale factor
};

} // namespace kav
KAV_PLATFORM_GUI_END_EXPORTS
