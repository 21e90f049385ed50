/*
 * Checks the condition alarm from a raw quote answer up to the alarm list window, its settings
 * sheet and its price dialog. The helpers build byte-exact quote records and feed them to the
 * alarm engine, which compares prices with each stock's break prices and, with the formula flag
 * set, hands records on for a formula test. In the window tests that formula work runs on a worker
 * thread that first loads day bars, so a test posts a load, sends an answer, lets the worker
 * settle and then looks at the hits. Alarm state, pop-up flag and worker thread are shared by the
 * whole process, which is why the fixtures reset them.
 */
#include "comm/answer.h"
#include "datastore/store_paths.h"
#include "drawbase/channels/alarm_channel.h"
#include "drawbase/view/main_host.h"
#include "formula/language/host_tables.h"
#include "foundation/system/damaged_files.h"
#include "platform/archive.h"
#include "platform/files.h"
#include "platform/scoped_hook.h"
#include "tests/chart/support/sample_bars.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tests/uikit/support/modal_answerer.h"
#include "tests/watch/support/alarm_doubles.h"
#include "watch/alarms/alarm_list_dlg.h"
#include "watch/alarms/alarm_set_sheet.h"
#include "watch/alarms/condition_alarm_thread.h"
#include "watch/alarms/condition_set_pages.h"

