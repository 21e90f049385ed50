/*
 * Drives the formula calculations, the plan monitor and their helper functions against made-up
 * bars, and checks what they report and what they leave behind in files and global tables. The
 * Calc fixture registers a few small formulas in the process-wide host tables and hands each job a
 * fake data provider and a recording window. Worker threads read bars through the provider; their
 * reports come back through Qt's event queue, so a test sees them only once the main thread
 * handles events. Tests steer a worker through the provider's atomic switches and then compare the
 * window's log, the selection file, the run log or the stored hits. Condition tests that need no
 * thread evaluate a ConditionState directly over a data source.
 */
#include "formula/calc/calc_run.h"
#include "formula/data/local_provider.h"
#include "foundation/codes/code_table.h"
#include "foundation/settings/data_paths.h"
#include "foundation/time/dates.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/ini.h"
#include "tests/support/market_data.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"

#include <QFile>

#include <gtest/gtest.h>

#include <stdexcept>

// Queued calls reach the main thread through Qt's event queue, whose locks the thread sanitizer does not see: what a
// worker hands over that way would count as a race. Everything else that the threads share is checked.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:kav::PostToMainThread\n";
}

namespace kav {
namespace {

using namespace std::chrono_literals;

/// Day bars from 2024-01-01 on, one closing price each.
std::vector<KLineRecord> Bars(std::initializer_list<int> closes)
{
    std::vector<KLineRecord> bars;
    // The days follow one another without gaps for weekends, so for a list of up to 31 closes bar
    // i is dated 20240101 + i. Tests rely on this to name bars by date: 20240105 is bar 4.
    QDate day(2024, 1, 1);
    for (int close : closes) {
        bars.push_back({.date = quint32(ToYyyymmdd(day)), .close = close, .volume = 100});
        day = day.addDays(1);
    }
    return bars;
}

// Worker threads call this provider while the test goes on in the main thread. The maps and the
// list of other bars are plain containers, so a test fills them before it starts a run; what is
// changed or read during a run is atomic.
class FakeData final : public FormulaDataProvider {
public:
    std::optional<StockCode> FindStock(const QString&) override { return std::nullopt; }
    std::vector<KLineRecord> ReadBars(const StockCode& stock, Period, int readOption) override
    {
        // Counted on entry, before the read can throw, sleep or be held. A test that waits for the
        // counter to rise therefore knows that the worker has entered a read, even one that does
        // not return yet.
        ++reads;
        lastReadOption = readOption;
        // Stands for a provider that runs out of memory in the middle of a run; the run is
        // expected to turn the exception into the reason 内存不足.
        if (readFails)
            throw std::bad_alloc();
        if (slow)
            std::this_thread::sleep_for(5ms);
        // Polls until the main thread clears the flag. A test that sets it has to clear it again,
        // or the worker stays in this loop and its run cannot end.
        while (held)
            std::this_thread::sleep_for(1ms);
        // A stock that is listed with an empty vector gets that empty vector, not the shared list:
        // this is how 600003 stays without bars even in tests that fill the list for all others.
        const auto found = bars.find(stock.GetCode());
        return found == bars.end() ? others : found->second;
    }
    // A unit of 1 keeps prices as the integers the tests wrote, so that a close of 3 can be
    // compared with the parameter "3" directly.
    int PriceUnit(const StockCode&) override { return 1; }
    double FinanceValue(const StockCode& stock, int) override
    {
        // A stock without an entry answers with the marker for a missing figure, which the
        // condition tests treat as no data and not as a very small number.
        const auto found = finance.find(stock.GetCode());
        return found == finance.end() ? kLowerMarker : found->second;
    }
    /// The stock's figure in every column.
    std::optional<FinanceRecord> FinanceBlock(const StockCode& stock) override
    {
        const auto found = finance.find(stock.GetCode());
        if (found == finance.end())
            return std::nullopt;
        // The whole record is filled with one figure, so a test need not know which column a
        // calculation reads. The statistics test sets 7 here and expects 700 from it.
        FinanceRecord record;
        record.values.fill(float(found->second));
        return record;
    }
    double QuoteValue(const StockCode&, int) override { return kLowerMarker; }

    std::map<QString, std::vector<KLineRecord>> bars;
    std::vector<KLineRecord> others; ///< of every other stock
    std::map<QString, double> finance;
    std::atomic<bool> readFails = false; ///< as a store that runs out of memory
    std::atomic<int> reads = 0;
    std::atomic<int> lastReadOption = -1;
    std::atomic<bool> slow = false;
    std::atomic<bool> held = false; ///< a read that does not come back until this is cleared
};

/// Records what the threads report, in order.
class Window final : public QObject, public CalcReport {
public:
    void OnCalcProgress(const CalcProgress& progress) override
    {
        // Each handler first adds a short tag to one shared list. The order in which different
        // kinds of report arrive can then be compared in a single check, such as 30, 4, 5 for
        // columns, a row and the end.
        log << "4";
        progresses.push_back(progress);
    }
    void OnCalcFinished(quint16 flags) override
    {
        log << "5";
        finishedFlags = flags;
    }
    void OnConditionStats(const ConditionStats& record) override
    {
        log << "15";
        stats.push_back(record);
    }
    void OnCalcColumns(const ColumnRegistration& registration) override
    {
        log << "30";
        columns.push_back(registration);
    }
    bool OnConditionAlarm(const ConditionAlarmHit& hit) override
    {
        log << "27";
        hits.push_back(hit);
        // The answer tells the monitor whether to keep the plan: plan 0 is answered no and gets
        // switched off, later plans stay on. Tests that need a plan to go on therefore put it at
        // index 1 or further.
        return hit.planIndex != 0;
    }
    void OnMonitorEnded() override { log << "27-0"; }
    void OnCalcFailed(quint16, const QString& reason) override
    {
        log << "failed";
        failure = reason;
    }

    QStringList log;
    QString failure;
    std::vector<CalcProgress> progresses;
    std::vector<ConditionStats> stats;
    std::vector<ColumnRegistration> columns;
    std::vector<ConditionAlarmHit> hits;
    // An int, wider than the quint16 that is stored in it, so -1 cannot be mistaken for reported
    // flags: even a run with flags 0 counts as finished.
    int finishedFlags = -1;
};

StockRecord Stock(const char* code)
{
    // The name is the code with a fixed character in front, so a test can tell whether a report
    // used the record's name (股600002) or fell back on the bare code (600002).
    return {.stockCode = {0x1101, code}, .name = QString("股") + code};
}

std::vector<StockRecord> Stocks(int count)
{
    std::vector<StockRecord> stocks;
    // Codes count up from 300000, so stock i is 300000 + i and the last of 200 is 300199. None of
    // them has an entry in the fixture's bars, so they all read the provider's shared list.
    for (int i = 0; i < count; ++i)
        stocks.push_back(Stock(qPrintable(QString::number(300000 + i))));
    return stocks;
}

// Builds a condition on the formula UP over day bars. An empty line name stands for the formula's
// last line, and a parameter may be a number or the name of another line of the formula.
CalcColumnItem Item(ConditionKind kind, const QString& first, const QString& line = "L", const QString& second = {})
{
    return {"UP", 1, 6, line, {kind, first, second}};
}

class Calc : public testing::Test {
protected:
    Calc()
    {
        // The host tables belong to the whole process, and formulas find their functions in them
        // by name. C has to be registered because both formulas below are written in terms of it.
        HostTables& tables = GetHostTables();
        tables.AddFunction({"C", "C: close", 0, [](const FunctionCall& call) {
                                return EvalSeries(call.source.GetSeries(DayField::Close));
                            }});
        // L is the close and M is twice the close, so from a value a test can tell which line was
        // evaluated and on which bar: M = 8 in the rising stock means the close 4, bar 3.
        tables.AddFormula({"UP", FormulaKind::Tech, "L:C;M:C*2;"});
        tables.AddFormula({"SYS", FormulaKind::System, "ENTERLONG:C>2;EXITLONG:C<1;"});
        // One stock rises, one falls and one has no bars. A test for a high last close thus has
        // one stock that passes, one that fails and one that cannot be evaluated, in this order.
        data.bars = {{"600001", Bars({1, 2, 3, 4, 5})}, {"600002", Bars({5, 4, 3, 2, 1})}, {"600003", {}}};
        stocks = {Stock("600001"), Stock("600002"), Stock("600003")};
    }
    // Empties the global tables, so that functions and formulas which a test added do not reach
    // the next test.
    ~Calc() override { GetHostTables() = {}; }

    // The job refers to the fixture's window and provider by pointer, so both have to outlive the
    // run. A test that wants its reports elsewhere replaces the report pointer before it starts
    // the job.
    CalcJob Job(CalcRequest request)
    {
        return {.request = std::move(request), .report = &window, .stocks = stocks, .provider = &data};
    }

    bool Finished()
    {
        // The flags keep their value after a run has ended. A test that waits for a second run on
        // the same window has to set them back to -1 first, or this returns at once with the first
        // run's end.
        return WaitFor([&] { return window.finishedFlags >= 0; });
    }

    // Members are destroyed in reverse order of declaration, so the calculation goes first, while
    // the window, the stocks and the provider that its threads use still exist. The temporary home
    // comes first for the same reason: it has to outlast everything that writes settings or logs.
    TempHome home;
    FakeData data;
    std::vector<StockRecord> stocks;
    Window window;
    FormulaCalc calc;
};

/// One condition evaluated over fixed bars outside any thread.
struct Bench {
    Bench(const std::vector<KLineRecord>& bars, bool dates) : datesMode(dates)
    {
        source.LoadDayRecords(bars, {.price = 1});
    }

    int Test(const CalcColumnItem& item)
    {
        // A new state for each call starts with an empty hit list, so hits of one condition cannot
        // be counted for the next.
        ConditionState state(item);
        const ConditionContext context{.formulas = formulas, .source = source, .datesMode = datesMode};
        result = state.Test(context, source.BarCount());
        // Copied out because the state goes out of scope here, while the callers compare the
        // number of hits with the result.
        hits = state.hits;
        return result;
    }

