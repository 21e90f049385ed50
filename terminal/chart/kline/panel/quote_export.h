#pragma once

#include "chart/export.h"

#include <QString>

#include <span>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

class CTechAnalysisObj;
struct KLineDataSet;

/// The bars from `first` up to `end` as a text table: the main stock's with the indicators' values, then a section
/// for each overlaid stock. `sets` begins with the main stock's.
QString FormatQuoteExport(const QString& mainName, std::span<KLineDataSet* const> sets,
                          std::span<const CTechAnalysisObj* const> indicators, int first, int end,
                          const QString& separator);

} // namespace kav
KAV_CHART_END_EXPORTS
