/*
 * Calls the registration function of each family in list order; a new family takes effect only
 * once listed here.
 */
#include "libs/compile/functions/functions.h"

namespace kav {

void RegisterFunctions(HostTables& tables)
{
    for (const auto registerFamily : {RegisterDataNames, RegisterAverages, RegisterStatistics, RegisterLookBacks,
                                      RegisterLogic, RegisterDrawing, RegisterColumns, RegisterBlockColumns})
        registerFamily(tables);
}

} // namespace kav