    CalcFormulas formulas;
    CQXDataSource source;
    bool datesMode;
    int result = 0;
    std::vector<ConditionHit> hits;
};

} // namespace

// Each condition runs twice over the closes 0, 2, 3, 2, 3. Without dates mode it yields at most 1,
// for the last bar; with it, the number of bars that pass. For Greater 2 these are bars 2 and 4,
// so the pair is 1 and 2; for a fall through 2.5 only bar 3 counts, so it is 0 and 1.
TEST_F(Calc, ConditionTestsExamineTheLastBarOrEveryBar)
{
    struct Case {
        CalcColumnItem item;
        int lastBar;
        int everyBar;
    };
    const Case cases[] = {
        {Item(ConditionKind::Greater, "2"), 1, 2},
        {Item(ConditionKind::Greater, "M"), 0, 0}, // a parameter that names a line
        {Item(ConditionKind::Less, "M"), 1, 4},
        {Item(ConditionKind::Between, "1.5", "L", "2.5"), 0, 2},
        {Item(ConditionKind::CrossUp, "2.5"), 1, 2},
        {Item(ConditionKind::CrossDown, "2.5"), 0, 1},
        {Item(ConditionKind::LineTrue, {}, ""), 1, 4}, // the last line, M, is never 0 after bar 0
        {Item(ConditionKind::CrossUpAfter, "1"), 0, 0},
        {{"SYS", 4, 6, {}, {ConditionKind::Signals}}, 1, 3},        // enters at bars 2 and 4, exits at bar 0
        {{"NONE", 1, 6, "L", {ConditionKind::Greater, "0"}}, 0, 0}, // no such formula
    };
    for (bool dates : {false, true}) {
        Bench bench(Bars({0, 2, 3, 2, 3}), dates);
        // One item for each formula is enough for all the cases: the condition tested comes from
        // the state and not from the item added here. NONE is left out on purpose, so its case
        // finds no formula and yields 0.
        bench.formulas.Add(Item(ConditionKind::Greater, "0"));
        bench.formulas.Add({"SYS", 4, 6});
        for (const Case& c : cases) {
            const int expected = dates ? c.everyBar : c.lastBar;
            EXPECT_EQ(bench.Test(c.item), expected) << c.item.line.toStdString() << int(c.item.condition.kind);
            // The result and the hit list have to agree: every bar that counts leaves one hit, and
            // a failed test leaves none.
            EXPECT_EQ(int(bench.hits.size()), expected);
        }
    }
}

// Every case is chosen so that it passes on the last bar of dated data. What is left to see is
// which tests still pass once the bars carry no dates, and whether they can leave a hit.
TEST_F(Calc, WithoutDatesOnlyTheLineTrueTestPassesOnTheLastBar)
{
    struct Case {
        CalcColumnItem item;
        std::vector<KLineRecord> bars;
        bool passesUndated;
    };
    const Case cases[] = {
        {Item(ConditionKind::Greater, "2"), Bars({0, 2, 3}), false},
        {Item(ConditionKind::Less, "4"), Bars({0, 2, 3}), false},
        {Item(ConditionKind::Equal, "3"), Bars({0, 2, 3}), false},
        {Item(ConditionKind::Between, "2.5", "L", "3.5"), Bars({0, 2, 3}), false},
        {Item(ConditionKind::CrossUp, "2.5"), Bars({0, 2, 3}), false},
        {Item(ConditionKind::CrossDown, "2.5"), Bars({0, 3, 2}), false},
        {Item(ConditionKind::LineTrue, {}), Bars({0, 2, 3}), true},
        {{"SYS", 4, 6, {}, {ConditionKind::Signals}}, Bars({0, 2, 3}), false},
        {Item(ConditionKind::LineTrueDated, {}), Bars({0, 2, 3}), false},
    };
    // Unlike in the bench, the source is loaded anew for each case, since the set of converted
    // fields differs between the two passes.
    CalcFormulas formulas;
    formulas.Add(Item(ConditionKind::Greater, "0"));
    formulas.Add({"SYS", 4, 6});
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.item.condition.kind));
        for (bool dated : {true, false}) {
            CQXDataSource source;
            // Only the closes are converted: the bars then have no dates.
            source.LoadDayRecords(c.bars, {.price = 1}, false, dated ? kAllDayFields : int(DayField::Close));
            // Guards the set-up: if the restricted load still produced a date series, the undated
            // half of the table would prove nothing.
            ASSERT_EQ(source.GetSeries(DayField::Date) != nullptr, dated);
            const ConditionContext context{.formulas = formulas, .source = source};
            ConditionState state(c.item);
            // The conditional operator binds last, so 1 is expected when the bars are dated or the
            // case passes undated. LineTrue on undated bars gives 1 here and still no hit on the
            // next line, as a hit needs the date of its bar.
            EXPECT_EQ(state.Test(context, source.BarCount()), dated || c.passesUndated ? 1 : 0) << dated;
            EXPECT_EQ(state.hits.size(), dated ? 1u : 0u) << dated;
        }
    }
}

// Works through the smallest inputs: a source that was never loaded, a stock with a single bar,
// and a bare figure that is tested without any source.
TEST_F(Calc, ConditionTestsNeedTwoBarsAndAFigure)
{
    CalcFormulas formulas;
    formulas.Add(Item(ConditionKind::Greater, "0"));
    CQXDataSource source;
    const ConditionContext context{.formulas = formulas, .source = source};
    ConditionState unloaded(Item(ConditionKind::Greater, "2"));
    // The bar count passed in is 2, but the source holds no bars; the test has to fail on the
    // missing data and not trust the count.
    EXPECT_EQ(unloaded.Test(context, 2), 0);

    // The single close of 9 satisfies every comparison listed below: it is above 2, below 20 and
    // equal to 9. The zeros therefore come from the missing second bar and not from the value.
    source.LoadDayRecords(Bars({9}), {.price = 1});
    // On a one-bar stock the comparisons and the crossings fail; the other tests need only the evaluation.
    const std::pair<CalcColumnItem, int> oneBar[] = {
        {Item(ConditionKind::Greater, "2"), 0},
        {Item(ConditionKind::Less, "20"), 0},
        {Item(ConditionKind::Equal, "9"), 0},
        {Item(ConditionKind::Between, "2", "L", "20"), 1},
        {Item(ConditionKind::CrossUp, "2"), 0},
        {Item(ConditionKind::CrossDown, "20"), 0},
        {Item(ConditionKind::LineTrue, {}), 1},
        {Item(ConditionKind::LineTrueDated, {}), 1},
        {{"SYS", 4, 6, {}, {ConditionKind::Signals}}, 1}, // enters: the close is above 2
    };
    formulas.Add({"SYS", 4, 6});
    for (const auto& [item, expected] : oneBar) {
        ConditionState single(item);
        EXPECT_EQ(single.Test(context, 1), expected) << int(item.condition.kind);
    }
    // This kind of item tests a figure that the caller passes in, so it needs neither a formula
    // nor bars. With the limits 10 and 20 the figure 15 passes.
    ConditionState basic({"市盈率", 18, 6, "11160", {ConditionKind::Between, "10", "20"}});
    EXPECT_EQ(basic.TestBasicData(15), 1);
    // The one hit holds default values only, because a plain figure belongs to no bar and no date.
    EXPECT_EQ(basic.hits, std::vector<ConditionHit>{{}});
    EXPECT_EQ(basic.TestBasicData(kLowerMarker), 0);
    EXPECT_EQ(basic.TestBasicData(kFormulaNoData), 0); // both markers mean missing
}

// Mode 0 looks for the last record on or before the date, mode 1 for the first one on or after it.
// For 20240105 between the records of the 4th and the 8th they give index 1 and 2. A date before
// all three records gives 0 in both modes, and a date after the last gives -1 in both.
TEST(CalcDates, SearchesFindTheRecordOrItsNeighbour)
{
    const std::vector<KLineRecord> bars = {{.date = 20240102}, {.date = 20240104}, {.date = 20240108}};
    const std::tuple<int, int, int> cases[] = {
        {20240104, 0, 1}, {20240105, 0, 1},  {20240105, 1, 2},  {20240101, 0, 0},
        {20240101, 1, 0}, {20240109, 0, -1}, {20240109, 1, -1},
    };
    for (const auto& [date, mode, index] : cases)
        EXPECT_EQ(FindRecordByDate(date, bars, mode), index) << date << " " << mode;
    // With a single record an earlier date is not moved to index 0 as it is in the longer list,
    // but yields -1.
    EXPECT_EQ(FindRecordByDate(20240101, std::span(bars).first(1), 0), -1);
    EXPECT_EQ(LowerBoundByDate(20240105, bars), 2);
    // Past the last record the lower bound is the record count, here 3, so the result has to be
    // checked before it is used as an index. An empty list gives -1 instead.
    EXPECT_EQ(LowerBoundByDate(20240109, bars), 3);
    EXPECT_EQ(LowerBoundByDate(1, {}), -1);
    EXPECT_EQ(BarsBefore(Bars({1, 2, 3, 4, 5, 6}), 5, 2).front().close, 4); // bars 3 and 4
    EXPECT_EQ(BarsBefore(Bars({1, 2, 3, 4, 5, 6}), 2, 5).size(), 2u);       // fewer: still before bar 2
}

// The description numbers groups from 1 and their conditions within them as 1.1, 1.2. The group's
// flag picks the heading: all conditions together, or one of them.
TEST(CalcGroups, DescribeNumbersGroupsAndConditionsUnderTheirTypeNames)
{
    // Shared by several items, so the differences in the text come from the item's type, period
    // and line and not from the condition.
    const Condition above{ConditionKind::Greater, "3", ""};
    const CalcRequest request{
        .flags = kCalcGroups,
        .groups = CalcItemGroup{"g",
                                {{.all = true, .items = {{"UP", 1, 6, "L", above}, {"PICK", 2, 7, "", {}}}},
                                 {.items = {{"市盈率", 18, 6, "11160", above}, {"X", 0x101, 6, "L", above}}}}}};
    // An item without a condition ends after its name, as PICK does. The figure item shows its
    // name with the line in brackets and no period. The item of type 0x101 has no wording but
    // keeps its number, so the numbering still matches the item's place in the group.
    EXPECT_EQ(DescribeConditionGroups(request, GroupRule::Default).toStdString(), "1.下列条件同时成立\r\n"
                                                                                  "1.1[日线]技术指标:UP指标线L大于3\r\n"
                                                                                  "1.2[周线]条件选股:PICK\r\n"
                                                                                  "2.下列条件之一成立\r\n"
                                                                                  "2.1市盈率:[11160]大于3\r\n"
                                                                                  "2.2\r\n");
    // A single mode without its condition still has its group, which holds a state without a condition.
    const CalcRequest single{.flags = kCalcSingle, .endDate = 8, .startDate = 3};
    EXPECT_EQ(DescribeConditionGroups(single, GroupRule::Default).toStdString(), "1.下列条件之一成立\r\n");
    const std::vector<ConditionGroup> groups = BuildConditionGroups(single, GroupRule::Screening);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].conditions.size(), 1u);
    EXPECT_FALSE(groups[0].conditions[0].Condition());
    // When only one condition is given, the request's start and end fields are taken over as the
    // group's lags, so 3 and 8 become the shortest and the longest distance in days.
    EXPECT_EQ(groups[0].minLag, 3);
    EXPECT_EQ(groups[0].maxLag, 8);
}

