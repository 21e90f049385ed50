#pragma once

#include "chart/export.h"

#include "drawbase/objects/object_types.h"

#include <optional>

// The texts that a K-line figure shows when the mouse rests on a bar, a line or a mark.
KAV_CHART_BEGIN_EXPORTS
namespace kav {

class CTechAnalysisObj;
struct ExRightsRecord;
struct FormulaLine;
struct KLineDataSet;

struct TipPriceFormat {
    int divisor = 1000;
    int decimals = 2;
};

/// The prices, the turnover and the change of one bar; empty for an index without a bar.
QString FormatBarTip(const KLineDataSet& set, int index, TipPriceFormat format);
/// The tip of the line that was hit, at a bar of that date.
DataTipTexts MakeIndicatorTip(const CTechAnalysisObj& indicator, const FormulaLine& line, int index, std::uint32_t date,
                              int decimals);
QString FormatExRightsTip(const ExRightsRecord& event);

/// What a screening run hangs on the bar that it picked (BarMarks::seriesEntry): the day and the run's text.
struct ScreeningHint {
    std::uint32_t date = 0; ///< yyyymmdd
    QString text;
};
QString FormatScreeningHintTip(const ScreeningHint& hint);
/// "1、..." and on, one a line; each line ends with a break when `breakEach`, else they are only joined by one.
QString FormatNumberedLines(const QStringList& lines, bool breakEach);

/// The rows of mark icons along the edges of the plot.
enum class MarkRow { Information, Memo, ExRights };

/// The row that a point lies in, if it is within half an icon of the bar at `barX`.
std::optional<MarkRow> FindMarkRow(const Rect& plot, float barX, QPoint pos);
/// The bar at the index if it has one of the KLineFlag bits, else the first of its neighbours that has.
std::optional<int> FindMarkedBar(const KLineDataSet& set, int index, std::uint16_t flags);

} // namespace kav
KAV_CHART_END_EXPORTS
