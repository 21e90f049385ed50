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
    /// Low byte, without Percentage, in a table of several groups: the value takes a span of the table's width, as
    /// many spans as there are groups beside the first, shared out among the spread rows in their order.
    Spread = 0x10,
    /// Low byte, without Percentage: the row caption is centred in its group; in a table of several groups a
    /// painted row's value stands in a box centred in the last group.
    CentreCaption = 0x20,
    PercentageMask = 0xFF, ///< low byte, with Percentage: the share of the table's size, 0-100
    Fill = 0x100,          ///< a column takes the width that is left over; a row is not counted in the height
    Painted = 0x200,       ///< the cells are drawn and can be hit
    Percentage = 0x400,    ///< the size is the share of the table's size that the low byte gives
    EqualShare = 0x800,    ///< the column or row takes its share of the table's size; with neither flag, its own
    Arrow = 0x1000,        ///< an up, down or level mark behind the value
    ChangeMark = 0x2000,
    KeepSign = 0x8000, ///< the first character is part of the value; only "+" is left out
    Line = 0x10000,    ///< a rule below the row
};
} // namespace ItemFlag

/// The pen style that draws no line.
constexpr int kNoLinePen = 5;

/// One column or row of a side table.
struct TableItemDef {
    QString caption = {};
    unsigned flags = ItemFlag::None;
    std::optional<ColorId> valueColor = {}; ///< none: by the first character of the value
    TextFlag align = TextFlag::Right;
    ColorId captionColor = ColorId::FixedText;
    int size = 0;    ///< width of a column, height of a row; measured at set-up when below the caption's
    int minimum = 0; ///< the least size that a share of the table leaves it
    std::uint8_t spare = 0;
    int linePenStyle = kNoLinePen; ///< of the grid line after this column or below this row
    int linePenWidth = 1;
    int secondPenWidth = 1;

    void SetCaption(const QString& text) { caption = text; }
    bool IsPainted() const { return flags & ItemFlag::Painted; }
    /// The share of the table's size, for a definition in percentage mode.
    int Percentage() const { return flags & ItemFlag::Percentage ? int(flags & ItemFlag::PercentageMask) : 0; }
};

using TableItemDefArray = std::vector<TableItemDef>;

/// The builder of every table's definitions.
inline TableItemDef InitTableItemDef(const QString& caption, unsigned flags = ItemFlag::None,
                                     TextFlag align = TextFlag::Right, ColorId captionColor = ColorId::FixedText,
                                     std::optional<ColorId> valueColor = {})
{
    return {caption, flags, valueColor, align, captionColor};
}

/// The builder with a size given: the minimum 0, no grid line.
inline TableItemDef InitTableItemDef(int size, const QString& caption, unsigned flags, TextFlag align,
                                     ColorId captionColor, std::optional<ColorId> valueColor, std::uint8_t spare = 0)
{
    TableItemDef def{caption, flags, valueColor, align, captionColor};
    def.size = size;
    def.spare = spare;
    return def;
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
    /// Bands of one margin below the title band (with TitleBand) and right of the caption column (with
    /// CaptionColumn).
    SeparatorBands = 0x10,
    GroupBand = 0x20,  ///< a band of one margin between the groups
    Background = 0x40, ///< the table is filled with the colour 背景
    /// With OrderBook: the first group counts one row fewer where the spacing restarts in each group.
    BookShortFirstGroup = 0x08,
    /// Order-book spacing: a group's rows move down 6 pixels after its fifth and again after its tenth row, its
    /// values after its fifth and its tenth painted value, and the values stand 5 pixels further left.
    OrderBook = 0x80,
    LeftBorder = 0x100,
    RightBorder = 0x200,
    TopBorder = 0x400,
    BottomBorder = 0x800,
    FixedRows = 0x1000,     ///< the rows per group are those of the set-up, not those that fit the height
    CellSelection = 0x2000, ///< a press selects a cell, the arrows move the selection, and it is framed
    TitleBand = 0x4000,     ///< the first row definition's size is the band of the column captions
    /// The values of each group start right of the widest row caption, and take format, colour and flags from
    /// their row's definition.
    CaptionColumn = 0x8000,
    /// With CellSelection: a press in any column selects its row, which is filled instead of framed.
    RowSelection = 0x20000000,
};
} // namespace TableStyle

/// The frame of a table: its border pens, whose widths are also its margins.
struct TableFrame {
    int penStyle = 6;
    int penWidth = 1;       ///< also the horizontal margin
    int secondPenWidth = 1; ///< also the vertical margin
    std::optional<ColorId> firstColor = {};
    std::optional<ColorId> secondColor = {};
};

/// A table is either a list, with captions over its columns and any number of rows, or a sheet of
/// captioned rows with one value each, which fill the groups one after the other.
struct TableSetupParams {
    TableItemDefArray columns = {}; ///< of a list
    TableItemDefArray rows = {};    ///< of a sheet
    int rowsPerGroup = 1;           ///< of a sheet
    int groups = 1;
    FontId font = FontId::FixedText;
    std::uint16_t style = 0xFFFF; ///< style bits to add; 0xFFFF adds none
    TableFrame frame = {};
    /// Of a sheet: each group shows the rows that fit its height, filling the groups one after the other from
    /// the first row in sight; the sheet scrolls by rows and by groups.
    bool rowsFollowHeight = false;
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