TEST(CalcGroups, CombineAndMatchHits)
{
    const CalcRequest request{.endDate = 20241231};
    // In a group whose conditions must all hold, only hits found in every condition survive. Of
    // the 5th and the 3rd in the first list only the 3rd is in the second, so a single hit moves
    // up to the group.
    ConditionGroup all{.all = true};
    all.conditions.resize(2);
    all.conditions[0].hits = {{20240105, 4}, {20240103, 2}};
    all.conditions[1].hits = {{20240103, 2}};
    CombineGroupHits(all, request);
    EXPECT_EQ(all.hits, (std::vector<ConditionHit>{{20240103, 2}}));
    // Combining empties the conditions' own lists, so they have to be filled again before the same
    // group is combined once more.
    EXPECT_TRUE(all.conditions[0].hits.empty());

    // The group's list has to be cleared by hand, or the hit of the first combination would still
    // be in it and hide that the second one found nothing.
    all.hits.clear();
    all.conditions[0].hits = {{20240105, 4}};
    CombineGroupHits(all, request); // the second condition has none
    EXPECT_TRUE(all.hits.empty());

    // A later group's hit must lie from minLag to maxLag days before the first group's, both included.
    std::vector<ConditionGroup> groups(2);
    groups[1] = {.minLag = 2, .maxLag = 3};
    // Sets both lists anew for each trial, since the matching changes them. From 2024-03-10 and
    // lags of 2 to 3 days, the 8th and the 7th match, the 6th is 4 days away and the 9th only 1.
    const auto match = [&](int otherDate) {
        groups[0].hits = {{20240310, 9}};
        groups[1].hits = {{otherDate, 1}};
        return MatchGroupsByLag(groups, [](const ConditionHit&) {});
    };
    EXPECT_EQ(match(20240308), 1);
    EXPECT_EQ(match(20240307), 1);
    EXPECT_EQ(match(20240306), 0);
    EXPECT_EQ(match(20240309), 0);
    // The last trial did not match, and its hit is gone from the later group: after matching, that
    // list is no longer available.
    EXPECT_TRUE(groups[1].hits.empty());
    // Lags taken from a whole date do not overflow.
    groups[1] = {.minLag = 0, .maxLag = 20241231};
    // The two dates are 12487 days apart, well inside lags of 0 to 20241231.
    EXPECT_EQ(match(19900101), 1);

    // Inherited lags: a set with both 0 takes the request's dates.
    CalcRequest grouped{.flags = kCalcGroups, .groups = CalcItemGroup{"g", {{.items = {{}}}}}, .endDate = 9};
    // The two rules read the same field differently: the default rule keeps 0x10005 whole as the
    // shortest lag, while the screening rule yields 5, the value without the 0x10000 bit.
    grouped.startDate = 0x10005;
    EXPECT_EQ(BuildConditionGroups(grouped, GroupRule::Default).front().minLag, 0x10005);
    EXPECT_EQ(BuildConditionGroups(grouped, GroupRule::Screening).front().minLag, 5);
    EXPECT_EQ(BuildConditionGroups(grouped, GroupRule::Screening).front().maxLag, 9);

    // The hit map is by code text alone: the list stored first stays.
    ClearStockHitMap();
    SetStockHits(StockCode{0x1101, "000001"}.GetCode(), {{20240102, 1}});
    // The second stock has another market type but the same code text, so its list meets an entry
    // that already exists and is dropped.
    SetStockHits(StockCode{0x1201, "000001"}.GetCode(), {{20240105, 4}});
    EXPECT_EQ(GetStockHits("000001"), (std::vector<ConditionHit>{{20240102, 1}}));
    // A data source finds its stock's hits there and keeps them.
    CQXDataSource source;
    source.SetStockInfo(StockCode{0x1101, "000001"});
    ASSERT_TRUE(source.LookupPreloaded());
    EXPECT_EQ(*source.Preloaded(), (std::vector<ConditionHit>{{20240102, 1}}));
    // A lookup that fails also drops what the source kept from the earlier one, so the hits of one
    // stock cannot be taken for those of the next.
    EXPECT_FALSE(source.LookupPreloaded("600000"));
    EXPECT_FALSE(source.Preloaded());
    ClearStockHitMap();
    EXPECT_FALSE(GetStockHits("000001"));

    std::vector<ConditionGroup> run = BuildConditionGroups(grouped, GroupRule::Default);
    ReleaseCalcConditions(run);
    EXPECT_TRUE(run.empty());
}

// The rising stock closes at 5 and passes, the falling one closes at 1 and the third has no bars.
// Each still sends one progress report; only the result in it tells whether the stock passed.
TEST_F(Calc, DefaultRunReportsEachStockThenEnds)
{
    CalcRequest request{.flags = kCalcSingle | kCalcKeepHits,
                        .range = std::vector<NamedValue>{},
                        .condition = Item(ConditionKind::Greater, "3")};
    ASSERT_EQ(calc.StartFormulaCalc(Job(request)), 1);
    ASSERT_TRUE(Finished());
    EXPECT_EQ(window.log, QStringList({"4", "4", "4", "5"}));
    EXPECT_EQ(window.finishedFlags, request.flags);
    ASSERT_EQ(window.progresses.size(), 3u);
    EXPECT_TRUE(window.progresses[0].result);
    EXPECT_FALSE(window.progresses[1].result); // falls
    EXPECT_FALSE(window.progresses[2].result); // has no bars
    // The count of passed stocks runs on through the reports, so the last report still carries the
    // 1 from the first stock.
    EXPECT_EQ(window.progresses[2].passed, 1);
    // With the keep flag the hit stays in the global map after the run: the last bar, its date and
    // its index 4. The stock that failed has no entry at all, not an empty list.
    EXPECT_EQ(GetStockHits("600001"), (std::vector<ConditionHit>{{20240105, 4}}));
    EXPECT_FALSE(GetStockHits("600002"));
    EXPECT_TRUE(calc.Description().startsWith("1.下列条件之一成立\r\n1.1[日线]技术指标:UP指标线L大于3"));

    EXPECT_EQ(calc.StartFormulaCalc({.request = {}, .stocks = stocks}), -1); // no range
    // This job has a range but no stocks, and is refused with a code of its own, -2. Neither
    // refused job starts a run.
    EXPECT_EQ(calc.StartFormulaCalc({.request = {.range = std::vector<NamedValue>{}}}), -2);
}

// The evaluation context is available only while a worker evaluates. The main thread sees none
// before the run and none after it, while a formula function called on the worker finds the very
// source that it was called with.
TEST_F(Calc, TheRunningCalculationsDataSourceIsSlotAsOnItsWorkerOnly)
{
    EXPECT_EQ(GetCalcDataSource(), nullptr);
    EXPECT_EQ(GetCalcDateSeries(), nullptr);
    // Static, so that the lambda can use them without capturing, and atomic, since the worker
    // writes them while the main thread reads them later. The start value -1 stands for a function
    // that was never called.
    static std::atomic<int> same = -1;
    static std::atomic<int> dates = -1;
    GetHostTables().AddFunction({"SRC", "SRC: source", 0, [](const FunctionCall& call) {
                                     same = GetCalcDataSource() == &call.source ? 1 : 0;
                                     const SharedSeries series = GetCalcDateSeries();
                                     dates = series ? series->Count() : -1;
                                     return EvalSeries(call.source.GetSeries(DayField::Close));
                                 }});
    GetHostTables().AddFormula({"SRCF", FormulaKind::Tech, "L:SRC;"});
    CalcColumnItem item = Item(ConditionKind::Greater, "0");
    item.name = "SRCF";
    ASSERT_EQ(calc.StartFormulaCalc(Job({.flags = kCalcSingle, .range = std::vector<NamedValue>{}, .condition = item})),
              1);
    ASSERT_TRUE(Finished());
    EXPECT_EQ(same, 1);
    // Both stocks with bars have 5 of them. The stock without bars comes last and does not
    // overwrite the 5, so the function was not evaluated for it.
    EXPECT_EQ(dates, 5);
    EXPECT_EQ(GetCalcDataSource(), nullptr);
}

// With nothing to test, the run reads no bars and sends no progress, but it still sends its end,
// so a window that waits for one is not left waiting.
TEST_F(Calc, ADefaultRunWithoutConditionsExaminesNoStockAndEndsAtOnce)
{
    CalcRequest request{.flags = kCalcKeepHits, .range = std::vector<NamedValue>{}};
    ASSERT_EQ(calc.StartFormulaCalc(Job(request)), 1);
    ASSERT_TRUE(Finished());
    EXPECT_EQ(window.log, QStringList({"5"}));
    EXPECT_EQ(data.reads, 0);
}

