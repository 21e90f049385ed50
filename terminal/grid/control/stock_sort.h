#pragma once

#include "grid/export.h"

#include "grid/control/grid_types.h"

#include <span>

KAV_GRID_BEGIN_EXPORTS
namespace kav {

/// A field of the stock's finance record; 0 when it is missing.
double GetFinanceValue(const StockRecord& stock, ColumnId id);

/// Sorts stocks by name, code or a finance column; null entries go to the end.
void SortStockRows(GridSortState& state, std::span<const StockRecord*> stocks, ColumnId id, bool ascending);

} // namespace kav
KAV_GRID_END_EXPORTS
