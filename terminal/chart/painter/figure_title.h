#pragma once

#include "platform/gui/rect.h"

#include <QString>

namespace kav {

class CQXDC;
class CTechAnalysisObj;
struct CExpression;

/// "MA5" for the line MAN of a formula whose parameter N is 5.
QString GetLineCaption(const QString& lineName, const CExpression* formula);

/// The indicator's name, its parameters and each line's value at the record, as far as they fit into the strip.
/// Returns the x where the text ends.
int DrawFigureTitle(CQXDC& dc, const Rect& strip, const CTechAnalysisObj& indicator, int index, int decimals);

} // namespace kav
