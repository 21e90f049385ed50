/*
 * Holds one double per bar in a vector that is recycled through a pool of its thread: constructors
 * take a block, the destructor gives it back, and the next series reuses its capacity. Attachments
 * sit apart in a map ordered by bar, and copies of a series share them. Fill and CopyRange drop
 * the attachments of the bars they overwrite, while writes through the spans or the index operator
 * leave them.
 */
#include "formula/values/formula_series.h"

#include <algorithm>
#include <utility>

namespace kav {
namespace {

// Series with static storage end after their thread's pool.
thread_local bool t_poolGone = false;

/// The blocks of series that have ended. An evaluation makes and drops one for each node, all of one size.
class BlockPool {
public:
    // The flag is a plain bool without a destructor, so a series destroyed after the pool can
    // still read it.
    ~BlockPool() { t_poolGone = true; }

    static std::vector<double> Take()
    {
        // The flag is tested first, since Blocks() would otherwise reach into a destroyed pool.
        if (t_poolGone || Blocks().empty())
            return {};
        std::vector<double> block = std::move(Blocks().back());
        Blocks().pop_back();
        return block;
    }

    static void Give(std::vector<double>&& block)
    {
        // A series that was moved from arrives with capacity 0 and is not kept; past 32 blocks the
        // vector stays with the caller, whose destruction frees it.
        if (!t_poolGone && block.capacity() > 0 && Blocks().size() < kMaxBlocks)
            Blocks().push_back(std::move(block));
    }

private:
    static constexpr size_t kMaxBlocks = 32;

    static std::vector<std::vector<double>>& Blocks()
    {
        thread_local BlockPool pool;
        return pool.m_blocks;
    }

    std::vector<std::vector<double>> m_blocks;
};

} // namespace

FormulaSeries::FormulaSeries(int count, double fill) : m_values(BlockPool::Take())
{
    m_values.assign(std::max(count, 0), fill);
}

FormulaSeries::FormulaSeries(std::span<const double> values) : m_values(BlockPool::Take())
{
    m_values.assign(values.begin(), values.end());
}

FormulaSeries::~FormulaSeries()
{
    BlockPool::Give(std::move(m_values));
}

FormulaSeries FormulaSeries::ForOverwrite(int count)
{
    FormulaSeries series;
    series.m_values = BlockPool::Take();
    // A recycled block of 100 values resized to 120 keeps its 100 old numbers and gets 20 zeros.
    series.m_values.resize(std::max(count, 0));
    return series;
}

FormulaNumber FormulaSeries::NumberAt(int bar) const
{
    const auto found = m_attachments.find(bar);
    return {ValueOrNoData(bar), found == m_attachments.end() ? nullptr : found->second};
}

const CalcResult* FormulaSeries::AttachmentAt(int bar) const
{
    const auto found = m_attachments.find(bar);
    return found == m_attachments.end() ? nullptr : found->second.get();
}

void FormulaSeries::Attach(int bar, CalcResult item)
{
    // A bar outside the series is ignored. A replaced attachment is a new object, so copies that
    // share the former one keep it.
    if (bar >= 0 && bar < Count())
        m_attachments[bar] = std::make_shared<const CalcResult>(std::move(item));
}

QString FormulaSeries::JoinTexts() const
{
    QString text;
    for (const auto& [bar, item] : m_attachments)
        text += item->name.value_or(QString());
    return text;
}

void FormulaSeries::Resize(int count, bool keep)
{
    if (count <= 0) {
        Free();
    } else if (keep && count > Count()) {
        // Only real growth comes here: with `keep`, going from 100 bars to 100 or 50 still clears
        // everything below.
        m_values.resize(count, kFormulaNoData);
    } else {
        m_values.assign(count, kFormulaNoData);
        m_attachments.clear();
    }
}

void FormulaSeries::Free()
{
    // Assigning a new vector lets go of the storage, where clear() would keep its capacity.
    m_values = std::vector<double>();
    m_attachments.clear();
}

std::vector<double> FormulaSeries::ClearBufferRef()
{
    m_attachments.clear();
    return std::exchange(m_values, {});
}

void FillFormulaNumbers(FormulaSeries& series, int count, FormulaNumber fill)
{
    const std::span<double> values = series.GetData();
    std::fill_n(values.begin(), std::clamp(count, 0, series.Count()), fill.value);
    fill.Free();
}

void FormulaSeries::Fill(int first, int end, double value)
{
    first = std::max(first, 0);
    end = std::min(end, Count());
    if (first >= end)
        return;
    std::fill(m_values.begin() + first, m_values.begin() + end, value);
    DropAttachments(first, end);
}

void FormulaSeries::CopyRange(const FormulaSeries& source, int first, int end)
{
    // For 10 bars, a range from -3 to 20 becomes 0 to 10.
    first = std::max(first, 0);
    end = std::min({end, Count(), source.Count()});
    if (first >= end)
        return;
    std::copy(source.m_values.begin() + first, source.m_values.begin() + end, m_values.begin() + first);
    DropAttachments(first, end);
    // insert() does not replace existing keys, so the old attachments must be dropped first.
    m_attachments.insert(source.m_attachments.lower_bound(first), source.m_attachments.lower_bound(end));
}

void FormulaSeries::DropAttachments(int first, int end)
{
    m_attachments.erase(m_attachments.lower_bound(first), m_attachments.lower_bound(end));
}

} // namespace kav
