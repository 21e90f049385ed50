#pragma once

#include "formula/export.h"

#include "formula/calc/formula_calc.h"

#include <map>
#include <memory>
#include <source_location>

// What the families of the calculation threads share while they run.

KAV_FORMULA_BEGIN_EXPORTS
namespace kav {

/// The run's view of the data: the local store or the caller's provider, with the quote values taken on the main
/// thread when the run started, since quotes change there.
class CalcDataProvider final : public FormulaDataProvider {
public:
    explicit CalcDataProvider(FormulaDataProvider* base);

    /// Main thread.
    void TakeQuotes(const std::vector<StockRecord>& stocks, const std::vector<int>& valueTypes);
    /// The block report's quotes, under the value types of `block_quote`.
    void TakeNowQuotes(const std::map<StockCode, BlockNowRecord>& quotes);

    std::optional<StockCode> FindStock(const QString& code) override { return m_base->FindStock(code); }
    std::vector<KLineRecord> ReadBars(const StockCode& stock, Period period, int readOption) override
    {
        return m_base->ReadBars(stock, period, readOption);
    }
    int PriceUnit(const StockCode& stock) override { return m_base->PriceUnit(stock); }
    double FinanceValue(const StockCode& stock, int columnId) override { return m_base->FinanceValue(stock, columnId); }
    std::optional<FinanceRecord> FinanceBlock(const StockCode& stock) override { return m_base->FinanceBlock(stock); }
    double QuoteValue(const StockCode& stock, int valueType) override;

private:
    FormulaDataProvider* m_base;
    std::map<std::pair<QString, int>, double> m_quotes; ///< by code text with the market, and value type
};

/// The bars of the current stock: read from the store once for each period, and loaded into the source only when
/// they are not there already, so that the conditions of a stock share one read and one conversion.
class StockBars {
public:
    StockBars(FormulaDataProvider& provider, CQXDataSource& source) : m_provider(provider), m_source(source) {}

    std::span<const KLineRecord> Read(const StockRecord& stock, Period period);
    void Load(const StockRecord& stock, Period period, std::span<const KLineRecord> bars);
    /// For figures that need no bars.
    void SetStock(const StockRecord& stock);
    /// The ex-rights option of the reads that follow (see `FormulaDataProvider::ReadBars`).
    void SetReadOption(int option)
    {
        if (option != m_readOption)
            Forget();
        m_readOption = option;
    }
    /// The next read goes to the store again.
    void Forget()
    {
        m_readStock = {};
        m_read.clear();
        m_loaded = {};
    }

private:
    FormulaDataProvider& m_provider;
    CQXDataSource& m_source;
    StockCode m_readStock{};
    int m_readOption = 0;
    /// Shared with the source where it was loaded whole, or from its first bar.
    std::map<Period, std::shared_ptr<const std::vector<KLineRecord>>> m_read;
    struct Loaded {
        StockCode stock{};
        Period period = Period::Day;
        const KLineRecord* data = nullptr;
        size_t size = 0;
        friend bool operator==(const Loaded&, const Loaded&) = default;
    } m_loaded;
};

struct CalcRun {
    static constexpr int kFirstColumnId = 11324;
    static constexpr int kReportColumnId = 11364;

    CalcRun(CalcSlot& slot, CalcRequest request, FormulaDataProvider* provider);

    bool Running() const { return slot.IsRunning(); }
    ConditionContext Context();
    /// Loads the bars of the stock, which are of `period`, and tests the condition on them.
    int TestStock(ConditionState& state, const StockRecord& stock, std::span<const KLineRecord> bars, Period period);
    /// A basic-data item tests its figure.
    int TestBasicData(ConditionState& state, const StockRecord& stock, bool quotes);
    /// Gives the items the next ids of the counter, adds their columns to the table and tells the window, whose
    /// registration's last id is one past the last item's. False, and nothing sent, for no items.
    bool RegisterColumns(CalcResultTable& table, std::vector<FormulaCalcItem>& items);
    /// The same with the items' own ids; the last id is the last item's.
    bool RegisterColumnsKeepIds(CalcResultTable& table, std::vector<FormulaCalcItem>& items);
    /// What both do once the ids are set: `lastId` is what the registration carries.
    bool RegisterColumnsKeepIds(CalcResultTable& table, std::vector<FormulaCalcItem>& items, int lastId);
    /// How the registrations reach the report window; empty without one.
    std::function<void(const ColumnRegistration&)> SendColumns() const;
    /// In the handler of what the family's body threw: logs it by the format, whose %s takes what was thrown, and
    /// keeps it, so that the end of the run tells the window that it failed.
    void Fail(const char* format, std::source_location where = std::source_location::current());
    /// The end message, after the failure when the run had one.
    void Finished() const;
    /// The failure alone, for the families that send no end.
    void ReportFailure() const;

    CalcSlot& slot;
    CalcRequest request;
    std::vector<StockRecord> stocks{};
    CalcFormulas formulas{};
    CalcReportTarget report{};
    CalcDataProvider provider;
    CQXDataSource source{&provider};
    StockBars bars{provider, source};
    int columnCounter = kFirstColumnId;
    std::optional<QString> failure{};
};

/// Logs what a family threw by the format, such as "TechSort other Exception: %s", whose %s takes what was thrown,
/// and gives the words for its window.
QString LogCalcException(const char* format, std::source_location where = std::source_location::current());

/// The bars that screening and the monitor evaluate: the `count` bars before the one at `end`, or all before it.
std::span<const KLineRecord> BarsBefore(std::span<const KLineRecord> bars, int end, int count);

/// The monitor's pause after each stock of a plan of `stocks` stocks: a millisecond a stock, from 50 to 500.
std::chrono::milliseconds MonitorStockPause(size_t stocks);
/// What is left of the first plan's interval, in whole seconds, after a cycle that took `elapsed`; nothing after a
/// longer cycle.
std::chrono::milliseconds MonitorCycleRest(int intervalSeconds, std::chrono::milliseconds elapsed, bool watched);

void ConditionSelectThread(CalcRun& run);
void IntelligentSelectThread(CalcRun& run);
void BlockReportThread(CalcRun& run);
void TechSortThread(CalcRun& run);
void ConditionStatsThread(CalcRun& run);

} // namespace kav
KAV_FORMULA_END_EXPORTS
