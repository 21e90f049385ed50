#pragma once

#include "chart/export.h"

#include "foundation/records/kline_record.h"

#include <QString>

#include <span>

KAV_CHART_BEGIN_EXPORTS
class QWidget;

// An indicator's data as a table for the clipboard: columns end in a tab, rows in CR LF.
namespace kav {

class CTechAnalysisObj;

/// The date and the lines of every record; for a main chart the records' own fields.
QString FormatAllData(const CTechAnalysisObj& indicator, std::span<const KLineRecord> records);
/// The fields and the lines of the records from `first` to `last`, both included.
QString FormatIntervalData(const CTechAnalysisObj& indicator, std::span<const KLineRecord> records, int first, int last,
                           int priceUnit, int decimals);

} // namespace kav
KAV_CHART_END_EXPORTS
