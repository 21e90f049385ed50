/*
 * Exercises the analysis reports, that is strength, interval, indicator ranking and stock picking,
 * with their dialogs and the worker that calculates three lines from a day file. A run goes one
 * way throughout: the grid offers a request or refuses, the calculation starts with the stocks of
 * its range, results come back to the grid through the event loop, and the test waits until the
 * grid no longer runs. Market tables, formulas, settings and the calculation itself are shared by
 * the process, so teardown stops the calculation before the tables go, and tests that change a
 * formula or a grid line setting put it back.
 */
#include "datastore/store_paths.h"
#include "drawbase/channels/calc_channel.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/settings/setting_items.h"
#include "formula/calc/formula_calc.h"
#include "formula/data/local_provider.h"
#include "formula/language/host_tables.h"
#include "formula/records/range_stock_list.h"
#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/commands/command_id.h"
#include "foundation/markets/market_table.h"
#include "foundation/time/dates.h"
#include "grid/columns/column_registry.h"
#include "grid/columns/header_cell.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/numbers.h"
#include "platform/scoped_hook.h"
#include "reports/analysis/date_dialog.h"
#include "reports/analysis/phase_sort_dialog.h"
#include "reports/analysis/reports.h"
#include "reports/analysis/tech_worker.h"
#include "reports/blocks/block_report.h"
#include "tests/drawbase/support/chart_page.h"
#include "tests/support/market_data.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tests/uikit/support/modal_answerer.h"
#include "tools/market/sample_writer.h"
#include "uikit/library/compile_library.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace kav {
namespace {

/// Closes the next modal window when it shows, and gives the texts of its labels.
class ModalCloser {
public:
    // A modal window runs an event loop of its own while the test's code stands still, so a timer
    // looks for one every 20 ms. The texts are taken before the window is closed. The timer goes
    // on afterwards, so later modal windows are closed too as long as this object lives.
    ModalCloser()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            for (const QLabel* label : modal->findChildren<QLabel*>())
                texts << label->text();
            modal->close();
        });
        m_timer.start();
    }

    QStringList texts;

private:
    QTimer m_timer;
};

// Copies the records out of the market tables, because a calculation is given its stocks by value.
std::vector<StockRecord> StocksOf(const std::vector<NamedValue>& range)
{
    std::vector<StockRecord> stocks;
    for (const StockRecord* stock : BuildRangeStockList(range))
        stocks.push_back(*stock);
    return stocks;
}

class AnalysisReports : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteSampleMarket({.shareCount = 40, .dayCount = 90, .closed = true}));
        ASSERT_TRUE(LoadFormulaLibrary());
    }

    void TearDown() override
    {
        // The calculation stops first, so that it no longer works when the tables go. What it had
        // queued is then handled while the tables are still there.
        GetFormulaCalc().StopAll();
        ProcessEvents();
        DestroyAllMarketTables();
    }

    /// Runs the report's calculation as the program does and waits for its end.
    static bool Run(CGridReportAnalysisBase& grid, int command, const CalcRequest& asked = {})
    {
        // The grid may refuse, because a run is on or a choice is missing. Once it has made an
        // offer it counts as running.
        std::optional<CalcRequest> request = grid.OfferCalcRequest(command, asked);
        if (!request)
            return false;
        // Taken out before the request is moved into the job below, since the range is part of the
        // request.
        std::vector<StockRecord> stocks = StocksOf(*request->range);
        if (GetFormulaCalc().StartFormulaCalc(
                {.request = std::move(*request), .report = &grid, .stocks = std::move(stocks)}) != 1) {
            // The offer has already marked the grid as running; without this call it would stay so
            // and refuse every later run.
            grid.OnCalcNotStarted();
            return false;
        }
        return WaitFor([&] { return !grid.IsRunning(); });
    }

    // Reads row 0 from the first column that is not fixed, so the list holds the headings of the
    // results alone.
    static QStringList Headings(const CGridReportAnalysisBase& grid)
    {
        QStringList headings;
        for (int column = grid.GetFixedColumnCount(); column < grid.GetColumnCount(); ++column)
            headings << grid.GetItemText(0, column);
        return headings;
    }

    TempHome home;
};

TEST_F(AnalysisReports, TheStrengthReportRanksTheRangeBySeventeenColumnsOfRealValues)
{
    CGridIntensityReport grid;
    grid.resize(1200, 600);
    grid.show();
    EXPECT_EQ(grid.GetRangeText().count(','), 1); // Shanghai and Shenzhen A shares
    ASSERT_TRUE(Run(grid, Command::StrengthReport));
    const QStringList expected = {"3日强度(%)",  "5日强度(%)",  "10日强度(%)", "20日强度(%)", "60日强度(%)",
                                  "当日涨跌(%)", "当日换手(%)", "3日涨跌(%)",  "3日换手(%)",  "5日涨跌(%)",
                                  "5日换手(%)",  "10日涨跌(%)", "10日换手(%)", "20日涨跌(%)", "20日换手(%)",
                                  "60日涨跌(%)", "60日换手(%)"};
    ASSERT_EQ(qsizetype(grid.ResultColumns().size()), expected.size());
    QStringList names;
    for (const ResultColumn& column : grid.ResultColumns())
        names << column.name;
    EXPECT_EQ(names, expected);
    EXPECT_EQ(grid.GetItemText(0, grid.GetColumnIndexById(Column::Name)), "名称");
    // Every stock of the range gets a row, whether or not it has all its figures.
    EXPECT_EQ(grid.ResultCount(), int(BuildRangeStockList(grid.Range()).size()));

    // Every stock has its figures, and the rows go down by the last column.
    const int last = grid.ResultColumns().back().id;
    // Begins at the largest double so that the first row passes; from then on no value may exceed
    // the one above it.
    double previous = std::numeric_limits<double>::max();
    int valued = 0;
    for (const StockRecord* stock : grid.ResultOrder()) {
        const AnalysisCellMap* cells = grid.FindCells(stock->stockCode);
        ASSERT_TRUE(cells);
        // A stock may lack some figures, so the test asks only that more than half of them have
        // all seventeen.
        valued += qsizetype(cells->size()) == expected.size() ? 1 : 0;
        const double value = grid.GetCellNumber(cells, last);
        EXPECT_LE(value, previous);
        previous = value;
    }
    EXPECT_GT(valued, grid.ResultCount() / 2);
    // The shown rows are the results in that order.
    const int firstRow = grid.GetFixedRowCount();
    ASSERT_GT(grid.GetRowCount(), firstRow);
    EXPECT_EQ(grid.GetRowStock(firstRow), grid.ResultOrder().front());
    EXPECT_FALSE(grid.GetItemText(firstRow, grid.GetColumnIndexById(last)).isEmpty());
    // The fixed columns' titles are whole at the header's font, "序号" above numbers of two digits included.
    for (int column = 0; column < grid.GetFixedColumnCount(); ++column) {
        const QString title = grid.GetItemText(0, column);
        EXPECT_GE(grid.GetColumnWidth(column), SchemeFont(FontId::ReportHeader).TextWidth(title)) << qPrintable(title);
    }
}

TEST_F(AnalysisReports, SettingsAreRefusedDuringARunAndAStoppedRunKeepsItsRows)
{
    CGridIntensityReport grid;
    // The offer alone puts the grid into its running state. Nothing is being calculated yet, so
    // the refusals below do not depend on timing.
    std::optional<CalcRequest> request = grid.OfferCalcRequest(Command::StrengthReport, {});
    ASSERT_TRUE(request);
    EXPECT_FALSE(grid.OfferCalcRequest(Command::StrengthReport, {})); // one run at a time
    {
        ModalCloser closer;
        EXPECT_EQ(grid.OnAnalysisCommand(Command::ChooseCategory), -1);
        EXPECT_EQ(grid.OnAnalysisCommand(Command::TimeAndRange), -1);
        EXPECT_EQ(closer.texts.filter(kRunningRefusal).size(), 2);
    }
    // Many stocks, stopped after the first results.
    std::vector<StockRecord> stocks = StocksOf(*request->range);
    for (int copy = 0; copy < 6; ++copy)
        stocks.insert(stocks.end(), stocks.begin(), stocks.begin() + 40);
    ASSERT_EQ(GetFormulaCalc().StartFormulaCalc({.request = *request, .report = &grid, .stocks = stocks}), 1);
    ASSERT_TRUE(WaitFor([&] { return grid.ResultCount() > 0; }));
    GetFormulaCalc().StopCalcThread();
    ASSERT_TRUE(WaitFor([&] { return !grid.IsRunning(); }));
    EXPECT_GT(grid.ResultCount(), 0);
    // Stopping drops nothing: the results that came in before it are kept, and each has its row.
    EXPECT_EQ(std::ssize(grid.CollectRowItems()), grid.ResultCount());
}

