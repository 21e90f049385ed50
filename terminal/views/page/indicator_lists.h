#pragma once

#include "views/export.h"

#include "drawbase/view/panel_factory.h"
#include "formula/records/channels.h"

// The lists of indicators that the profile keeps.

KAV_VIEWS_BEGIN_EXPORTS
namespace kav {

/// The names of the indicator layouts; the default one is stored first if it is missing.
QStringList GetIndicatorLayoutNames();
/// The regions of a layout such as "KLINE,MA;VOL;MACD"; none for an unknown name.
std::vector<TechUnionItem> ReadIndicatorLayout(const QString& name);
IndicatorSet ToIndicatorSet(const std::vector<TechUnionItem>& regions);

/// The indicators on the tabs below the K-line chart.
QStringList GetBottomIndicatorNames();
/// The formula of a group of moving averages, counted from 0; null when the user has none.
const CExpression* FindMaGroup(int index);

} // namespace kav
KAV_VIEWS_END_EXPORTS
