#pragma once

#include "grid/export.h"

#include "grid/columns/column_id.h"

#include <QString>

#include <map>
#include <span>
#include <vector>

// Every column that a grid can show, with the user's changes from "ColProperty.cfg". The registry
// builds itself on first use. Main thread only.

KAV_GRID_BEGIN_EXPORTS
namespace kav {

struct GridColumnDef {
    static constexpr int kDefaultWidth = 8;
    static constexpr int kMaxWidth = 127; ///< stored as a signed byte

    QString title{};
    int cellMask = kDefaultItemMask;
    int format = CellFormat::Default;     ///< of the data cells
    int displayFlags = ColumnFlag::Unset; ///< filled by the column's first header cell
    int headerFormat = CellFormat::Unset; ///< likewise
    int colorId = -1;
    int width = kDefaultWidth;        ///< in characters
    int savedWidth = kDefaultWidth;   ///< as last read or written
    int factoryWidth = kDefaultWidth; ///< while `width` equals it, the column follows its texts
};

enum class ColumnGroupKind { Ordinary = 1, Internal = 2, UserDefined = 3, Information = 4 };

/// A range of column ids, and one section of the file.
struct GridColumnGroup {
    QString name{};
    ColumnId firstId = 0;
    ColumnId lastId = 0;
    ColumnGroupKind kind = ColumnGroupKind::Ordinary; ///< internal columns appear on demand and keep their titles
    std::map<ColumnId, GridColumnDef> columns{};
};

/// The groups with their factory definitions.
std::vector<GridColumnGroup> MakeFactoryColumnGroups();

/// Does nothing when the registry stands.
void BuildColumnRegistry();
/// A group without columns.
GridColumnGroup NewColumnGroup();
/// Enters the group under the name; refused for an empty name or a name already taken.
bool AddColumnGroup(const QString& name, GridColumnGroup group);
/// Writes every definition of the group back to the file and takes the group out of the registry.
void DestroyColumnGroup(const QString& name);
/// At exit: destroys every group.
void FreeColumnGroups();

std::span<GridColumnGroup> GetColumnGroups();
GridColumnGroup* FindColumnGroup(const QString& name);
GridColumnGroup* GetColumnGroup(ColumnId id);
QString GetColumnGroupName(ColumnId id);
bool IsColumnRegistered(ColumnId id);

/// Null for an unknown column. Do not keep the pointer: definitions can be deleted.
GridColumnDef* GetColumnDef(ColumnId id);
/// A definition titled with the decimal id; a mask or format of -1 takes the default.
GridColumnDef MakeColumnDef(ColumnId id, int mask, int format, int displayFlags, int headerFormat, int colorId,
                            int width);
/// What the column dialogs fill in.
struct ColumnDefValues {
    QString title;
    int cellMask = -1;
    int format = -1;
    int displayFlags = ColumnFlag::Unset;
    int headerFormat = CellFormat::Unset;
    int width = GridColumnDef::kDefaultWidth;
};
/// The same from the dialogs' values; the colour is none.
GridColumnDef MakeColumnDefFrom(const ColumnDefValues& values);
/// The display flags and the header format of the column's definition, to change in place; null without one.
int* GetColumnFlagsWord(ColumnId id);
int* GetColumnExtraWord(ColumnId id);
/// The title, or "无".
QString GetColumnName(ColumnId id);
/// Enters the definition, overridden by the file; null for an id outside every group.
GridColumnDef* RegisterColumn(ColumnId id, GridColumnDef def);
/// Removes the column from its group and from the file.
void DeleteColumnDef(ColumnId id);

/// The stored value; empty when there is none.
QString ReadColumnProperty(ColumnId id);
bool WriteColumnProperty(ColumnId id, GridColumnDef& def, const QString& section = {}, const QString& path = {});

/// The display bits that suit the values of a column.
int GetColumnValueKind(ColumnId id);

/// The name of a finance field, counted from 1; empty outside the table.
QString GetFinanceFieldName(int index);

} // namespace kav
KAV_GRID_END_EXPORTS
