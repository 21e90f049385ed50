#pragma once

#include "grid/export.h"

#include "grid/control/grid_types.h"
#include "platform/gui/font.h"

KAV_GRID_BEGIN_EXPORTS
class QPainter;

namespace kav {

/// The colour that the text's first character asks for: rise, fall, `own` for '?', else level.
QColor GetMarkColor(QStringView text, const QColor& own);
/// The text as a column with these display flags shows it.
QString GetShownText(const QString& text, int columnFlags);
/// The number in a cell text; a single mark counts as its sign.
double GetCellNumber(QStringView text);
/// "+", "-" or a blank as the value lies above, below or at the reference, then |value| / divisor with the decimals;
/// a divisor of 0 counts as 1. Unlike the empty-value formatters, a value of 0 is written out.
QString FormatSignedValue(double value, double reference, int divisor, int decimals, unsigned flags = 0);

/// Draws one line, vertically centred and cut at the rectangle; returns where it lies.
QRect DrawCellText(QPainter& painter, const QRect& rect, const QString& text, int format, const Font& font,
                   const QColor& color);

} // namespace kav
KAV_GRID_END_EXPORTS