#include "uikit/support/control_id.h"
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace kav {
namespace {

/// One real-time record of a Shanghai or Shenzhen stock: a 32-byte head and the 112-byte body.
struct Quote {
    // Prices are whole thousandths of a yuan: a last of 10'600 comes out as a hit price of 10.6.
    StockCode code = SampleMarkets::kPufa;
    // Minutes of trading, not a clock time: 30 is reported as hit time 1000, which is 10:00 for a
    // session opening at 9:30.
    int minutes = 30;
    // Counted in shares, while a hit reports lots of 100: 300 here is a hit volume of 3.
    int tradeVolume = 300;
    int open = 10'000;
    int high = 10'000;
    int low = 9'900;
    int last = 10'000;
    int totalVolume = 100'000;
    float amount = 1e7f;
    // Ends up in the bar's extra field. The formula test needs it above 0, so the default 5 lets a
    // plain Quote through.
    int value = 5;

    // Writes the fields in wire order; the tests that cut or count records rely on the total of 32
    // + 112 = 144 bytes.
    QByteArray Bytes() const
    {
        ByteWriter out;
        code.Write(out);
        out.U16(quint16(minutes)).U16(0).I32(tradeVolume).PadTo(32);
        out.I32(open).I32(high).I32(low).I32(last).I32(totalVolume).F32(amount);
        // Five 4-byte integers and the 4-byte amount fill 24 bytes of the body. The 80 zeros bring
        // it to 104, and the two integers after them complete the 112.
        out.Zeros(80);
        out.I32(100).I32(value);
        return out.Take();
    }
};

// Packs quotes into one answer: a head padded to 16 bytes that starts with the word 0x0A03, a
// 4-byte record count, then the records back to back. Two quotes make 16 + 4 + 2 * 144 = 308
// bytes.
QByteArray Answer(const std::vector<Quote>& quotes)
{
    ByteWriter out;
    out.U16(0x0A03).PadTo(16).I32(int(quotes.size()));
    for (const Quote& quote : quotes)
        out.Bytes(quote.Bytes());
    return out.Take();
}

// Break prices are given in yuan, unlike the thousandths of a Quote. The high and low marks keep
// their defaults.
AlarmStockItem Item(const StockCode& code, double up, double down)
{
    return {.stock = code, .upBreak = up, .downBreak = down};
}

class ConditionAlarm : public testing::Test {
protected:
    // The running state outlives a test, so it is put back to -1 on both sides: no test here
    // inherits a running alarm or leaves one behind.
    ConditionAlarm() { SetConditionAlarmState(-1); }
    ~ConditionAlarm() override { SetConditionAlarmState(-1); }

    TempHome home;
    SampleMarkets markets;
    CConHQAlarmSys engine;
};

TEST_F(ConditionAlarm, PriceBreaksFireOncePerDistinctRecord)
{
    engine.AddItem(Item(SampleMarkets::kPufa, 10.5, 9.5));
    Quote quote{.last = 10'600};
    // The return value counts the hits this answer added. 10'600 is 10.6 yuan, above the up break
    // of 10.5.
    EXPECT_EQ(engine.ProcessAnswer(Answer({quote})), 1);
    // The very same record again adds nothing, so a quote that is resent does not alarm twice.
    EXPECT_EQ(engine.ProcessAnswer(Answer({quote})), 0);
    ASSERT_EQ(engine.Hits().size(), 1u);
    EXPECT_EQ(engine.Hits()[0].text, "冲破上破价预警");
    EXPECT_DOUBLE_EQ(engine.Hits()[0].price, 10.6);
    EXPECT_EQ(engine.Hits()[0].volume, 3);
    EXPECT_EQ(engine.Hits()[0].time, 1000);
    // The item remembers the record's total volume, 100'000, not the 300 of the single trade.
    EXPECT_EQ(engine.Items()[0].lastVolume, 100'000);

    // Only the price changes, the total volume stays at 100'000, and the alarm still fires: equal
    // volume alone does not make a record a repeat. 9.4 lies under the down break of 9.5.
    quote.last = 9'400;
    EXPECT_EQ(engine.ProcessAnswer(Answer({quote})), 1);
    EXPECT_EQ(engine.Hits().back().text, "冲破下破价预警");

    // Inside the band, with no last price or no volume, and for a stock not listed: nothing.
    for (const Quote& none : {Quote{.last = 10'000}, Quote{.last = 0}, Quote{.last = 11'000, .totalVolume = 0},
                              Quote{.code = SampleMarkets::kMoutai, .last = 20'000}})
        EXPECT_EQ(engine.ProcessAnswer(Answer({none})), 0);
}

TEST_F(ConditionAlarm, AnUpBreakOfZeroFiresForEveryPrice)
{
    // Zero does not switch a break off. A last of 1 is 0.001 yuan, which is above an up break of
    // 0, and the hit is reported as an up break.
    engine.AddItem(Item(SampleMarkets::kPufa, 0, 0));
    EXPECT_EQ(engine.ProcessAnswer(Answer({Quote{.last = 1}})), 1);
    EXPECT_EQ(engine.Hits()[0].text, "冲破上破价预警");
}

TEST_F(ConditionAlarm, OnlyTheFormulaConditionQueuesRecords)
{
    int queued = 0;
    // Installed before any answer is processed. The callback receives the whole 144-byte record,
    // head included, because the stock code is in the head.
    engine.SetRecordQueue([&](QByteArray record) {
        EXPECT_EQ(record.size(), 144);
        ++queued;
    });
    // An up break of 100 is far above the default price of 10, so no price alarm plays a part
    // here.
    engine.AddItem(Item(SampleMarkets::kPufa, 100, 0));
    engine.ProcessAnswer(Answer({Quote{}}));
    EXPECT_EQ(queued, 0);
    engine.SetFlags(kConditionFormula);
    // Two records arrive but Moutai is not in the engine's list, so one is queued.
    engine.ProcessAnswer(Answer({Quote{}, Quote{.code = SampleMarkets::kMoutai}}));
    EXPECT_EQ(queued, 1);
}

TEST_F(ConditionAlarm, FileKeepsEverythingAndUnknownCodes)
{
    engine.SetPeriodText("5分钟线");
    engine.SetFlags(kConditionFormula);
    engine.AddItem({.stock = SampleMarkets::kPufa, .upBreak = 11, .downBreak = 9, .highMark = 3, .lowMark = 2});
    engine.AddItem(Item(StockCode(0x1101, "699999"), 1.5, 0.5));
    // The pop-up flag is not a member of the engine, yet it is stored with it. It is turned on
    // before the save and off again after it, so finding it on after the load proves that it came
    // from the file.
    SetConditionPopUp(true);
    const QString path = CConHQAlarmSys::DefaultPath();
    ASSERT_TRUE(engine.Save(path));
    SetConditionPopUp(false);

    CConHQAlarmSys loaded;
    ASSERT_TRUE(loaded.Load(path));
    EXPECT_EQ(loaded.PeriodText(), "5分钟线");
    EXPECT_EQ(loaded.Flags(), kConditionFormula);
    ASSERT_EQ(loaded.Items().size(), 2u);
    EXPECT_EQ(loaded.Items()[0].stock, SampleMarkets::kPufa);
    EXPECT_EQ(loaded.Items()[0].highMark, 3);
    EXPECT_DOUBLE_EQ(loaded.Items()[1].upBreak, 1.5);
    EXPECT_EQ(loaded.Items()[1].stock.GetTrimmedCode(), "699999");
    EXPECT_TRUE(GetConditionPopUp());
    // The fixture does not reset this flag, so the test does it itself.
    SetConditionPopUp(false);
}

TEST_F(ConditionAlarm, ADamagedFileIsSetAsideAndItsCountBoundedBySize)
{
    // The report is taken here: left unheard, it would wait for whoever listens next in this run.
    QStringList told;
    const ScopedHook listener(SetDamagedFileListener, [&](const QString& text) { told << text; });
    ArchiveWriter out;
    out.String(QString("日线"));
    // A count of a million with four bytes behind it: the load has to refuse the count instead of
    // making room for that many items.
    out.I32(1'000'000).U32(0);
    const QString path = CConHQAlarmSys::DefaultPath();
    const QByteArray damaged = out.Take();
    ASSERT_TRUE(SaveFile(path, damaged).Ok());
    // Two loads are tried on the damaged file and both fail, yet the list of notices at the end
    // holds a single entry.
    EXPECT_FALSE(LoadConditionFile(path));
    EXPECT_FALSE(engine.Load(path));
    EXPECT_TRUE(engine.Items().empty());
    EXPECT_FALSE(QFile::exists(path));
    // The file set aside keeps its bytes unchanged.
    EXPECT_EQ(ReadFile(path + ".damaged").ValueOr({}), damaged);
    // The next save writes a whole file where the damaged one was.
    ASSERT_TRUE(engine.Save(path));
    EXPECT_TRUE(CConHQAlarmSys().Load(path));
    // Pending events are run before the notices are compared, so that a notice delivered through
    // the event loop is counted too.
    ProcessEvents();
    EXPECT_EQ(
        told,
        QStringList{"文件已损坏，已移至 HqConAlarm.Dat.damaged：User/HqConAlarm.Dat（损坏之前的预警设置和股票照旧）"});
}

TEST_F(ConditionAlarm, CollectsStocksOnlyWhileRunning)
{
    engine.AddItem(Item(SampleMarkets::kPufa, 1, 0));
    std::vector<StockCode> stocks;
    // The state is still -1 from the fixture, so the listed stock is not collected. With state 1
    // the same call appends it and returns 1.
    EXPECT_EQ(engine.CollectStocks(stocks), 0);
    SetConditionAlarmState(1);
    EXPECT_EQ(engine.CollectStocks(stocks), 1);
    EXPECT_EQ(stocks, std::vector<StockCode>{SampleMarkets::kPufa});
}

TEST(ConditionBar, DateByPeriodTextAndClampedAmount)
{
    // A minute date packs the year since 1990, month, day, hour and minute into decimal digits:
    // 2026 - 1990 = 36, then 12 29 10 31, gives 3612291031. That is above 2147483647 but still
    // fits into 32 unsigned bits.
    const QDateTime now(QDate(2026, 12, 29), QTime(10, 31));
    const Quote quote{.amount = 5e9f};
    const std::optional<KLineRecord> day = BuildConditionBar(quote.Bytes(), "日线", now);
    ASSERT_TRUE(day);
    EXPECT_EQ(day->date, 20261229u);
    // 5e9 is more than a signed 32-bit integer holds, so the amount stops at 2147483647 instead of
    // wrapping round.
    EXPECT_EQ(day->amount, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(day->close, 10'000);
    EXPECT_EQ(day->extra, 5);
    EXPECT_TRUE(IsConditionBarUsable(*day));
    // A minute date of these years does not fit into 32 signed bits. Any period text but "日线" dates by the minute,
    // though it reads the day file.
    for (const char* period : {"5分钟线", "1分钟线", ""})
        EXPECT_EQ(BuildConditionBar(quote.Bytes(), period, now)->date, 3612291031u) << period;
    EXPECT_EQ(ConditionPeriodCode(""), 16);
    EXPECT_EQ(ConditionPeriodCode("1分钟线"), 192);

    // Prices, amount and the value field above 0, and some volume: a share, whose value field is 0, is not tested.
    for (const Quote& unusable : {Quote{.value = -1}, Quote{.value = 0}, Quote{.totalVolume = 0}, Quote{.open = 0},
                                  Quote{.low = 0}, Quote{.amount = 0.5f}})
        EXPECT_FALSE(IsConditionBarUsable(*BuildConditionBar(unusable.Bytes(), "日线", now)));
    // 1 is the smallest value field that passes; the loop above shows 0 and -1 being refused.
    EXPECT_TRUE(IsConditionBarUsable(*BuildConditionBar(Quote{.value = 1}.Bytes(), "日线", now)));
    // A record cut to 100 of its 144 bytes gives no bar at all, which differs from a bar that is
    // built but not usable.
    EXPECT_FALSE(BuildConditionBar(Quote{}.Bytes().left(100), "日线", now));
}

/// "XQ-信号参照" of the tests: MARK(X) carries something at the bars where X holds.
class SignalFormula {
public:
    // Puts MARK into the host tables first and then stores the formula whose body calls it, so the
    // name is known by the time a test compiles the formula.
    explicit SignalFormula(const QString& body)
    {
        GetHostTables().AddFunction({"MARK", "", 1, [](const FunctionCall& call) {
                                         FormulaSeries series(call.source.BarCount());
                                         for (int bar = 0; bar < series.Count(); ++bar) {
                                             // Being above 0 is not enough: the bar must also hold
                                             // a valid value, or a bar where X has no result could
                                             // be marked.
                                             if (call.arguments[0].At(bar) > 0 &&
                                                 IsValidValue(call.arguments[0].At(bar))) {
                                                 series[bar] = 1;
                                                 // The marked bar gets a text item besides the value
                                                 // 1; bars where X does not hold get no item.
                                                 series.Attach(bar, {.kind = DrawItemKind::Text, .name = "S"});
                                             }
                                         }
                                         return EvalSeries(std::move(series));
                                     }});
        SampleFormulas::Add(kConditionFormulaName, body);
    }

private:
    SampleFormulas m_formulas;
};

// The signal is taken by position, not by name. The four CLOSE lines are fillers that make SELL
// the fifth and BUY the sixth. The limits 9 and 10 are in yuan.
constexpr char kSixLines[] = "A:CLOSE;B:CLOSE;C:CLOSE;D:CLOSE;SELL:MARK(CLOSE<9);BUY:MARK(CLOSE>10);";

// Makes flat bars: open, high, low and close are equal, and amount and volume are 1, so the close
// alone decides what a formula sees.
std::vector<KLineRecord> Bars(std::initializer_list<int> closes)
{
    std::vector<KLineRecord> bars;
    // Counts up as a plain number, so lists of up to 31 closes stay within December 2024.
    std::uint32_t date = 20241201;
    for (int close : closes)
        bars.push_back(
            {.date = date++, .open = close, .high = close, .low = close, .close = close, .amount = 1, .volume = 1});
    return bars;
}

TEST(FormulaSignal, SixthLineBuysFifthSells)
{
    SignalFormula formula(kSixLines);
    const auto compiled = GetHostTables().FindFormula(FormulaKind::Tech, kConditionFormulaName)->Compile().formula;
    // Evaluating a null formula gives None as well, so a failed compile has to stop the test here
    // and not show up as a wrong signal later.
    ASSERT_TRUE(compiled);
    const StockCode stock = SampleMarkets::kPufa;
    EXPECT_EQ(EvaluateFormulaSignal(compiled, Bars({10'000, 10'500}), stock, 1000), FormulaSignal::Buy);
    EXPECT_EQ(EvaluateFormulaSignal(compiled, Bars({10'500, 8'500}), stock, 1000), FormulaSignal::Sell);
    // Only the newest bar counts.
    EXPECT_EQ(EvaluateFormulaSignal(compiled, Bars({10'500, 9'500}), stock, 1000), FormulaSignal::None);
    EXPECT_EQ(EvaluateFormulaSignal(nullptr, Bars({10'500}), stock, 1000), FormulaSignal::None);
}

TEST(FormulaSignal, FewerThanSixDrawnLinesGiveNone)
{
    // A line styled not to be drawn, and a REFLINE, which a chart draws as its scale, are no signal lines.
    for (const char* body : {"A:CLOSE;B:CLOSE;C:CLOSE,1048576;D:CLOSE;SELL:MARK(CLOSE<9);BUY:MARK(CLOSE>10);",
                             "A:CLOSE;B:CLOSE;REFLINE:CLOSE,20;D:CLOSE;SELL:MARK(CLOSE<9);BUY:MARK(CLOSE>10);"}) {
        SignalFormula formula(body);
        const auto compiled = GetHostTables().FindFormula(FormulaKind::Tech, kConditionFormulaName)->Compile().formula;
        // Without this check the test would pass for the wrong reason, because a formula that does
        // not compile also yields None.
        ASSERT_TRUE(compiled) << body;
        // At 10.5 the BUY condition holds, but one of the six lines is not counted, so BUY moves
        // to fifth place and there is no sixth line to read.
        EXPECT_EQ(EvaluateFormulaSignal(compiled, Bars({10'500}), SampleMarkets::kPufa, 1000), FormulaSignal::None)
            << body;
    }
}

// Gives a test the windows' surroundings: a temporary home, sample markets, a channel that records
// the indicator and a frame that is returned as the active main window.
class ConditionWindow : public testing::Test {
protected:
    ConditionWindow()
    {
        SetConditionAlarmState(-1);
        SetConditionPopUp(false);
    }
    ~ConditionWindow() override
    {
        // The worker is stopped in the destructor body, that is, before the members are destroyed,
        // so it cannot reach the home, channel or frame after they have gone.
        GetConditionAlarmThread().Quit();
        SetConditionAlarmState(-1);
    }

    /// The day file of the stock, with these closes.
    void WriteDayFile(const StockCode& code, std::initializer_list<int> closes)
    {
        ByteWriter out;
        for (const KLineRecord& bar : Bars(closes))
            bar.WriteFile(out);
        const QString path = BuildDataFilePath(code, DataFileKind::Day);
        ASSERT_FALSE(path.isEmpty());
        // A fresh temporary home may not have the market's folder yet, and the save needs it.
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(SaveFile(path, out.Take()).Ok());
    }

    // The order matters: the worker must be done first, then the event loop delivers on this
    // thread what the worker posted. Checks on the list or the channel come after this call.
    void Settle()
    {
        GetConditionAlarmThread().WaitUntilIdle();
        QCoreApplication::processEvents();
    }

    TempHome home;
    SampleMarkets markets;
    RecordingAlarmChannel channel;
    // Declared after the channel, and the host hook after the frame. Members are destroyed in
    // reverse order, so both hooks are undone while their targets still exist.
    ScopedHook<AlarmChannel*> hooked{SetAlarmChannel, &channel};
    AlarmTestFrame frame;
    ScopedHook<std::function<CWekMainHost*()>> host{SetActiveHostQuery, [this]() -> CWekMainHost* { return &frame; }};
};

TEST_F(ConditionWindow, FormulaSignalOfAFundIsListedAndLoadingStopsAtAStockWithoutHistory)
{
    SignalFormula formula(kSixLines);
    // The stored closes stay between 9 and 10 yuan, so history alone gives neither a buy nor a
    // sell; a signal has to come from the new quote.
    WriteDayFile(SampleMarkets::kFund, {9'800, 9'900, 9'950});
    WriteDayFile(SampleMarkets::kPufa, {9'800, 9'900, 9'950});
    WriteDayFile(SampleMarkets::kBeer, {5'000});
    {
        CConHQAlarmSys file;
        file.SetPeriodText("日线");
        file.SetFlags(kConditionFormula);
        // A break of 1000 is out of reach for these prices, so whatever appears in the list comes
        // from the formula.
        file.AddItem(Item(SampleMarkets::kFund, 1000, 0));
        file.AddItem(Item(SampleMarkets::kPufa, 1000, 0));
        file.AddItem(Item(SampleMarkets::kMoutai, 1000, 0)); // no stored bars
        file.AddItem(Item(SampleMarkets::kBeer, 1000, 0));   // after it, so not loaded
        ASSERT_TRUE(file.Save(CConHQAlarmSys::DefaultPath()));
    }
    CDlgHQAlarmList* slot = nullptr;
    auto* list = new CDlgHQAlarmList(nullptr, &slot);
    // The window was given the address of this pointer. Deleting the window sets it back to null,
    // which the last line checks.
    slot = list;
    list->SetMode(1);
    EXPECT_EQ(list->windowTitle(), "条件预警列表");
    GetConditionAlarmThread().PostLoad(CConHQAlarmSys::DefaultPath());
    ASSERT_EQ(list->Start(), 1);
    Settle();
    // The fund and Pufa are loaded. Moutai has no file and ends the load, so Beer is not reached
    // although its file exists.
    EXPECT_EQ(GetConditionAlarmThread().LoadedStockCount(), 2);

    // A share's record has 0 in its value field, so the same rise of a share is not tested.
    SendToAnswerWindows(kav::Answer(Answer({Quote{.high = 10'500, .last = 10'500, .value = 0}})));
    Settle();
    EXPECT_TRUE(list->Condition().Hits().empty());
    // A 10-yuan fund rising to 10.5, its record carrying its net value: a buy point, listed although it is far from
    // any break price.
    SendToAnswerWindows(
        kav::Answer(Answer({Quote{.code = SampleMarkets::kFund, .high = 10'500, .last = 10'500, .value = 104'000}})));
    Settle();
    ASSERT_EQ(list->Condition().Hits().size(), 1u);
    EXPECT_EQ(list->Condition().Hits()[0].text, "买点预警");
    EXPECT_DOUBLE_EQ(list->Condition().Hits()[0].price, 10.5);
    // One hit turned the indicator on once. The fixture switched the pop-up flag off, and the list
    // stays hidden.
    EXPECT_EQ(channel.indicator, std::vector<bool>{true});
    EXPECT_FALSE(list->isVisible());
    // The stock after the one without history has no bars in memory, so it gives no signal.
    SendToAnswerWindows(kav::Answer(Answer({Quote{.code = SampleMarkets::kBeer, .high = 10'500, .last = 10'500}})));
    Settle();
    // The Beer quote would be a buy by itself, with 10.5 yuan and a value field of 5. Having no
    // loaded bars is what keeps the count at 1.
    EXPECT_EQ(list->Condition().Hits().size(), 1u);

    // A second load without a reset reads nothing again; after a reset it does.
    GetConditionAlarmThread().PostLoad(CConHQAlarmSys::DefaultPath());
    // The worker may handle the queued load before or after this write; the count stays 2 either
    // way, because a repeated load does not read files.
    WriteDayFile(SampleMarkets::kMoutai, {100'000});
    Settle();
    EXPECT_EQ(GetConditionAlarmThread().LoadedStockCount(), 2);
    GetConditionAlarmThread().PostReset();
    GetConditionAlarmThread().PostLoad(CConHQAlarmSys::DefaultPath());
    Settle();
    // Moutai has a file by now, so the load no longer stops there: fund, Pufa, Moutai and Beer
    // make 4.
    EXPECT_EQ(GetConditionAlarmThread().LoadedStockCount(), 4);

    list->ShowList();
    ASSERT_EQ(list->List()->topLevelItemCount(), 1);
    EXPECT_EQ(list->List()->topLevelItem(0)->text(5), "买点预警");
    delete list;
    EXPECT_EQ(slot, nullptr);
}

TEST_F(ConditionWindow, StocksOfOneCodeShareTheirBarsAndAnEmptyFileLoads)
{
    // The same six digits as Pufa but in market 0x1201, so the two differ as stocks and agree in
    // their code text.
    const StockCode shenzhenPufa{0x1201, "600000"};
    WriteDayFile(SampleMarkets::kMoutai, {});
    WriteDayFile(SampleMarkets::kPufa, {9'800});
    WriteDayFile(shenzhenPufa, {9'900});
    {
        CConHQAlarmSys file;
        file.SetPeriodText("日线");
        file.AddItem(Item(SampleMarkets::kMoutai, 1000, 0));
        file.AddItem(Item(SampleMarkets::kPufa, 1000, 0));
        file.AddItem(Item(shenzhenPufa, 1000, 0));
        ASSERT_TRUE(file.Save(CConHQAlarmSys::DefaultPath()));
    }
    // The worker is shared, and a load without a reset would keep what an earlier test had loaded.
    GetConditionAlarmThread().PostReset();
    GetConditionAlarmThread().PostLoad(CConHQAlarmSys::DefaultPath());
    Settle();
    // An empty file holds no bars but stops nothing; both "600000" stocks use one entry.
    EXPECT_EQ(GetConditionAlarmThread().LoadedStockCount(), 2);
    // Each loaded file is logged, and each entry again when the map is freed at the end.
    GetConditionAlarmThread().Quit();
    const QString log = home.ReadText("Setting/runlog.dat");
    EXPECT_EQ(log.count("Corvel"), log.count("ConHQAlarmSys"));
    // Three files read give three address lines, and the two map entries repeat an address when
    // they are freed. The key label in the next check belongs to the freed entries alone.
    EXPECT_EQ(log.count("日线地址: "), 3 + 2);
    EXPECT_EQ(log.count("map中key: "), 2);
    EXPECT_TRUE(log.contains("map中key: 600000  日线地址: "));
}

TEST_F(ConditionWindow, HitsOfAWindowThatIsGoneAreDropped)
{
    SignalFormula formula(kSixLines);
    WriteDayFile(SampleMarkets::kPufa, {9'800});
    CConHQAlarmSys file;
    file.SetFlags(kConditionFormula);
    file.AddItem(Item(SampleMarkets::kPufa, 1000, 0));
    ASSERT_TRUE(file.Save(CConHQAlarmSys::DefaultPath()));
    // The window also accepts having no pointer to clear.
    auto* list = new CDlgHQAlarmList(nullptr, nullptr);
    list->SetMode(1);
    GetConditionAlarmThread().PostLoad(CConHQAlarmSys::DefaultPath());
    list->Start();
    // The inner Answer is the helper that builds bytes; kav::Answer is the program's own type
    // wrapped round them. Without the qualifier the name would mean the helper.
    SendToAnswerWindows(kav::Answer(Answer({Quote{.last = 10'500}})));
    // Deleted before Settle, so the worker may finish the record after its window has gone.
    delete list;
    Settle(); // nothing to deliver to, and nothing crashes
    EXPECT_TRUE(channel.indicator.empty());
}

TEST(ConditionQueue, OneRecordWaitsPerStockAndTheNewestWins)
{
    // A flood of quotes while the worker is busy leaves one record per stock waiting, the newest.
    PendingConditionRecords pending;
    // Put returns true when the stock had nothing waiting, which tells the caller to post a job.
    // False means that a waiting record was replaced and the job already posted will find the
    // newer one.
    EXPECT_TRUE(pending.Put(SampleMarkets::kPufa, {.record = "first"}));
    for (int i = 0; i < 5'000; ++i)
        EXPECT_FALSE(pending.Put(SampleMarkets::kPufa, {.record = QByteArray::number(i), .priceUnit = 1000}));
    EXPECT_TRUE(pending.Put(SampleMarkets::kMoutai, {.record = "other"}));
    EXPECT_EQ(pending.Count(), 2);
    const std::optional<PendingConditionRecords::Entry> taken = pending.Take(SampleMarkets::kPufa);
    ASSERT_TRUE(taken);
    // The loop wrote 0 to 4999 over the first record, so the last number is what remains, together
    // with the price unit put in with it.
    EXPECT_EQ(taken->record, "4999");
    EXPECT_EQ(taken->priceUnit, 1000);
    EXPECT_FALSE(pending.Take(SampleMarkets::kPufa));
    // Taken, the stock's next record needs a job of its own again.
    EXPECT_TRUE(pending.Put(SampleMarkets::kPufa, {.record = "next"}));
    pending.Clear();
    EXPECT_EQ(pending.Count(), 0);
}

TEST_F(ConditionWindow, SheetEditsOnlyOnOkAndSavesTheCondition)
{
    CConHQAlarmSys engine;
    engine.SetPeriodText("日线");
    engine.AddItem(Item(SampleMarkets::kPufa, 10.5, 9.5));
    {
        // This sheet is closed without Apply. Its pages work on their own copy: two rows are shown
        // while the engine still has one item.
        CHQAlarmSetSheet sheet("条件预警设置", nullptr, 0, &engine);
        ASSERT_TRUE(sheet.ConditionPage());
        EXPECT_EQ(sheet.GetPage(0)->GetCaption(), "预警条件");
        EXPECT_EQ(sheet.GetPage(1)->GetCaption(), "指定品种");
        EXPECT_EQ(sheet.ConditionPage()->PeriodCombo()->currentText(), "日线");
        // The period can be chosen only while the formula box is checked, and here the flag is not
        // set.
        EXPECT_FALSE(sheet.ConditionPage()->PeriodCombo()->isEnabled());
        sheet.StockPage()->AddStock(*GetStockRecord(SampleMarkets::kMoutai));
        EXPECT_EQ(sheet.StockPage()->List()->topLevelItemCount(), 2);
        for (int row = 0; row < 2; ++row)
            EXPECT_FALSE(sheet.StockPage()->List()->topLevelItem(row)->icon(0).pixmap(16, 16).isNull())
                << "each row shows the image of a watched stock";
        // Cancelled: the engine keeps its one stock and the file is not written.
    }
    EXPECT_EQ(engine.Items().size(), 1u);
    EXPECT_FALSE(QFile::exists(CConHQAlarmSys::DefaultPath()));

    CHQAlarmSetSheet sheet("条件预警设置", nullptr, 0, &engine);
    sheet.ConditionPage()->FormulaCheck()->setChecked(true);
    EXPECT_TRUE(sheet.ConditionPage()->PeriodCombo()->isEnabled());
    sheet.ConditionPage()->PeriodCombo()->setCurrentIndex(1);
    const StockRecord* moutai = GetStockRecord(SampleMarkets::kMoutai);
    sheet.StockPage()->AddStock(*moutai);
    {
        // The refusal opens a message box; the answerer presses OK, or the call would wait for a
        // user.
        test::ModalAnswerer user(DialogResult::Ok);
        EXPECT_FALSE(sheet.StockPage()->AddStock(*moutai)); // "已经存在!"
    }
    sheet.StockPage()->PopUp()->setChecked(true);
    ASSERT_TRUE(sheet.Apply());
    EXPECT_EQ(engine.Flags(), kConditionFormula);
    EXPECT_EQ(engine.PeriodText(), "5分钟线");
    ASSERT_EQ(engine.Items().size(), 2u);
    // The previous close is stored in thousandths. A newly added stock gets breaks 5 percent
    // either side of it: a reference of 100 yuan would give 105 and 95.
    const double reference = moutai->prevClose / 1000.0;
    EXPECT_DOUBLE_EQ(engine.Items()[1].upBreak, reference * 1.05);
    EXPECT_DOUBLE_EQ(engine.Items()[1].downBreak, reference - reference * 0.05);
    EXPECT_TRUE(GetConditionPopUp());
    SetConditionPopUp(false);

    // A second engine reads the file, which shows that Apply saved the settings and did not merely
    // change the engine in memory.
    CConHQAlarmSys stored;
    ASSERT_TRUE(stored.Load(CConHQAlarmSys::DefaultPath()));
    EXPECT_EQ(stored.Items().size(), 2u);
    EXPECT_EQ(stored.PeriodText(), "5分钟线");

    // Clearing the formula stores the flag word 0 and keeps the period.
    sheet.ConditionPage()->FormulaCheck()->setChecked(false);
    ASSERT_TRUE(sheet.Apply());
    EXPECT_EQ(engine.Flags(), 0u);
    EXPECT_EQ(engine.PeriodText(), "5分钟线");
    // The pop-up box is still checked, so the second Apply can turn the flag on again, and the
    // fixture does not clear it at the end of a test.
    SetConditionPopUp(false);
}

TEST_F(ConditionWindow, PriceDialogChecksBothPrices)
{
    struct Case {
        const char* up;
        const char* down;
        const char* message; // none: accepted
    };
    for (const Case& each : {Case{"-1", "1", "上破价不能小于0,请重新输入!"}, Case{"1.2.3", "1", "上破价输入不合法!"},
                             Case{"2", "-0.5", "下破价不能小于0,请重新输入!"}, Case{"2", "x", "下破价输入不合法!"},
                             Case{"  12.5", "", nullptr}}) {
        // Made anew in each round, because an accepted dialog writes its prices into the item.
        AlarmStockItem item = Item(SampleMarkets::kPufa, 10.5, 9.5);
        CDlgHQAlarmParam dialog(nullptr, &item);
        EXPECT_EQ(dialog.windowTitle(), "修改绝对预警条件");
        EXPECT_EQ(dialog.UpBreakEdit()->text(), "10.500");
        EXPECT_EQ(FindControl<QLabel>(&dialog, 10168)->text(), "浦发银行 600000");
        dialog.UpBreakEdit()->setText(each.up);
        dialog.DownBreakEdit()->setText(each.down);
        // Filled only when a message is expected, so the accepted case runs with no one to answer
        // a box.
        std::optional<test::ModalAnswerer> user;
        if (each.message)
            user.emplace(DialogResult::Ok);
        dialog.accept();
        // Accepted exactly when no message is expected. In the last case the spaces before 12.5
        // are ignored.
        EXPECT_EQ(dialog.result() == int(DialogResult::Ok), !each.message) << each.up << " " << each.down;
        if (!each.message) {
            EXPECT_DOUBLE_EQ(item.upBreak, 12.5);
            EXPECT_DOUBLE_EQ(item.downBreak, 0) << "an empty field is 0";
        } else {
            EXPECT_EQ(user->Texts(), QStringList{each.message});
            // A refused entry leaves the item as it was, even where the up price itself was valid.
            EXPECT_DOUBLE_EQ(item.upBreak, 10.5);
        }
    }
}

} // namespace
} // namespace kav
