#pragma once

#include <cstdint>
#include <limits>

namespace kav {

/// The terminal's mark for a missing figure.
inline constexpr std::int32_t kNoDataInt = std::numeric_limits<std::int32_t>::min();
inline constexpr double kNoData = kNoDataInt;

constexpr bool IsNoData(double value)
{
    return value == kNoData;
}

} // namespace kav
