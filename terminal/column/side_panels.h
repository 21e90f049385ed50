#pragma once

#include "column/export.h"

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

/// Lets the views make the right-hand column, and the charts their data window. Call it once at start-up.
void RegisterSidePanels();

} // namespace kav
KAV_COLUMN_END_EXPORTS
