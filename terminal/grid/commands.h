#pragma once

#include "grid/export.h"

#include "platform/gui/menu_model.h"

KAV_GRID_BEGIN_EXPORTS
namespace kav::Command {

enum : CommandId {
    SortAscending = 27433,
    SortDescending = 27434,
    GridRowLines = 27435,
    GridColumnLines = 27436,
    GridBothLines = 27437,
    GridNoLines = 27438,
    AlignLeft = 27439,
    AlignRight = 27440,
    AlignCenter = 27441,
    FieldGroups = 27442,
    ColumnFormat = 27443,
    FirstColumnSet = 27448,
    LastColumnSet = 27467,
    PrintGrid = 27470,
    ExportBlockList = 30064, ///< the stocks of the block shown, into a text file
};

} // namespace kav::Command
KAV_GRID_END_EXPORTS