TEST_F(AnalysisReports, AGridClosedDuringARunStopsItFirst)
{
    // Held by a pointer so that the test can destroy the grid while the calculation still runs for
    // it.
    auto grid = std::make_unique<CGridIntensityReport>();
    std::optional<CalcRequest> request = grid->OfferCalcRequest(Command::StrengthReport, {});
    ASSERT_TRUE(request);
    std::vector<StockRecord> stocks = StocksOf(*request->range);
    for (int copy = 0; copy < 20; ++copy)
        stocks.insert(stocks.end(), stocks.begin(), stocks.begin() + 40);
    ASSERT_EQ(GetFormulaCalc().StartFormulaCalc({.request = *request, .report = grid.get(), .stocks = stocks}), 1);
    ASSERT_TRUE(WaitFor([&] { return grid->ResultCount() > 0; }));
    grid.reset();
    // Destroying the grid has to end the run by itself. The job was given a plain pointer to the
    // report, so the thread must be idle by the time the grid is gone.
    EXPECT_EQ(GetFormulaCalc().CalcThreadState(), CalcState::Idle);
    ProcessEvents(); // its queued reports find no window
}

TEST_F(AnalysisReports, ARunThatCannotStartLeavesTheSettingsFree)
{
    CGridIntensityReport grid;
    ASSERT_TRUE(grid.OfferCalcRequest(Command::StrengthReport, {}));
    EXPECT_TRUE(grid.IsRunning());
    // Stands for a start that failed: no calculation was begun, so no end would ever be reported
    // and the grid has to be released by this call.
    grid.OnCalcNotStarted();
    EXPECT_FALSE(grid.IsRunning());
    // The command is taken and gives 1, where a running grid answers -1.
    EXPECT_EQ(grid.OnAnalysisCommand(Command::IntervalReport), 1);
}

TEST_F(AnalysisReports, EachKindOfReportPutsItsSettingsSecondInThePagesReportMenu)
{
    // Lets the grid add its items to a menu of two and writes the result as one line, a separator
    // as a dash, so that texts, order and place are compared at once.
    const auto added = [](CQXGridTable& grid, bool emptyGridMenu = false) {
        MenuItems menu{{"返回\tEsc", Command::Back}, {"分时走势", Command::TrendPage}};
        grid.AddKindMenuItems(menu, emptyGridMenu);
        QStringList texts;
        for (const MenuItem& item : menu)
            texts << (item.IsSeparator() ? "-" : item.text);
        return texts.join(' ');
    };
    CGridIntensityReport intensity;
    CGridPhaseReport phase;
    CGridTechSortResult indicators;
    CGridBlockReport blocks;
    EXPECT_EQ(added(intensity), "返回\tEsc 设定强度参数 时间股票设置 - 分时走势");
    EXPECT_EQ(added(phase), "返回\tEsc 更改参数设置 - 分时走势");
    EXPECT_EQ(added(indicators), "返回\tEsc 添加分析指标 更改分析指标 时间股票设置 - 分时走势");
    EXPECT_EQ(added(blocks), "返回\tEsc 选择股票分类 重新计算 打开领跌股票 打开领涨股票 - 分时走势");
    // Without rows there is no leading stock to open.
    EXPECT_EQ(added(blocks, true), "返回\tEsc 选择股票分类 重新计算 - 分时走势");
    EXPECT_EQ(added(phase, true), "返回\tEsc 更改参数设置 - 分时走势");
    MenuItems menu;
    phase.AddKindMenuItems(menu, false);
    // In an empty menu there is no first item to stand behind, so the grid's own item comes first,
    // and it brings the action it runs.
    ASSERT_TRUE(menu.front().run);
}

TEST_F(AnalysisReports, TheIntervalReportPutsItsMeasureFirstAndSortsPricesByValue)
{
    CGridPhaseReport grid;
    grid.show();
    const QDate end = ToQDate(grid.EndDate());
    ASSERT_TRUE(end.isValid());
    // The span at opening is the thirty calendar days before the end, whether or not trading took
    // place on them.
    EXPECT_EQ(ToQDate(grid.StartDate()), end.addDays(-30));
    EXPECT_TRUE(grid.DateText().startsWith("时间：从"));
    ASSERT_TRUE(Run(grid, Command::IntervalTurnover));
    ASSERT_GT(grid.GetColumnCount(), grid.GetFixedColumnCount());
    // The command given to the run decides which measure leads the columns.
    EXPECT_EQ(Headings(grid).front(), "换手(%)");
    EXPECT_EQ(Headings(grid).size(), 14);
    // Highest first.
    const int turnover = grid.FindColumnByName("换手(%)");
    std::vector<double> turnovers;
    for (const StockRecord* stock : grid.ResultOrder())
        turnovers.push_back(grid.GetCellNumber(grid.FindCells(stock->stockCode), turnover));
    EXPECT_TRUE(std::ranges::is_sorted(turnovers, std::greater<>()));
    // Equal values count as sorted too, so this shows that there was something to sort.
    EXPECT_GT(turnovers.front(), turnovers.back());
    // Its columns are four characters wider than their headings.
    for (const char* heading : {"换手(%)", "收盘价"})
        EXPECT_EQ(GetColumnDef(grid.FindColumnByName(heading))->width, GetTextChars(QString(heading)) + 4) << heading;
    EXPECT_FALSE(grid.GetItemText(grid.GetFixedRowCount(), grid.GetFixedColumnCount()).isEmpty());

    // A close below the previous one is written with a minus; a click on its header ranks it by its price all the
    // same, and a second click turns the order round.
    const int close = grid.FindColumnByName("收盘价");
    grid.resize(1200, 600);
    // The place of the header is asked for after the resize, so that the click meets the columns
    // as they now lie.
    const QPoint header = grid.GetCellRect(0, grid.GetColumnIndexById(close)).center();
    // Reads the closes in the order of the rows. The minus that marks a fall belongs to the text
    // alone, so every number must come out at zero or above.
    const auto closes = [&] {
        std::vector<double> values;
        for (const StockRecord* stock : grid.ResultOrder()) {
            values.push_back(grid.GetCellNumber(grid.FindCells(stock->stockCode), close));
            EXPECT_GE(values.back(), 0) << qPrintable(grid.GetCellText(grid.FindCells(stock->stockCode), close));
        }
        return values;
    };
    QTest::mouseClick(&grid, Qt::LeftButton, {}, header);
    EXPECT_TRUE(std::ranges::is_sorted(closes()));
    // Not being sorted downward as well proves that the closes differ.
    EXPECT_FALSE(std::ranges::is_sorted(closes(), std::greater<>()));
    QTest::mouseClick(&grid, Qt::LeftButton, {}, header);
    EXPECT_TRUE(std::ranges::is_sorted(closes(), std::greater<>()));
    const int firstRow = grid.GetFixedRowCount();
    // Ties the shown rows to the result order, which is what the checks above looked at.
    EXPECT_EQ(grid.GetItemText(firstRow, grid.GetColumnIndexById(close)),
              grid.GetCellText(grid.FindCells(grid.ResultOrder().front()->stockCode), close));
    // A span that ends after the last bar still has its figures, up to that bar.
    const int later = ToYyyymmdd(end.addDays(40));
    grid.SetDates(ToYyyymmdd(end.addDays(-20)), later);
    grid.SetPreciseExRights(true);
    ASSERT_TRUE(Run(grid, Command::IntervalTurnover));
    EXPECT_FALSE(grid.GetCellText(grid.FindCells(grid.ResultOrder().front()->stockCode), close).isEmpty());
    // One that begins after the last bar has none, and keeps nothing of the run before.
    grid.SetDates(ToYyyymmdd(end.addDays(10)), later);
    ASSERT_TRUE(Run(grid, Command::IntervalTurnover));
    EXPECT_TRUE(grid.GetCellText(grid.FindCells(grid.ResultOrder().front()->stockCode), close).isEmpty());
    // Goes back to the first span, because the run before left the cells empty.
    grid.SetDates(ToYyyymmdd(end.addDays(-30)), ToYyyymmdd(end));
    ASSERT_TRUE(Run(grid, Command::IntervalTurnover));
    // The dates are texts, and sort as such.
    const int begin = grid.FindColumnByName("开始日期");
    const QString first = grid.GetCellText(grid.FindCells(grid.ResultOrder().front()->stockCode), begin);
    // Eight digits, the year, month and day, so comparing the texts puts the dates in order of
    // time.
    EXPECT_EQ(first.size(), 8);
    EXPECT_EQ(ToQDate(first.toInt()).isValid(), true);
}

