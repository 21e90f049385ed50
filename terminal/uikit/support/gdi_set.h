#pragma once

#include "uikit/export.h"

#include "platform/gui/color.h"

#include <QBrush>
#include <QFont>

#include <array>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// The desktop's colours and fonts that the kit's buttons, tabs and lists draw with. Main thread only.
class GlobalGdiSet {
public:
    /// A pair of colours that the application fills from the colour scheme, and the brush of its background.
    struct Entry {
        Color back = kWhite;
        Color text = kBlack;
        QBrush brush{kWhite.ToQColor()};
    };
    static constexpr std::size_t kEntryCount = 8;
    static constexpr std::size_t kListEntry = 6;

    GlobalGdiSet();

    /// Reads the desktop's colours again; the entries keep theirs.
    void LoadSysColors();
    /// Line heights of the UI font and the vertical font: their heights plus 2.
    void MeasureFontHeights();
    /// Gives the brush a solid colour; a null brush stays as it is.
    static void ResetSolidBrush(QBrush* brush, Color colour);
    /// Changes an entry's colours and renews its brush.
    void SetEntry(std::size_t index, Color back, Color text);
    Color ListBackground() const { return entries[kListEntry].back; }

    /// A screen of at most 8 bits a pixel gets a checkerboard of the two colours, a deeper one their mid colour.
    static QBrush MakeHalftoneBrush(Color face, Color highlight, int colourDepth);
    /// The UI font's face for the menu font's: a Western menu font becomes "Tahoma" where it is installed, else
    /// "MS Sans Serif"; a Chinese one keeps its face.
    static QString ChooseUiFontFace(const QString& menuFace, bool chineseMenuFont, bool tahomaInstalled);

    Color face, shadow, highlight, buttonText, windowFrame, darkShadow, light, greyText;
    Color selection, selectionText, window, windowText, tipBackground, tipText;
    Color defaultBack, defaultText;
    std::array<Entry, kEntryCount> entries;
    QBrush halftone;      ///< half-way between face and highlight
    int colourDepth = 32; ///< bits per pixel of the screen

    QFont uiFont, boldFont, underlinedFont;
    QFont verticalFont; ///< for text that the painter turns by a quarter
    int uiLineHeight = 0;
    int verticalLineHeight = 0;
};

/// The one set; made on first use, which needs a running application.
GlobalGdiSet& GetGdiSet();

} // namespace kav
KAV_UIKIT_END_EXPORTS
