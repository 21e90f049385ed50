#pragma once

#include "grid/export.h"

#include "grid/control/grid_types.h"

#include <span>
#include <vector>

KAV_GRID_BEGIN_EXPORTS
namespace kav {

/// A field of the stock's finance record; 0 when it is missing.
double GetFinanceValue(const StockRecord& stock, ColumnId id);

/// Sorts stocks by name, code or a finance column. The first `keptCount` entries stand for header rows and become
/// null; entries without a stock go to the end. The same finance column, direction and list length sort nothing
/// again; another direction sorts the kept values again. Returns the finance values in their order, null when
/// there is no list or nothing to sort by.
const std::vector<GridSortState::Value>* SortStockRows(GridSortState& state, std::span<const StockRecord*> stocks,
                                                       ColumnId id, bool ascending, int keptCount = 0);
/// One value for each stock after the kept entries; false when there is nothing to sort by.
bool BuildSortValues(GridSortState& state, std::span<const StockRecord* const> stocks, int keptCount);
/// The sorted value at `index`; 0 out of range or when `stock` is given and is another entry's.
double GetSortValue(const GridSortState& state, int index, const StockRecord* stock = nullptr);

} // namespace kav
KAV_GRID_END_EXPORTS
