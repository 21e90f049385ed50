#pragma once

#include "chart/export.h"

#include "platform/gui/menu_model.h"

/// The commands of the technical-analysis panel. Those that choose the kind of the main chart are ChartKind.
KAV_CHART_BEGIN_EXPORTS
namespace kav::KLineCommand {
enum : CommandId {
    IntervalStatistics = 28716,
    DeleteFigure = 28722,
    ModifyData = 28729,
    ToggleBars = 28730,
    PlainScale = 28732,
    PercentScale = 28733,
    InverseRate = 28734,
    FlipScale = 28736,
    ScaleOnLeft = 28737,
    ScaleOnRight = 28738,
    MoveLeft = 28742,
    MoveRight = 28743,
    ProportionalScale = 28744,
    EqualDivisionScale = 28745,
    LogarithmicScale = 28746,
    GoldenSectionScale = 28747,
    PlainSeries = 28748,
    CompressedSeries = 28749,
    DeleteIndications = 28750,
    ToggleIndicators = 28751,
    FirstCommonIndicator = 28827,
    LastCommonIndicator = 28856,
    DeleteOverlays = 29863,
    ShiftEnter = 29875,
    Back = 30009,
    ZoomIn = 30042,
    ZoomOut = 30043,
    SwitchToTrend = 30072,
    HistoryTrend = 40003, ///< its value is the day to show
};
} // namespace kav::KLineCommand
KAV_CHART_END_EXPORTS
