#pragma once

#include "foundation/export.h"

#include <mutex>

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// Held by the main thread while it changes the code table, and by every look-up that other threads may call.
[[nodiscard]] std::unique_lock<std::recursive_mutex> LockCodeTable();

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
