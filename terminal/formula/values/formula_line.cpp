/*
 * Reads and formats the values of a calculated line, with no-data shown as 0 by the one and as
 * empty text by the other.
 */
#include "formula/values/formula_line.h"

#include "platform/numbers.h"

#include <QRegularExpression>

namespace kav {

double FormulaLine::GetValue(int bar) const
{
    const double value = data.ValueOrNoData(bar);
    return IsValidValue(value) ? value : 0;
}

// The no-data number is also the largest one used here, so the first valid value scanned replaces
// both bounds.
void FormulaLine::ResetBounds()
{
    maximum = kLowerMarker;
    minimum = kFormulaNoData;
}

QString FormulaLine::FormatValue(const FormulaNumber& number) const
{
    // Comes before the validity test because a text may be attached to a missing number.
    if (number.attachment && number.attachment->name)
        return *number.attachment->name;
    if (!number.IsValid())
        return {};

    // The format comes from a formula, so printf sees nothing of it but one short numeric conversion.
    static const QRegularExpression kOneConversion(
        R"(\A((?:[^%]|%%)*)(%[-+ #0]{0,5}\d{0,2}(?:\.\d{0,2})?)l?([dDiIfFeEgG])((?:[^%]|%%)*)\z)");
    const QRegularExpressionMatch match = kOneConversion.match(format);
    if (!match.hasMatch())
        return FixedText(number.value, 3);

    // The length letter is dropped and every integer conversion becomes 'd', so that the
    // conversion matches the int or double passed. "%.2lf%%" with 3.14159 leaves "%.2f" for printf
    // and gives "3.14%".
    const QByteArray head = match.captured(2).toLatin1();
    const char conversion = match.captured(3).front().toLatin1();
    const QString text = QByteArray("dDiI").contains(conversion)
                             ? Sprintf(QByteArray(head + 'd').constData(), TruncateToInt(number.value))
                             : Sprintf(QByteArray(head + conversion).constData(), number.value);
    return match.captured(1).replace("%%", "%") + text + match.captured(4).replace("%%", "%");
}

} // namespace kav
