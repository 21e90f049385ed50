#include "bench/support/comparison.h"
#include "datastore/kline_files.h"
#include "datastore/store_paths.h"
#include "drawbase/channels/calc_channel.h"
#include "drawbase/channels/result_grid_channel.h"
#include "formula/calc/formula_calc.h"
#include "foundation/commands/command_id.h"
#include "platform/files.h"
#include "platform/scoped_hook.h"
#include "reports/analysis/reports.h"
#include "uikit/library/compile_library.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>

#include <chrono>
#include <cmath>
#include <functional>

using namespace kav;

namespace {

/// Wavy day bars around 10.000 that differ from stock to stock.
std::vector<KLineRecord> WavyBars(int count, int seed)
{
    std::vector<KLineRecord> bars;
    for (int i = 0; i < count; ++i) {
        const auto priceAt = [&](int at) {
            return 10'000 + int(1500 * std::sin((at + seed) / 11.0) + 250 * std::sin((at + seed) * 1.3));
        };
        const int open = priceAt(i);
        const int close = priceAt(i + 1);
        bars.push_back({quint32(20000101 + i), open, std::max(open, close) + 80, std::min(open, close) - 80, close,
                        50'000, quint32(20'000 + i * 7919 % 30'000)});
    }
    return bars;
}

/// Stocks with day files of `bars` bars each, from `first` on.
std::vector<StockRecord> WriteStocks(int count, int bars, int first = 0)
{
    std::vector<StockRecord> stocks;
    for (int i = first; i < first + count; ++i) {
        const StockCode code{0x1101, QString::number(600000 + i)};
        SaveKLineFile({.code = code}, WavyBars(bars, i));
        stocks.push_back({.stockCode = code, .name = code.GetCode()});
    }
    return stocks;
}

/// Lets the event loop wait for what the calculation threads report, as the program's does. The overload with a
/// time limit never waits: it would keep a processor busy beside the calculation.
void WaitWhile(const std::function<bool()>& running)
{
    while (running())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

/// Runs the grid's calculation over the stocks on the calculation threads, as the program does, until its end has
/// been shown.
void RunReport(CGridReportAnalysisBase& grid, int command, const CalcRequest& asked, std::vector<StockRecord> stocks)
{
    std::optional<CalcRequest> request = grid.OfferCalcRequest(command, asked);
    if (!request || GetFormulaCalc().StartFormulaCalc(
                        {.request = std::move(*request), .report = &grid, .stocks = std::move(stocks)}) != 1) {
        grid.OnCalcNotStarted();
        return;
    }
    WaitWhile([&] { return grid.IsRunning(); });
}

/// What the program does for the picking windows: their result grid, and their runs over the stocks given here.
class PickingProgram : public CalcChannel, public ResultGridChannel {
public:
    explicit PickingProgram(std::vector<StockRecord> stocks) : m_stocks(std::move(stocks)) {}

    bool StartStockPicking(CalcRequest request, bool) override
    {
        return m_window && GetFormulaCalc().StartFormulaCalc(
                               {.request = std::move(request), .report = m_window, .stocks = m_stocks}) == 1;
    }
    void StopCalculation() override { GetFormulaCalc().StopCalcThread(); }
    void SetFormulaManagerWindow(QWidget* window) override { m_window = window; }
    QWidget* FormulaManagerWindow() const override { return m_window; }
    QWidget* CreateResultGrid(QWidget* parent) override
    {
        delete m_grid.data();
        m_grid = new CGridStockPickResult(parent);
        m_grid->InitGrid();
        m_grid->show();
        return m_grid;
    }
    void ClearResultGrid() override {}
    QWidget* ResultGrid() const override { return m_grid; }
    CGridStockPickResult* Grid() const { return m_grid; }

    void SetReplyWindow(QObject*) override {}
    bool StartCalculation(CalcRequest) override { return false; }
    bool UpdateRangeQuotes(const CalcRequest&) override { return false; }
    bool RunReportAnalysis(int, const CalcRequest&) override { return false; }
    bool OpenReportAnalysis(int, const CalcRequest&) override { return false; }
    void EndCalculation() override {}
    void CloseCalculation() override {}
    ExchangeRequest::Status RunReportCalculation(ExchangeRequest&) override { return ExchangeRequest::BadRequest; }
    void ShowJobText(const QString&) override {}
    void ShowImportProgress(int) override {}
    BlockStatsChannel& BlockStats() override { std::abort(); }

private:
    std::vector<StockRecord> m_stocks;
    QPointer<QWidget> m_window;
    QPointer<CGridStockPickResult> m_grid;
};

double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// The strength report over 5,000 stocks of 1,000 bars may cost at most eight times reading their files.
KAV_BENCHMARK("report.strength", ReportStrength)
{
    constexpr int kStocks = 5000;
    if (!LoadFormulaLibrary())
        return {};
    const std::vector<StockRecord> stocks = WriteStocks(kStocks, 1000);
    std::vector<QString> paths;
    for (const StockRecord& stock : stocks)
        paths.push_back(GetKLineFilePath({.code = stock.stockCode}));
    CGridIntensityReport grid;
    grid.resize(1366, 768);
    grid.show();
    const auto report = [&] {
        const StoreRootsSnapshot roots;
        RunReport(grid, Command::StrengthReport, {}, stocks);
    };
    qint64 bytes = 0;
    const auto read = [&] {
        for (const QString& path : paths)
            bytes += ReadFile(path).ValueOr({}).size();
    };
    return {.ours = MeasureSeconds(report), .reference = MeasureSeconds(read)};
}

// Picking over 20,000 stocks may cost at most 4.4 times picking over 5,000: it grows no worse than linearly.
KAV_BENCHMARK("pick.scale", PickScale)
{
    constexpr int kFew = 5000;
    constexpr int kMany = 20000;
    constexpr int kBars = 250;
    if (!LoadFormulaLibrary())
        return {};
    const std::vector<StockRecord> many = WriteStocks(kMany, kBars);
    const std::vector<StockRecord> few(many.begin(), many.begin() + kFew);
    const CalcRequest asked{
        .flags = kCalcSingle,
        .range = std::vector<NamedValue>{{"上海A股", 0x1101}},
        .condition = CalcColumnItem{.name = "MACD金叉",
                                    .type = qint32(FormulaKind::Explorer),
                                    .period = qint16(Period::Day),
                                    .condition = {ConditionKind::LineTrue}},
    };
    CGridStockPickResult grid;
    grid.resize(1366, 768);
    grid.show();
    const auto pick = [&](const std::vector<StockRecord>& stocks) {
        return [&grid, &asked, &stocks] {
            const StoreRootsSnapshot roots;
            RunReport(grid, Command::ConditionPicking, asked, stocks);
        };
    };
    // A first run of each warms the file cache alike. Then by turns, so that a load on the machine that comes and
    // goes weighs on both sides alike rather than on the side measured at the time.
    Seconds(pick(many));
    return MeasureInTurns(pick(many), pick(few));
}

// Picking through the condition-picking window, its result grid and the calculation threads, over 5,000 stocks of
// 1,000 bars, may cost at most three times reading their files, as the plain screening may.
KAV_BENCHMARK("formula.screen.window", FormulaScreenWindow)
{
    constexpr int kStocks = 5000;
    if (!LoadFormulaLibrary())
        return {};
    const std::vector<StockRecord> stocks = WriteStocks(kStocks, 1000);
    std::vector<QString> paths;
    for (const StockRecord& stock : stocks)
        paths.push_back(GetKLineFilePath({.code = stock.stockCode}));
    PickingProgram program(stocks);
    const ScopedHook<CalcChannel*> calc(SetCalcChannel, &program);
    const ScopedHook<ResultGridChannel*> results(SetResultGridChannel, &program);
    QWidget owner;
    owner.resize(1366, 768);
    owner.show();
    QWidget* window = GetCompileDll().OpenExpress(ExpressKind::ConditionPicking, {.owner = &owner});
    auto* formulas = window ? window->findChild<QListWidget*>() : nullptr;
    const QList<QListWidgetItem*> macd =
        formulas ? formulas->findItems("MACD金叉", Qt::MatchExactly) : QList<QListWidgetItem*>();
    if (macd.isEmpty() || !program.Grid())
        return {};
    formulas->setCurrentItem(macd.front());
    QPushButton* run = nullptr;
    for (QPushButton* button : window->findChildren<QPushButton*>())
        run = button->text() == "执行选股" ? button : run;
    const auto pick = [&] {
        const StoreRootsSnapshot roots;
        run->click();
        WaitWhile([&] { return program.Grid()->IsRunning(); });
    };
    qint64 bytes = 0;
    const auto read = [&] {
        for (const QString& path : paths)
            bytes += ReadFile(path).ValueOr({}).size();
    };
    // By turns, as the plain screening is measured, so that a load on the machine weighs on both sides alike.
    const Comparison result = MeasureInTurns(pick, read);
    delete window;
    return result;
}
