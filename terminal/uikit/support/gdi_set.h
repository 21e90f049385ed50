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
    /// A pair of colours that the application fills from the colour scheme.
    struct Entry {
        Color back = kWhite;
        Color text = kBlack;
    };
    static constexpr std::size_t kEntryCount = 8;
    static constexpr std::size_t kListEntry = 6;

    GlobalGdiSet();

    /// Reads the desktop's colours again; the entries keep theirs.
    void LoadSysColors();
    Color ListBackground() const { return entries[kListEntry].back; }

    Color face, shadow, highlight, buttonText, windowFrame, darkShadow, light, greyText;
    Color selection, selectionText, window, windowText, tipBackground, tipText;
    Color defaultBack, defaultText;
    std::array<Entry, kEntryCount> entries;
    QBrush halftone; ///< half-way between face and highlight

    QFont uiFont, boldFont, underlinedFont;
    QFont verticalFont; ///< for text that the painter turns by a quarter
    int uiLineHeight = 0;
    int verticalLineHeight = 0;
};

/// The one set; made on first use, which needs a running application.
GlobalGdiSet& GetGdiSet();

} // namespace kav
KAV_UIKIT_END_EXPORTS
