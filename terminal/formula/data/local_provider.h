#pragma once

#include "formula/data/data_source.h"

namespace kav {

/// Answers a data source from the code table, the finance table and the local store. Safe on any thread.
FormulaDataProvider& GetLocalFormulaData();

} // namespace kav