TEST_F(Calc, ScreeningOverABarCountStopsBeforeTheEndDate)
{
    // Each close equals its bar's index, so the reported value names the bar that was evaluated:
    // 19 is the bar before the end date, which is bar 20.
    std::vector<KLineRecord> bars = Bars({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
    data.bars = {{"600001", bars}};
    stocks = {Stock("600001")};
    // Value mode: the last evaluated bar is the one before the end date's (bar 20).
    CalcRequest request{.flags = kCalcScreening | kCalcTechSort,
                        .condition = Item(ConditionKind::Greater, "0"),
                        .endDate = int(bars[20].date),
                        .startDate = 5};
    ASSERT_EQ(calc.StartFormulaCalc(Job(request)), 1);
    ASSERT_TRUE(Finished());
    ASSERT_EQ(window.progresses.size(), 1u);
    ASSERT_TRUE(window.progresses[0].result);
    EXPECT_EQ(window.progresses[0].result->value, 19);
}

// Every stock closes at 5 and passes the test above 3, so the report of stock i has to carry index
// i and a passed count of i + 1. A report that was lost, doubled or out of order shows at once in
// one of the two.
TEST_F(Calc, EveryStocksProgressComesInOrderBeforeTheEndWhenTheWindowIsSlowToTakeIt)
{
    constexpr int kStocks = 3000;
    stocks = Stocks(kStocks);
    data.others = Bars({1, 2, 3, 4, 5});
    const CalcRequest request{
        .flags = kCalcSingle, .range = std::vector<NamedValue>{}, .condition = Item(ConditionKind::Greater, "3")};
    ASSERT_EQ(calc.StartFormulaCalc(Job(request)), 1);
    // The run goes on while the main thread is busy elsewhere, and comes to its end meanwhile or while the window
    // takes what has come.
    std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(Finished());
    // One entry for each stock and one for the end. The end has to be the last entry even though
    // thousands of reports were queued before it.
    ASSERT_EQ(window.log.size(), kStocks + 1);
    EXPECT_EQ(window.log.count("4"), kStocks);
    EXPECT_EQ(window.log.back(), "5");
    ASSERT_EQ(window.progresses.size(), size_t(kStocks));
    for (int i = 0; i < kStocks; ++i) {
        ASSERT_EQ(window.progresses[i].index, i);
        ASSERT_TRUE(window.progresses[i].result);
        ASSERT_EQ(window.progresses[i].passed, i + 1);
    }
}

// The first write to a missing file only creates it and returns 0, so the same call has to be made
// again before the code is stored. Writing an empty key removes the whole section.
TEST_F(Calc, WritingAKeyCreatesAMissingSelectionFileFirst)
{
    const QString path = GetSettingFile("IntelligentSelect.ini");
    ASSERT_FALSE(FileExists(path));
    EXPECT_EQ(WriteIntelligentSelectKey("UP", "600001"), 0); // creates the file, writes nothing
    EXPECT_TRUE(FileExists(path));
    EXPECT_TRUE(IniFile(path).Keys("UP").isEmpty());
    EXPECT_EQ(WriteIntelligentSelectKey("UP", "600001"), 1);
    EXPECT_EQ(WriteIntelligentSelectKey("UP", "600002"), 1);
    EXPECT_EQ(IniFile(path).Keys("UP"), QStringList({"600001", "600002"}));
    EXPECT_EQ(WriteIntelligentSelectKey("UP", {}), 1); // deletes the section
    EXPECT_TRUE(IniFile(path).Keys("UP").isEmpty());

    // A section written whole where the file was missing keeps its codes: its first write is the deletion.
    ASSERT_TRUE(QFile::remove(path));
    // If the codes were written straight away, the first would be spent on creating the file. Here
    // the deletion that precedes them takes that part, and 000001 is kept.
    EXPECT_TRUE(WriteIntelligentSelectSection("MA", {"000001"}));
    EXPECT_EQ(IniFile(path).Keys("MA"), QStringList({"000001"}));
}

TEST_F(Calc, ScreeningLeavesThePassingCodes)
{
    const QString path = GetSettingFile("IntelligentSelect.ini");
    // Both sections hold an older code beforehand. The run has to replace the section named after
    // its own formula and leave the other as it is.
    ASSERT_TRUE(IniFile(path).Set("UP", "000001", ""));
    ASSERT_TRUE(IniFile(path).Set("OTHER", "000002", ""));
    CalcRequest request{
        .flags = kCalcScreening | kCalcSingle, .condition = Item(ConditionKind::Greater, "2"), .endDate = 20240105};
    ASSERT_EQ(calc.StartFormulaCalc(Job(request)), 1);
    ASSERT_TRUE(Finished());
    EXPECT_EQ(window.log, QStringList({"4", "4", "4", "5"}));
    EXPECT_EQ(IniFile(path).Keys("UP"), QStringList({"600001"}));
    EXPECT_EQ(IniFile(path).Keys("OTHER"), QStringList({"000002"}));

    // Value mode over the 2 bars before the end date: bars 2 and 3.
    window.finishedFlags = -1;
    request.flags = kCalcScreening | kCalcTechSort;
    request.startDate = 2;
    request.condition->line = "M";
    ASSERT_EQ(calc.StartFormulaCalc(Job(request)), 1);
    ASSERT_TRUE(Finished());
    // The window still holds the three reports of the first run, so those of the second start at
    // index 3.
    ASSERT_EQ(window.progresses.size(), 6u);
    // The end date is bar 4, so the last bar evaluated is bar 3. M is twice the close: 4 gives 8
    // in the rising stock and 2 gives 4 in the falling one, while the stock without bars reports
    // the no-data marker.
    EXPECT_EQ(window.progresses[3].result->value, 8);
    EXPECT_EQ(window.progresses[4].result->value, 4);
    EXPECT_EQ(window.progresses[5].result->value, kFormulaNoData);
}

// Each family of runs is made to fail, through a formula function that throws or through a read
// that does. In every case the window gets the reason, the run log gets the family and the reason,
// and a family that sends an end still sends it afterwards.
TEST_F(Calc, ARunThatThrowsEndsAsFailedInItsWindowAndTheLog)
{
    // A function that throws leaves no-data in the formula: a run must not read that as a condition that fails.
    GetHostTables().AddFunction({"BROKEN", "BROKEN: 出错", 0,
                                 [](const FunctionCall&) -> EvalSeries { throw std::runtime_error("数据读不出"); }});
    GetHostTables().AddFormula({"BAD", FormulaKind::Tech, "L:C>BROKEN;"});
    CalcColumnItem bad = Item(ConditionKind::LineTrue, {});
    bad.name = "BAD";
    const QString selection = GetSettingFile("IntelligentSelect.ini");
    // Seeds the section of the failing formula, so that the check after the loop can tell an
    // untouched section from one that was emptied.
    ASSERT_TRUE(IniFile(selection).Set("BAD", "000001", ""));
    const struct {
        const char* family;
        CalcRequest request;
        bool readFails;
        QStringList log; ///< "4" a stock done, "5" the end
        // An error thrown inside a formula function is reported with the function's name in front.
        // A read that runs out of memory happens outside any function, so its reason stands alone.
        const char* reason;
    } cases[] = {
        {"ConditionSelect",
         {.flags = kCalcSingle, .range = std::vector<NamedValue>{}, .condition = bad},
         false,
         {"failed", "5"},
         "BROKEN：数据读不出"},
        {"Screening",
         {.flags = kCalcScreening | kCalcSingle, .condition = bad, .endDate = 20240105},
         false,
         {"failed", "5"},
         "BROKEN：数据读不出"},
        {"Screening",
         {.flags = kCalcScreening | kCalcSingle, .condition = bad, .endDate = 20240105},
         true,
         {"failed", "5"},
         "内存不足"},
        // The statistics send no end: the failure comes alone.
        {"ConditionStats",
         {.flags = kCalcStatistics, .groups = CalcItemGroup{"g", {{.items = {bad}}}}},
         false,
         {"failed"},
         "BROKEN：数据读不出"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        window.log.clear();
        window.failure.clear();
        data.readFails = c.readFails;
        ASSERT_EQ(calc.StartFormulaCalc(Job(c.request)), 1);
        ASSERT_TRUE(calc.WaitUntilIdle(5s));
        ASSERT_TRUE(WaitFor([&] { return window.log.contains("failed"); }));
        // The wait above ends with the first failure report. Handling the events once more brings
        // in what was queued behind it, so the exact comparison of the log also notices reports
        // that should not be there.
        ProcessEvents();
        EXPECT_EQ(window.log, c.log);
        EXPECT_EQ(window.failure, c.reason);
        EXPECT_TRUE(home.ReadText("Setting/runlog.dat").contains(QString(c.family) + " other Exception: " + c.reason));
    }
    // The screening that failed left the stocks of the last whole run as they were.
    EXPECT_EQ(IniFile(selection).Keys("BAD"), QStringList{"000001"});

    // The monitor stops, and its window hears why before it hears of the end.
    window.log.clear();
    data.readFails = false;
    const MonitorPlan plan{.definition = {.condition = bad, .endDate = 20241231}, .stocks = {stocks[0]}};
    ASSERT_EQ(calc.StartMonitorThread({.plans = {plan}, .report = &window, .provider = &data}), 0);
    ASSERT_TRUE(WaitFor([&] { return window.log.contains("27-0"); }));
    EXPECT_EQ(window.log, (QStringList{"failed", "27-0"}));
    EXPECT_EQ(window.failure, "BROKEN：数据读不出");
    EXPECT_TRUE(home.ReadText("Setting/runlog.dat").contains("ConditionMonitor other Exception: BROKEN"));
    // The failure comes in the first cycle, which therefore never counts as completed.
    EXPECT_EQ(calc.MonitorCycles(), 0);
}

// When several family flags are set, one wins by a fixed order: screening before block report,
// block report before statistics, statistics before technical sort. Flags that name no family,
// such as the one for keeping hits, leave the default.
TEST(CalcFamily, FollowsTheFlagsInTheirOrder)
{
    const std::pair<quint16, CalcFamily> cases[] = {
        {0, CalcFamily::Default},
        {kCalcGroups | kCalcKeepHits, CalcFamily::Default},
        {kCalcScreening, CalcFamily::Screening},
        {kCalcScreening | kCalcBlockReport, CalcFamily::Screening},
        {kCalcScreening | kCalcTechSort, CalcFamily::Screening}, // value mode
        {kCalcBlockReport | kCalcStatistics, CalcFamily::BlockReport},
        {kCalcStatistics | kCalcTechSort, CalcFamily::Statistics},
        {kCalcTechSort | kCalcEndOnOrAfter, CalcFamily::TechSort},
    };
    for (const auto& [flags, family] : cases)
        EXPECT_EQ(CalcFamilyOf(flags), family) << flags;
}

// The held read keeps the first worker from seeing the stop request. The second start asks it to
// stop, waits for the grace period and gives up with -1, which leaves the first run in the state
// StopRequested and not Idle.
TEST_F(Calc, ANewStartIsRefusedWhileTheRunningOneHasNotEndedWithinItsGrace)
{
    data.others = Bars({1, 2, 3, 4, 5});
    data.held = true;
    CalcRequest request{
        .flags = kCalcScreening | kCalcSingle, .condition = Item(ConditionKind::Greater, "2"), .endDate = 20241231};
    ASSERT_EQ(calc.StartFormulaCalc(Job(request)), 1);
    // Makes sure that the worker is already inside the held read before the second start;
    // otherwise the first run could notice the stop before its first stock and end in time.
    ASSERT_TRUE(WaitFor([&] { return data.reads > 0; }));
    EXPECT_EQ(calc.StartFormulaCalc(Job(request)), -1);
    EXPECT_EQ(calc.CalcThreadState(), CalcState::StopRequested);
    data.held = false;
    ASSERT_TRUE(Finished());
    EXPECT_EQ(window.finishedFlags, kCalcScreening | kCalcSingle); // a stopped run ends with its flags
    EXPECT_TRUE(calc.WaitUntilIdle(5s));
    // Stopping an idle slot leaves it as it is, and does not wait out the grace of a running one.
    const auto before = std::chrono::steady_clock::now();
    calc.StopCalcThread();
    calc.StopMonitorThread();
    // The limit is far below a grace period that would have to be waited out, so it shows that
    // stopping an idle slot returns without waiting.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 50ms);
    EXPECT_EQ(calc.CalcThreadState(), CalcState::Idle);
}

TEST_F(Calc, StopsStillReportAndAllowANewRun)
{
    data.slow = true;
    data.others = Bars({1, 2, 3, 4, 5});
    // With at least 5 ms for each read, 400 stocks take 2 seconds or more. The stop after a few
    // reads therefore falls well inside the run.
    stocks = Stocks(400);
    CalcRequest request{
        .flags = kCalcScreening | kCalcSingle, .condition = Item(ConditionKind::Greater, "2"), .endDate = 20241231};
    ASSERT_EQ(calc.StartFormulaCalc(Job(request)), 1);
    ASSERT_TRUE(WaitFor([&] { return data.reads > 2; }));
    // The stop gives the run its grace: a run that checks before every stock has gone idle by then.
    calc.StopCalcThread();
    EXPECT_EQ(calc.CalcThreadState(), CalcState::Idle);
    ASSERT_TRUE(Finished());
    EXPECT_LT(window.progresses.size(), 400u);
    // A stopped run leaves the stocks that passed among those it examined.
    const QStringList passed = IniFile(GetSettingFile("IntelligentSelect.ini")).Keys("UP");
    // Every stock examined passes, so the file should hold as many codes as there were reports.
    // One more is allowed, for a stock that was examined when the stop came but whose progress was
    // not reported.
    EXPECT_GE(passed.size(), qsizetype(window.progresses.size()));
    EXPECT_LE(passed.size(), qsizetype(window.progresses.size()) + 1);

    // A new start stops the running one first.
    ASSERT_EQ(calc.StartFormulaCalc(Job(request)), 1);
    ASSERT_TRUE(WaitFor([&] { return calc.CalcThreadState() == CalcState::Running && data.reads > 4; }));
    EXPECT_EQ(calc.StartFormulaCalc(Job(request)), 1);

    // The window goes while the run goes on: nothing reaches it, and the run ends.
    auto* gone = new Window;
    // This run reports to a window of its own, so that it can be destroyed in the middle of the
    // run while the fixture's window lives on.
    CalcJob job = Job(request);
    job.report = gone;
    ASSERT_EQ(calc.StartFormulaCalc(std::move(job)), 1);
    delete gone;
    calc.StopCalcThread();
    EXPECT_TRUE(calc.WaitUntilIdle(5s));
    // Handles what is still queued after the window has gone: a report addressed to it would be
    // delivered here.
    ProcessEvents();
}

// Both runs report to the same window, and the first one's reports are still queued when the
// second starts. Once events are handled, only the three stocks and the end of the second run may
// arrive.
TEST_F(Calc, AWindowHearsNothingMoreOfARunThatItsNextRunReplaced)
{
    data.slow = true;
    data.others = Bars({1, 2, 3, 4, 5});
    CalcRequest request{
        .flags = kCalcScreening | kCalcSingle, .condition = Item(ConditionKind::Greater, "2"), .endDate = 20241231};
    CalcJob first = Job(request);
    first.stocks = Stocks(400);
    ASSERT_EQ(calc.StartFormulaCalc(std::move(first)), 1);
    // Without handling events, so that the first run's reports stay queued.
    while (data.reads < 5)
        std::this_thread::sleep_for(1ms);
    // Called without handling events, like the loops around it. Waiting through the event loop
    // would deliver the first run's reports and leave nothing stale to test.
    calc.StopCalcThread();
    while (calc.CalcThreadState() != CalcState::Idle)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(calc.StartFormulaCalc(Job(request)), 1);
    ASSERT_TRUE(calc.WaitUntilIdle(5s));
    ProcessEvents();
    // A stale report would show as an extra 4 or a second 5, since the first run had examined
    // several stocks and ended as well.
    EXPECT_EQ(window.log, QStringList({"4", "4", "4", "5"}));
    ASSERT_EQ(window.progresses.size(), 3u);
    EXPECT_EQ(window.progresses[2].index, 2);
}

// A report has to announce its columns before any row refers to them by id. The block report sends
// one registration; the technical sort sends two, one for its computed items and one for the lines
// of its formulas.
TEST_F(Calc, ReportsRegisterTheirColumnsBeforeTheFirstRow)
{
    GetHostTables().AddFunction(
        {"LEADER", "LEADER: the member that rose most", 0, [](const FunctionCall& call) -> EvalSeries {
             // Answers with the index of the last member. Without a special result code a block
             // report takes such an answer as a position in the block, so index 1 of two members
             // becomes the name of the second one.
             return call.block.empty() ? kFormulaNoData : double(call.block.size() - 1);
         }});
    GetHostTables().AddFunction({"COUNT", "COUNT(N)", 1, [](const FunctionCall& call) -> EvalSeries {
                                     call.resultCode = call_result::kBlockValue;
                                     // Hands its argument back. The items below pass 0.0, so any
                                     // other number in the result shows what the run put in its
                                     // place.
                                     return call.arguments.empty() ? 0.0 : call.arguments[0].Scalar();
                                 }});
    const auto function = [](const char* name) { return GetHostTables().functions.at(name); };

    MarketHead head{.type = 0x1100, .subtypes = std::vector<MarketSubtype>(2)};
    head.subtypes[GetMarketSubtypeIndex(0x1101)] = {.type = 0x1101, .count = 2};
    MarketTable* table = RegisterMarketTable(0x1100);
    table->SetHead(head);
    table->ReplaceRecords({Stock("600001"), Stock("600002")});
    CalcRequest blocks{
        .flags = kCalcBlockReport,
        .columnItems = CalcColumns{.items = {{.id = 7, .name = "领涨股票", .function = function("LEADER")}}},
        .blocks = std::vector<NamedIdList>{{"银行", {{0x1101, "600001"}, {0x1101, "600002"}}}, {"空", {}}},
        .stockMap =
            std::map<StockCode, StockRecord>{{stocks[0].stockCode, stocks[0]}, {stocks[1].stockCode, stocks[1]}}};
    ASSERT_EQ(calc.StartFormulaCalc(Job(blocks)), 1);
    ASSERT_TRUE(Finished());
    // Two blocks are given but only one row comes, as the block without members is skipped.
    EXPECT_EQ(window.log, QStringList({"30", "4", "5"}));
    EXPECT_EQ(window.columns[0].columns, (std::vector<ResultColumn>{{7, "领涨股票"}}));
    EXPECT_EQ(window.progresses[0].result->tables[0].texts.at(7), "股600002");

    // A second window begins with an empty log, so its entries are not mixed with those of the
    // block report.
    Window sorted;
    CalcRequest sort{.flags = kCalcTechSort,
                     .endDate = 20240104,
                     .startDate = 20240102,
                     .columnItems =
                         CalcColumns{.items = {{.name = "区间", .function = function("COUNT"), .arguments = {0.0}}},
                                     .definitions = {{"UP", 1, 6, "L"}}}};
    CalcJob job = Job(sort);
    job.report = &sorted;
    ASSERT_EQ(calc.StartFormulaCalc(std::move(job)), 1);
    ASSERT_TRUE(WaitFor([&] { return sorted.finishedFlags >= 0; }));
    EXPECT_EQ(sorted.log, QStringList({"30", "30", "4", "4", "4", "5"}));
    // Ids run on from one registration to the next: the computed item took 11364, so the lines L
    // and M of the formula get 11365 and 11366, although the definition names only L.
    EXPECT_EQ(sorted.columns[1].columns, (std::vector<ResultColumn>{{11365, "UP.L"}, {11366, "UP.M"}}));
    const std::vector<CalcResultTable>& row = sorted.progresses[0].result->tables;
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(row[0].Number(11364), 4); // a range that starts at bar 1 counts from bar 0, up to bar 3
    // The row is taken on the end date, bar 3: the close is 4, so M is 8.
    EXPECT_EQ(row[1].Number(11366), 8);
    EXPECT_EQ(sorted.progresses[2].result->tables[1].Number(11365), kFormulaNoData); // no bars
    // Market tables are global like the host tables, but the fixture does not clear them, so the
    // test removes its own.
    DestroyAllMarketTables();
}

TEST_F(Calc, ColumnItemsStoreNumbersCodesAndMembers)
{
    // Makes a function that returns a fixed value with a given result code, so that the checks
    // below depend only on how the item stores the answer.
    const auto answer = [](double value, int code) {
        return std::make_shared<const FormulaFunction>(
            FormulaFunction{"F", "F", 0, [=](const FunctionCall& call) -> EvalSeries {
                                call.resultCode = code;
                                return value;
                            }});
    };
    CQXDataSource source;
    CalcResultTable table;
    const std::vector<StockCode> members = {{0x1101, "600001"}, {0x1101, "600002"}};
    const FormulaCalcItem code{.id = 1, .function = answer(600000, call_result::kCodeText)};
    // With the code for texts the number 600000 is stored as the string "600000" under the item's
    // id and not as a number.
    EXPECT_EQ(code.Compute(table, source, 0), call_result::kCodeText);
    EXPECT_EQ(table.texts.at(1), "600000");
    FormulaCalcItem{.id = 2, .function = answer(2.5, call_result::kPlain)}.Compute(table, source, 0);
    EXPECT_EQ(table.Number(2), 2.5);
    FormulaCalcItem{.id = 3, .function = answer(1, call_result::kPlain)}.ComputeForBlock(table, source, members);
    EXPECT_EQ(table.texts.at(3), "600002"); // a member without a record goes by its code
    FormulaCalcItem{.id = 4, .function = answer(2, call_result::kPlain)}.ComputeForBlock(table, source, members);
    EXPECT_FALSE(table.texts.contains(4)); // past the last member
    // The same call for a block stores 7 as a number because of its result code. With the plain
    // code it would have been taken as a member index, like the 1 and the 2 above.
    FormulaCalcItem{.id = 5, .function = answer(7, call_result::kBlockValue)}.ComputeForBlock(table, source, members);
    EXPECT_EQ(table.Number(5), 7);
    // An item without a function cannot be computed and returns -1.
    EXPECT_EQ(FormulaCalcItem{.id = 6}.Compute(table, source, 0), -1);

    // Resetting keeps the table's text entries and only blanks them: the entry for column 1 is
    // still there, with an empty string.
    table.ResetValues();
    EXPECT_EQ(table.Number(2), kFormulaNoData);
    EXPECT_EQ(table.texts.at(1), "");
}

// There are two ways to number columns. One takes ids from a running counter and writes them into
// the items, the other leaves the items' own ids alone. They also differ in the last id they send:
// one past the end for the counter, the last item's own id otherwise.
TEST_F(Calc, ResultTablesRegisterTheirColumnsByTheCounterOrByTheItemsIds)
{
    std::vector<ColumnRegistration> sent;
    const auto send = [&](const ColumnRegistration& columns) { sent.push_back(columns); };
    CalcResultTable table;
    std::vector<FormulaCalcItem> none;
    int counter = 11364;
    // An empty list registers nothing: the call returns false, sends nothing and adds no column.
    EXPECT_FALSE(table.RegisterColumns(none, counter, send));
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(table.columns.empty());

    std::vector<FormulaCalcItem> items = {{.name = "A"}, {.name = "B"}};
    EXPECT_TRUE(table.RegisterColumns(items, counter, send));
    EXPECT_EQ(items[0].id, 11364);
    EXPECT_EQ(items[1].id, 11365);
    // The counter is left at the next free id, 11366 after two items, so that a following
    // registration can go on from there.
    EXPECT_EQ(counter, 11366);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].firstId, 11364);
    EXPECT_EQ(sent[0].lastId, 11366); // one past the last id
    EXPECT_EQ(sent[0].columns, (std::vector<ResultColumn>{{11364, "A"}, {11365, "B"}}));

    CalcResultTable kept;
    // Ids with a gap between them, 7 and 9, show that this way does not renumber.
    const std::vector<FormulaCalcItem> own = {{.id = 7, .name = "C"}, {.id = 9, .name = "D"}};
    EXPECT_TRUE(kept.RegisterColumnsKeepIds(own, send));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].firstId, 7);
    EXPECT_EQ(sent[1].lastId, 9); // the last item's own id
    EXPECT_TRUE(kept.RegisterColumnsKeepIds(own, {})) << "without a window nothing is sent";
    EXPECT_EQ(sent.size(), 2u);

    table.tag = 3;
    table.SetNumber(11364, 1.5);
    // Clearing goes further than resetting the values: columns, numbers and texts are removed
    // altogether and the tag returns to 0.
    table.Clear();
    EXPECT_EQ(table.tag, 0);
    EXPECT_TRUE(table.columns.empty() && table.numbers.empty() && table.texts.empty());
}

