#pragma once

#include "foundation/commands/command_id.h"
#include "trend/export.h"

#include "platform/gui/menu_model.h"

#include <cstdint>
#include <utility>

KAV_TREND_BEGIN_EXPORTS
namespace kav {

/// The sub-chart below an intraday price figure. Pages store the number as their period.
enum class TrendKind : int {
    Volume = 48,
    BuySellForce = 49,
    VolumeRatio = 50,
    OpenInterest = 51,
    FundItems = 52,
    BigNetVolume = 53,
    BigAmount = 54,
    RetailCount = 55,
    BigOrderNet = 56, ///< of an index
};

/// Style bits of the intraday panels, beside PanelStyle.
namespace TrendStyle {
inline constexpr std::uint32_t HistoryDay = 0x4000; ///< a small chart of one whole day, without a crosshair
inline constexpr std::uint32_t NoMenu = 0x80000;
inline constexpr std::uint32_t NoPush = 0x10000000;
inline constexpr std::uint32_t Compact = 0x20000000;
} // namespace TrendStyle

inline constexpr std::pair<CommandId, TrendKind> kKindCommands[] = {
    {Command::PlainTrend, TrendKind::Volume},
    {Command::VolumeRatioTrend, TrendKind::VolumeRatio},
    {Command::BuySellForceTrend, TrendKind::BuySellForce},
    {Command::OpenInterestTrend, TrendKind::OpenInterest},
    {Command::BigOrderVolumeTrend, TrendKind::BigNetVolume},
    {Command::BigOrderAmountTrend, TrendKind::BigAmount},
    {Command::RetailCountTrend, TrendKind::RetailCount},
    {Command::BigOrderBbdTrend, TrendKind::BigOrderNet},
};

/// The command that shows the kind; 0 when it has none.
constexpr CommandId CommandOfKind(TrendKind wanted)
{
    for (const auto& [command, kind] : kKindCommands) {
        if (kind == wanted)
            return command;
    }
    return 0;
}

} // namespace kav
KAV_TREND_END_EXPORTS