TEST_F(AnalysisReports, AnIntervalRankingByAnIndicatorPutsItsLinesFirstAndWithoutOneKeepsTheColumns)
{
    CGridPhaseReport grid;
    grid.show();
    // Without an indicator: the columns stay in item order, the rows go by the last one.
    ASSERT_TRUE(Run(grid, Command::IntervalIndicator));
    QStringList headings = Headings(grid);
    ASSERT_EQ(headings.size(), 14);
    EXPECT_EQ(headings.front(), "开盘价");
    EXPECT_EQ(headings.back(), "结束日期");
    EXPECT_EQ(grid.ViewState().sortColumn, grid.GetColumnCount() - 1);

    ASSERT_TRUE(Run(grid, Command::IntervalIndicator,
                    {.condition = CalcColumnItem{.name = "MACD", .type = qint32(FormulaKind::Tech)}}));
    headings = Headings(grid);
    // The lines of the indicator are counted by their prefix, so the checks below hold for however
    // many the formula has, from two on.
    const qsizetype lines = headings.filter("MACD.").size();
    ASSERT_GE(lines, 2);
    for (qsizetype i = 0; i < lines; ++i)
        EXPECT_TRUE(headings[i].startsWith("MACD.")) << qPrintable(headings.join(' '));
    EXPECT_EQ(headings[lines], "开盘价");
    EXPECT_EQ(headings.back(), "结束日期");
    const int first = grid.GetColumnId(grid.GetFixedColumnCount());
    // The report ranks by the indicator's first line, which is the first column after the fixed
    // ones.
    EXPECT_EQ(grid.GetKindColumn(), first);
    std::vector<double> values;
    for (const StockRecord* stock : grid.ResultOrder())
        values.push_back(grid.GetCellNumber(grid.FindCells(stock->stockCode), first));
    EXPECT_TRUE(std::ranges::is_sorted(values, std::greater<>()));
}

TEST_F(AnalysisReports, IntervalSettingsWithoutAnEndTakeTheDefaultDayAndWithoutARangeLeaveItEmpty)
{
    CGridPhaseReport grid;
    // Read before the dates are changed, since it is what the settings have to bring back.
    const int defaultEnd = grid.EndDate();
    ASSERT_GT(defaultEnd, 0);
    grid.SetDates(20240101, 20240201);
    // An end of -1 counts as none given and is replaced by the default day, while the start is
    // taken as it stands. The settings carry no range, so the title names no stocks.
    EXPECT_EQ(grid.ApplySettings({.endDate = -1, .startDate = 20240105, .kind = Command::IntervalTurnover}), 1);
    EXPECT_EQ(grid.EndDate(), defaultEnd);
    EXPECT_EQ(grid.StartDate(), 20240105);
    EXPECT_EQ(grid.AnalysisKind(), Command::IntervalTurnover);
    EXPECT_EQ(grid.GetRangeText(), "股票:");
    // Whatever the settings have queued is handled here, while the grid still exists.
    ProcessEvents();
}

TEST_F(AnalysisReports, TheIndicatorRankingAsksForAnIndicatorAndNamesThoseChosen)
{
    CGridTechSortResult grid;
    {
        ModalCloser closer;
        EXPECT_FALSE(grid.OfferCalcRequest(Command::IndicatorSortReport, {}));
        EXPECT_TRUE(closer.texts.contains("请先选择分析指标！"));
    }
    // A refused offer must not leave the grid marked as running, or the runs below would be
    // refused too.
    EXPECT_FALSE(grid.IsRunning());
    const CalcColumnItem macd{.name = "MACD", .type = qint32(FormulaKind::Tech)};
    const CalcColumnItem kdj{.name = "KDJ", .type = qint32(FormulaKind::Tech)};
    ASSERT_TRUE(Run(grid, Command::IndicatorSortReport, {.condition = macd}));
    // This command adds to the indicators chosen, while the ranking command with a formula starts
    // the list again.
    ASSERT_TRUE(Run(grid, Command::AddIndicator, {.condition = kdj}));
    ASSERT_TRUE(Run(grid, Command::AddIndicator, {.condition = kdj})); // once only
    EXPECT_EQ(grid.SummaryText(), "指标:MACD,KDJ");
    EXPECT_EQ(grid.CalcItems().size(), 2u);
    const QStringList headings = Headings(grid);
    EXPECT_TRUE(headings.contains("开盘价"));
    EXPECT_TRUE(headings.filter("MACD.").size() >= 2) << qPrintable(headings.join(' '));
    EXPECT_TRUE(headings.last().startsWith("KDJ."));
    // A heading of letters, wider than the digits that widths count in, is not cut.
    for (int column = grid.GetFixedColumnCount(); column < grid.GetColumnCount(); ++column) {
        const QString heading = grid.GetItemText(0, column);
        EXPECT_GT(grid.GetColumnWidth(column), SchemeFont(FontId::ReportHeader).TextWidth(heading))
            << qPrintable(heading);
    }
    // Choosing again replaces the indicators.
    ASSERT_TRUE(Run(grid, Command::IndicatorSortReport, {.condition = kdj}));
    EXPECT_EQ(grid.SummaryText(), "指标:KDJ");
    // A start without a formula, as the report's own re-run asks, runs with the indicators chosen.
    ASSERT_TRUE(Run(grid, Command::IndicatorSortReport));
    EXPECT_EQ(grid.SummaryText(), "指标:KDJ");
    EXPECT_TRUE(Headings(grid).last().startsWith("KDJ."));
    // Without one, the message leaves the grid with its first four columns and no rows.
    grid.ClearCalcItems();
    {
        ModalCloser closer;
        EXPECT_FALSE(grid.OfferCalcRequest(Command::IndicatorSortReport, {}));
        EXPECT_TRUE(closer.texts.contains("请先选择分析指标！"));
    }
    EXPECT_EQ(grid.GetColumnCount(), 4);
    EXPECT_EQ(grid.ResultCount(), 0);
}

TEST_F(AnalysisReports, TheCaptionStripsButtonsOpenTheirChooserAndTheSpanStaysWithoutAnEnd)
{
    CGridTechSortResult grid;
    grid.show();
    // Looks for a visible window of the given title, closes it and tells whether there was one. It
    // is asked repeatedly, because the chooser opens only after the title command has returned.
    const auto openedWindow = [](const QString& title) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->windowTitle() == title) {
                window->close();
                return true;
            }
        }
        return false;
    };
    const std::pair<int, QString> buttons[] = {{analysis_title::kAddIndicator, "请选择添加技术指标"},
                                               {analysis_title::kChooseIndicator, "请选择技术指标"}};
    for (const auto& [button, title] : buttons) {
        EXPECT_EQ(grid.OnTitleCommand(button), 0);
        EXPECT_TRUE(WaitFor([&] { return openedWindow(title); })) << button;
    }
    // 10229 has nothing to do in these reports.
    EXPECT_EQ(grid.OnTitleCommand(analysis_title::kBasis), 0);

    // An end that is no date leaves the span as it was shown; a valid one replaces it.
    grid.SetDates(0, 20121227);
    // A start of 0 means a single day, so the title names the end alone.
    EXPECT_EQ(grid.DateText(), "时间：2012年12月27日");
    grid.SetDates(0, 0);
    EXPECT_EQ(grid.DateText(), "时间：2012年12月27日");
    grid.SetDates(20121107, 20121207);
    EXPECT_EQ(grid.DateText(), "时间：从2012年11月7日 到 2012年12月07日");
    grid.SetTitleText(analysis_title::kSummaryText, "指标:MACD");
    EXPECT_EQ(grid.SummaryText(), "指标:MACD");
    // Setting the title's text chooses no indicator, so none is found yet. Once one is added, the
    // search passes over the difference between small and capital letters.
    EXPECT_FALSE(grid.HasCalcItem("macd"));
    grid.AddCalcItem({.name = "MACD", .type = qint32(FormulaKind::Tech)});
    EXPECT_TRUE(grid.HasCalcItem("macd"));
}

