/*
 * Turns formula files into formulas and back. Reading goes line by line: a heading opens a
 * formula, named fields fill it, and after the body field each line belongs to its text until the
 * next heading. Writing uses the same labels and heading, and puts the body last because nothing
 * after it is read as a field. Parameter lists have their own pair of functions, which the file
 * format uses as well.
 */
#include "libs/compile/store/formula_text.h"

#include "formula/language/scanner.h"

#include <QStringList>

#include <cmath>

namespace kav {
namespace {

// These labels are both written and matched on reading, so changing one makes files that already
// hold it fail to parse or lose that option.
constexpr char kDescription[] = "说明";
constexpr char kNotes[] = "用法";
constexpr char kParameters[] = "参数";
constexpr char kOptions[] = "选项";
constexpr char kGroup[] = "分组";
constexpr char kBody[] = "公式";
constexpr char kCommonOption[] = "常用";
constexpr char kMainChartOption[] = "主图";

// The blank after the bracket is part of what `ParseHeading` matches.
QString Heading(FormulaKind kind)
{
    return '[' + FormulaKindName(kind) + "] ";
}

// Matches only at the very start of a line, which is what lets `FormatFormulaText` defuse a text
// line with one blank. The name may come out empty.
std::optional<CExpression> ParseHeading(const QString& line)
{
    for (FormulaKind kind : kEditableKinds) {
        if (line.startsWith(Heading(kind)))
            return CExpression{.name = line.sliced(Heading(kind).size()).trimmed(), .kind = kind};
    }
    return std::nullopt;
}

// False means the line is not understood, which fails the whole parse. Parameters that don't parse
// also end in the last branch and give false; the body field gives true but stores nothing.
bool ReadField(CExpression& formula, const QString& field, const QString& value)
{
    if (field == kDescription) {
        formula.description = value;
    } else if (field == kNotes) {
        // The field may repeat, one line of notes each time.
        formula.notes += (formula.notes.isEmpty() ? "" : "\n") + value;
    } else if (field == kOptions) {
        // Assigning first clears earlier flags, so the common flag has to be set after it. Without
        // the main chart word the formula counts as a sub chart one.
        formula.flags = value.contains(kMainChartOption) ? CExpression::MainChart : CExpression::SubChart;
        formula.SetFlag(value.contains(kCommonOption) ? CExpression::Common : 0);
    } else if (field == kGroup) {
        formula.group = value;
    } else if (const auto parameters = field == kParameters ? ParseParameters(value) : std::nullopt) {
        formula.parameters = *parameters;
    } else {
        return field == kBody;
    }
    return true;
}

} // namespace

Result<std::vector<CExpression>> ParseFormulaText(const QString& text)
{
    std::vector<CExpression> formulas;
    bool inBody = false;
    int number = 0;
    for (const QString& line : QString(text).remove('\r').split('\n')) {
        ++number;
        const QString field = line.section(':', 0, 0);
        // Tested before `inBody`, so a heading ends the body above it.
        if (const std::optional<CExpression> formula = ParseHeading(line)) {
            formulas.push_back(*formula);
            inBody = false;
        } else if (inBody) {
            formulas.back().text += line + '\n';
        } else if (!formulas.empty() && ReadField(formulas.back(), field, line.section(':', 1).trimmed())) {
            inBody = field == kBody;
        } else if (!line.trimmed().isEmpty()) {
            return Failure{QString("第%1行无法识别").arg(number)};
        }
    }
    // Text without any heading ends here as well, so a successful result holds at least one
    // formula.
    if (!inBody)
        return Failure{"缺少公式内容"};
    // Takes off the line end added after each line, and blank lines around the text.
    for (CExpression& formula : formulas)
        formula.text = formula.text.trimmed();
    return formulas;
}

QString FormatFormulaText(const CExpression& formula)
{
    QStringList lines{Heading(formula.kind) + formula.name};
    const auto addField = [&](const char* field, const QString& value) {
        lines << QString("%1: %2").arg(field, value);
    };
    // A field is one line, so line breaks in the description become blanks.
    addField(kDescription, formula.description.simplified());
    for (const QString& note : formula.notes.split('\n', Qt::SkipEmptyParts))
        addField(kNotes, note);
    addField(kParameters, FormatParameters(formula.parameters));
    addField(kOptions, QString("%1 %2").arg(formula.TestFlag(CExpression::MainChart) ? kMainChartOption : "",
                                            formula.TestFlag(CExpression::Common) ? kCommonOption : ""));
    if (!formula.group.isEmpty())
        addField(kGroup, formula.group);
    addField(kBody, {});
    // A line of the text that reads as the heading of a formula (in a comment, as pasted from a file) would start
    // one when the file is read: a blank in front keeps it the formula's own.
    for (const QString& line : formula.text.split('\n'))
        lines << (ParseHeading(line) ? ' ' + line : line);
    // The empty last item gives the file a closing line end.
    return (lines << "").join('\n');
}

// "n=5, m=10" gives two parameters, and empty text an empty list. One item without a name or a
// finite number, such as a bare "n", rejects the whole list.
std::optional<std::vector<CNumericValue>> ParseParameters(const QString& text)
{
    std::vector<CNumericValue> parameters;
    // As in formulas, full-width signs, letters and digits count as their ASCII forms.
    for (const QString& item : text.trimmed().replace("，", ",").replace("＝", "=").split(',', Qt::SkipEmptyParts)) {
        bool isNumber = false;
        parameters.push_back({NormaliseKey(item.section('=', 0, 0)),
                              NormaliseNumberText(item.section('=', 1)).trimmed().toDouble(&isNumber)});
        if (!isNumber || !std::isfinite(parameters.back().value) || parameters.back().name.isEmpty())
            return std::nullopt;
    }
    return parameters;
}

// Fifteen digits write 0.1 as "0.1" without binary noise; a value that needs more digits is
// rounded.
QString FormatParameters(const std::vector<CNumericValue>& parameters)
{
    QStringList items;
    for (const CNumericValue& parameter : parameters)
        items << parameter.name + '=' + QString::number(parameter.value, 'g', 15);
    return items.join(", ");
}

} // namespace kav
