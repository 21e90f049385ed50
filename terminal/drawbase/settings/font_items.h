#pragma once

#include "drawbase/export.h"

#include "drawbase/settings/font_id.h"
#include "platform/gui/font.h"

#include <QString>

#include <vector>

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

/// One font item. Drawing objects may keep a pointer to a live item: it never moves.
struct FontProperty {
    FontId id = FontId::None;
    Font font;
    QString name;        ///< the label in the font dialog
    bool listed = false; ///< shown in the font dialog and stored in font schemes

    const Font& GetFont() const { return font; }
};

/// The font entry of the settings tables under its other name.
using FontItem = FontProperty;

/// All font items with their factory fonts, in the order the dialog lists them.
std::vector<FontProperty> DefaultFontItems();

/// Style flags of CreateFontByName; combine them with `|`.
namespace FontFlag {
enum : unsigned { Regular = 0, Bold = 0x2, Italic = 0x4, Underline = 0x8 };
} // namespace FontFlag

/// A font whose characters are `size` pixels high. An empty face gives plain "宋体" of 16 pixels.
Font CreateFontByName(const QString& face, int size, unsigned flags = FontFlag::Regular);

/// The font of chart texts that have no item of their own.
const Font& GetDefaultChartFont();

/// The hyperlink form of a font: two pixels smaller and underlined.
StoredFont MakeLinkFont(StoredFont font);

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
