#pragma once

#include "libs/compile/export.h"

#include "libs/compile/wizard/wizard_search.h"

KAV_COMPILE_BEGIN_EXPORTS
namespace kav {

/// The numbers and period words that open a page or switch a chart.
std::vector<WizardChoice> ListQuickKeys();

/// 8000-8699 and 8900-8999, which are too many to list: a composite ranking over the last two digits' minutes.
std::optional<WizardChoice> FindTimedRanking(const QString& typed);

/// A period word that is not listed, such as "D3" or "M2": the chart shows that many days, minutes or seconds a bar.
std::optional<WizardChoice> FindPeriod(const QString& typed);

} // namespace kav
KAV_COMPILE_END_EXPORTS
