#pragma once

#include "formula/export.h"

#include "formula/values/formula_number.h"

#include <cstddef>
#include <map>
#include <span>

KAV_FORMULA_BEGIN_EXPORTS
namespace kav {

/// One value for each bar, in one block, with the rare attachments beside it.
class FormulaSeries {
public:
    FormulaSeries() = default;
    explicit FormulaSeries(int count, double fill = kFormulaNoData);
    explicit FormulaSeries(std::span<const double> values);
    FormulaSeries(const FormulaSeries&) = default;
    FormulaSeries(FormulaSeries&&) noexcept = default;
    FormulaSeries& operator=(const FormulaSeries&) = default;
    FormulaSeries& operator=(FormulaSeries&&) noexcept = default;
    /// Leaves the block to the next series that this thread makes.
    ~FormulaSeries();

    /// For a caller that writes every value: they start as whatever the block last held.
    static FormulaSeries ForOverwrite(int count);

    int Count() const { return int(m_values.size()); }
    bool IsEmpty() const { return m_values.empty(); }
    std::span<const double> Values() const { return m_values; }
    std::span<double> Values() { return m_values; }
    std::span<const double> GetData() const { return Values(); }
    std::span<double> GetData() { return Values(); }
    double operator[](int bar) const { return m_values[bar]; }
    double& operator[](int bar) { return m_values[bar]; }

    /// No-data outside the series. One comparison tells both ends: a bar before the first is a large unsigned one.
    double ValueOrNoData(int bar) const
    {
        return static_cast<std::size_t>(bar) < m_values.size() ? m_values[bar] : kFormulaNoData;
    }
    FormulaNumber NumberAt(int bar) const;

    const std::map<int, Attachment>& Attachments() const { return m_attachments; }
    /// Null for a bar without one.
    const CalcResult* AttachmentAt(int bar) const;
    void Attach(int bar, CalcResult item);
    /// The texts of all attachments, in the order of their bars.
    QString JoinTexts() const;

    /// Every value becomes no-data, except that a series that grows with `keep` keeps what it had.
    void Resize(int count, bool keep = false);
    void Free();
    /// Hands the block of values to the caller and leaves the series empty, its attachments gone.
    std::vector<double> ClearBufferRef();

    /// Both write the bars from `first` up to `end`, as far as the series reach.
    void Fill(int first, int end, double value);
    void CopyRange(const FormulaSeries& source, int first, int end);

private:
    void DropAttachments(int first, int end);

    std::vector<double> m_values;
    std::map<int, Attachment> m_attachments;
};

/// The first `count` values become that of `fill`; attachments of the values stay, that of `fill` goes with it.
void FillFormulaNumbers(FormulaSeries& series, int count, FormulaNumber fill);

} // namespace kav
KAV_FORMULA_END_EXPORTS
