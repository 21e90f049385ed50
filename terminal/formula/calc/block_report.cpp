/*
 * Calculates the block report: one row for each block that has members, with the column functions
 * evaluated over those members. The run copies the column items, registers their columns, then
 * fills one table block by block and posts a copy of it as progress. Stops and errors lead to the
 * same end, where the copies are released before the report is told that the run has finished.
 * Between steps the code checks that the run goes on and that the report still lives.
 */
#include "formula/calc/calc_run.h"

#include "foundation/codes/code_table.h"
#include "foundation/system/run_log.h"

namespace kav {
namespace {

constexpr const char* kSource = ".\\FormulaCalc";

// The default argument is evaluated at the call, so the log names the caller's place and not this
// helper.
void Log(const QString& text, std::source_location where = std::source_location::current())
{
    LogError(log_module::kFormula, kSource, text, where);
}

// Finds the index stock by the block's name; a block without one still gets its row, with no
// stock.
std::optional<StockRecord> BlockIndexStock(const QString& blockName)
{
    const StockRecord* record = FindLongNameStock(blockName, SearchBy::Name);
    return record ? CopyStockRecord(record->stockCode) : std::nullopt;
}

} // namespace

void BlockReportThread(CalcRun& run)
{
    const CalcRequest& request = run.request;
    Log("开始计算");
    run.columnCounter = CalcRun::kReportColumnId;
    if (request.nowData)
        run.provider.TakeNowQuotes(*request.nowData);
    // The run's own copies of the column items and the table of the row, released after the body.
    std::vector<FormulaCalcItem> items;
    std::optional<CalcResultTable> table;
    try {
        if (!request.columnItems)
            Log("非法终止");
        // Stays false when the items are missing or memory ran out halfway, so that no row is made
        // from part of the columns.
        bool copied = false;
        if (request.columnItems) {
            try {
                for (const FormulaCalcItem& item : request.columnItems->items)
                    items.emplace_back().Assign(item);
                copied = true;
            } catch (const std::bad_alloc&) {
                run.Fail("分配内存错误");
            }
        }
        if (copied) {
            table.emplace();
            // Comes before the loop because the report needs the columns before the first row that
            // has them.
            run.RegisterColumnsKeepIds(*table, items);
            const int total = request.blocks ? int(request.blocks->size()) : 0;
            for (int b = 0; b < total && request.stockMap; ++b) {
                if (!run.Running()) {
                    Log("计算终止");
                    break;
                }
                const NamedIdList& block = (*request.blocks)[b];
                // An empty block posts nothing, so indexes can have gaps: of three blocks with the
                // second empty, 0 and 2 are reported, with a total of 3.
                if (block.members.empty()) {
                    Log("不合法数据");
                    continue;
                }
                // The table serves all blocks, so the values of the previous one must go first.
                table->ResetValues();
                std::vector<StockCode> members;
                for (const StockCode& member : block.members) {
                    if (!run.Running()) {
                        Log("计算终止");
                        break;
                    }
                    // Members that the map does not hold are left out of the calculation.
                    if (const auto found = request.stockMap->find(member); found != request.stockMap->end())
                        members.push_back(found->second.stockCode);
                }
                for (const FormulaCalcItem& item : items) {
                    if (run.report.IsAlive())
                        item.ComputeForBlock(*table, members);
                }
                // The result takes a copy of the table, so the next reset cannot change a row
                // already posted.
                CalcProgress progress{.total = total,
                                      .index = b,
                                      .result =
                                          CalcStockResult{.tables = {*table}, .stock = BlockIndexStock(block.name)}};
                if (run.report.IsAlive())
                    run.report.PostProgress(std::move(progress));
            }
        }
    } catch (...) {
        run.Fail("BlockReport other Exception: %s");
    }
    // Has a try of its own, so that an exception during the release does not keep the run from
    // reporting its end.
    try {
        table.reset();
        items.clear();
    } catch (...) {
        Log("板块计算内存异常");
    }
    if (run.report.IsAlive())
        run.Finished();
}

} // namespace kav
