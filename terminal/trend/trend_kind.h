#pragma once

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

namespace TrendCommand {
enum : CommandId {
    PreviousDay = 10085,
    NextDay = 10086,
    IntervalStatistics = 28716,
    RemoveSelectedOverlay = 28722,
    TodayOnly = 29858,
    ShiftEnter = 29875,
    FixedPercentScale = 29881,
    RemoveOverlays = 29882,
    TwoDays = 29947, ///< each further number shows one more day
    TwelveDays = 29957,
    GoBack = 30009,
    TechnicalAnalysis = 30012,
    ShowVolume = 42466,
    ShowVolumeRatio = 42467,
    ShowBuySellForce = 42468,
    ShowOpenInterest = 42469,
    ShowBigNetVolume = 42473,
    ShowBigAmount = 42474,
    ShowRetailCount = 42475,
    ShowBigOrderNet = 42479,
};
} // namespace TrendCommand

inline constexpr std::pair<CommandId, TrendKind> kKindCommands[] = {
    {TrendCommand::ShowVolume, TrendKind::Volume},
    {TrendCommand::ShowVolumeRatio, TrendKind::VolumeRatio},
    {TrendCommand::ShowBuySellForce, TrendKind::BuySellForce},
    {TrendCommand::ShowOpenInterest, TrendKind::OpenInterest},
    {TrendCommand::ShowBigNetVolume, TrendKind::BigNetVolume},
    {TrendCommand::ShowBigAmount, TrendKind::BigAmount},
    {TrendCommand::ShowRetailCount, TrendKind::RetailCount},
    {TrendCommand::ShowBigOrderNet, TrendKind::BigOrderNet},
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
