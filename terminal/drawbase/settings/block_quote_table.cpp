/*
 * Forwards the setup of user blocks and their registration in a market table, giving the setup's
 * result as 1 or 0.
 */
#include "drawbase/settings/public_data.h"

#include "foundation/blocks/block_market.h"

namespace kav {

int CPublicData::InitUserBlocks(bool force)
{
    return kav::InitUserBlocks(force) ? 1 : 0;
}

bool CPublicData::RegisterUserBlocks(MarketTable& table)
{
    return kav::RegisterUserBlocks(table);
}

} // namespace kav