// Assigning replaces everything the target had: the two old arguments give way to the single one
// of the source, and both items then point to the same function object.
TEST_F(Calc, AnAssignedColumnItemSharesItsArgumentsAndComputesOnlyInARun)
{
    const auto function = std::make_shared<const FormulaFunction>(
        FormulaFunction{"F", "F", 1, [](const FunctionCall& call) -> EvalSeries { return call.Series(0); }});
    const FormulaCalcItem source{.id = 4, .name = "区间", .function = function, .arguments = {5.0}};
    FormulaCalcItem copy{.id = 1, .name = "旧", .arguments = {1.0, 2.0}};
    copy.Assign(source);
    EXPECT_EQ(copy.id, 4);
    EXPECT_EQ(copy.name, "区间");
    EXPECT_EQ(copy.function, function);
    ASSERT_EQ(copy.arguments.size(), 1u);
    EXPECT_EQ(copy.arguments[0].At(0), 5.0);

    // Outside a calculation the host names no data source, so there is nothing to compute over.
    EXPECT_EQ(CalcHost().GetCurrentDataSource(), nullptr);
    CalcResultTable table;
    // Even with a valid function the item returns -1 and leaves the table empty, since without an
    // explicit source it has to ask for the current one and there is none on this thread.
    EXPECT_EQ(copy.Compute(table, 0), -1);
    EXPECT_EQ(copy.ComputeForBlock(table, std::vector<StockCode>{{0x1101, "600000"}}), -1);
    EXPECT_TRUE(table.numbers.empty() && table.texts.empty());
    EXPECT_EQ(CExpressionBase().Evaluate(), kFormulaNoData);
    EXPECT_EQ(CExpressionBase().GetCurrentDataSource(), nullptr);
}

