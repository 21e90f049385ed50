/*
 * Collects the desktop palette, the screen depth and a group of related fonts into one shared
 * object. The constructor loads the colours first, since the entries and their brushes copy from
 * them, then derives the fonts and measures them last. GetGdiSet hands out the single instance by
 * reference, so a change made through it is seen by all its users. The colours are a snapshot: a
 * later palette change arrives only when LoadSysColors runs again, and the entries do not follow
 * even then.
 */
#include "uikit/support/gdi_set.h"

#include "platform/gui/font.h"

#include <QApplication>
#include <QBitmap>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPalette>
#include <QScreen>

#include <algorithm>

namespace kav {

namespace {

bool IsInstalled(const QString& family)
{
    return std::ranges::any_of(QFontDatabase::families(),
                               [&](const QString& name) { return name.compare(family, Qt::CaseInsensitive) == 0; });
}

} // namespace

GlobalGdiSet::GlobalGdiSet()
{
    LoadSysColors();
    for (Entry& entry : entries)
        entry.text = buttonText;
    entries.front().back = face;
    // Brushes come after the first entry's background has changed; made earlier, that one would
    // stay white.
    for (Entry& entry : entries)
        ResetSolidBrush(&entry.brush, entry.back);

    // The menu font, with a Western face replaced; Qt fonts carry no character set, so a face that writes
    // Chinese stands for a Chinese menu font.
    uiFont = QApplication::font("QMenu");
    const bool chinese = QFontDatabase::writingSystems(uiFont.family()).contains(QFontDatabase::SimplifiedChinese);
    const QString face = ChooseUiFontFace(uiFont.family(), chinese, IsInstalled("Tahoma"));
    // The menu's own family stays second in the list, so Qt can take glyphs from it that the new
    // face lacks.
    if (face != uiFont.family())
        uiFont.setFamilies({InstalledFamily(face), uiFont.family()});
    // These are copies made once the face is settled; a later change to uiFont reaches neither
    // them nor the line heights.
    boldFont = underlinedFont = uiFont;
    boldFont.setBold(true);
    underlinedFont.setUnderline(true);
    // The stock GUI font's size, weight and slant in Arial.
    verticalFont = QApplication::font();
    verticalFont.setFamily(InstalledFamily("Arial"));

    MeasureFontHeights();
}

void GlobalGdiSet::MeasureFontHeights()
{
    constexpr int kLineGap = 2;
    uiLineHeight = QFontMetrics(uiFont).height() + kLineGap;
    verticalLineHeight = QFontMetrics(verticalFont).height() + kLineGap;
}

void GlobalGdiSet::ResetSolidBrush(QBrush* brush, Color colour)
{
    if (brush)
        *brush = QBrush(colour.ToQColor());
}

void GlobalGdiSet::SetEntry(std::size_t index, Color back, Color text)
{
    if (index >= entries.size())
        return;
    entries[index].back = back;
    entries[index].text = text;
    // The brush holds its own copy of the colour, so assigning the background alone would leave it
    // stale.
    ResetSolidBrush(&entries[index].brush, back);
}

QBrush GlobalGdiSet::MakeHalftoneBrush(Color face, Color highlight, int colourDepth)
{
    if (colourDepth <= 8) {
        // Rows alternate 0xAA and 0x55: bit 0 takes the face colour, bit 1 the highlight.
        QImage pattern(8, 8, QImage::Format_Mono);
        pattern.setColor(0, face.ToQColor().rgb());
        pattern.setColor(1, highlight.ToQColor().rgb());
        // Row 0 reads 10101010 from the left, so pixel (0, 0) is highlight and (1, 0) is face; row
        // 1 starts with face.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                pattern.setPixel(x, y, ((y % 2 == 0 ? 0xAA : 0x55) >> (7 - x)) & 1);
        return QBrush(pattern);
    }
    // Truncates towards the face colour: 192 and 255 give 192 + 63 / 2 = 223.
    const auto middle = [](int from, int to) { return from + (to - from) / 2; };
    return QBrush(QColor(middle(face.Red(), highlight.Red()), middle(face.Green(), highlight.Green()),
                         middle(face.Blue(), highlight.Blue())));
}

QString GlobalGdiSet::ChooseUiFontFace(const QString& menuFace, bool chineseMenuFont, bool tahomaInstalled)
{
    if (chineseMenuFont)
        return menuFace;
    return tahomaInstalled ? QString("Tahoma") : QString("MS Sans Serif");
}

void GlobalGdiSet::LoadSysColors()
{
    const QPalette palette = QApplication::palette();
    const auto active = [&](QPalette::ColorRole role) { return Color(palette.color(QPalette::Active, role)); };
    face = defaultBack = active(QPalette::Button);
    buttonText = defaultText = active(QPalette::ButtonText);
    shadow = active(QPalette::Dark);
    highlight = active(QPalette::Light);
    darkShadow = windowFrame = active(QPalette::Shadow);
    light = active(QPalette::Midlight);
    selection = active(QPalette::Highlight);
    selectionText = active(QPalette::HighlightedText);
    window = active(QPalette::Base);
    windowText = active(QPalette::Text);
    tipBackground = active(QPalette::ToolTipBase);
    tipText = active(QPalette::ToolTipText);
    greyText = palette.color(QPalette::Disabled, QPalette::Text);

    // Without a screen the depth keeps its earlier value, 32 at first.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        colourDepth = screen->depth();
    // Comes last, since it mixes the face, highlight and depth read above.
    halftone = MakeHalftoneBrush(face, highlight, colourDepth);
}

GlobalGdiSet& GetGdiSet()
{
    static GlobalGdiSet set;
    return set;
}

} // namespace kav
