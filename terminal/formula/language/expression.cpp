/*
 * Keeps a formula in its editable form: fills it from an import record, another formula or an
 * archive, searches its texts, and writes it out again. The methods that refill the parameter list
 * clear it first and go through `AddParameter`, so its names stay normalised and unique. The
 * stored form carries no field names, so writer and reader must go through the same fields in the
 * same order.
 */
#include "formula/language/expression.h"

#include "formula/language/scanner.h"
#include "platform/archive.h"
#include "platform/numbers.h"

#include <algorithm>

namespace kav {
namespace {

constexpr int kFormatVersion = 1;
// Four numbers of eight bytes make 32; the other two are the least that the name and the text can
// take.
constexpr int kMinParameterBytes = 34;

/// Line attributes attach only before a ";", so a stored text ends in one.
QString Terminated(const QString& text)
{
    if (GbkLength(text) <= 1)
        return text;
    // `end` stays just after the last character that is not blank, and a quoted string is passed
    // over whole. The ";" therefore goes in before trailing blanks: "MA(C,5)  " becomes "MA(C,5);
    // ". A text of blanks alone keeps `end` at 0 and is left as it is.
    Scanner scanner(text);
    qsizetype end = 0;
    while (scanner.SkipBlanks() && !scanner.AtEnd()) {
        const char16_t first = scanner.Peek();
        scanner.Advance();
        if (first == u'"' || first == u'\'')
            scanner.ReadUpTo(first);
        end = scanner.Position();
    }
    return end == 0 || FoldWidth(text[end - 1]) == u';' ? text : QString(text).insert(end, u';');
}

} // namespace

int CompiledFormula::Find(const QString& name) const
{
    const auto found = std::ranges::find(outputs, name, &FormulaOutput::name);
    return found == outputs.end() ? -1 : int(found - outputs.begin());
}

std::vector<OutputParameter> FormulaOutput::GetParameterMap() const
{
    // Each is put in front of those taken before it, which leaves them in the order of the text.
    std::vector<OutputParameter> map;
    // Three attributes become PARAM2, PARAM1, PARAM0, so the last one written is PARAM0. The
    // pointers are borrowed and last only as long as this output keeps its attributes.
    const int count = int(attributes.size());
    for (int i = 0; i < count; ++i)
        map.push_back({QString("PARAM%1").arg(count - 1 - i), attributes[size_t(i)].get()});
    return map;
}

int CompiledFormula::CountOutputLines() const
{
    return int(std::ranges::count_if(outputs, &FormulaOutput::drawn));
}

void CNumericValue::Serialize(ArchiveWriter& out) const
{
    out.F64(GetValue()).F64(GetSecond()).F64(GetThird());
    out.String(GetText()).F64(GetFourth());
}

void CNumericValue::Serialize(ArchiveReader& in)
{
    value = in.F64();
    second = in.F64();
    third = in.F64();
    text = in.String();
    fourth = in.F64();
}

void CExpression::AddParameter(CNumericValue parameter)
{
    parameter.name = NormaliseKey(parameter.name);
    if (parameter.name.isEmpty())
        return;
    // Compared after normalising, so another spelling of a name replaces the old entry. The new
    // one goes to the end: adding N to N, M leaves M, N, which is also the order of the values
    // text.
    std::erase_if(parameters, [&](const CNumericValue& old) { return old.name == parameter.name; });
    parameters.push_back(std::move(parameter));
}

QString CExpression::GetParamValuesText() const
{
    QStringList values;
    for (const CNumericValue& parameter : GetParamTable())
        values << QString::number(TruncateToInt(parameter.GetValue()));
    return values.join(u',');
}

QString CExpression::GetFirstLineParamText() const
{
    // The lines of a formula take their parameters from the formula itself.
    const std::shared_ptr<const CompiledFormula> compiled = text.isEmpty() ? nullptr : Compile().formula;
    return compiled && compiled->CountOutputLines() > 0 ? GetParamValuesText() : QString();
}

void CExpression::Assign(const CExpression& other)
{
    // Assigning a formula to itself must stop here, as clearing the parameters below would empty
    // the very list being copied.
    if (other.name.isEmpty() || &other == this)
        return;
    kind = other.kind;
    flags = other.flags;
    extraText1 = other.extraText1;
    text = other.text;
    if (name.isEmpty())
        name = other.name;
    description = other.description;
    notes = other.notes;
    wizardText = other.wizardText;
    extraText2 = other.extraText2;
    group = other.group;
    extraWord1 = other.extraWord1;
    extraWord2 = other.extraWord2;
    parameters.clear();
    for (const CNumericValue& parameter : other.parameters) {
        CNumericValue copy{.name = parameter.name};
        copy.CopyFrom(parameter);
        AddParameter(std::move(copy));
    }
}

void CExpression::ImportRecord(const FormulaRecord& record)
{
    switch (record.kind) {
    case 3:
        kind = FormulaKind::Tech;
        SetFlag(MainChart);
        break;
    case 4:
        kind = FormulaKind::Tech;
        SetFlag(SubChart);
        break;
    case 5: kind = FormulaKind::KColor; break;
    case 1: kind = FormulaKind::System; break;
    case 0: kind = FormulaKind::Explorer; break;
    default: kind = FormulaKind::None;
    }
    text = record.text;
    description = record.description;
    notes = record.notes;
    wizardText = record.wizardText;
    // A record has nothing for these four, so they are reset instead of keeping what an earlier
    // formula left.
    extraText1.clear();
    extraText2.clear();
    extraWord1 = 0;
    extraWord2 = 0;
    parameters.clear();
    for (const FormulaRecord::Parameter& from : record.parameters) {
        CNumericValue parameter{.name = from.name};
        // The numbers {1, 100, 12} give value 12, second 100 and third 1.
        parameter.SetValues(from.numbers[0], from.numbers[1], from.numbers[2]);
        AddParameter(std::move(parameter));
    }
}

bool CExpression::FindText(const QString& search, int fields, QString* summary) const
{
    if (summary) {
        *summary = GetKeyedName() + "公式全名" + description + "公式描述" + notes + "公式注释" + wizardText +
                   "参数精灵" + text + "公式表达式";
    }
    const auto has = [&](int field, const QString& in) { return (fields & field) && in.toUpper().contains(search); };
    return has(InName, name) || has(InDescription, description) || has(InNotes, notes) || has(InWizard, wizardText) ||
           has(InText, text);
}

bool CExpression::Serialize(ArchiveReader& in)
{
    in.I32(); // the version
    kind = FormulaKind(in.U8());
    for (QString* field : {&name, &extraText1, &text, &description, &notes, &wizardText, &extraText2})
        *field = in.String();
    extraWord1 = in.I16();
    extraWord2 = in.I16();
    flags = in.U32();
    parameters.clear();
    // `AddParameter` drops entries without a name and replaces repeated ones, so the list can end
    // up shorter than the stored count.
    for (int left = in.Bounded(in.I32(), kMinParameterBytes); left > 0; --left) {
        CNumericValue parameter{.name = in.String()};
        parameter.Serialize(in);
        AddParameter(std::move(parameter));
    }
    // Asked once, after all the reads. On false the fields have already been overwritten, so the
    // formula should be dropped, as `Read` does.
    return in.Ok();
}

std::optional<CExpression> CExpression::Read(ArchiveReader& in)
{
    CExpression formula;
    return formula.Serialize(in) ? std::optional(std::move(formula)) : std::nullopt;
}

void CExpression::Serialize(ArchiveWriter& out)
{
    // The member itself is changed, which is why writing is not const.
    text = Terminated(text);
    out.I32(kFormatVersion).U8(quint8(kind));
    out.String(name).String(extraText1).String(text);
    out.String(description).String(notes).String(wizardText).String(extraText2);
    out.I16(extraWord1).I16(extraWord2).U32(flags).I32(int(parameters.size()));
    for (const CNumericValue& parameter : parameters) {
        out.String(parameter.name);
        parameter.Serialize(out);
    }
}

} // namespace kav
