#include "uikit/support/gdi_set.h"

#include "platform/gui/font.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>

namespace kav {

GlobalGdiSet::GlobalGdiSet()
{
    LoadSysColors();
    for (Entry& entry : entries)
        entry.text = buttonText;
    entries.front().back = face;

    uiFont = QApplication::font("QMenu");
    boldFont = underlinedFont = verticalFont = uiFont;
    boldFont.setBold(true);
    underlinedFont.setUnderline(true);
    verticalFont.setFamily(InstalledFamily("Arial"));

    constexpr int kLineGap = 2;
    uiLineHeight = QFontMetrics(uiFont).height() + kLineGap;
    verticalLineHeight = QFontMetrics(verticalFont).height() + kLineGap;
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

    const auto middle = [](int from, int to) { return from + (to - from) / 2; };
    halftone = QColor(middle(face.Red(), highlight.Red()), middle(face.Green(), highlight.Green()),
                      middle(face.Blue(), highlight.Blue()));
}

GlobalGdiSet& GetGdiSet()
{
    static GlobalGdiSet set;
    return set;
}

} // namespace kav
