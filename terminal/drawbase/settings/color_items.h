#pragma once

#include "drawbase/export.h"

#include "drawbase/settings/color_id.h"
#include "platform/gui/color.h"
#include "platform/gui/pen.h"

#include <QString>

#include <vector>

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

/// One colour item. Drawing objects may keep a pointer to a live item: it never moves.
struct ColorProperty {
    static constexpr int kNoPen = -1;

    ColorId id = ColorId::None;
    Color color = kWhite;
    int penStyle = kNoPen; ///< a PenStyle, or kNoPen for an item that is not drawn as a line
    int penWidth = 0;      ///< 0 is the thinnest pen
    QString name = {};     ///< the label in the colour dialog
    bool listed = false;   ///< shown in the colour dialog and stored in colour schemes

    Color GetColor() const { return color; }
    Color GetReverseColor() const { return color.Reversed(); }
    /// Solid and one pixel wide unless the item says otherwise.
    Pen GetPen() const { return {color, penWidth > 1 ? penWidth : 1, PenStyleFromStored(penStyle)}; }
};

/// All colour items with their factory values, by ascending id. Those that follow the desktop take
/// its colours of the moment.
std::vector<ColorProperty> DefaultColorItems();

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
