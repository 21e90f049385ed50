#pragma once

#include "chart/export.h"

#include "drawbase/settings/bottom_indicators.h"

#include <QStringList>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

/// The common indicators (常用指标) in the order of the bottom-indicator list: the order of the menu commands and of
/// the regions that a panel adds. Names whose formula is gone are left out.
QStringList GetCommonIndicators();
/// Those of them that are drawn in a region of their own.
QStringList GetBottomIndicators();

} // namespace kav
KAV_CHART_END_EXPORTS
