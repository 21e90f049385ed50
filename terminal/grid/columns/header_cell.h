#pragma once

#include "grid/export.h"

#include "grid/columns/column_registry.h"
#include "platform/gui/color.h"

#include <QColor>

#include <algorithm>
#include <optional>

KAV_GRID_BEGIN_EXPORTS
namespace kav {

/// The header of one grid column. Flags, formats and width are those of the column's definition, which
/// all grids share; a column without one keeps its own.
class CQXGridCell {
public:
    explicit CQXGridCell(ColumnId id);

    ColumnId GetColumnId() const { return m_id; }
    GridColumnDef* GetColumnDef() const { return kav::GetColumnDef(m_id); }
    QString GetColumnTitle() const { return GetColumnName(m_id); }

    int GetFlags() const { return Def().displayFlags; }
    void ChangeFlags(int set, int clear = 0) { Def().displayFlags = (GetFlags() & ~clear) | set; }
    int GetDataFormat() const { return *FormatRef(); }
    int GetHeaderFormat() const { return Def().headerFormat; }
    /// With `ofDataCells` the format of the definition's data cells, which a column without one does not keep;
    /// otherwise the cell's header format.
    void SetFormat(int format, bool ofDataCells);
    /// The mask and the format that the column's data cells are made with: those of the definition, or for a
    /// column without one a shared word set to the default at each call.
    int* MaskRef() const;
    int* FormatRef() const;
    /// The cell's own width when it has one, else the definition's.
    int GetWidthChars() const { return m_widthOverride > 0 ? m_widthOverride : Def().width; }
    /// Stores the width in the definition, which it returns; a column without one stays 7 characters wide.
    GridColumnDef* SetWidthChars(int width);
    /// A width of this grid's column alone, which leaves the definition that all grids share as it is; 0 goes back
    /// to the definition's.
    void SetWidthOverride(int width) { m_widthOverride = std::clamp(width, 0, GridColumnDef::kMaxWidth); }
    /// Whether the width was chosen rather than left to the texts.
    bool HasChosenWidth() const { return m_widthOverride > 0 || Def().width != Def().factoryWidth; }
    /// The cell's own colour, else that of the definition.
    std::optional<QColor> GetColor() const;

    QString text;
    std::optional<QColor> color;
    int neededChars = 0; ///< what the texts shown so far need; 0 until one was measured

private:
    GridColumnDef& Def() const;

    ColumnId m_id;
    int m_widthOverride = 0; ///< in characters
    mutable GridColumnDef m_ownDef{.width = 7, .savedWidth = 7, .factoryWidth = 7};
};

/// The colour of the settings' colour item of the id; that of the default item when no item has the id.
const Color& GetColorValueRef(int colorId);

/// The length of a text in the unit of column widths: a Chinese character counts twice.
int GetTextChars(QStringView text);

} // namespace kav
KAV_GRID_END_EXPORTS
