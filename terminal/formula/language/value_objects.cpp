/*
 * Holds one formula or one group of conditions, and gives the formula's value or line over a data
 * source. GetValue and Calc both go through GetCompiled, which compiles at first need and keeps
 * the result, and both evaluate the last output. Whatever replaces or edits the formula must also
 * reset m_compiled, or later calls would go on using the old one.
 */
#include "formula/language/value_objects.h"

#include "formula/language/evaluator.h"
#include "platform/archive.h"

namespace kav {

void CExpValue::SetObject(CExpression formula)
{
    m_group.reset();
    m_formula = std::make_unique<CExpression>(std::move(formula));
    m_compiled.reset();
    // IsGroup tests GroupValue alone, so that bit has to go; a group may still carry FormulaValue
    // from the constructor.
    m_flags = (m_flags & ~GroupValue) | FormulaValue;
}

void CExpValue::SetObject(CalcItemGroup group)
{
    m_formula.reset();
    m_compiled.reset();
    m_group = std::make_unique<CalcItemGroup>(std::move(group));
    m_flags |= GroupValue;
}

void CExpValue::Serialize(ArchiveWriter& out) const
{
    if (IsGroup()) {
        out.U8(m_group ? 2 : 0);
        if (m_group)
            m_group->Write(out);
    } else if (!m_formula || m_formula->TestFlag(CExpression::NotStored)) {
        out.U8(0);
    } else {
        out.U8(1);
        // Serialize is called on a copy, so the held formula is not the object it works on.
        CExpression stored = *m_formula;
        stored.Serialize(out);
    }
}

// Null means a failed read or an unknown marker; marker 0 gives an empty value instead.
std::unique_ptr<CExpValue> CExpValue::Read(quint8 marker, ArchiveReader& in)
{
    if (marker == 2) {
        std::optional<CalcItemGroup> group = CalcItemGroup::Read(in);
        return group ? std::make_unique<CExpValue>(std::move(*group)) : nullptr;
    }
    if (marker == 1) {
        std::optional<CExpression> formula = CExpression::Read(in);
        return formula ? std::make_unique<CExpValue>(std::move(*formula)) : nullptr;
    }
    return marker == 0 ? std::make_unique<CExpValue>() : nullptr;
}

std::shared_ptr<const CompiledFormula> CExpValue::GetCompiled()
{
    if (IsGroup() || !m_formula)
        return nullptr;
    if (!m_compiled) {
        CompileResult compiled = m_formula->Compile();
        // A formula with errors leaves m_compiled null, so each later call compiles it again.
        if (compiled.ErrorCount() == 0)
            m_compiled = std::move(compiled.formula);
    }
    return m_compiled;
}

double CExpValue::GetValue(const CQXDataSource& source, EvalSeries* result)
{
    if (IsGroup())
        return -1;
    const std::shared_ptr<const CompiledFormula> compiled = GetCompiled();
    if (!compiled || compiled->outputs.empty())
        return kFormulaNoData;
    // The root is the last line of the formula.
    FormulaEvaluator evaluator(compiled, source);
    EvalSeries value = evaluator.Value(int(compiled->outputs.size()) - 1);
    // Taken before the move below, which may empty the value. A series is reported as
    // kSeriesMarker, and its bars reach the caller only through `result`.
    const double scalar = value.IsSeries() ? kSeriesMarker : value.Scalar();
    if (result)
        *result = std::move(value);
    return scalar;
}

bool CExpValue::Calc(FormulaLine& line, int first, int end, const CQXDataSource& source)
{
    if (IsGroup())
        return false;
    const std::shared_ptr<const CompiledFormula> compiled = GetCompiled();
    if (!compiled || compiled->outputs.empty())
        return false;
    m_cache.first = first;
    m_cache.end = end;
    FormulaEvaluator evaluator(compiled, source);
    const bool done = evaluator.CalcToLine(int(compiled->outputs.size()) - 1, line, first, end);
    // 0 and 0 ask for the whole line, whose length is known only after the calculation: with 250
    // bars the cache then covers 0 to 250.
    if (first == 0 && end == 0)
        m_cache.end = line.Count();
    // Borrowed from the caller's line: the pointer is good only while that line lives and its
    // values are not reallocated.
    m_cache.data = line.IsEmpty() ? nullptr : line.data.Values().data();
    return done;
}

void CExpValue::Parse()
{
    m_compiled.reset();
    GetCompiled();
}

const void* CExpValue::GetObject() const
{
    // The pointer has no type, so a caller must check IsGroup before casting it.
    return IsGroup() ? static_cast<const void*>(m_group.get()) : static_cast<const void*>(m_formula.get());
}

void CExpValue::DropCalculation()
{
    m_compiled.reset();
    m_cache = {};
    m_parameters.reset();
}

void CExpValue::Reset()
{
    if (IsGroup())
        return;
    DropCalculation();
}

void CExpValue::Clear()
{
    if (IsGroup()) {
        m_group.reset();
        // Assigned, not masked: the value stays a group, but its other flags, such as OutputLine,
        // are lost.
        m_flags = GroupValue;
        return;
    }
    m_formula.reset();
    DropCalculation();
    m_flags = FormulaValue;
}

QString CExpValue::GetText() const
{
    if (IsGroup())
        return m_group ? "5" + m_group->name : QString();
    return m_formula ? m_formula->GetText() : QString();
}

int CExpValue::SetTextParam(const QString&, int, int)
{
    return 0;
}

void CExpValue::AssignFormula(const CExpression* other)
{
    if (!other || IsGroup())
        return;
    if (!m_formula)
        m_formula = std::make_unique<CExpression>();
    m_formula->Assign(*other);
    m_compiled.reset();
}

void CExpValue::ImportRecord(const FormulaRecord* record)
{
    if (!record || IsGroup())
        return;
    if (!m_formula)
        m_formula = std::make_unique<CExpression>();
    m_formula->ImportRecord(*record);
    m_compiled.reset();
}

void CExpValue::AddParameter(std::unique_ptr<CExpValue> value)
{
    if (IsGroup() || !value)
        return;
    if (!m_parameters)
        m_parameters = std::make_unique<CIndexListMap<CExpValue>>();
    // The count before insertion makes the names PARAM0, PARAM1 and so on; position 0 then gives
    // the order PARAM1, PARAM0.
    const QString name = QString("Param%1").arg(m_parameters->Count()).toUpper();
    m_parameters->InsertAt(name, std::move(value), 0);
}

} // namespace kav
