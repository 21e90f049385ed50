#pragma once

#include "drawbase/export.h"

#include "formula/calc/calc_request.h"
#include "formula/calc/formula_calc.h"

#include <QStringList>

#include <optional>
#include <vector>

KAV_DRAWBASE_BEGIN_EXPORTS
class QObject;

// "Compile Data", the calculations and the stock picking: what the formula library, its picking windows and the
// analysis reports ask of the calculation threads through the program, which shows the progress and hands each
// report to the window that asked (a `CalcReport`). The block statistics of the formula library are a calculation
// too.
namespace kav {

/// An analysis grid that runs a report calculation: asked by the command that starts it, it gives its request, or
/// nothing to stop.
class CalcRequestSource {
public:
    virtual std::optional<CalcRequest> OfferCalcRequest(int command, const CalcRequest& asked) = 0;
    /// The request that it gave did not start: the program was busy, the range had no stocks, or no thread could be
    /// made.
    virtual void OnCalcNotStarted() {}

protected:
    ~CalcRequestSource() = default;
};

/// A block of a block-statistics category, with its stocks.
struct StatBlock {
    QString name{};
    std::vector<StockCode> stocks{};
};

/// One category of the block statistics: "所有板块", or a group of the block definitions.
struct BlockStatEntry {
    QString name{};
    std::vector<StatBlock> blocks{};
    /// The stocks of the blocks, each once, that the calculation goes over.
    std::vector<StockRecord> rangeStocks{};
    /// For each stock done: its value, and the series of values that came before it.
    std::vector<double> values{};
    std::vector<std::vector<double>> series{};
    /// The formulas of the columns, chosen by the block-statistics window before it starts the calculation.
    QStringList columns{};
};

/// The block-statistics window of the formula library.
class BlockStatsWindow {
public:
    /// The categories have been listed anew ("Compile Data" 0 to the window).
    virtual void OnBlockStatsListed(const std::vector<BlockStatEntry>& /*entries*/) {}
    /// The entry has its blocks now (2).
    virtual void OnBlockStatsExpanded(int /*entry*/) {}
    /// The calculation of the entry has gone over all its stocks (1).
    virtual void OnBlockStatsDone(int /*entry*/) {}
    /// The user closed the progress window (3).
    virtual void OnBlockStatsAbandoned() {}

protected:
    ~BlockStatsWindow() = default;
};

/// What the block-statistics window asks of the program. Its progress shows in the job progress window.
class BlockStatsChannel {
public:
    /// 22: the window that shows the statistics, a `BlockStatsWindow`. Without one the statistics still run and keep
    /// their values.
    virtual void SetWindow(QObject* window) = 0;
    /// 10 with 0: "所有板块" with every block, then one category for each group of the two block definitions, each
    /// without its blocks until it is expanded.
    virtual void ListCategories() = 0;
    /// 10 with the entry: the blocks of the group and their stocks. False for an entry that is not listed.
    virtual bool ExpandCategory(int entry) = 0;
    /// The formulas whose values the calculation of the entry takes, one column each.
    virtual bool SetColumns(int entry, const QStringList& columns) = 0;
    /// 11: the calculation over the stocks of the entry's blocks. False when nothing was started.
    virtual bool Calculate(int entry) = 0;
    /// 12: forgets the categories and the window.
    virtual void Clear() = 0;
    virtual const std::vector<BlockStatEntry>& Entries() const = 0;

protected:
    ~BlockStatsChannel() = default;
};

/// What the windows ask of the program about calculations (slot A of the calculation threads). The numbers are those
/// of the requests.
class CalcChannel {
public:
    /// The window that receives a calculation's reports, a `CalcReport`; set by the formula library or a screening
    /// dialog before it starts one. Its progress comes to the calculation dialog first.
    virtual void SetReplyWindow(QObject* window) = 0;
    /// 16: shows the calculation dialog with "进行中..." once it runs; false when it could not start.
    virtual bool StartCalculation(CalcRequest request) = 0;
    /// 29864-29866, 29868: a screening for the formula manager, which refuses an empty range with a message. The
    /// quick one (29864) runs without a window.
    virtual bool StartStockPicking(CalcRequest request, bool quiet) = 0;
    /// 29867: the quotes of the range's stocks are asked for, for the formula manager.
    virtual bool UpdateRangeQuotes(const CalcRequest& request) = 0;
    /// 29870, 29871, 29896, 29897, 29923-29927: the analysis page is brought up and its grid, a `CalcRequestSource`,
    /// gives the request, which runs for it.
    virtual bool RunReportAnalysis(int command, const CalcRequest& asked) = 0;
    /// 70: the analysis page of the interval reports, on the current page's stocks, runs the command.
    virtual bool OpenReportAnalysis(int command, const CalcRequest& asked) = 0;
    /// 72: asks the calculation to stop; its dialog closes when it has.
    virtual void StopCalculation() = 0;
    /// 9: the calculation is asked to end, without a word to its dialog.
    virtual void EndCalculation() = 0;
    /// 18: closes the calculation dialog.
    virtual void CloseCalculation() = 0;
    /// 66: one formula for one stock, at once.
    virtual ExchangeRequest::Status RunReportCalculation(ExchangeRequest& request) = 0;

    /// 14: a text in the job progress window; an empty one shows "终止..." and closes it.
    virtual void ShowJobText(const QString& text) = 0;
    /// 36: "导入中: %d%%..." in the job progress window.
    virtual void ShowImportProgress(int percent) = 0;
    /// 10-13, 15, 22
    virtual BlockStatsChannel& BlockStats() = 0;

protected:
    ~CalcChannel() = default;
};

/// The program's, while the main window is up; null before and after.
CalcChannel* GetCalcChannel();
/// Where the program joins its folders, or a test through `ScopedHook`; gives back the one before.
CalcChannel* SetCalcChannel(CalcChannel* channel);

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
