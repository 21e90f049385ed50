#pragma once

#include "formula/export.h"

#include "formula/conditions/calc_items.h"
#include "formula/language/expression.h"
#include "formula/values/eval_series.h"
#include "formula/values/formula_line.h"

#include <map>
#include <memory>
#include <vector>

KAV_FORMULA_BEGIN_EXPORTS
namespace kav {

class CQXDataSource;

/// Values by name that also keep an order of their own: the newest in front, or wherever they are put.
template <typename T>
class CIndexListMap {
public:
    /// An old value under the name leaves the order and is destroyed.
    void InsertAt(const QString& name, std::unique_ptr<T> value, int position)
    {
        if (const auto old = m_values.find(name); old != m_values.end()) {
            RemoveFromOrder(old->second.get());
            m_values.erase(old);
        }
        T* kept = value.get();
        m_values[name] = std::move(value);
        m_order.insert(m_order.begin() + std::clamp(position, 0, int(m_order.size())), kept);
    }
    void RemoveFromOrder(const T* value) { std::erase(m_order, value); }

    int Count() const { return int(m_values.size()); }
    /// Null without one.
    const T* Find(const QString& name) const
    {
        const auto found = m_values.find(name);
        return found == m_values.end() ? nullptr : found->second.get();
    }
    const std::vector<T*>& Order() const { return m_order; }
    /// The name of a value of the map; empty for another.
    QString NameOf(const T* value) const
    {
        for (const auto& [name, held] : m_values) {
            if (held.get() == value)
                return name;
        }
        return {};
    }

private:
    std::map<QString, std::unique_ptr<T>> m_values;
    std::vector<T*> m_order;
};

/// A value of a formula table: a formula of its own, a group of screening conditions, or a number.
class CValue {
public:
    enum Flag : quint32 {
        OutputLine = 0x200000,
        UnnamedOutput = 0x400000,
        FormulaValue = 0x800000,
        NumericValue = 0x1000000,
        GroupValue = 0x8000000,
    };

    virtual ~CValue() = default;

    virtual void Serialize(ArchiveWriter&) const {}
    /// The value of the formula's root over `source`; its series, when it is one, goes to `result`.
    virtual double GetValue(const CQXDataSource&, EvalSeries* = nullptr) { return 0; }
    /// Calculates into `line` the bars from `first` up to `end` (none: all of an empty line).
    virtual bool Calc(FormulaLine&, int /*first*/, int /*end*/, const CQXDataSource&) { return false; }
    virtual void Parse() {}
    virtual const CExpression* GetExpression() const { return nullptr; }
    virtual std::shared_ptr<const CompiledFormula> GetCompiled() { return nullptr; }
    virtual const void* GetObject() const { return nullptr; }
    virtual void Reset() {}
    virtual void Clear() {}
    virtual QString GetText() const { return {}; }
    virtual QString GetText2() const { return {}; }
    virtual int SetTextParam(const QString&, int, int) { return 0; }

    quint32 GetFlags() const { return m_flags; }
    bool TestFlag(quint32 bits) const { return (m_flags & bits) != 0; }
    void SetFlag(quint32 bits) { m_flags |= bits; }

protected:
    quint32 m_flags = 0;
};

/// A value that holds a formula of its own, or a group of screening conditions.
class CExpValue : public CValue {
public:
    /// What the last calculation left: the line's values and the bars it covered.
    struct Cache {
        const double* data = nullptr;
        int first = 0;
        int end = 0;
    };

    CExpValue() { m_flags = FormulaValue; }
    explicit CExpValue(CExpression formula) : CExpValue() { SetObject(std::move(formula)); }
    explicit CExpValue(CalcItemGroup group) : CExpValue() { SetObject(std::move(group)); }

    void SetObject(CExpression formula);
    void SetObject(CalcItemGroup group);
    bool IsGroup() const { return TestFlag(GroupValue); }
    const CalcItemGroup* GetGroup() const { return m_group.get(); }

    /// A marker byte, then the group (2) or the formula (1); 0 for nothing stored.
    void Serialize(ArchiveWriter& out) const override;
    /// What follows the marker byte that the table read.
    static std::unique_ptr<CExpValue> Read(quint8 marker, ArchiveReader& in);

    double GetValue(const CQXDataSource& source, EvalSeries* result = nullptr) override;
    bool Calc(FormulaLine& line, int first, int end, const CQXDataSource& source) override;
    void Parse() override;
    const CExpression* GetExpression() const override { return IsGroup() ? nullptr : m_formula.get(); }
    std::shared_ptr<const CompiledFormula> GetCompiled() override;
    const void* GetObject() const override;
    void Reset() override;
    void Clear() override;
    /// A group's is its table key: "5" and its name.
    QString GetText() const override;
    /// A formula has nothing that takes such a parameter, so this is 0.
    int SetTextParam(const QString& text, int a, int b) override;

    void AssignFormula(const CExpression* other);
    void ImportRecord(const FormulaRecord* record);

    const Cache& GetCache() const { return m_cache; }
    /// Null until the first parameter.
    const CIndexListMap<CExpValue>* GetParameterMap() const { return m_parameters.get(); }
    /// Named "PARAM" and the count before it, and put in front of the others.
    void AddParameter(std::unique_ptr<CExpValue> value);

private:
    void DropCalculation();

    std::unique_ptr<CExpression> m_formula;
    std::unique_ptr<CalcItemGroup> m_group;
    std::shared_ptr<const CompiledFormula> m_compiled;
    Cache m_cache;
    std::unique_ptr<CIndexListMap<CExpValue>> m_parameters;
};

} // namespace kav
KAV_FORMULA_END_EXPORTS
