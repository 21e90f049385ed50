#include "platform/gui/font.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QMutex>
#include <QStringList>
#include <QTextLayout>

#include <cmath>
#include <optional>
#include <utility>

namespace kav {
namespace {

constexpr int kDefaultPixelSize = 12;
constexpr int kMaxPixelSize = 1000;
/// Characters take about this share of their line.
constexpr double kCharacterShareOfLine = 0.87;
/// "System" is a narrow screen face; its stand-in is drawn smaller so that figures fit the same columns.
constexpr double kSystemFaceScale = 0.93;
/// Quotes keep changing, so the cache starts again when it holds this many texts.
constexpr qsizetype kMaxShapedTexts = 8192;

QString FirstInstalled(const QStringList& families)
{
    for (const QString& family : families) {
        if (QFontDatabase::hasFamily(family))
            return family;
    }
    return {};
}

const QString& ChineseFamily()
{
    static const QString family = [] {
        const QString found = FirstInstalled({"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Source Han Sans SC"});
        return found.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::GeneralFont).family() : found;
    }();
    return family;
}

bool IsFace(const QString& faceName, const char* name)
{
    return faceName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

int PixelSize(const StoredFont& stored)
{
    if (stored.height == 0)
        return kDefaultPixelSize;
    double size = stored.height < 0 ? -static_cast<double>(stored.height) : stored.height;
    // Chinese faces have no room above their characters: both ways of giving the height agree.
    if (IsFace(stored.faceName, "System"))
        size *= kSystemFaceScale;
    else if (stored.height > 0 && !stored.faceName.isEmpty() && stored.faceName.front().unicode() < 0x80)
        size *= kCharacterShareOfLine;
    return static_cast<int>(std::lround(std::clamp<double>(size, 1, kMaxPixelSize)));
}

/// Is destroyed as the application begins to shut down, while its font engines still exist.
QObject& GlyphLifetime()
{
    static QObject* lifetime = nullptr;
    if (!lifetime) {
        lifetime = new QObject;
        qAddPostRoutine([] { delete std::exchange(lifetime, nullptr); });
    }
    return *lifetime;
}

ShapedText ShapeLine(QString text, const QFont& font)
{
    for (QChar& c : text) {
        if (c.unicode() < u' ')
            c = u' ';
    }
    QTextLayout layout(text, font);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return {};
    return {line.glyphRuns(), line.ascent(), QFontMetrics(font).horizontalAdvance(text)};
}

} // namespace

StoredFont StoredFont::FromQFont(const QFont& font)
{
    StoredFont stored;
    stored.height = -(font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize());
    stored.weight = font.weight();
    stored.italic = font.italic();
    stored.underline = font.underline();
    stored.strikeOut = font.strikeOut();
    stored.faceName = font.family();
    return stored;
}

QFont StoredFont::ToQFont() const
{
    QFont font;
    font.setFamilies({InstalledFamily(faceName), ChineseFamily()});
    font.setPixelSize(PixelSize(*this));
    font.setWeight(weight > QFont::Medium ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    // Columns of figures line up only without kerning.
    font.setKerning(false);
    return font;
}

QString InstalledFamily(const QString& faceName)
{
    // Every font made from the settings asks for its face ("宋体", "Arial"), and the font database answers only
    // after a search of its aliases: each face is looked up once.
    static QMutex mutex;
    static QHash<QString, QString> found;
    const QMutexLocker lock(&mutex);
    if (const auto known = found.constFind(faceName); known != found.cend())
        return *known;
    QStringList candidates{faceName};
    if (IsFace(faceName, "Arial"))
        candidates << "Liberation Sans";
    else if (IsFace(faceName, "Courier New") || IsFace(faceName, "Fixedsys"))
        candidates << "Liberation Mono"
                   << "WenQuanYi Micro Hei Mono";
    const QString family = faceName.isEmpty() ? QString() : FirstInstalled(candidates);
    return *found.insert(faceName, family.isEmpty() ? ChineseFamily() : family);
}

struct Font::Loaded {
    explicit Loaded(const QFont& source) : font(source), metrics(font)
    {
        // Fonts held by static objects outlive the application, but their glyphs must not.
        QObject::connect(&GlyphLifetime(), &QObject::destroyed, &context, [this] { shaped.clear(); });
    }

    QObject context;
    QFont font;
    QFontMetrics metrics;
    int height = metrics.height();
    int ascent = metrics.ascent();
    QHash<QString, ShapedText> shaped;
};

struct Font::Data {
    StoredFont stored;
    std::optional<Loaded> loaded;
};

Font::Font()
{
    static const Font shared("宋体", kDefaultPixelSize);
    m_data = shared.m_data;
}

Font::Font(const StoredFont& stored) : m_data(std::make_shared<Data>())
{
    m_data->stored = stored;
}

Font::Font(const QString& faceName, int size, bool bold) : m_data(std::make_shared<Data>())
{
    m_data->stored.height = -size;
    m_data->stored.weight = bold ? StoredFont::kBold : StoredFont::kNormal;
    m_data->stored.faceName = faceName;
}

Font::Font(const QFont& font)
{
    static QHash<QFont, std::shared_ptr<Data>> known;
    std::shared_ptr<Data>& data = known[font];
    if (!data) {
        data = std::make_shared<Data>();
        data->stored = StoredFont::FromQFont(font);
        data->loaded.emplace(font);
    }
    m_data = data;
}

Font::Loaded& Font::Load() const
{
    if (!m_data->loaded)
        m_data->loaded.emplace(m_data->stored.ToQFont());
    return *m_data->loaded;
}

const StoredFont& Font::Stored() const
{
    return m_data->stored;
}

const QFont& Font::ToQFont() const
{
    return Load().font;
}

int Font::Height() const
{
    return Load().height;
}

int Font::Ascent() const
{
    return Load().ascent;
}

int Font::LineSpacing() const
{
    return std::max(Height(), Load().metrics.lineSpacing());
}

int Font::AverageCharWidth() const
{
    // A Chinese font's own average is that of its ideographs; layouts count in digits.
    return TextWidth(QStringLiteral("0"));
}

Rect Font::TextBounds(const QString& text, const Rect& bounds, TextFormat format) const
{
    if (format.testFlag(TextFlag::SingleLine))
        return Rect::At(bounds.TopLeft(), TextSize(text));
    const int flags = ToQtTextFlags(format & (TextFlag::WordBreak | TextFlag::ExpandTabs));
    const QRect needed = Load().metrics.boundingRect(QRect(0, 0, std::max(bounds.Width(), 1), 0), flags, text);
    return Rect::At(bounds.TopLeft(), needed.size());
}

QString Font::Elided(const QString& text, int width) const
{
    return TextWidth(text) <= width ? text : Load().metrics.elidedText(text, Qt::ElideRight, width);
}

const ShapedText& Font::Shape(const QString& text) const
{
    Loaded& loaded = Load();
    if (const auto found = loaded.shaped.constFind(text); found != loaded.shaped.constEnd())
        return *found;
    if (loaded.shaped.size() >= kMaxShapedTexts)
        loaded.shaped.clear();
    return *loaded.shaped.insert(text, ShapeLine(text, loaded.font));
}

} // namespace kav