TEST_F(AnalysisReports, TheStrengthReportSortsEveryHeaderButTheFirstAndTheIntervalReportMarksItsDates)
{
    CGridIntensityReport strength;
    strength.show();
    ASSERT_TRUE(Run(strength, Command::StrengthReport));
    EXPECT_FALSE(strength.CanSortColumn(0));
    EXPECT_EQ(strength.GetColumnId(1), Column::Warning);
    EXPECT_TRUE(strength.CanSortColumn(1));
    strength.OnClickCell({0, 1});
    EXPECT_EQ(strength.ViewState().sortColumn, 1);
    // A first click sorts upward, which is what true means here.
    EXPECT_TRUE(strength.ViewState().sortDirection);
    // A new run starts from the four columns of every analysis grid, without rows.
    strength.Recalculate();
    EXPECT_EQ(strength.GetColumnCount(), 4);
    EXPECT_EQ(strength.ResultCount(), 0);
    EXPECT_EQ(strength.GetRowCount(), strength.GetFixedRowCount());

    CGridPhaseReport interval;
    ASSERT_TRUE(Run(interval, Command::IntervalRise));
    // The two dates carry the percentage kind although their cells are texts, so the kind of a
    // column does not tell what its cells hold.
    for (const char* heading : {"涨跌(%)", "开始日期", "结束日期"})
        EXPECT_EQ(interval.GetColumnKind(interval.FindColumnByName(heading)), int(ValueKind::Percentage)) << heading;
    EXPECT_EQ(interval.GetColumnKind(interval.FindColumnByName("收盘价")), int(ValueKind::Price));
    // The close of the last day takes no interval; every other item one.
    for (const CGridReportAnalysisBase::DataItem& item : interval.DataItems())
        EXPECT_EQ(item.arguments.size(), item.name == "收盘价" ? 0u : 1u) << qPrintable(item.name);
    EXPECT_FALSE(interval
                     .GetCellText(interval.FindCells(interval.ResultOrder().front()->stockCode),
                                  interval.FindColumnByName("收盘价"))
                     .isEmpty());
    // The grid's own columns are found by their headings too.
    EXPECT_EQ(interval.FindColumnByName(" 名称 "), Column::Name);
    // Names sort as the stored texts compare, both ways.
    for (const bool ascending : {true, false}) {
        // The sort reads its direction from the view state, so it has to be set before the call.
        interval.ViewState().sortDirection = ascending;
        interval.SortByColumnId(Column::Name);
        std::vector<QByteArray> names;
        // Names are stored in GBK and sorted by those bytes. That order differs from the order of
        // the Unicode characters, so the check has to convert them as well.
        for (const StockRecord* stock : interval.ResultOrder())
            names.push_back(ToGbk(stock->name));
        EXPECT_TRUE(ascending ? std::ranges::is_sorted(names) : std::ranges::is_sorted(names, std::greater<>()));
        // At least two different names, or both directions would pass unsorted.
        EXPECT_NE(names.front(), names.back());
    }
}

/// The program's calculation channel as far as the reports use it: it counts the runs they ask for.
class CountingCalcChannel : public CalcChannel {
public:
    // The commands of the runs asked for, in the order in which they came.
    std::vector<int> runs;

    void SetReplyWindow(QObject*) override {}
    bool StartCalculation(CalcRequest) override { return false; }
    bool StartStockPicking(CalcRequest, bool) override { return false; }
    bool UpdateRangeQuotes(const CalcRequest&) override { return false; }
    bool RunReportAnalysis(int command, const CalcRequest&) override
    {
        // Answers true as if the run had started, but calculates nothing.
        runs.push_back(command);
        return true;
    }
    bool OpenReportAnalysis(int, const CalcRequest&) override { return false; }
    void StopCalculation() override {}
    void EndCalculation() override {}
    void CloseCalculation() override {}
    ExchangeRequest::Status RunReportCalculation(ExchangeRequest&) override { return {}; }
    void ShowJobText(const QString&) override {}
    void ShowImportProgress(int) override {}
    // There is no object to return a reference to, so a call ends the test program at once.
    BlockStatsChannel& BlockStats() override { std::abort(); }
};

TEST_F(AnalysisReports, TheStrengthIntervalsRunAgainOnlyWhenTheyChange)
{
    CountingCalcChannel calc;
    // Declared after the channel it points to, and so ended before that channel is destroyed.
    const ScopedHook<CalcChannel*> channel{SetCalcChannel, &calc};
    CGridIntensityReport grid;
    // Makes the user's answer to the dialog: it writes the text into the first field, or leaves
    // all fields alone when given null, and presses OK.
    const auto pressOk = [](const char* firstField) {
        return [firstField](CTableParamSetting& dialog) {
            if (firstField)
                dialog.Field(0)->setText(firstField);
            dialog.accept();
        };
    };
    {
        test::ModalAnswerer user;
        user.Do<CTableParamSetting>(pressOk(nullptr));
        EXPECT_EQ(grid.OnAnalysisCommand(Command::ChooseCategory), 1);
    }
    // A run is asked for through the event loop, so the events are handled before the test
    // concludes that there was none.
    ProcessEvents();
    EXPECT_TRUE(calc.runs.empty());
    EXPECT_EQ(grid.DataItems().front().name, "3日强度(%)");
    {
        test::ModalAnswerer user;
        user.Do<CTableParamSetting>(pressOk("4"));
        EXPECT_EQ(grid.OnAnalysisCommand(Command::ChooseCategory), 1);
    }
    // The command returns before the run is asked for, hence the wait.
    EXPECT_TRUE(WaitFor([&] { return !calc.runs.empty(); }));
    EXPECT_EQ(calc.runs, std::vector<int>{Command::StrengthReport});
    // Only the first of the five intervals has changed. It reaches both the heading and the
    // argument of the item built from it.
    EXPECT_EQ(grid.GetIntervals(), (CGridIntensityReport::Intervals{4, 5, 10, 20, 60}));
    EXPECT_EQ(grid.DataItems().front().name, "4日强度(%)");
    EXPECT_EQ(grid.DataItems().front().arguments, std::vector<double>{4});
}

TEST_F(AnalysisReports, AFreshGridRunsOverBothAShareMarketsAndAPageGivesItANewRange)
{
    CGridTechSortResult grid;
    const QString shanghai = MarketSubtypeName(kMarketShanghai | kSubtypeAShare);
    const QString shenzhen = MarketSubtypeName(kMarketShenzhen | kSubtypeAShare);
    ASSERT_FALSE(shanghai.isEmpty() || shenzhen.isEmpty());
    EXPECT_EQ(grid.GetRangeText(), "股票:" + shanghai + "," + shenzhen);
    EXPECT_EQ(grid.StartDate(), 0);
    // The default end is the last weekday before the date of the Shanghai table, so a day that may
    // still be trading is not taken.
    EXPECT_EQ(grid.EndDate(), WorkingDayBefore(FindMarketTable(kMarketShanghai)->GetDate()));

    struct Case {
        PageParam page;
        bool taken;
        std::vector<std::int32_t> markets;
    };
    // With the bit 0x40 the type stands for the A shares of both markets: the first case expects
    // it to give the two entries 0x1101 and 0x1201.
    const MarketType both = kMarketShanghai | 0x40 | kSubtypeAShare;
    const Case cases[] = {
        {{PageKind::IndicatorSort, 0x100, {both, ""}}, true, {0x1101, 0x1201}},
        {{PageKind::IndicatorSort, 0x100, {kMarketShenzhen | kSubtypeAShare, ""}}, true, {0x1201}},
        {{PageKind::IndicatorSort, 0x200, {}, "我的板块"}, true, {NamedValue::kBlock}},
        {{PageKind::IndicatorSort, 0x300, {}, ""}, false, {NamedValue::kBlock}}, // the range before stays
    };
    // The cases share one grid and their order matters: the last one is refused and has to find
    // the block that the third one set.
    for (const Case& each : cases) {
        EXPECT_EQ(grid.SetRangeFromPage(each.page), each.taken);
        std::vector<std::int32_t> markets;
        for (const NamedValue& entry : grid.Range())
            markets.push_back(entry.value);
        EXPECT_EQ(markets, each.markets) << each.page.flags;
    }
    EXPECT_EQ(grid.GetRangeText(), "股票:我的板块");
}

/// A ranking whose cells are given, as a stored result gives them.
class GivenCells : public CGridTechSortResult {
public:
    using CGridReportAnalysisBase::SetSortColumn;
    using CGridReportAnalysisBase::SetStockCells;
};

