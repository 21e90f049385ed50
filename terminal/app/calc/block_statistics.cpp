/*
 * Keeps the block categories and runs a formula calculation over the stocks of one of them,
 * gathering its values stock by stock. Listing comes first and puts the entry of all blocks at
 * index 0; the other entries have no blocks until they are expanded. The calculation reports back
 * to this object, and m_current tells which entry the values belong to.
 */
#include "app/calc/block_statistics.h"

#include "app/calc/background_jobs.h"
#include "app/calc/compile_lookups.h"
#include "formula/calc/formula_calc.h"
#include "foundation/blocks/block_files.h"
#include "foundation/blocks/profile_files.h"
#include "foundation/time/dates.h"

namespace kav {

BlockStatistics::BlockStatistics(BackgroundJobs& jobs) : m_jobs(jobs) {}

BlockStatistics::~BlockStatistics() = default;

BlockStatsWindow* BlockStatistics::Window() const
{
    // Null when no window is set, when it has been destroyed or when it lacks the interface, so
    // callers test it each time.
    return dynamic_cast<BlockStatsWindow*>(m_window.data());
}

BlockStatEntry* BlockStatistics::Entry(int entry)
{
    return entry >= 0 && entry < std::ssize(m_entries) ? &m_entries[entry] : nullptr;
}

StatBlock BlockStatistics::MakeBlock(const QString& name)
{
    return {.name = name, .stocks = CompileLookups::ReadBlockStocks(name)};
}

void BlockStatistics::ListCategories()
{
    m_entries.clear();
    // With -1, reports still arriving from an earlier run find no entry and are dropped.
    m_current = -1;
    BlockStatEntry& all = m_entries.emplace_back(BlockStatEntry{.name = kAllBlocks});
    for (const QString& name : BlockListOp(BlockListKind::Files))
        all.blocks.push_back(MakeBlock(name));
    for (const QString& group : ReadProfileSectionNames(GetBlockDefinitionPath(false), GetBlockDefinitionPath(true)))
        m_entries.push_back({.name = group});
    if (BlockStatsWindow* window = Window())
        window->OnBlockStatsListed(m_entries);
}

bool BlockStatistics::ExpandCategory(int entry)
{
    // Entry 0 got its blocks when the categories were listed, so it is refused like an index out
    // of range.
    BlockStatEntry* category = entry > 0 ? Entry(entry) : nullptr;
    if (!category)
        return false;
    // Without this a second expansion would list the blocks twice.
    category->blocks.clear();
    for (const QString& name :
         ReadProfileSection(category->name, GetBlockDefinitionPath(false), GetBlockDefinitionPath(true)))
        category->blocks.push_back(MakeBlock(name));
    if (BlockStatsWindow* window = Window())
        window->OnBlockStatsExpanded(entry);
    return true;
}

bool BlockStatistics::SetColumns(int entry, const QStringList& columns)
{
    BlockStatEntry* category = Entry(entry);
    if (category)
        category->columns = columns;
    return category != nullptr;
}

bool BlockStatistics::Calculate(int entry)
{
    BlockStatEntry* category = Entry(entry);
    if (!category)
        return false;
    m_jobs.ShowText("准备...");
    m_current = entry;
    std::vector<NamedValue> range;
    for (const StatBlock& block : category->blocks)
        range.push_back({block.name, NamedValue::kBlock});
    // The program's range list follows the entry even when it has no blocks to calculate.
    std::vector<StockRecord> stocks = CompileLookups::BuildRangeStockList(range);
    if (range.empty())
        return false;
    // Their number later turns a report's index into a per cent and marks the end of the run.
    // Values and series grow by one element per reported stock, so both restart together.
    category->rangeStocks = std::move(stocks);
    category->values.clear();
    category->series.clear();

    CalcItemSet columns{.name = category->name};
    for (const QString& column : category->columns)
        columns.items.push_back({.name = column, .type = qint32(FormulaKind::Tech)});
    CalcRequest request{.flags = kCalcStatistics,
                        .range = std::move(range),
                        .groups = CalcItemGroup{.name = category->name, .sets = {std::move(columns)}},
                        .endDate = GetTodayYyyymmdd()};
    return GetFormulaCalc().StartFormulaCalc(
               {.request = std::move(request), .report = this, .stocks = category->rangeStocks}) == 1;
}

void BlockStatistics::Clear()
{
    m_entries.clear();
    m_current = -1;
    m_window = nullptr;
}

void BlockStatistics::ShowProgress(int percent)
{
    // No dialog counts as the user's stop, which is why Calculate opens it before the calculation
    // starts.
    CProgressDlg* dialog = m_jobs.Dialog();
    if (!dialog) {
        GetFormulaCalc().StopCalcThread();
        if (BlockStatsWindow* window = Window())
            window->OnBlockStatsAbandoned();
        return;
    }
    // Two phases share one scale: 40 sets the bar to 0.4 in the first, 150 to 0.5 in the second.
    if (percent < 100) {
        dialog->SetText("单股计算...");
        dialog->SetPos(percent / 100.0);
    } else {
        dialog->SetText("板块统计...");
        dialog->SetPos((percent - 100) / 100.0);
    }
}

void BlockStatistics::OnCalcFailed(quint16 /*flags*/, const QString& reason)
{
    m_jobs.ShowText("统计出错，未能完成：" + reason);
    if (BlockStatsWindow* window = Window())
        window->OnBlockStatsAbandoned();
}

void BlockStatistics::OnConditionStats(const ConditionStats& stats)
{
    BlockStatEntry* category = Entry(m_current);
    if (!category)
        return;
    const int count = int(category->rangeStocks.size());
    // For 20 stocks, index 21 is the end mark. It is tested before the values, so an end report
    // may come without them.
    if (stats.index > count) {
        if (BlockStatsWindow* window = Window())
            window->OnBlockStatsDone(m_current);
        return;
    }
    if (stats.values.empty())
        return;
    // The last value is kept apart from those before it: 3, 5, 8 gives the series 3, 5 and the
    // value 8. The empty case has returned above, so there is a last element.
    category->series.emplace_back(stats.values.begin(), stats.values.end() - 1);
    category->values.push_back(stats.values.back());
    // The product is formed in 64 bits. Index 5 of 20 gives 25; index 20 gives 100, which already
    // shows the text of the second phase.
    ShowProgress(count > 0 ? int(qint64(stats.index) * 100 / count) : 100);
}

} // namespace kav
