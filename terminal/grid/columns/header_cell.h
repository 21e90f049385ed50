#pragma once

#include "grid/export.h"

#include "grid/columns/column_registry.h"

#include <QColor>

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
    int GetDataFormat() const { return Def().format; }
    int GetHeaderFormat() const { return Def().headerFormat; }
    void SetFormat(int format, bool ofDataCells) { (ofDataCells ? Def().format : Def().headerFormat) = format; }
    int GetWidthChars() const { return Def().width; }
    void SetWidthChars(int width);
    /// Whether the width was chosen rather than left to the texts.
    bool HasChosenWidth() const { return Def().width != Def().factoryWidth; }
    /// The cell's own colour, else that of the definition.
    std::optional<QColor> GetColor() const;

    QString text;
    std::optional<QColor> color;
    int neededChars = 0; ///< what the texts shown so far need; 0 until one was measured

private:
    GridColumnDef& Def() const;

    ColumnId m_id;
    mutable GridColumnDef m_ownDef{.width = 7, .savedWidth = 7, .factoryWidth = 7};
};

/// The length of a text in the unit of column widths: a Chinese character counts twice.
int GetTextChars(QStringView text);

} // namespace kav
KAV_GRID_END_EXPORTS