TEST_F(AnalysisReports, AColumnOfTheQuotesKindSortsBySizeAndOthersBySign)
{
    GivenCells grid;
    // A real run gives the grid its columns and rows; the cells to be sorted are then written
    // over.
    ASSERT_TRUE(Run(grid, Command::IndicatorSortReport,
                    {.condition = CalcColumnItem{.name = "MACD", .type = qint32(FormulaKind::Tech)}}));
    // 成交量 takes the display flags of 总手, which sorts by size; an indicator's line sorts by value.
    const int sized = grid.FindColumnByName("成交量");
    const auto line = std::ranges::find_if(grid.ResultColumns(),
                                           [](const ResultColumn& column) { return column.name.startsWith("MACD."); });
    ASSERT_TRUE(sized >= 0 && line != grid.ResultColumns().end());
    const int valued = line->id;
    ASSERT_TRUE(GetColumnDef(sized) && (GetColumnDef(sized)->displayFlags & ColumnFlag::SortAbsolute));
    const std::vector<const StockRecord*> order = grid.ResultOrder();
    ASSERT_GE(order.size(), 3u);
    for (const StockRecord* stock : order) {
        // The first stock gets -5.00, the second 3.00 and the others 1.00 in both columns. Upward
        // by size that is 1, 3, 5 and the fallen stock comes last; upward by value -5 is the least
        // and it comes first.
        const QString value = stock == order[0] ? "-5.00" : stock == order[1] ? "3.00" : "1.00";
        grid.SetStockCells(*stock, {{sized, {.value = value}}, {valued, {.value = value}}});
    }
    const StockCode fallen = order[0]->stockCode;
    // Setting the sort column only records the column and its direction; the call after it puts
    // the rows in order.
    grid.SetSortColumn(grid.GetColumnIndexById(sized), true);
    grid.SortByColumnId(sized);
    EXPECT_EQ(grid.ResultOrder().back()->stockCode, fallen);
    grid.SetSortColumn(grid.GetColumnIndexById(valued), true);
    grid.SortByColumnId(valued);
    EXPECT_EQ(grid.ResultOrder().front()->stockCode, fallen);
    // "序号" and "雷" do not sort.
    const std::vector<const StockRecord*> sorted = grid.ResultOrder();
    for (const int column : {0, 1}) {
        grid.OnClickCell({0, column});
        EXPECT_EQ(grid.ViewState().sortColumn, grid.GetColumnIndexById(valued));
        EXPECT_EQ(grid.ResultOrder(), sorted);
    }
    // A time sorts by its figures: 14:55 as 1455.
    const AnalysisCellMap time{{11000, {.textOnly = true, .value = "14:55"}}};
    EXPECT_EQ(grid.GetCellNumber(&time, 11000), 1455);
    // A stock without cells counts as 0 in place of being read through a null pointer.
    EXPECT_EQ(grid.GetCellNumber(nullptr, 11000), 0);
}

/// The day bars of 600000 up to an end date, as the store would give them on that day.
class HistoryUpTo : public FormulaDataProvider {
public:
    explicit HistoryUpTo(std::vector<KLineRecord> bars) : m_bars(std::move(bars)) {}

    // Atomic, since the test sets it on its own thread while the calculation reads the bars on
    // another.
    std::atomic<quint32> endDate{0};

    std::optional<StockCode> FindStock(const QString&) override { return std::nullopt; }
    std::vector<KLineRecord> ReadBars(const StockCode&, Period, int) override
    {
        // Leaves out the bars after the end date. Stock, period and count are ignored, so the
        // provider serves one stock's day bars only.
        std::vector<KLineRecord> bars;
        for (const KLineRecord& bar : m_bars) {
            if (bar.date <= endDate)
                bars.push_back(bar);
        }
        return bars;
    }
    // Goes with the factor of 1000 by which the test below turns prices into whole numbers.
    int PriceUnit(const StockCode&) override { return 1000; }
    double FinanceValue(const StockCode&, int) override { return kFormulaNoData; }
    std::optional<FinanceRecord> FinanceBlock(const StockCode&) override { return std::nullopt; }
    double QuoteValue(const StockCode&, int) override { return kFormulaNoData; }

private:
    std::vector<KLineRecord> m_bars;
};

TEST_F(AnalysisReports, AMacdCrossPicksTheRealStockOnTheDaysThatItsClosesCross)
{
    // The first row of the file holds the headings and is left out.
    const QList<QStringList> days = ReadMarketData("600000-day.csv").mid(1);
    if (days.isEmpty())
        GTEST_SKIP() << "no market data";
    std::vector<KLineRecord> bars;
    std::vector<double> closes;
    for (const QStringList& day : days) {
        const auto price = [&](int column) { return RoundToInt(day[column].toDouble() * 1000); };
        bars.push_back({day[0].toUInt(), price(1), price(2), price(3), price(4)});
        closes.push_back(bars.back().close / 1000.0);
    }
    // The plain check: the averages start at the first close and move by their weights.
    std::vector<bool> crosses(closes.size(), false);
    double fast = closes[0], slow = closes[0], signal = 0, previousDif = 0, previousSignal = 0;
    for (size_t i = 0; i < closes.size(); ++i) {
        // The weights are 2 / (n + 1): 2/13 for twelve days, 2/27 for twenty-six and 0.2 for the
        // nine days of the signal.
        fast = i == 0 ? fast : 2 / 13.0 * closes[i] + (1 - 2 / 13.0) * fast;
        slow = i == 0 ? slow : 2 / 27.0 * closes[i] + (1 - 2 / 27.0) * slow;
        const double dif = fast - slow;
        signal = i == 0 ? dif : 0.2 * dif + 0.8 * signal;
        // A cross is a day on which the difference lies above its signal after lying on or below
        // it the day before. The first day has none before it and cannot be one.
        crosses[i] = i > 0 && dif > signal && previousDif <= previousSignal;
        previousDif = dif;
        previousSignal = signal;
    }

    HistoryUpTo history(bars);
    CGridStockPickResult grid;
    const StockRecord stock{.stockCode = {kMarketShanghai | kSubtypeAShare, "600000"}, .name = "浦发银行"};
    const CalcRequest asked{.flags = kCalcSingle,
                            .range = std::vector<NamedValue>{{"上海A股", kMarketShanghai | kSubtypeAShare}},
                            .condition = CalcColumnItem{.name = "MACD金叉",
                                                        .type = qint32(FormulaKind::Explorer),
                                                        .period = qint16(Period::Day),
                                                        .condition = {ConditionKind::LineTrue}}};
    // True only if the offer, the start and the end all went well. The history is passed as the
    // provider, so the formula reads it in place of the stored day files.
    const auto pick = [&](const CalcRequest& asked) {
        std::optional<CalcRequest> request = grid.OfferCalcRequest(Command::ConditionPicking, asked);
        return request &&
               GetFormulaCalc().StartFormulaCalc(
                   {.request = std::move(*request), .report = &grid, .stocks = {stock}, .provider = &history}) == 1 &&
               WaitFor([&] { return !grid.IsRunning(); });
    };
    int picked = 0;
    for (size_t end = bars.size() - 250; end < bars.size(); ++end) {
        // The history as it stood on the day, and the whole history picked as of that day.
        for (const bool dated : {false, true}) {
            history.endDate = dated ? bars.back().date : bars[end].date;
            CalcRequest request = asked;
            request.endDate = dated ? int(bars[end].date) : 0;
            ASSERT_TRUE(pick(request));
            // The job holds a single stock, so a result count of 1 means that it was picked.
            EXPECT_EQ(grid.ResultCount() == 1, bool(crosses[end])) << bars[end].date << (dated ? " dated" : "");
            // Each day is picked twice, so only the undated run is counted.
            picked += dated ? 0 : grid.ResultCount();
        }
    }
    // Several crosses must have been found, or agreement on days without any would prove little.
    EXPECT_GT(picked, 3);

    // A span: picked when the cross falls on one of its days.
    history.endDate = bars.back().date;
    // The spans cover ten trading days, from first to first + 9, and begin seven days apart, so
    // they overlap. The condition keeps first + 10 within the list.
    for (size_t first = bars.size() - 250; first + 10 < bars.size(); first += 7) {
        CalcRequest request = asked;
        // With this flag both dates are taken as a span; without it the end date alone named the
        // day to judge.
        request.flags |= kCalcDates;
        request.startDate = int(bars[first].date);
        request.endDate = int(bars[first + 9].date);
        ASSERT_TRUE(pick(request));
        // The end iterator lies one past the last day, so exactly the ten days of the request are
        // looked at.
        const bool crossed = std::any_of(crosses.begin() + first, crosses.begin() + first + 10, std::identity());
        EXPECT_EQ(grid.ResultCount() == 1, crossed) << request.startDate << ".." << request.endDate;
        EXPECT_EQ(grid.DateText(), FormatSpanText(request.startDate, request.endDate));
    }
}

