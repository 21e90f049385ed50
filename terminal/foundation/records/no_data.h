#pragma once

#include "foundation/export.h"

#include <cstdint>
#include <limits>

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// The terminal's mark for a missing figure.
inline constexpr std::int32_t kNoDataInt = std::numeric_limits<std::int32_t>::min();
inline constexpr double kNoData = kNoDataInt;

constexpr bool IsNoData(double value)
{
    return value == kNoData;
}

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
