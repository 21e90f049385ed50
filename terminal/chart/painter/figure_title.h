#pragma once

#include "chart/export.h"

#include "platform/gui/rect.h"

#include <QString>

#include <optional>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

class CQXDC;
class CTechAnalysisObj;
struct CExpression;

/// "MA5" for the line MAN of a formula whose parameter N is 5.
QString GetLineCaption(const QString& lineName, const CExpression* formula);

struct TitleOptions {
    int index = -1; ///< the record whose values are shown
    /// Stands before the title of a figure that follows another one in its region; a SharedIcon.
    std::optional<int> icon = {};
    /// The figure's panel is the page's current one: a title that hides its name shows its parameters highlighted.
    bool panelActive = false;
    int decimals = 3; ///< of the line values
};

/// The indicator's name, its parameters and each line's value at the record, as far as they fit into the strip.
/// Returns the x where the text ends.
int DrawFigureTitle(CQXDC& dc, const Rect& strip, const CTechAnalysisObj& indicator, const TitleOptions& options);

} // namespace kav
KAV_CHART_END_EXPORTS