TEST_F(AnalysisReports, TheWorkerHandsOverThreeLinesOfTheDayFileOnTheMainThread)
{
    TechAnalysisWorker worker;
    const StockRecord* stock = BuildRangeStockList({{"上海A股", kMarketShanghai | kSubtypeAShare}}).front();
    // True says that the request was taken, not that a result will come.
    EXPECT_TRUE(worker.Run(StockCode{kMarketShanghai | kSubtypeAShare, "999999"})); // no file: no result
    ASSERT_TRUE(worker.Run(stock->stockCode));
    // The stock without a file publishes nothing, so the first result to appear belongs to the
    // real stock.
    ASSERT_TRUE(WaitFor([&] { return worker.Latest().has_value(); }));
    // The reference is used only until the next request, whose result takes the place of this one.
    const TechAnalysisWorker::Result& result = *worker.Latest();
    EXPECT_EQ(result.stock, stock->stockCode);
    const size_t bars = GetLocalFormulaData().ReadBars(stock->stockCode, Period::Day, 0).size();
    ASSERT_GT(bars, 20u);
    for (const std::vector<int>& line : result.lines)
        EXPECT_EQ(line.size(), bars); // sized by the file's bars
    EXPECT_EQ(result.lines[2][0], 0); // no average yet: 0
    EXPECT_GT(result.lines[0].back(), 0);

    // An empty day file gives a result of no bars, whatever the formula's lines.
    const StockCode empty{kMarketShanghai | kSubtypeAShare, "600999"};
    const QString path = BuildDataFilePath(empty, DataFileKind::Day);
    // The empty stock has no data so far, so its folder may have to be made before the file is
    // written.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    ASSERT_TRUE(SaveFile(path, {}));
    ASSERT_TRUE(worker.Run(empty));
    // The earlier result stays until the new one comes, so the wait is for the stock's code and
    // not merely for a result.
    ASSERT_TRUE(WaitFor([&] { return worker.Latest()->stock == empty; }));
    for (const std::vector<int>& line : worker.Latest()->lines)
        EXPECT_TRUE(line.empty());

    // A worker that has quit takes no more requests, and Run says so.
    worker.Quit();
    EXPECT_FALSE(worker.Run(stock->stockCode));
}

TEST_F(AnalysisReports, TheWorkerTakesTheFirstThreeDrawnLinesWithHugeValuesAsZeroAndNothingWithFewer)
{
    const StockRecord* stock = BuildRangeStockList({{"上海A股", kMarketShanghai | kSubtypeAShare}}).front();
    // A copy, because adding a formula of the same name replaces the entry. It is put back at the
    // end for the tests that follow.
    const CExpression kept = *GetHostTables().FindFormula(FormulaKind::Tech, TechAnalysisWorker::kFormula);
    // Puts the given text in place of the worker's formula, runs a fresh worker on it and returns
    // what it published, or nothing.
    const auto run = [&](const QString& text) {
        GetHostTables().AddFormula({.name = TechAnalysisWorker::kFormula, .kind = FormulaKind::Tech, .text = text});
        TechAnalysisWorker worker;
        EXPECT_TRUE(worker.Run(stock->stockCode)) << qPrintable(text);
        worker.Quit(); // after the requests that wait
        // The result is posted to the main thread and would still be waiting there; this delivers
        // it before Latest is read.
        QCoreApplication::sendPostedEvents();
        return worker.Latest();
    };
    // A variable is no line; a number drawn as a line is one, and above 100000000 it is kept as 0.
    const std::optional<TechAnalysisWorker::Result> three = run("TWICE:=CLOSE*2; L1:CLOSE; L2:TWICE; L3:200000000;");
    ASSERT_TRUE(three && three->stock == stock->stockCode);
    EXPECT_GT(three->lines[0].back(), 0);
    // Were the variable TWICE taken for a line, it would come first and the factor between the two
    // lines would be a half instead of 2.
    EXPECT_EQ(three->lines[1].back(), 2 * three->lines[0].back());
    EXPECT_TRUE(std::ranges::all_of(three->lines[2], [](int value) { return value == 0; }));
    EXPECT_FALSE(run("TWICE:=CLOSE*2; L1:CLOSE; L2:TWICE;").has_value()); // two lines: nothing is published
    // A formula that does not compile is not asked for.
    GetHostTables().AddFormula({.name = TechAnalysisWorker::kFormula, .kind = FormulaKind::Tech, .text = "L1:NOSUCH;"});
    EXPECT_FALSE(TechAnalysisWorker().Run(stock->stockCode));
    GetHostTables().AddFormula(kept);
}

TEST(AnalysisCells, NumbersAreWrittenWithUnitsAndSignsAndKeepTheirValue)
{
    struct Case {
        double value;
        ValueKind kind;
        double prevClose;
        QString text;
        double number;
    };
    // A cell's number is that of its text: 123456789 written as 1.23亿 counts as 123000000, so
    // cells that read alike also sort alike. A price gets its minus by comparison with the
    // previous close, here 9.5 * 1000 = 9500 against 10000, yet its number stays 9.5. The last
    // value, 3,000,000,000, is already more than a signed 32-bit integer holds.
    const Case cases[] = {
        {123456789.0, ValueKind::None, 0, "1.23亿", 123000000},
        {123456789.0, ValueKind::Plain, 0, "+123456789", 123456789},
        {-3.456, ValueKind::Percentage, 0, "-3.45", -3.45},  // cut, not rounded
        {15000, ValueKind::Percentage, 0, "+1.50万", 15000}, // 1.50万 sorts above 9999.00
        {9.5, ValueKind::Price, 10000, "-9.50", 9.5},        // below the previous close of 10.000
        {3e9, ValueKind::Percentage, 0, "+30.00亿", 3e9},    // no 32-bit product on the way
    };
    for (const Case& each : cases) {
        const AnalysisCell cell = FormatAnalysisNumber(each.value, each.kind, each.prevClose);
        EXPECT_EQ(cell.Display(), each.text) << each.value;
        EXPECT_DOUBLE_EQ(cell.Number(), each.number) << each.value;
    }
    // A missing value is written as an empty text and not as a zero.
    EXPECT_TRUE(FormatAnalysisNumber(kFormulaNoData, ValueKind::Percentage, 0).Display().isEmpty());
}

TEST(AnalysisTexts, DatesAndSpansReadAsTheTitleShowsThem)
{
    EXPECT_EQ(WorkingDayBefore(20121231), 20121228); // Monday: the Friday before
    EXPECT_EQ(WorkingDayBefore(20121230), 20121228); // Sunday
    EXPECT_EQ(WorkingDayBefore(20121228), 20121227);
    // A date of 0 means that there is none, and it stays so.
    EXPECT_EQ(WorkingDayBefore(0), 0);
    EXPECT_EQ(FormatSpanText(0, 20121227), "时间：2012年12月27日");
    // In a span the start's day is written without a leading zero and the end's day with two
    // digits.
    EXPECT_EQ(FormatSpanText(20121107, 20121207), "时间：从2012年11月7日 到 2012年12月07日");
}

TEST_F(AnalysisReports, PickedStocksGoToASafelyNamedBlockAndTheCustomStocksByMarketAndCode)
{
    CGridStockPickResult grid;
    CalcStockResult result;
    // Two stocks of one code in two markets.
    std::vector<StockCode> codes;
    for (const StockRecord* stock : BuildRangeStockList(grid.Range())) {
        if (codes.size() < 2)
            codes.push_back(stock->stockCode);
    }
    ASSERT_EQ(codes.size(), 2u);
    // The same six digits exist in both markets, so only the market tells these two stocks apart.
    const StockCode shanghai{kMarketShanghai | kSubtypeAShare, "000001"};
    const StockCode shenzhen{kMarketShenzhen | kSubtypeAShare, "000001"};
    ASSERT_TRUE(BlockFileOp(kSelfBlockName, BlockOp::Replace, {.stocks = {shanghai, codes[0], shenzhen}}));

    // The offer brings the grid into a run; the results are then handed in directly, without a
    // calculation behind them.
    ASSERT_TRUE(grid.OfferCalcRequest(Command::ConditionPicking, {.range = grid.Range()}));
    for (const StockCode& code : {codes[0], shenzhen}) {
        StockRecord record{.stockCode = code, .name = code.GetCode()};
        grid.OnCalcProgress({.total = 2, .index = 0, .result = CalcStockResult{.stock = record}});
    }
    // The name of a block becomes the name of its file, so one that contains a path is refused.
    EXPECT_FALSE(grid.OnBlockChosen("../escape"));
    EXPECT_FALSE(grid.OnBlockChosen("a/b"));
    EXPECT_TRUE(grid.OnBlockChosen("选股结果"));
    // The block was chosen while the run was still open. Once the run has ended, the block holds
    // both picked stocks in the order they came.
    grid.OnCalcFinished(kCalcSingle);
    EXPECT_TRUE(grid.SummaryText().startsWith("条件选股,共选中 2 个，选中率 ")) << qPrintable(grid.SummaryText());
    EXPECT_EQ(ReadBlockCodes("选股结果"), (std::vector<StockCode>{codes[0], shenzhen}));
    EXPECT_TRUE(IsUserBlockName("选股结果")); // the block lists show it
    // Cutting the last part of the path leaves the folder of the blocks; the file is looked for
    // one level above it.
    EXPECT_FALSE(FileExists(GetBlockFilePath("选股结果").section('/', 0, -2) + "/../escape.blk"));

    // The picked stocks are taken out of the custom list and added at its end. Matching by digits
    // alone would take the Shanghai 000001 out as well.
    EXPECT_TRUE(grid.SaveResultsToBlock(kSelfBlockName));
    // Moved to the end once; the Shanghai 000001 stays where it was.
    EXPECT_EQ(ReadBlockCodes(kSelfBlockName), (std::vector<StockCode>{shanghai, codes[0], shenzhen}));

    // In the program the custom stocks go through its list, which tells the custom-stock service.
    struct Blocks : BlockChannel {
        void SetDialogs(BlockDialogs*) override {}
        void RunBlockManager(QWidget*) override {}
        void RunBlockRange(QWidget*) override {}
        void RunResultBlockManager() override {}
        BlockManagerEnd RunPageBlockManager(QWidget*, BlockManagerMode) override { return {}; }
        QStringList SendBlockNames(QObject*) override { return {}; }
        void SetBlockListWindow(QObject*) override {}
        QStringList SendUserBlockNames() override { return {}; }
        std::vector<const StockRecord*> AppendCurrentStock(std::vector<const StockRecord*> stocks,
                                                           QObject*) const override
        {
            return stocks;
        }
        bool MoveToCustomStocksEnd(const std::vector<StockCode>& stocks) override
        {
            // Only notes the stocks, so the test can tell this way from the one that writes the
            // block's file.
            moved.push_back(stocks);
            return true;
        }
        std::vector<std::vector<StockCode>> moved;
    } blocks;
    const ScopedHook<BlockChannel*> channel{SetBlockChannel, &blocks};
    // With a channel set the custom stocks go to it, and it is given just the two picked stocks,
    // not the whole list.
    EXPECT_TRUE(grid.SaveResultsToBlock(kSelfBlockName));
    EXPECT_EQ(blocks.moved, (std::vector<std::vector<StockCode>>{{codes[0], shenzhen}}));
    EXPECT_TRUE(grid.SaveResultsToBlock("选股结果"));
    EXPECT_EQ(blocks.moved.size(), 1u); // other blocks stay files
}

