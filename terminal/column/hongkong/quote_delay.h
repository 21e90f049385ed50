#pragma once

#include "column/export.h"

#include <functional>

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

/// While Hong Kong quotes are delayed, the panels show neither their trades nor their queues.
bool IsHongKongDelayed();
std::function<bool()> SetHongKongDelayQuery(std::function<bool()> isDelayed);

} // namespace kav
KAV_COLUMN_END_EXPORTS
