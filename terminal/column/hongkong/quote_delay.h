#pragma once

#include <functional>

namespace kav {

/// While Hong Kong quotes are delayed, the panels show neither their trades nor their queues.
bool IsHongKongDelayed();
std::function<bool()> SetHongKongDelayQuery(std::function<bool()> isDelayed);

} // namespace kav