TEST_F(AnalysisReports, APickingSummaryCutsItsRatioAndARequestWithoutARangeKeepsTheOneBefore)
{
    CGridStockPickResult grid;
    const std::vector<NamedValue> before = grid.Range();
    const std::vector<const StockRecord*> stocks = BuildRangeStockList(before);
    ASSERT_GE(stocks.size(), 7u);
    // The range is present but empty, which counts as none, so the grid keeps its own. The dates
    // of the same request are taken.
    ASSERT_TRUE(grid.OfferCalcRequest(Command::ConditionPicking,
                                      {.range = std::vector<NamedValue>(), .endDate = 20121227, .startDate = 0}));
    EXPECT_EQ(grid.Range(), before);
    EXPECT_EQ(grid.DateText(), "时间：2012年12月27日");
    const int picked = 7;
    for (int i = 0; i < picked; ++i)
        grid.OnCalcProgress({.total = int(stocks.size()), .index = i, .result = CalcStockResult{.stock = *stocks[i]}});
    grid.OnCalcFinished(kCalcSingle);
    // Whole-number division drops the rest: 7 of 40 stocks would be 17.5 percent and reads 17.
    const int ratio = picked * 100 / int(stocks.size()); // cut, not rounded
    EXPECT_EQ(grid.SummaryText(), QString("条件选股,共选中 %1 个，选中率 %2%。 ").arg(picked).arg(ratio));
}

TEST_F(AnalysisReports, ThePickingGridShowsANamedColumnSetOrTheQuotesOfAReport)
{
    // This home hides the fixture's for the length of the test, and the column settings are
    // written into it before the grid is set up.
    TempHome home;
    // The set of the stock reports is not the picking grid's.
    home.WriteText("Setting/TableColGroup.cfg",
                   "[股票]\r\n0=10058\r\n[我的]\r\n0=10058\r\n1=10049\r\n2=10122\r\n[空]\r\n");
    CGridStockPickResult grid;
    const auto columns = [&grid] {
        std::vector<int> ids;
        for (int i = 0; i < grid.GetColumnCount(); ++i)
            ids.push_back(grid.GetColumnObject(i)->GetColumnId());
        return ids;
    };
    grid.InitGrid();
    const std::vector<int> quotes{10073, 10075, 10058, 10047, 10048, 10049, 10050, 10051, 10052, 10053,
                                  10054, 10055, 10056, 10057, 10067, 10122, 10070, 10059, 10060};
    EXPECT_EQ(columns(), quotes);
    EXPECT_TRUE(grid.CanToggleColumnSet());
    EXPECT_TRUE(grid.SetColumnSetName("我的"));
    EXPECT_EQ(columns(), (std::vector<int>{10058, 10049, 10122}));
    // A named set without columns and the default name both lead back to the columns of the
    // quotes, so the grid is never left without any.
    for (const QString set : {"空", "缺省"}) {
        grid.InitGrid(set);
        EXPECT_EQ(columns(), quotes) << set.toStdString();
    }
}

TEST_F(AnalysisReports, TheIntervalDialogKeepsOneBoundPerField)
{
    // A copy that the dialog is given to fill; the defaults themselves stay as the measure for the
    // test.
    CGridIntensityReport::Intervals intervals = CGridIntensityReport::kDefaultIntervals;
    CTableParamSetting dialog(intervals, nullptr);
    dialog.show();
    // 0 and -3 lie below the least value of 1. The others are too large for their own field: 61
    // stands in the second, which takes 1 to 60.
    const std::pair<int, QString> refusals[] = {{0, "0"},   {0, "-3"},  {0, "21"}, {1, "61"},
                                                {2, "121"}, {3, "181"}, {4, "361"}};
    for (const auto& [field, text] : refusals) {
        // All fields go back to valid values first, so the warning can only come from the one
        // field changed after it.
        for (int i = 0; i < CGridIntensityReport::kIntervalCount; ++i)
            dialog.Field(i)->setText(QString::number(CGridIntensityReport::kDefaultIntervals[i]));
        dialog.Field(field)->setText(text);
        // The closer has to exist before OK is pressed, because the warning is modal and accept
        // does not return until it is closed.
        ModalCloser closer;
        dialog.accept();
        EXPECT_TRUE(closer.texts.contains(CTableParamSetting::RangeWarning(field)))
            << field << ' ' << text.toStdString();
        EXPECT_TRUE(dialog.isVisible());
    }
    EXPECT_EQ(CTableParamSetting::RangeWarning(1), "区间2设置错误，只能设置1~60之间的值!");
    // A field is read as the C library reads a number: its leading digits.
    for (const auto& [text, value] : {std::pair<const char*, long>{" 12天", 12}, {"-3", -3}, {"天", 0}, {"7.9", 7}})
        EXPECT_EQ(CTableParamSetting::ReadNumber(text), value) << text;
    // The second and the fifth interval become equal, which is accepted: each field is checked
    // against its own bounds and not against the others.
    dialog.Field(4)->setText("60");
    dialog.Field(1)->setText("60");
    dialog.accept();
    EXPECT_EQ(dialog.result(), int(DialogResult::Ok));
    EXPECT_EQ(intervals[1], 60);
}

TEST(DateChoice, RefusesAStartThatIsNotBeforeTheEndAndAnswersOkOnlyForAChange)
{
    {
        CDlgSelDatetime dialog({.endDate = 20240201, .startDate = 20240101, .preciseExRights = true}, nullptr);
        EXPECT_EQ(dialog.windowTitle(), "设置更改");
        dialog.show();
        // A start equal to the end is refused as well, since it has to lie before it.
        dialog.StartField()->setDate(QDate(2024, 2, 1));
        {
            ModalCloser closer;
            dialog.accept();
            EXPECT_TRUE(closer.texts.contains("起始时间设置错误。"));
        }
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays";
        dialog.StartField()->setDate(QDate(2024, 1, 1));
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << "nothing changed";
    }
    // A single date; the precise option is ticked at opening, which is a change here.
    CDlgSelDatetime single({.endDate = 20240201, .preciseExRights = false}, nullptr);
    // Without a start date the dialog is for a single day and makes no field for one, so callers
    // have to expect null here.
    EXPECT_EQ(single.StartField(), nullptr);
    single.show();
    EXPECT_EQ(single.EndField()->minimumDate(), QDate(1978, 1, 1));
    single.accept();
    EXPECT_EQ(single.result(), int(DialogResult::Ok));
    EXPECT_TRUE(single.GetChoice().preciseExRights);
}