// One block has a member that is not in the stock map, the other has no members. The first still
// gets a row, computed over an empty list of members; the second gets none.
TEST_F(Calc, ABlockReportComputesOverTheMembersItFindsAndSkipsEmptyBlocks)
{
    GetHostTables().AddFunction({"MEMBERS", "MEMBERS", 0, [](const FunctionCall& call) -> EvalSeries {
                                     call.resultCode = call_result::kBlockValue;
                                     // The size of the member list that the function receives
                                     // tells how many members the run could find.
                                     return double(call.block.size());
                                 }});
    const FormulaCalcItem members{.id = 9, .name = "成员", .function = GetHostTables().functions.at("MEMBERS")};
    CalcRequest request{.flags = kCalcBlockReport,
                        .columnItems = CalcColumns{.items = {members}},
                        .blocks = std::vector<NamedIdList>{{"无此板块", {{0x1101, "600009"}}}, {"空", {}}},
                        .stockMap = std::map<StockCode, StockRecord>{{stocks[0].stockCode, stocks[0]}}};
    ASSERT_EQ(calc.StartFormulaCalc(Job(request)), 1);
    ASSERT_TRUE(Finished());
    EXPECT_EQ(window.log, QStringList({"30", "4", "5"}));
    ASSERT_TRUE(window.progresses[0].result);
    EXPECT_EQ(window.progresses[0].result->tables[0].Number(9), 0); // no member is in the map
    EXPECT_FALSE(window.progresses[0].result->stock);               // no block index of that name
    // The total counts the blocks given and not the rows sent, so it is 2 although a single row
    // arrives.
    EXPECT_EQ(window.progresses[0].total, 2);
    const QString log = home.ReadText("Setting/runlog.dat");
    EXPECT_TRUE(log.contains("开始计算"));
    EXPECT_TRUE(log.contains("不合法数据"));

    // Without the stock map no block is computed.
    window.log.clear();
    window.finishedFlags = -1;
    // The columns are still registered without the map, but no row follows them.
    request.stockMap.reset();
    ASSERT_EQ(calc.StartFormulaCalc(Job(request)), 1);
    ASSERT_TRUE(Finished());
    EXPECT_EQ(window.log, QStringList({"30", "5"}));

    // Without columns: "非法终止", and the end.
    window.log.clear();
    window.finishedFlags = -1;
    // Without column items not even a registration is sent, only the end; the run log gives the
    // cause.
    request.columnItems.reset();
    ASSERT_EQ(calc.StartFormulaCalc(Job(request)), 1);
    ASSERT_TRUE(Finished());
    EXPECT_EQ(window.log, QStringList({"5"}));
    EXPECT_TRUE(home.ReadText("Setting/runlog.dat").contains("非法终止"));
}

TEST_F(Calc, TechnicalSortFindsItsRangeByTheDatesAndTheEndFlag)
{
    GetHostTables().AddFunction({"BARS", "BARS(N)", 1, [](const FunctionCall& call) -> EvalSeries {
                                     // Returns its argument, which the run sets to the number of
                                     // bars in the range.
                                     return call.arguments.empty() ? 0.0 : call.arguments[0].Scalar();
                                 }});
    const FormulaCalcItem bars{.name = "区间", .function = GetHostTables().functions.at("BARS"), .arguments = {0.0}};
    stocks = {Stock("600001")}; // bars on 2024-01-01 to 2024-01-05
    const struct {
        quint16 flags;
        int startDate;
        int endDate;
        // The count is end index - start index + 1. A start on bar 1 is moved to bar 0, so bars 1
        // to 3 give 4. A start on bar 3 with an end on bar 1 gives 1 - 3 + 1 = -1, which is stored
        // and not treated as missing.
        double count;
    } cases[] = {
        {kCalcTechSort, 20240102, 20240104, 4},                     // a start on the second bar counts from the first
        {kCalcTechSort | kCalcEndOnOrAfter, 20240101, 20240110, 5}, // an end past the last bar ends at the last
        {kCalcTechSort, 20240101, 20240110, kFormulaNoData},        // without the flag the row stays empty
        {kCalcTechSort, 20240104, 20240102, -1},                    // a start after the end still computes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endDate);
        // A window for each case, so that every wait begins with unset flags and every result is
        // the first in its list.
        Window sorted;
        CalcJob job = Job({.flags = c.flags,
                           .endDate = c.endDate,
                           .startDate = c.startDate,
                           .columnItems = CalcColumns{.items = {bars}}});
        job.report = &sorted;
        ASSERT_EQ(calc.StartFormulaCalc(std::move(job)), 1);
        ASSERT_TRUE(WaitFor([&] { return sorted.finishedFlags >= 0; }));
        ASSERT_EQ(sorted.progresses.size(), 1u);
        EXPECT_EQ(sorted.progresses[0].result->tables[0].Number(CalcRun::kReportColumnId), c.count);
    }
}

// A technical sort does not go on for a window that no longer exists: it ends by itself, without a
// stop request, and writes the cause to the run log.
TEST_F(Calc, TechnicalSortEndsWhenItsWindowCloses)
{
    data.slow = true;
    stocks = Stocks(400);
    auto* closing = new Window;
    const FormulaCalcItem close{.name = "收盘", .function = GetHostTables().functions.at("C")};
    CalcJob job = Job({.flags = kCalcTechSort, .columnItems = CalcColumns{{close}, {{"UP", 1, 6, "L"}}}});
    job.report = closing;
    ASSERT_EQ(calc.StartFormulaCalc(std::move(job)), 1);
    ASSERT_TRUE(WaitFor([&] { return data.reads > 2; }));
    delete closing;
    EXPECT_TRUE(calc.WaitUntilIdle(5s));
    // All 400 stocks would mean 400 reads. The bound leaves room for reads made before the worker
    // notices that its window is gone.
    EXPECT_LT(data.reads, 100);
    // The run log is stored in GBK, so its bytes have to be converted before they are compared
    // with text.
    const QString log = FromGbk(ReadFile(GetSettingFile("runlog.dat")).ValueOr({}));
    EXPECT_TRUE(log.contains("报表计算问题，窗口已不存在!")) << log.toStdString();
}

