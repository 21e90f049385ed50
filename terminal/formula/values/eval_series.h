#pragma once

#include "formula/export.h"

#include "formula/values/formula_series.h"

KAV_FORMULA_BEGIN_EXPORTS
namespace kav {

using SharedSeries = std::shared_ptr<const FormulaSeries>;

/// The value of an expression: one number, a series or a text. Copies share the series.
class EvalSeries {
public:
    /// No-data.
    EvalSeries() = default;
    EvalSeries(double scalar) : m_scalar(scalar) {}
    EvalSeries(FormulaSeries&& series) : EvalSeries(std::make_shared<const FormulaSeries>(std::move(series))) {}
    /// A missing or empty series is no-data at every bar.
    EvalSeries(SharedSeries series) : m_perBar(true)
    {
        if (series && !series->IsEmpty())
            m_series = std::move(series);
    }

    static EvalSeries FromText(const QString& text)
    {
        EvalSeries value;
        value.m_text = text;
        return value;
    }

    /// A number that stands for a series of equal values, as that of a variable does.
    static EvalSeries Uniform(double scalar)
    {
        EvalSeries value(scalar);
        value.m_perBar = true;
        return value;
    }

    bool IsSeries() const { return m_series != nullptr; }
    /// A series or a uniform value. Operators treat missing values in these differently than in a plain number.
    bool IsPerBar() const { return m_perBar; }
    /// No-data for a series or a text.
    double Scalar() const { return m_scalar; }
    /// Only if `IsSeries`.
    const FormulaSeries& Series() const { return *m_series; }
    const QString& Text() const { return m_text; }

    double At(int bar) const { return m_series ? m_series->ValueOrNoData(bar) : m_scalar; }
    double Last() const { return m_series ? m_series->Values().back() : m_scalar; }
    QString JoinTexts() const { return m_series ? m_series->JoinTexts() : m_text; }

    /// Bits that the value adds to the style of the line it ends in (`FormulaLine::DrawItems`).
    quint32 Style() const { return m_style; }
    void AddStyle(quint32 bits) { AddFlags(bits); }
    void SetFlags(quint32 word) { m_style = word; }
    quint32 TestFlags(quint32 mask) const { return m_style & mask; }
    void AddFlags(quint32 bits) { m_style |= bits; }

    /// A series of `count` values of `fill`; no series for a count of 0 or below. The attachment of `fill` stays out.
    void SetSize(int count, const FormulaNumber& fill)
    {
        if (count > 0) {
            m_series = std::make_shared<const FormulaSeries>(count, fill.value);
            m_perBar = true;
        } else {
            m_series.reset();
        }
    }

private:
    double m_scalar = kFormulaNoData;
    SharedSeries m_series;
    QString m_text;
    quint32 m_style = 0;
    bool m_perBar = false;
};

} // namespace kav
KAV_FORMULA_END_EXPORTS
