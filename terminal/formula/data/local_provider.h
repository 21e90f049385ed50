#pragma once

#include "formula/data/data_source.h"

namespace kav {

/// Answers a data source from the code table, the finance table and the local store. Safe on any thread,
/// but the figures of the current quote are there on the main thread only.
FormulaDataProvider& GetLocalFormulaData();

} // namespace kav
