#pragma once

#include "column/export.h"

#include "drawbase/settings/color_id.h"
#include "drawbase/settings/font_id.h"
#include "platform/gui/text_format.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

/// How the cells of a column or row are sized and drawn.
namespace ItemFlag {
enum : unsigned {
    None = 0,
    Fill = 0x100,       ///< the column takes the width that is left over
    EqualShare = 0x800, ///< the column takes its share of the width; with neither flag, that of its caption
    Arrow = 0x1000,     ///< an up, down or level mark behind the value
    ChangeMark = 0x2000,
    KeepSign = 0x8000, ///< the first character is part of the value; only "+" is left out
    Line = 0x10000,    ///< a rule below the row
    NoValue = 0x20000, ///< the row shows its caption alone
};
} // namespace ItemFlag

/// One column or row of a side table.
struct TableItemDef {
    QString caption = {};
    unsigned flags = ItemFlag::None;
    std::optional<ColorId> valueColor = {}; ///< none: by the first character of the value
    TextFlag align = TextFlag::Right;
    ColorId captionColor = ColorId::FixedText;

    void SetCaption(const QString& text) { caption = text; }
};

using TableItemDefArray = std::vector<TableItemDef>;

/// The builder of every table's definitions.
inline TableItemDef InitTableItemDef(const QString& caption, unsigned flags = ItemFlag::None,
                                     TextFlag align = TextFlag::Right, ColorId captionColor = ColorId::FixedText,
                                     std::optional<ColorId> valueColor = {})
{
    return {caption, flags, valueColor, align, captionColor};
}

/// The colour that the first character of a value asks for.
constexpr ColorId MarkerColor(QChar marker)
{
    switch (marker.unicode()) {
    case u'+': return ColorId::Up;
    case u'-': return ColorId::Down;
    case u'~': return ColorId::BrokerName1;
    case u'`': return ColorId::BrokerName2;
    case u'^': return ColorId::BrokerName3;
    default: return ColorId::Flat;
    }
}

/// The style bits of the side tables, beside ObjectStyle and PanelStyle::History.
namespace TableStyle {
enum : std::uint32_t {
    /// The first ten rows of each group are an order book, with a gap after the fifth and the tenth. With
    /// three groups the last stands beside the book, and the two others share the whole width below it.
    OrderBook = 0x80,
    TopBorder = 0x400,
    BottomBorder = 0x800,
    Scrolls = 0x1000,       ///< a sheet of one group shows the rows that fit, as a list does
    CellSelection = 0x2000, ///< a press selects a cell, the arrows move the selection, and it is framed
    /// With CellSelection: a press in any column selects its row, which is filled instead of framed.
    RowSelection = 0x20000000,
    /// A sheet shows the rows that fit its height in each group, filling the groups one after the other from
    /// the first row in sight; it scrolls by rows and by groups.
    RowsFollowHeight = 0x40000000,
};
} // namespace TableStyle

/// A table is either a list, with captions over its columns and any number of rows, or a sheet of
/// captioned rows with one value each, which fill the groups one after the other.
struct TableSetupParams {
    TableItemDefArray columns = {}; ///< of a list
    TableItemDefArray rows = {};    ///< of a sheet
    int rowsPerGroup = 1;           ///< of a sheet
    int groups = 1;
    FontId font = FontId::FixedText;
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
