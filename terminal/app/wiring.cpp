#include "app/wiring.h"

#include "drawbase/view/main_host.h"
#include "foundation/codes/code_table.h"

namespace kav {

void WireFolders()
{
    SetCurrentStockHook(CopyCurrentStock);
}

} // namespace kav