// The statistics send one record for each stock and then an end record, so three stocks make four.
// A record holds the last value of each condition's line, followed by a figure from the finance
// data.
TEST_F(Calc, StatisticsSendTheLastValuesAndAnEndRecord)
{
    data.finance["600001"] = 7;
    CalcRequest request{.flags = kCalcStatistics, .groups = CalcItemGroup{"g", {{.items = {{"UP", 1, 6, "M"}}}}}};
    ASSERT_EQ(calc.StartFormulaCalc(Job(request)), 1);
    ASSERT_TRUE(WaitFor([&] { return window.stats.size() == 4; }));
    // M on the last bar is 2 * 5 = 10, and the finance figure 7 comes out as 700. The stock
    // without bars gives 0 for the line, and without a finance entry the no-data marker.
    EXPECT_EQ(window.stats[0].values, (std::vector<double>{10, 700}));
    EXPECT_EQ(window.stats[2].values, (std::vector<double>{0, kFormulaNoData}));
    // The end record's index is the number of stocks plus 2: 3 + 2 = 5 here, and 0 + 2 = 2 in the
    // run without stocks below. A receiver can tell it from a stock's record, whose index is below
    // the number of stocks.
    EXPECT_EQ(window.stats[3].index, 5);
    // The end record is the last stock's, with the index past the end.
    EXPECT_EQ(window.stats[3].values, window.stats[2].values);
    EXPECT_EQ(window.stats[3].stock->stockCode, stocks[2].stockCode);
    EXPECT_TRUE(calc.WaitUntilIdle(5s));
    EXPECT_EQ(window.finishedFlags, -1); // statistics send no end of run

    // Without conditions each stock has only its circulating shares.
    window.stats.clear();
    ASSERT_EQ(calc.StartFormulaCalc(Job({.flags = kCalcStatistics, .groups = CalcItemGroup{"g", {}}})), 1);
    ASSERT_TRUE(WaitFor([&] { return window.stats.size() == 4; }));
    EXPECT_EQ(window.stats[0].values, (std::vector<double>{700}));
    EXPECT_TRUE(calc.WaitUntilIdle(5s));

    window.stats.clear();
    ASSERT_EQ(calc.StartFormulaCalc({.request = request, .report = &window, .provider = &data}), 1);
    ASSERT_TRUE(WaitFor([&] { return window.stats.size() == 1; }));
    EXPECT_EQ(window.stats[0].index, 2);

    // Without a group holder the run sends nothing at all, not even the end record.
    window.stats.clear();
    ASSERT_EQ(calc.StartFormulaCalc(Job({.flags = kCalcStatistics})), 1);
    EXPECT_TRUE(calc.WaitUntilIdle(5s));
    // Lets a record that was sent after all arrive, so that the empty list means something.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.stats.empty());
}

TEST_F(Calc, MonitorSwitchesOffAPlanThatIsAnsweredNo)
{
    // The stock closes at 5, so the condition above 3 holds in every cycle, and both plans would
    // report again and again if neither was switched off.
    MonitorPlan plan{.definition = {.condition = Item(ConditionKind::Greater, "3"), .endDate = 20241231},
                     .stocks = {stocks[0]}};
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(calc.StartMonitorThread({.plans = {plan, plan}, .report = &window, .provider = &data}), 0);
    // A second start is refused with 1 while the monitor runs, and the running plans stay as they
    // are.
    EXPECT_EQ(calc.StartMonitorThread({.plans = {plan}}), 1);
    // A window busy for a few cycles answers the first hit of plan 0 only after the later ones have come.
    std::this_thread::sleep_for(450ms);
    ASSERT_TRUE(WaitFor([&] { return calc.MonitorCycles() >= 3 && window.hits.size() >= 3; }));
    // What three cycles took on this machine now: a stop has to come within the cycle it interrupts.
    const auto threeCycles = std::chrono::steady_clock::now() - started;
    EXPECT_FALSE(calc.IsPlanActive(0));
    EXPECT_TRUE(calc.IsPlanActive(1));
    // Several cycles may have queued hits of plan 0 before the window could answer. Only the first
    // of them may reach it; after the answer no, the others are dropped.
    EXPECT_EQ(std::ranges::count(window.hits, 0, &ConditionAlarmHit::planIndex), 1);
    EXPECT_EQ(window.hits[0].name, "[日线]:UP指标线L大于3");

    const auto asked = std::chrono::steady_clock::now();
    const int cyclesWhenAsked = calc.MonitorCycles();
    calc.StopMonitorThread();
    ASSERT_TRUE(WaitFor([&] { return window.log.contains("27-0"); }));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::max<std::chrono::nanoseconds>(1s, threeCycles));
    // The cycle that the stop interrupts may still be counted, but no further one may begin.
    EXPECT_LE(calc.MonitorCycles(), cyclesWhenAsked + 1);
    ProcessEvents();
    EXPECT_EQ(window.log.count("27-0"), 1);

    // A plan without stocks and an interval of 0 has nothing to sleep on between stocks: the cycles still pause.
    ASSERT_TRUE(calc.WaitUntilIdle(5s));
    MonitorPlan empty{.definition = {.condition = Item(ConditionKind::Greater, "3")}};
    const auto emptyStarted = std::chrono::steady_clock::now();
    ASSERT_EQ(calc.StartMonitorThread({.plans = {empty}, .report = &window, .provider = &data}), 0);
    std::this_thread::sleep_for(500ms);
    // A loaded machine may oversleep: the bound follows the time that really passed, at a cycle per 200 ms.
    const int emptyCycles = calc.MonitorCycles();
    const auto emptyRan = std::chrono::steady_clock::now() - emptyStarted;
    // At one cycle per 200 ms a run of 500 ms allows 500 / 200 + 2 = 4 cycles. A monitor that did
    // not pause would go far beyond that.
    EXPECT_LE(emptyCycles, int(emptyRan / 200ms) + 2);
    calc.StopMonitorThread();
    EXPECT_TRUE(calc.WaitUntilIdle(5s));

    // The conditions of a group share one read of the stock in each cycle.
    data.reads = 0;
    const CalcItemGroup both{
        "g", {{.all = true, .items = {Item(ConditionKind::Greater, "3"), Item(ConditionKind::Less, "9")}}}};
    MonitorPlan group{.definition = {.groups = both, .endDate = 20241231}, .stocks = {stocks[0]}};
    // An inactive plan that only takes up index 0, so that the group becomes plan 1, which the
    // window answers with yes and which keeps running.
    const MonitorPlan off{.definition = group.definition, .active = false}; // the window answers plan 0 with no
    ASSERT_EQ(calc.StartMonitorThread({.plans = {off, group}, .report = &window, .provider = &data}), 0);
    ASSERT_TRUE(WaitFor([&] { return calc.MonitorCycles() >= 3; }));
    calc.StopMonitorThread();
    EXPECT_TRUE(calc.WaitUntilIdle(5s));
    // A stop may come between a read and the end of its cycle, or after a cycle began and before its read.
    EXPECT_GE(data.reads, calc.MonitorCycles() - 1);
    EXPECT_LE(data.reads, calc.MonitorCycles() + 1);
}

// Between stocks the monitor pauses 1 ms for each stock of the plans, but at least 50 ms and at
// most 500 ms. After a cycle it rests for what is left of the interval.
TEST(MonitorPauses, FollowThePlansStockCountAndTheFirstPlansInterval)
{
    using std::chrono::milliseconds;
    const struct {
        size_t stocks;
        milliseconds pause;
    } stockCases[] = {{0, 50ms}, {10, 50ms}, {50, 50ms}, {120, 120ms}, {500, 500ms}, {2000, 500ms}};
    for (const auto& row : stockCases)
        EXPECT_EQ(MonitorStockPause(row.stocks), row.pause) << row.stocks;

    const struct {
        int interval;
        milliseconds elapsed;
        bool watched;
        milliseconds rest;
    } cycleCases[] = {
        {5, 1200ms, true, 4000ms}, // a shorter cycle sleeps for the rest of the interval, in whole seconds
        {5, 4999ms, true, 1000ms}, {5, 5000ms, true, 0ms},
        {5, 7000ms, true, 0ms},                             // a longer one starts the next at once
        {0, 10ms, true, 0ms},      {0, 10ms, false, 200ms}, // nothing watched: no spinning
        {1, 100ms, false, 1000ms},
    };
    for (const auto& row : cycleCases)
        EXPECT_EQ(MonitorCycleRest(row.interval, row.elapsed, row.watched), row.rest)
            << row.interval << " " << row.elapsed.count() << " " << row.watched;
}

// The plan carries the dates flag in both rounds, yet it is the flag of the calculation run before
// it that decides. Closes below 3 occur on bars 0 and 1 only, so hits appear in the second round
// alone.
TEST_F(Calc, MonitorTestsEveryBarOnlyWhileTheLastCalculationAskedForDates)
{
    // Only the earlier bars are below 3: a test of the last bar alone finds nothing.
    const MonitorPlan plan{
        .definition = {.flags = kCalcDates, .condition = Item(ConditionKind::Less, "3"), .endDate = 20241231},
        .stocks = {stocks[0]}};
    // A statistics run without conditions serves only to leave its flags behind as those of the
    // last calculation.
    for (const quint16 last : {quint16(kCalcStatistics), quint16(kCalcStatistics | kCalcDates)}) {
        window.hits.clear();
        ASSERT_EQ(calc.StartFormulaCalc(Job({.flags = last, .groups = CalcItemGroup{"g", {}}})), 1);
        ASSERT_TRUE(calc.WaitUntilIdle(5s));
        ASSERT_EQ(calc.StartMonitorThread({.plans = {plan}, .report = &window, .provider = &data}), 0);
        ASSERT_TRUE(WaitFor([&] { return calc.MonitorCycles() >= 2; }));
        calc.StopMonitorThread();
        ASSERT_TRUE(calc.WaitUntilIdle(5s));
        ProcessEvents();
        // The hits have to be empty exactly when the last flags did not include dates. Plan 0 is
        // switched off after its first hit, but one hit is enough here.
        EXPECT_EQ(window.hits.empty(), !(last & kCalcDates)) << last;
    }
}

