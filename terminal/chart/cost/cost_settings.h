#pragma once

#include "chart/export.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

/// How a day's volume is spread over the prices between its high and its low.
enum class CostSpreading : std::int32_t { Triangular = 1, Even = 2 };

/// The day counts at which the chips are cut into age bands.
struct CostAgeList {
    static constexpr int kCapacity = 10;

    std::array<std::int32_t, kCapacity> days{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}; ///< ascending; -1 is empty
    int count = kCapacity;

    std::span<const std::int32_t> Used() const { return std::span(days).first(count); }

    friend bool operator==(const CostAgeList&, const CostAgeList&) = default;
};

/// The settings of the cost distribution.
struct MoveCostSettings {
    static constexpr int kStoredSize = 148;

    CostSpreading spreading = CostSpreading::Triangular;
    /// Unused, but written back as they were read.
    std::array<std::int32_t, 14> reserved{0, 0, 0, 0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50};
    CostAgeList flame;    ///< chips older than so many days
    CostAgeList activity; ///< chips younger than so many days

    void SetDefaults() { *this = {}; }
    QByteArray ToBytes() const;
    /// None for a block of another size.
    static std::optional<MoveCostSettings> FromBytes(QByteArrayView bytes);

    friend bool operator==(const MoveCostSettings&, const MoveCostSettings&) = default;
};

/// The program's settings; the first call reads them from the profile.
MoveCostSettings& GetCostDistributionSettings();
/// False, with the settings unchanged, when the profile holds no usable block.
bool LoadMoveCostData();
bool SaveMoveCostData();

} // namespace kav
KAV_CHART_END_EXPORTS
