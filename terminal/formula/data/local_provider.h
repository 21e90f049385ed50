#pragma once

#include "formula/export.h"

#include "formula/data/data_source.h"
#include "foundation/finance/ex_rights.h"

KAV_FORMULA_BEGIN_EXPORTS
namespace kav {

/// Answers a data source from the code table, the finance table and the local store. Safe on any thread,
/// but the figures of the current quote are there on the main thread only.
FormulaDataProvider& GetLocalFormulaData();

/// The ex-rights mode of a local read's option: 1 stands for 0x20000.
ExRightsMode ReadOptionMode(int readOption);

} // namespace kav
KAV_FORMULA_END_EXPORTS