TEST(DateChoice, ListsTheStocksAndLetsTheRangeChooserReplaceThem)
{
    // The range chooser reads the dialog's list and gives it the one chosen.
    struct Blocks : BlockChannel {
        void SetDialogs(BlockDialogs*) override {}
        void RunBlockManager(QWidget*) override {}
        void RunBlockRange(QWidget* parent) override
        {
            // The chooser is given its parent as a plain widget; the cast finds the interface
            // through which the dialog hands out its list and takes a new one.
            auto* holder = dynamic_cast<StockRangeHolder*>(parent);
            ASSERT_NE(holder, nullptr);
            seen = holder->StockRange();
            holder->SetStockRange({{"深圳A股", 0x1201}});
        }
        void RunResultBlockManager() override {}
        BlockManagerEnd RunPageBlockManager(QWidget*, BlockManagerMode) override { return {}; }
        QStringList SendBlockNames(QObject*) override { return {}; }
        void SetBlockListWindow(QObject*) override {}
        QStringList SendUserBlockNames() override { return {}; }
        std::vector<const StockRecord*> AppendCurrentStock(std::vector<const StockRecord*> stocks,
                                                           QObject*) const override
        {
            return stocks;
        }
        bool MoveToCustomStocksEnd(const std::vector<StockCode>&) override { return false; }
        std::vector<NamedValue> seen;
    } blocks;
    const ScopedHook<BlockChannel*> channel{SetBlockChannel, &blocks};
    const std::vector<NamedValue> before{{"上证A股", 0x1101}, {"自选股", NamedValue::kBlock}};

    {
        // Cancel after a choice leaves the caller's list alone.
        CDlgSelDatetime dialog({.endDate = 20240201, .preciseExRights = true, .stocks = before}, nullptr);
        EXPECT_EQ(dialog.StocksText(), "上证A股,自选股");
        dialog.show();
        // The chooser runs within the click, so both the list it saw and the one it set can be
        // checked as soon as the click returns.
        QTest::mouseClick(dialog.ChooseButton(), Qt::LeftButton);
        EXPECT_EQ(blocks.seen, before);
        EXPECT_EQ(dialog.StocksText(), "深圳A股");
        dialog.reject();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    // A new list alone is a change: OK answers Ok and hands it back.
    CDlgSelDatetime dialog({.endDate = 20240201, .preciseExRights = true, .stocks = before}, nullptr);
    dialog.show();
    QTest::mouseClick(dialog.ChooseButton(), Qt::LeftButton);
    dialog.accept();
    EXPECT_EQ(dialog.result(), int(DialogResult::Ok));
    EXPECT_EQ(dialog.GetChoice().stocks, (std::vector<NamedValue>{{"深圳A股", 0x1201}}));

    // The same stocks in another order are no change: OK ends as a cancel.
    CDlgSelDatetime reordered({.endDate = 20240201, .preciseExRights = true, .stocks = before}, nullptr);
    reordered.show();
    reordered.SetStockRange({before[1], before[0]});
    reordered.accept();
    EXPECT_FALSE(reordered.isVisible());
    EXPECT_EQ(reordered.result(), QDialog::Rejected);
}

TEST_F(AnalysisReports, ThePeriodRankingSendsTheCodeOfItsKindAndRefusesABeginAfterTheEnd)
{
    std::optional<CGridPhaseReport::Settings> sent;
    // The range is shared by all dialogs of this class and outlives them, so one left by an
    // earlier test would be shown in place of the default.
    CPhaseSortDlg::SharedRange().clear();
    // Checked only while no main page exists, which has to come before the page made below.
    if (GetMainHost() == nullptr) {
        CPhaseSortDlg alone(20240101, 20240201, nullptr, [](const CGridPhaseReport::Settings&) { return true; });
        alone.show();
        EXPECT_EQ(alone.RangeText(), "目前空，请选择") << "without a page the range stays empty";
        alone.reject();
    }
    // A page in front gives the market of its stock, by its name.
    const TestChartPage page;
    const StockRecord* stock = page.GetCurrentStockRecord();
    ASSERT_TRUE(stock);
    // The callback keeps what the dialog sends on OK, so an empty value afterwards means that
    // nothing was sent.
    CPhaseSortDlg dialog(20240101, 20240201, nullptr, [&](const CGridPhaseReport::Settings& settings) {
        sent = settings;
        return true;
    });
    dialog.show();
    EXPECT_EQ(dialog.RangeText(), MarketSubtypeName(stock->stockCode.marketType));
    EXPECT_TRUE(dialog.PreciseBox()->isChecked());
    EXPECT_EQ(CPhaseSortDlg::KindCode(CPhaseSortDlg::Amount), Command::IntervalRise);
    dialog.CheckKind(CPhaseSortDlg::Turnover);
    dialog.BeginField()->setDate(QDate(2024, 3, 1));
    {
        ModalCloser closer;
        dialog.accept();
        EXPECT_TRUE(closer.texts.contains("起始时间设置错误"));
    }
    // The refusal comes before the callback, so the wrong dates never leave the dialog.
    EXPECT_FALSE(sent);
    // This dialog takes a begin equal to the end, where the date dialog refuses it.
    dialog.BeginField()->setDate(QDate(2024, 2, 1)); // equal to the end
    dialog.accept();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->kind, Command::IntervalTurnover);
    EXPECT_EQ(sent->startDate, 20240201);
    EXPECT_EQ(sent->range->size(), 1u);
    // The market taken from the page goes out with the settings, but it is a default and is not
    // stored as the shared choice.
    EXPECT_TRUE(CPhaseSortDlg::SharedRange().empty());
}

TEST_F(AnalysisReports, AnalysisGridsDrawTheLinesOfTheirOwnSetting)
{
    SettingItem& reports = *GetPublicData()->GetSettingItem(SettingKey::ReportGridLines);
    SettingItem& quotes = *GetPublicData()->GetSettingItem(SettingKey::QuoteGridLines);
    // These are the settings of the whole process, so their texts are kept here and put back at
    // the end.
    const QString reportsBefore = reports.text;
    const QString quotesBefore = quotes.text;
    // The quotes ask for no lines, so a grid that read the wrong setting would fail at the first
    // three styles.
    quotes.text = "4,无表格线";
    for (const auto& [style, lines] : {std::pair{"1,横向表格线", GridFlag::RowLines},
                                       {"2,纵向表格线", GridFlag::ColumnLines},
                                       {"3,纵横表格线", GridFlag::BothLines},
                                       {"4,无表格线", GridFlag::NoLines}}) {
        reports.text = style;
        // A new grid for each style, since the setting is read when the grid is set up.
        CGridTechSortResult grid;
        grid.InitGrid();
        EXPECT_EQ(grid.GetFlags() & GridFlag::LineMask, lines) << style;
    }
    reports.text = reportsBefore;
    quotes.text = quotesBefore;
}

TEST_F(AnalysisReports, TheReportsOwnPeriodRankingChoosesItsIndicatorInTheLibrary)
{
    // The interval report's "更改参数设置" opens the dialog without a chooser of its own.
    CPhaseSortDlg::SharedRange().clear();
    CPhaseSortDlg dialog(20240101, 20240201, nullptr, [](const CGridPhaseReport::Settings&) { return true; });
    dialog.show();
    // The buttons are found by the text on them, which this test therefore depends on.
    QRadioButton* userDefined = nullptr;
    for (QRadioButton* button : dialog.findChildren<QRadioButton*>())
        userDefined = button->text() == "用户自定义" ? button : userDefined;
    ASSERT_TRUE(userDefined);
    {
        // The answer is prepared before the click, because the chooser is modal and the click
        // returns only after it has closed.
        test::ModalAnswerer user;
        user.Do<QDialog>([](QDialog& picker) {
            auto* tree = picker.findChild<QTreeWidget*>();
            ASSERT_TRUE(tree);
            const QList<QTreeWidgetItem*> found = tree->findItems("MACD", Qt::MatchExactly | Qt::MatchRecursive);
            ASSERT_EQ(found.size(), 1);
            tree->setCurrentItem(found[0]);
            // The signal is sent as a double click on the entry would send it, and that is what
            // makes the choice.
            emit tree->itemDoubleClicked(found[0], 0);
            // Ends the chooser's loop. The choice has been handed over by then, so leaving by
            // reject does not take it back.
            picker.reject();
        });
        userDefined->click();
    }
    EXPECT_EQ(dialog.CheckedKind(), CPhaseSortDlg::UserDefined);
    const CExpression* macd = GetHostTables().FindFormula(FormulaKind::Tech, "MACD");
    ASSERT_TRUE(macd && !macd->GetDescribe().isEmpty());
    EXPECT_EQ(dialog.FormulaLabel()->text(), "MACD-" + macd->GetDescribe());
    {
        // Closed without a choice, the chooser leaves the kind before.
        test::ModalAnswerer user(DialogResult::Cancel);
        // Turnover is ticked first, so that there is a definite kind to return to.
        for (QRadioButton* button : dialog.findChildren<QRadioButton*>()) {
            if (button->text() == "换手率")
                button->click();
        }
        // The click itself ticks the button, so when the chooser ends without an indicator the
        // dialog has to set the former kind again.
        userDefined->click();
    }
    EXPECT_EQ(dialog.CheckedKind(), CPhaseSortDlg::Turnover);
}

} // namespace
} // namespace kav
