#pragma once

#include <mutex>

namespace kav {

/// Held by the main thread while it changes the code table, and by every look-up that other threads may call.
[[nodiscard]] std::unique_lock<std::recursive_mutex> LockCodeTable();

} // namespace kav
