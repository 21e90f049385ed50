#pragma once

#include "grid/export.h"

#include "formula/data/data_source.h"
#include "formula/language/expression.h"
#include "formula/values/formula_line.h"
#include "grid/columns/column_id.h"

#include <QHash>

#include <atomic>
#include <memory>
#include <span>

// The formula calculator of a report: it runs the output lines of one indicator for a list of stocks, and hands
// every line to the grid, which shows it as a column.

KAV_GRID_BEGIN_EXPORTS
namespace kav {

/// The stock of one calculation, and a name that a run over names gives it.
struct GridStockInfo {
    static constexpr int kNameSize = 32;

    StockCode stock{};
    QString name{};

    /// Keeps at most `kNameSize` characters.
    void SetStockName(const QString& text) { name = text.left(kNameSize); }
    const QString& GetStockName() const { return name; }
};

/// Where a run reports its progress: the download-progress window of the page's frame.
class GridCalcProgress {
public:
    virtual ~GridCalcProgress() = default;
    /// The flag that the user clears to stop the run; null when the run cannot be stopped there.
    virtual std::shared_ptr<std::atomic<bool>> BeginFormulaRun() = 0;
    virtual void ReportFormulaRun(int total, int done, const QString& text) = 0;
    virtual void EndFormulaRun(int done) = 0;
};

/// Which formula a calculator runs.
struct GridFormulaSetting {
    enum Flag : quint16 {
        HasOwnName = 0x0800, ///< `ownName` holds the formula's own name
        Rebuild = 0x1000,    ///< the output lines are built again before the next calculation
    };

    QString name{};
    QString ownName{};
    QString paramText{}; ///< "(12,26,9)", or empty
    quint16 flags = 0;   ///< the low bits are the kinds under which the formula was found
    FormulaKind tableKind = FormulaKind::Tech;
};

class CGridFormulaCalc {
public:
    /// The flags of `CalcStock` and `OnLineResult`.
    enum RunFlag : int {
        SingleStock = 0x01, ///< sets the stock, begins and ends
        FirstOfRun = 0x02,
        LastOfRun = 0x04,
        ListRun = 0x10,
    };
    /// A report line of the formula is a column of the report.
    static constexpr quint32 kReportLine = FormulaLine::Drawn;

    /// Without an owner no one can stop a run. Without a provider the local store gives the data.
    explicit CGridFormulaCalc(GridCalcProgress* owner = nullptr, FormulaDataProvider* provider = nullptr);
    virtual ~CGridFormulaCalc() = default;
    CGridFormulaCalc(const CGridFormulaCalc&) = delete;
    CGridFormulaCalc& operator=(const CGridFormulaCalc&) = delete;

    /// Builds the output lines of the formula; false when it has none, or is not found (the lines then stay).
    bool SetFormula(const QString& name, FormulaKind kind);
    const GridFormulaSetting& GetFormulaSetting() const { return m_setting; }
    const FormulaLine* GetLine(int index) const;
    int GetLineCount() const { return int(m_lines.size()); }
    void TrimLines(int count);
    void ClearLines() { TrimLines(0); }

    /// With `SingleStock` the stock is the record's; otherwise that of `info`.
    void CalcStock(const StockRecord* stock, const GridStockInfo& info, int flags);
    void CalcStocks(std::span<const StockCode> stocks, GridStockInfo info);
    /// Runs the stock of `info` once for each name, which the rows of the run show.
    void CalcNames(const QStringList& names, GridStockInfo info);
    /// Null takes the local store again.
    void SetFormulaDataProvider(FormulaDataProvider* provider);
    void SetFormulaProgress(GridCalcProgress* owner) { m_owner = owner; }

    /// "12,26,9"; empty without parameters.
    static QString GetParamText(const CExpression* formula);

protected:
    /// The output lines were built again; null when they were cleared.
    virtual void OnLinesChanged(const std::vector<FormulaLine>* /*lines*/) {}
    /// One report line of a stock, or without a line the begin or the end of a run.
    virtual void OnLineResult(int /*reportLine*/, const FormulaLine* /*line*/, const GridStockInfo* /*info*/,
                              int& /*rowCounter*/, int /*flags*/)
    {}
    int CountReportLines() const;

    /// Set while something else hides the grid, so that a run leaves it as it is.
    bool m_keepShown = false;
    /// The width in characters that each formula column needs; emptied when a run begins.
    QHash<ColumnId, int> m_formulaWidths;

private:
    std::shared_ptr<const CompiledFormula> CompileSetting(const CExpression** formula = nullptr) const;
    bool LoadStock(const StockCode& stock);
    bool ShouldStop() const;
    void EndRun(bool ended, int done, int flags);

    GridCalcProgress* m_owner;
    FormulaDataProvider* m_provider;
    CQXDataSource m_source;
    GridFormulaSetting m_setting;
    std::vector<FormulaLine> m_lines;
    std::shared_ptr<std::atomic<bool>> m_continue;
    std::atomic<bool> m_stopRequested = false;
    int m_rowCounter = 0;
};

} // namespace kav
KAV_GRID_END_EXPORTS
