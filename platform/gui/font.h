#pragma once

#include "platform/gui/export.h"

#include "platform/gui/rect.h"
#include "platform/gui/text_format.h"

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

KAV_PLATFORM_GUI_BEGIN_EXPORTS
namespace kav {

/// The fourteen fields by which font schemes describe a font, in stored order.
struct StoredFont {
    static constexpr int kNormal = 400;
    static constexpr int kBold = 700;
    static constexpr std::uint8_t kDefaultCharSet = 1;
    static constexpr std::uint8_t kChineseCharSet = 134;

    int height = 0; ///< pixels; negative: of the characters, positive: of the line, 0: a default size
    int width = 0;
    int escapement = 0; ///< the text's direction in tenths of a degree, counter-clockwise
    int orientation = 0;
    int weight = kNormal; ///< 100 to 900; 0 is normal
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::uint8_t charSet = kDefaultCharSet;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    QString faceName;

    /// The description of a font that the user chose in a font dialog.
    static StoredFont FromQFont(const QFont& font);
    /// The installed font that stands for this description.
    QFont ToQFont() const;

    friend bool operator==(const StoredFont&, const StoredFont&) = default;
};

/// The installed family that stands for a stored face name such as "宋体" or "System".
QString InstalledFamily(const QString& faceName);

/// One line of text, shaped once and drawn many times.
struct ShapedText {
    QList<QGlyphRun> runs;
    qreal baseline = 0; ///< the y of the baseline within `runs`
    int width = 0;
};

/// A font ready for measuring and drawing. Copies are cheap and share one cache of shaped texts,
/// so keep a font instead of making it on every paint. Nothing is loaded before its first use,
/// which must be on the main thread.
class Font {
public:
    /// "宋体" of 12 pixels.
    Font();
    explicit Font(const StoredFont& stored);
    /// `size` is the character height in pixels.
    Font(const QString& faceName, int size, bool bold = false);
    /// Equal Qt fonts give the same shared font, so this is cheap enough for every paint.
    Font(const QFont& font);

    const StoredFont& Stored() const;
    const QFont& ToQFont() const;

    /// The height of a line, and the part of it above the baseline.
    int Height() const;
    int Ascent() const;
    /// The distance between two lines: the height plus the leading.
    int LineSpacing() const;
    int AverageCharWidth() const;

    int TextWidth(const QString& text) const { return Shape(text).width; }
    QSize TextSize(const QString& text) const { return {TextWidth(text), Height()}; }
    /// The rectangle that `text` needs when it starts at the top left of `bounds`; with
    /// TextFlag::WordBreak it is wrapped at the width of `bounds`.
    Rect TextBounds(const QString& text, const Rect& bounds, TextFormat format) const;
    /// `text`, cut and ended with an ellipsis when it is wider than `width`.
    QString Elided(const QString& text, int width) const;

    /// The cached layout of one line; valid until the next text is measured with this font.
    const ShapedText& Shape(const QString& text) const;

    friend bool operator==(const Font& a, const Font& b) { return a.m_data == b.m_data || a.Stored() == b.Stored(); }

private:
    struct Data;
    struct Loaded;
    Loaded& Load() const;

    std::shared_ptr<Data> m_data;
};

} // namespace kav
KAV_PLATFORM_GUI_END_EXPORTS