// The provider keeps the option of the last read, so one run for each case shows which option its
// family passes on.
TEST_F(Calc, EachFamilyReadsItsBarsWithItsOwnExRightsOption)
{
    GetHostTables().AddFunction({"COUNT", "COUNT(N)", 1, [](const FunctionCall& call) -> EvalSeries {
                                     call.resultCode = call_result::kBlockValue;
                                     return call.arguments.empty() ? 0.0 : call.arguments[0].Scalar();
                                 }});
    const auto function = [](const char* name) { return GetHostTables().functions.at(name); };
    // Shared by the two sort cases, so that they differ in nothing but the flag.
    const CalcColumns sortColumns{.items = {{.name = "区间", .function = function("COUNT"), .arguments = {0.0}}},
                                  .definitions = {{"UP", 1, 6, "L"}}};
    struct Case {
        const char* family;
        CalcRequest request;
        int option;
    };
    const Case cases[] = {
        // The default family hands its flag on as it is, which no ex-rights mode knows.
        {"default",
         {.flags = kCalcSingle, .range = std::vector<NamedValue>{}, .condition = Item(ConditionKind::Greater, "3")},
         0},
        {"default with the flag",
         {.flags = kCalcSingle | kCalcLocalReadOption,
          .range = std::vector<NamedValue>{},
          .condition = Item(ConditionKind::Greater, "3")},
         kCalcLocalReadOption},
        // The technical sort reads with option 1, the forward adjustment.
        {"sort", {.flags = kCalcTechSort, .endDate = 20240104, .startDate = 20240102, .columnItems = sortColumns}, 0},
        {"sort with the flag",
         {.flags = kCalcTechSort | kCalcLocalReadOption,
          .endDate = 20240104,
          .startDate = 20240102,
          .columnItems = sortColumns},
         1},
        // The screening and the statistics always read with option 0.
        {"screening with the flag",
         {.flags = kCalcScreening | kCalcSingle | kCalcLocalReadOption,
          .condition = Item(ConditionKind::Greater, "3"),
          .endDate = 20241231},
         0},
        {"statistics with the flag",
         {.flags = kCalcStatistics | kCalcLocalReadOption,
          .groups = CalcItemGroup{"g", {{.items = {{"UP", 1, 6, "M"}}}}}},
         0},
    };
    for (const Case& c : cases) {
        // Set to a value that no case expects, so that a run which reads no bars is noticed.
        data.lastReadOption = -1;
        ASSERT_EQ(calc.StartFormulaCalc(Job(c.request)), 1) << c.family;
        EXPECT_TRUE(calc.WaitUntilIdle(5s)) << c.family;
        EXPECT_EQ(data.lastReadOption, c.option) << c.family;
    }

    ExchangeRequest exchange{.stock = {0x1101, "600001"}, .formulaName = "UP", .line = "L", .endDate = 20240104};
    exchange.readOption = 0x40000;
    // This call takes no job and no window: the request carries its own option, and the provider
    // receives it unchanged.
    EXPECT_EQ(ExchangeCalc(exchange, &data), ExchangeRequest::Done);
    EXPECT_EQ(data.lastReadOption, 0x40000) << "the request's own option";
}

// Of the values listed, 1 and 0x20000 ask for the forward adjustment and 0x40000 for the backward
// one. The rest, such as 2, fall back to no adjustment and are not refused.
TEST(ReadOption, NamesTheExRightsModeOfTheLocalRead)
{
    for (const auto& [option, mode] : {std::pair{0, ExRightsMode::None},
                                       {1, ExRightsMode::Forward},
                                       {0x20000, ExRightsMode::Forward},
                                       {0x40000, ExRightsMode::Backward},
                                       {0x0020, ExRightsMode::None},
                                       {2, ExRightsMode::None}})
        EXPECT_EQ(ReadOptionMode(option), mode) << option;
}

// The first line goes to output 0 and the second to output 1; output 2 stays empty as no third
// line is named. The dates pick bars 1 to 3, so L gives 2, 3, 4 and M gives 4, 6, 8.
TEST_F(Calc, ExchangeCopiesTheLinesOfARange)
{
    ExchangeRequest request{.stock = {0x1101, "600001"},
                            .formulaName = "UP",
                            .line = "L",
                            .first = "M",
                            .endDate = 20240104,
                            .startDate = 20240102};
    EXPECT_EQ(ExchangeCalc(request, &data), ExchangeRequest::Done);
    // The index in the stock's bars at which the copied values begin, so that value k belongs to
    // bar 1 + k.
    EXPECT_EQ(request.firstRecord, 1);
    EXPECT_EQ(request.outputs[0], (std::vector<double>{2, 3, 4}));
    EXPECT_EQ(request.outputs[1], (std::vector<double>{4, 6, 8}));
    EXPECT_TRUE(request.outputs[2].empty());

    // An output without data is not copied: what the record held stays.
    GetHostTables().AddFunction(
        {"NONE", "NONE: nothing", 0, [](const FunctionCall&) { return EvalSeries(SharedSeries{}); }});
    GetHostTables().AddFormula({"GAP", FormulaKind::Tech, "L:C;E:NONE;"});
    ExchangeRequest gap = request;
    gap.formulaName = "GAP";
    gap.first = "E";
    // The later outputs are filled with a 9 beforehand, so an output that was left alone can be
    // told from one that was cleared.
    gap.outputs = {std::vector<double>{}, {9}, {9}};
    EXPECT_EQ(ExchangeCalc(gap, &data), ExchangeRequest::Done);
    EXPECT_EQ(gap.outputs[0], (std::vector<double>{2, 3, 4}));
    EXPECT_EQ(gap.outputs[1], (std::vector<double>{9}));
    EXPECT_EQ(gap.outputs[2], (std::vector<double>{9}));
    // A first line without data is a failed evaluation.
    gap.line = "E";
    // With the second line removed, only the line without data remains. As the first line it makes
    // the whole request fail, whereas in second place it was merely left out.
    gap.first.clear();
    EXPECT_EQ(ExchangeCalc(gap, &data), ExchangeRequest::NotEvaluated);

    // An end on the first bar gives no data, while an end past the last bar is moved back to it.
    request.endDate = 20240101; // on the first bar
    EXPECT_EQ(ExchangeCalc(request, &data), ExchangeRequest::NoData);
    request.endDate = 20990101; // after the last bar: every bar
    EXPECT_EQ(ExchangeCalc(request, &data), ExchangeRequest::Done);
    EXPECT_EQ(request.outputs[0], (std::vector<double>{2, 3, 4, 5}));
    request.startDate = 20231201; // before the first bar: from bar 0
    EXPECT_EQ(ExchangeCalc(request, &data), ExchangeRequest::Done);
    EXPECT_EQ(request.outputs[0], (std::vector<double>{1, 2, 3, 4, 5}));
    request.endDate = 20240101;
    // The end date set just before would alone give NoData. The answer BadRequest shows that the
    // unknown period is checked first.
    request.period = Period(77);
    EXPECT_EQ(ExchangeCalc(request, &data), ExchangeRequest::BadRequest);
}

// The selectors 1 and 2 pick the outputs of the same index; 0 and the other values tried, such as
// 3, 7 and -1, go to output 0. Exactly one output is filled each time.
TEST(CopySeriesValues, PicksTheOutputByWhichAndRefusesWhatIsMissing)
{
    const double values[] = {1.5, 2.5};
    for (const auto& [which, output] : {std::pair{0, 0}, {1, 1}, {2, 2}, {3, 0}, {7, 0}, {-1, 0}}) {
        ExchangeRequest record;
        EXPECT_EQ(CopySeriesValues(&record, values, 2, which), 1);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(record.outputs[i], (i == output ? std::vector<double>{1.5, 2.5} : std::vector<double>{}))
                << which;
    }
    ExchangeRequest record;
    // An old value in the record shows that a refused call changes nothing.
    record.outputs[0] = {9};
    EXPECT_EQ(CopySeriesValues(&record, nullptr, 2, 0), 0);
    EXPECT_EQ(CopySeriesValues(nullptr, values, 2, 0), 0);
    EXPECT_EQ(record.outputs[0], (std::vector<double>{9}));
}

} // namespace kav

namespace kav {

// Three threads evaluate the same formula at once: the screening's worker, the monitor's worker
// and the main thread, which stands in for a chart. With the thread sanitizer this shows whether
// they change anything they share.
TEST_F(Calc, AChartAScreeningAndTheMonitorShareAFormula)
{
    data.slow = true;
    data.others = Bars({1, 2, 3, 4, 5});
    // 50 stocks at 5 ms or more for each read keep the screening busy for at least a quarter of a
    // second, long enough for the loop below to run alongside it.
    stocks = Stocks(50);
    CalcRequest request{.flags = kCalcScreening | kCalcSingle | kCalcDates,
                        .condition = Item(ConditionKind::Greater, "2"),
                        .endDate = 20241231};
    MonitorPlan plan{.definition = request, .stocks = {stocks[0], Stock("600002")}};
    ASSERT_EQ(calc.StartFormulaCalc(Job(request)), 1);
    ASSERT_EQ(calc.StartMonitorThread({.plans = {plan}, .report = &window, .provider = &data}), 0);

    CQXDataSource chart;
    chart.LoadDayRecords(Bars({1, 2, 3, 4, 5}), {.price = 1});
    // Takes the compiled formula from the global tables by the same name that the condition uses.
    const auto formula = GetHostTables().FindFormula(FormulaKind::Tech, "UP")->Compile().formula;
    while (calc.CalcThreadState() != CalcState::Idle) {
        FormulaLine line;
        FormulaEvaluator(formula, chart).CalcToLine(1, line);
        EXPECT_EQ(line.data[4], 10);
        // Takes in the reports of both workers while the loop runs, including the hits that are
        // counted at the end.
        ProcessEvents();
    }
    calc.StopMonitorThread();
    EXPECT_TRUE(calc.WaitUntilIdle(5s));
    EXPECT_TRUE(Finished());
    EXPECT_GT(window.hits.size(), 0u);
}

} // namespace kav

namespace kav {

// Compares a dated run over real closes with a plain count of the same closes. Without the data
// file the test is skipped and does not fail.
TEST_F(Calc, SelectsOnRealDays)
{
    // The first row is left out, so only the rows after it are turned into bars.
    const QList<QStringList> rows = ReadMarketData("600000-day.csv").mid(1);
    if (rows.isEmpty())
        GTEST_SKIP() << "no market data";
    std::vector<KLineRecord> bars;
    int above = 0;
    for (const QStringList& row : rows) {
        // Prices become whole hundredths, rounded so that a value such as 20.01, which has no
        // exact binary form, does not lose a unit. The limit 2000 thus stands for a price of
        // 20.00, both in this count and in the condition.
        const int close = qRound(row[4].toDouble() * 100);
        bars.push_back({.date = row[0].toUInt(), .close = close});
        above += close > 2000;
    }
    data.others = bars;
    stocks = Stocks(200);
    const CalcRequest request{.flags = kCalcSingle | kCalcDates | kCalcKeepHits,
                              .range = std::vector<NamedValue>{},
                              .condition = Item(ConditionKind::Greater, "2000")};
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(calc.StartFormulaCalc(Job(request)), 1);
    ASSERT_TRUE(Finished());
    const auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started);
    RecordProperty("ms_for_200_stocks", QString::number(elapsed.count(), 'f', 1).toStdString());
    EXPECT_EQ(window.progresses.size(), 200u);
    // All stocks share the same bars, so the hits of the last one, 300199, have to be as many as
    // the closes counted above.
    EXPECT_EQ(int(GetStockHits("300199").value().size()), above);
}

} // namespace kav
