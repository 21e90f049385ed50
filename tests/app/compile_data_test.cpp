/*
 * Drives the calculation and alarm channel behind the formula dialogs, and checks what reaches its
 * windows, its files and the server route. The first group of tests works on the channel of a bare
 * fixture, with small window classes that record the calls they get. The second group starts the
 * whole program over a sample market and looks the channel up through the main window.
 * Calculations run beside the test, so a test starts one, waits with WaitFor until the recorder or
 * the grid reports its end, and only then compares results. Several tests put hooks or pointers
 * into program-wide places, so the order in which their locals are declared and released matters.
 */
#include "app/application.h"
#include "app/calc/background_jobs.h"
#include "app/calc/compile_data.h"
#include "app/calc/compile_lookups.h"
#include "app/calc/watched_stocks.h"
#include "app/frames/child_frame.h"
#include "app/frames/main_frame.h"
#include "bars/frame_bars.h"
#include "bars/status/status_bar.h"
#include "comm/containers.h"
#include "comm/request_head.h"
#include "comm/sender.h"
#include "datastore/disk_comm.h"
#include "formula/language/host_tables.h"
#include "formula/records/range_stock_list.h"
#include "foundation/blocks/block_files.h"
#include "foundation/commands/command_id.h"
#include "foundation/markets/market_table.h"
#include "foundation/settings/data_paths.h"
#include "foundation/time/dates.h"
#include "grid/columns/column_id.h"
#include "platform/files.h"
#include "platform/scoped_hook.h"
#include "reports/analysis/analysis_grid.h"
#include "reports/analysis/reports.h"
#include "reports/analysis_window.h"
#include "tests/app/support/channel_fixture.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tests/uikit/support/modal_answerer.h"
#include "tools/market/sample_writer.h"
#include "uikit/dialogs/caption_strip.h"
#include "uikit/library/compile_library.h"
#include "views/pages/report_views.h"
#include "watch/custom/custom_stock_sync.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kav {
namespace {

using test::ModalAnswerer;

// Writes a request head followed by a single stock. The count is the one the caller asks for, not
// the number of stocks that follow, and a negative one passes through the unsigned field as its
// bit pattern: -2 is written as 65534.
QByteArray OneStockRequest(const StockCode& stock, qint16 count)
{
    ByteWriter out;
    RequestHead{.type = RequestType::CodeList, .count = quint16(count)}.Write(out);
    stock.Write(out);
    return out.Take();
}

// Adds nothing to its base: m_home, m_channel and m_jobs, which the tests below use, come from
// ChannelFixture.
class CompileData : public ChannelFixture {};

// Each row is one key press, with whether a wizard must come of it. The keypad modifier does not
// count as a modifier here, so a digit of the number pad opens the wizard, while Ctrl, Shift and
// Alt keep it shut even with a letter.
TEST_F(CompileData, OnlyAPlainTypedKeyBringsTheKeyboardWizard)
{
    QWidget window;
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool opens;
    } cases[] = {
        {Qt::Key_A, Qt::ControlModifier, "\x01", false},
        {Qt::Key_A, Qt::ShiftModifier, "A", false},
        {Qt::Key_A, Qt::AltModifier, "a", false},
        {Qt::Key_Escape, {}, "\x1b", false},
        {Qt::Key_Backspace, {}, "\b", false},
        {Qt::Key_Tab, {}, "\t", false},
        {Qt::Key_F5, {}, "", false},
        {Qt::Key_Home, {}, "", false},
        {Qt::Key_5, Qt::KeypadModifier, "5", true},
        {Qt::Key_6, {}, "6", true},
        // What a window's "增加" button sends: no key and no character; the wizard opens empty.
        {Qt::Key_unknown, {}, "", true},
    };
    for (const auto& test : cases) {
        const QKeyEvent key(QEvent::KeyPress, test.key, test.modifiers, test.text);
        // The test owns the wizard it gets, so one row's wizard is destroyed before the next row
        // is tried, and before the window it was opened on.
        const std::unique_ptr<QWidget> wizard(OpenExpressOnKey(&window, key));
        EXPECT_EQ(wizard != nullptr, test.opens) << test.key;
        if (wizard) {
            const auto* edit = wizard->findChild<QLineEdit*>();
            ASSERT_TRUE(edit);
            // The character that opened the wizard must not be lost: it already stands in the
            // edit, so "6" opens with "6" typed.
            EXPECT_EQ(edit->text(), test.text);
        }
    }
    // The same key opened the wizard when pressed, so a stroke that also answered to its release
    // would open it twice.
    const QKeyEvent released(QEvent::KeyRelease, Qt::Key_6, {}, "6");
    EXPECT_FALSE(OpenExpressOnKey(&window, released));
}

// The count chooses which stored records come back, and whether there is an answer at all.
TEST_F(CompileData, BigOrdersAreHandedOutByTheCountOfTheRequest)
{
    constexpr int kStored = 5;
    QByteArray file;
    // Each record is filled with a letter of its own, a to e, so its first byte is enough to tell
    // which one was handed out.
    for (int i = 0; i < kStored; ++i)
        file += QByteArray(AnswerSlot::kSize, char('a' + i));
    const QString path = GetBigOrderFilePath(SampleMarkets::kPufa);
    ASSERT_TRUE(path.endsWith("/大单数据/600000.HIS")) << path.toStdString();
    // The lookup reads from the full path, while the home is given the path relative to itself;
    // both must name the same file.
    ASSERT_TRUE(m_home.Write(QDir(m_home.Path()).relativeFilePath(path), file).size() > 0);

    struct Case {
        qint16 count;
        std::optional<QByteArray> firstBytes; ///< the first byte of each record handed out
    };
    // With five records stored, 0 hands out all of them and -n the last n in stored order: -2
    // gives d and e. Asking for more than there are, as -9 does, gives all five. A positive count
    // gives the whole file when it is at least five, and no answer when it is less, as with 2 and
    // 4.
    for (const Case& item : {Case{0, "abcde"}, Case{-2, "de"}, Case{-4, "bcde"}, Case{-5, "abcde"}, Case{-9, "abcde"},
                             Case{5, "abcde"}, Case{7, "abcde"}, Case{2, std::nullopt}, Case{4, std::nullopt}}) {
        const std::optional<std::vector<AnswerSlot>> records =
            CompileLookups::BigOrders(OneStockRequest(SampleMarkets::kPufa, item.count));
        // Stops the test on a mismatch, since the comparison below dereferences the expected bytes
        // whenever there are records.
        ASSERT_EQ(records.has_value(), item.firstBytes.has_value()) << item.count;
        if (!records)
            continue;
        QByteArray firsts;
        for (const AnswerSlot& record : *records)
            firsts += record.bytes.front();
        EXPECT_EQ(firsts, *item.firstBytes) << item.count;
    }
    EXPECT_FALSE(CompileLookups::BigOrders(OneStockRequest(SampleMarkets::kBeer, 0))); // no file
    // The uncut request was answered in the loop above, so it is the missing tail that makes this
    // one fail.
    EXPECT_FALSE(CompileLookups::BigOrders(OneStockRequest(SampleMarkets::kPufa, 0).left(24)));
}

// The same request is tried in three states: no store set, a store set but not connected, and a
// connected one. Only the last gives bars.
TEST_F(CompileData, LocalDataIsReadOnlyWhileTheStoreIsOpen)
{
    const QByteArray request = OneStockRequest(SampleMarkets::kPufa, 2);
    EXPECT_FALSE(m_channel.ReadLocalData(request));
    CQXDiskComm store;
    m_channel.SetLocalStore(&store);
    EXPECT_FALSE(m_channel.ReadLocalData(request));
    store.Connect();
    const std::optional<std::vector<KLineRecord>> bars = m_channel.ReadLocalData(request);
    ASSERT_TRUE(bars);
    // The count of the request is an upper limit; a stock with fewer bars would give fewer.
    EXPECT_LE(bars->size(), 2u);
    // Cut to its head, the request names no stock, and is refused although the store is open.
    EXPECT_FALSE(m_channel.ReadLocalData(request.left(RequestHead::kSize)));
}

TEST_F(CompileData, LookUpsWithoutTheDefaultStock)
{
    // Only the code text counts here: the stock is found although the market beside it is not its
    // own. LookupStockEntry below takes the market into account and refuses the very same pair.
    EXPECT_EQ(CompileLookups::FindStockByCodeText({0x1201, "600519"})->stockCode, SampleMarkets::kMoutai);
    EXPECT_FALSE(CompileLookups::FindStockByCodeText({0x1101, "999999"}));
    EXPECT_EQ(CompileLookups::LookupStockEntry(SampleMarkets::kVanke)->stockCode, SampleMarkets::kVanke);
    EXPECT_FALSE(CompileLookups::LookupStockEntry({0x1201, "600519"}));
    // The code of another market is not the stock.
    EXPECT_EQ(CompileLookups::FindStock("999999")->stockCode, (StockCode{0x1101, "000001"}));
}

// Records what the block statistics report, so that a test can check both how often a call came
// and for which entry.
class StatsWindow : public QObject, public BlockStatsWindow {
public:
    void OnBlockStatsListed(const std::vector<BlockStatEntry>& entries) override { listed = int(entries.size()); }
    void OnBlockStatsExpanded(int entry) override { expanded.push_back(entry); }
    void OnBlockStatsDone(int entry) override { done.push_back(entry); }
    void OnBlockStatsAbandoned() override { ++abandoned; }

    // Starts below any possible size, so that a list reported as empty differs from no report at
    // all.
    int listed = -1;
    std::vector<int> expanded;
    std::vector<int> done;
    int abandoned = 0;
};

// Follows one category from being listed, through being expanded into its blocks, to being
// calculated. The steps depend on this order: a category that is not expanded yet has no stocks to
// calculate.
TEST_F(CompileData, BlockStatisticsListExpandAndCalculate)
{
    // The same stock goes into both blocks, so the two blocks hold three places but only two
    // different stocks. The check of rangeStocks further down relies on it.
    ASSERT_TRUE(BlockFileOp("银行", BlockOp::AddStockArray, {.stocks = {SampleMarkets::kPufa}}));
    ASSERT_TRUE(
        BlockFileOp("白酒", BlockOp::AddStockArray, {.stocks = {SampleMarkets::kMoutai, SampleMarkets::kPufa}}));
    // Registering puts the block under a section, and the section is what appears as a category in
    // the list.
    ASSERT_TRUE(BlockFileOp("白酒", BlockOp::Register, {.section = "行业板块", .system = true}));
    ASSERT_TRUE(BlockFileOp("银行", BlockOp::Register, {.section = "行业板块", .system = true}));

    BlockStatistics& stats = m_channel.Calculations().BlockStats();
    StatsWindow window;
    stats.SetWindow(&window);
    stats.ListCategories();
    // Refers to the list kept by the statistics, so what expanding and calculating add later is
    // seen through it without asking again.
    const std::vector<BlockStatEntry>& entries = stats.Entries();
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(window.listed, std::ssize(entries));
    EXPECT_EQ(entries[0].name, BlockStatistics::kAllBlocks);
    const auto industry = std::ranges::find(entries, QString("行业板块"), &BlockStatEntry::name);
    ASSERT_NE(industry, entries.end());
    // Listing gives only the names; the blocks of a category come when it is expanded.
    EXPECT_TRUE(industry->blocks.empty());

    // Entries that are not listed are refused, as is the first, which has its blocks already.
    for (int entry : {0, -1, int(entries.size())})
        EXPECT_FALSE(stats.ExpandCategory(entry)) << entry;
    // The valid indexes end one below the size, so this is the first one past the list.
    EXPECT_FALSE(stats.Calculate(int(entries.size())));
    // Kept as an index because the calls below, and the reports to the window, name an entry by
    // its position.
    const int index = int(industry - entries.begin());
    // An entry with no blocks yet calculates nothing, and leaves the program's range list empty.
    CompileLookups::BuildRangeStockList({{"银行", NamedValue::kBlock}});
    // The range list must hold something first, or finding it empty after the refused calculation
    // would prove nothing.
    ASSERT_FALSE(RangeStockList().empty());
    EXPECT_FALSE(stats.Calculate(index));
    EXPECT_TRUE(RangeStockList().empty());
    ASSERT_TRUE(stats.ExpandCategory(index));
    EXPECT_EQ(window.expanded, std::vector<int>{index});
    ASSERT_EQ(entries[index].blocks.size(), 2u);
    // Two stocks make this block 白酒, the one registered first; 银行 holds only one.
    EXPECT_EQ(entries[index].blocks[0].stocks.size(), 2u);

    ASSERT_TRUE(stats.Calculate(index));
    // Calculate only starts the work; the end arrives through OnBlockStatsDone while the test
    // waits.
    ASSERT_TRUE(WaitFor([&] { return !window.done.empty(); }));
    EXPECT_EQ(window.done, std::vector<int>{index});
    const BlockStatEntry& entry = entries[index];
    EXPECT_EQ(entry.rangeStocks.size(), 2u); // each stock once
    EXPECT_EQ(entry.values.size(), 2u);
    EXPECT_EQ(entry.series.size(), 2u);

    // A count past the stocks reports the end again, and stores nothing.
    stats.OnConditionStats({.index = 3, .values = {1.0, 2.0}});
    // The entry is reported a second time, so a window must cope with more than one end for the
    // same calculation.
    EXPECT_EQ(window.done, (std::vector<int>{index, index}));
    EXPECT_EQ(entry.values.size(), 2u);

    // Empties the list that entry refers into, so entry must not be used from here on.
    stats.Clear();
    EXPECT_TRUE(stats.Entries().empty());
    // A result can still arrive after the list was cleared; it must be dropped without looking for
    // its entry.
    stats.OnConditionStats({.index = 0, .values = {1.0}}); // no entry any more
}

// The percentage runs over two phases that share one job window: below 100 it is the stocks, from
// 100 on the blocks.
TEST_F(CompileData, BlockStatisticsShowTheirStepsInTheJobWindow)
{
    StatsWindow window;
    BlockStatistics& stats = m_channel.Calculations().BlockStats();
    stats.SetWindow(&window);
    // A text opens the job window, and an empty text, as used further down, closes it.
    m_channel.Calculations().ShowJobText("准备...");
    ASSERT_TRUE(m_jobs.Dialog());
    struct Case {
        int percent;
        const char* text;
        double bar;
    };
    // The bar starts anew with the second phase: 50 is shown as 0.5 of the first, 150 as (150 -
    // 100) / 100 = 0.5 of the second. Values outside the range are not clamped, so 250 gives 1.5
    // and -10 gives -0.1.
    for (const Case& item : {Case{0, "单股计算...", 0.0}, Case{50, "单股计算...", 0.5}, Case{100, "板块统计...", 0.0},
                             Case{150, "板块统计...", 0.5}, Case{200, "板块统计...", 1.0},
                             Case{250, "板块统计...", 1.5}, Case{-10, "单股计算...", -0.1}}) {
        stats.ShowProgress(item.percent);
        EXPECT_EQ(m_jobs.Dialog()->GetText(), item.text) << item.percent;
        EXPECT_DOUBLE_EQ(m_jobs.Dialog()->GetPos(), item.bar) << item.percent;
    }
    EXPECT_EQ(window.abandoned, 0);
    m_channel.Calculations().ShowJobText({});
    EXPECT_FALSE(m_jobs.Dialog());
    // With the job window closed, progress is taken to mean that the user gave up: the window is
    // told once, and the dialog is not brought back.
    stats.ShowProgress(10);
    EXPECT_EQ(window.abandoned, 1);
    EXPECT_FALSE(m_jobs.Dialog());
}

// Gives a fixed answer to any alarm, so that the test alone decides which flags the router has to
// act on.
class Judge : public QObject, public AlarmJudge {
public:
    int JudgeAlarm(const ConditionAlarmHit&) override { return answer; }
    int answer = 0;
};

// The answer is a set of flags, each with an effect of its own: keeping the hit, posting a prompt
// and playing the sound.
TEST_F(CompileData, TheJudgeDecidesWhatAnAlarmDoes)
{
    // A second of silence, 8 kHz, 16-bit mono.
    ByteWriter wav;
    // One second holds 8000 samples of two bytes each, which makes 16000 bytes.
    constexpr quint32 kData = 16000;
    // The RIFF size counts what follows it: 36 bytes of remaining header and the samples, 16036 in
    // all. The format fields are PCM, one channel, 8000 samples and 16000 bytes a second, 2 bytes
    // a sample frame, 16 bits.
    wav.Bytes("RIFF").U32(36 + kData).Bytes("WAVEfmt ").U32(16).U16(1).U16(1).U32(8000).U32(16000).U16(2).U16(16);
    wav.Bytes("data").U32(kData).Zeros(kData);
    m_home.Write("Setting/AlarmSound.wav", wav.Take());

    Judge judge;
    m_channel.Alarms().SetAlarmWindow(&judge);
    m_channel.Alarms().SetAlarmWindow(nullptr); // leaves the judge in place
    const QSignalSpy notices(&m_channel.Alarms(), &AlarmRouter::PromptPosted);
    const QSignalSpy indicators(&m_channel.Alarms(), &AlarmRouter::AlarmIndicatorChanged);
    // The time packs month, day, hour and minute into decimal digits: 12311459 is shown as 12-31
    // 14:59 in the prompt checked below.
    const ConditionAlarmHit hit{.time = 12311459, .stock = SampleMarkets::kPufa, .name = "MA金叉", .text = "上穿"};
    struct Case {
        int answer;
        bool keep;
        bool prompt;
        bool sound;
    };
    // The cases without sound come first, because nothing in the loop stops a sound once it plays.
    for (const Case& item :
         {Case{0, false, false, false}, Case{kAlarmPrompt, false, true, false},
          Case{kAlarmKeep | kAlarmSound, true, false, true}, Case{kAlarmSound, false, false, true}}) {
        // The spy gathers the prompts of all the cases, so each case compares against the number
        // before it.
        const qsizetype before = notices.size();
        judge.answer = item.answer;
        // The return value says whether the hit is to be kept, and depends on the keep flag alone:
        // a prompt or a sound without it still gives false.
        EXPECT_EQ(m_channel.Alarms().OnConditionAlarm(hit), item.keep) << item.answer;
        EXPECT_EQ(notices.size() - before, item.prompt ? 1 : 0) << item.answer;
        EXPECT_EQ(m_channel.Alarms().IsAlarmSoundPlaying(), item.sound) << item.answer;
    }
    // One change for each of the four alarms, including the one whose answer was 0: the indicator
    // does not wait for the judge's flags.
    EXPECT_EQ(indicators.size(), 4);
    // Only the second case asked for a prompt, so the first notice is its text.
    EXPECT_EQ(notices[0][0].toString(), "股票600000预警提示信息开始\r\n\r\n预警条件:MA金叉\r\n预警时间:12-31 14:59\r\n"
                                        "预警描述:上穿\r\n\r\n股票600000预警提示信息终止\r\n\r\n");
    m_channel.Alarms().StopAlarmSound();
    EXPECT_FALSE(m_channel.Alarms().IsAlarmSoundPlaying());
    m_channel.Alarms().StopAlarmSound(); // once is enough
}

// Stands for either alarm list. The two flags are what the router asks before it refreshes or
// shows a list, and a test sets them between its calls.
class ListWindow : public AlarmListWindow {
public:
    void RefreshAlarms(bool whole) override { refreshes.push_back(whole); }
    bool IsListMode() const override { return listMode; }
    bool ShowsItself() const override { return showsItself; }
    void ShowList() override { ++shown; }

    std::vector<bool> refreshes;
    bool listMode = true;
    bool showsItself = false;
    int shown = 0;
};

/// The block and alarm windows, as their modules register them.
class WatchWindows : public BlockDialogs, public AlarmWindows {
public:
    // Only the mode is kept; the default result stands for a manager that was closed without
    // anything to act on.
    BlockManagerEnd RunBlockManager(QWidget*, BlockManagerMode mode) override
    {
        managerModes.push_back(mode);
        return {};
    }
    void RunBlockRange(QWidget*) override {}
    // Hands out pointers to its own members, so this object has to live as long as the router may
    // ask for a list.
    AlarmListWindow* AlarmList(AlarmListKind kind) override
    {
        return kind == AlarmListKind::MarketRadar ? &radar : &conditions;
    }
    void RunAlarmSettings(QWidget*, AlarmListKind, const QString&) override {}
    void JudgeConditionAlarms(bool whole) override { judged.push_back(whole); }

    ListWindow radar;
    ListWindow conditions;
    std::vector<bool> judged;
    std::vector<BlockManagerMode> managerModes;
};

// Checks first that the routers bear having no windows, then how the settings of each list decide
// what a request does to it.
TEST_F(CompileData, AlarmListsAreRefreshedAndShownAsTheirSettingsSay)
{
    // Nothing is registered yet: the requests do nothing.
    BlockRouter& blocks = m_channel.Blocks();
    AlarmRouter& alarms = m_channel.Alarms();
    // These calls leave no trace in windows, which is registered later; the single manager mode at
    // the end of the test shows that.
    blocks.RunBlockManager(nullptr);
    blocks.RunResultBlockManager();
    alarms.RefreshConditionAlarms(true);
    alarms.ShowMarketRadar(true);

    WatchWindows windows;
    ListWindow& radar = windows.radar;
    ListWindow& conditions = windows.conditions;
    blocks.SetDialogs(&windows);
    alarms.SetWindows(&windows);
    const QSignalSpy indicators(&alarms, &AlarmRouter::AlarmIndicatorChanged);

    alarms.RefreshMarketRadar(true);
    alarms.RefreshMarketRadar(false);
    EXPECT_EQ(radar.refreshes, (std::vector<bool>{true, false}));
    // Of the two refreshes above, the whole one left the indicators alone and the one for new hits
    // changed them.
    EXPECT_EQ(indicators.size(), 1); // only the new hits change the indicators
    // Without being forced, the list is shown only if it says that it shows itself; the same call
    // succeeds once the flag is set.
    alarms.ShowMarketRadar(false);
    EXPECT_EQ(radar.shown, 0);
    radar.showsItself = true;
    alarms.ShowMarketRadar(false);
    EXPECT_EQ(radar.shown, 1);

    // Outside list mode the conditions are still judged, but the list is not refreshed. That is
    // why judged holds both calls below and refreshes only the second.
    conditions.listMode = false;
    alarms.RefreshConditionAlarms(true);
    conditions.listMode = true;
    alarms.RefreshConditionAlarms(false);
    EXPECT_EQ(windows.judged, (std::vector<bool>{true, false}));
    EXPECT_EQ(conditions.refreshes, std::vector<bool>{false});
    // Passing true shows the list although its showsItself flag is still false.
    alarms.ShowConditionAlarms(true);
    EXPECT_EQ(conditions.shown, 1);
    // Asserted before the loop, which would pass without checking anything if there were no
    // signals.
    ASSERT_EQ(indicators.size(), 4);
    for (const QList<QVariant>& flash : indicators)
        EXPECT_TRUE(flash[0].toBool()); // new hits flash "预警"

    blocks.RunBlockManager(nullptr);
    blocks.RunResultBlockManager(); // there is no result grid
    // One entry only: the manager opened from the formulas. The request for the result grid did
    // not get as far as the dialogs.
    EXPECT_EQ(windows.managerModes, std::vector<BlockManagerMode>{BlockManagerMode::FromFormulas});
}

// Moving stocks to the end keeps each stock once: one that is already there leaves its old place.
// The same rule holds with and without the program's own list.
TEST_F(CompileData, PickedStocksReachTheCustomStocksThroughTheProgramsList)
{
    using S = SampleMarkets;
    ASSERT_TRUE(BlockFileOp(kSelfBlockName, BlockOp::Replace, {.stocks = {S::kPufa, S::kBeer}}));
    // Without the program's list the file takes them.
    EXPECT_TRUE(m_channel.Blocks().MoveToCustomStocksEnd({S::kPufa, S::kPingan}));
    // 浦发 was first and went to the end together with the new stock, which leaves the beer stock in
    // front.
    EXPECT_EQ(ReadBlockCodes(kSelfBlockName), (std::vector<StockCode>{S::kBeer, S::kPufa, S::kPingan}));

    CustomStockSync custom;
    SetCustomStocks(&custom);
    // Declared after the list, so it runs before the list is destroyed and the program is never
    // left with a pointer to it, even when an assertion ends the test early.
    const auto unset = qScopeGuard([] { SetCustomStocks(nullptr); });
    // Takes over the order the file holds by now; the move below continues from there.
    custom.LoadAtLogin();
    // Connected after the loading, so that only the move is counted.
    const QSignalSpy refreshed(&custom, &CustomStockSync::Refreshed);
    EXPECT_TRUE(m_channel.Blocks().MoveToCustomStocksEnd({S::kBeer, S::kMoutai}));
    // The beer stock moves from the front to behind the two that stay, and the new one follows it.
    // List and file must agree on this order.
    const std::vector<StockCode> expected{S::kPufa, S::kPingan, S::kBeer, S::kMoutai};
    EXPECT_EQ(custom.Stocks(), expected);
    EXPECT_EQ(ReadBlockCodes(kSelfBlockName), expected);
    // Two stocks were moved, but the list announces the change once.
    EXPECT_EQ(refreshed.size(), 1);
}

// The grid becomes a child of the widget passed in, but takes its size from the formula manager,
// so there is none to be had before a manager is set.
TEST_F(CompileData, TheResultGridSitsOverTheFormulaManager)
{
    QWidget parent;
    EXPECT_FALSE(m_channel.ResultGrid().CreateResultGrid(&parent)); // no formula manager
    QWidget manager;
    manager.resize(300, 200);
    m_channel.ResultGrid().SetFormulaManagerWindow(&manager);
    CQXGridCtrl* grid = m_channel.ResultGrid().CreateResultGrid(&parent);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->parentWidget(), &parent);
    EXPECT_EQ(grid->geometry(), QRect(0, 0, 300, 200));
    // Five rows with one of them fixed: clearing drops the four data rows and leaves the heading.
    grid->SetRowCount(5);
    grid->SetFixedRowCount(1);
    m_channel.ResultGrid().ClearResultGrid();
    EXPECT_EQ(grid->GetRowCount(), 1);
}

// Both requests check the range before they do anything else visible, and each names in its
// message what it could not do.
TEST_F(CompileData, AnEmptyRangeIsRefusedWithTheMessageOfItsRequest)
{
    // The range is given but holds nothing, which is not the same as a request without a range.
    const CalcRequest empty{.flags = kCalcScreening, .range = std::vector<NamedValue>{}};
    {
        // Two messages are expected, so two answers are made ready. The scope ends the answering
        // before the calculations below start.
        ModalAnswerer user(DialogResult::Ok);
        user.Press(DialogResult::Ok);
        EXPECT_FALSE(m_channel.Calculations().StartStockPicking(empty, false));
        EXPECT_FALSE(m_channel.Calculations().UpdateRangeQuotes(empty));
        EXPECT_EQ(user.Texts(),
                  (QStringList{"股票范围里没有股票列表，不能选股！", "股票范围里没有股票列表，不能更新行情数据！"}));
    }
    EXPECT_FALSE(m_channel.Calculations().CalcDialog());
    EXPECT_FALSE(GetFormulaCalc().CalcThreadState() == CalcState::Running);

    // The quick screening runs without a window.
    const CalcRequest shanghai{.flags = kCalcScreening,
                               .range = std::vector<NamedValue>{{"上海A股", 0x1101}},
                               .condition = CalcColumnItem{"ma1", 1, 6, "MA1", {ConditionKind::Greater, "0"}}};
    EXPECT_TRUE(m_channel.Calculations().StartStockPicking(shanghai, true));
    EXPECT_FALSE(m_channel.Calculations().CalcDialog());
    // Quick screening was started only to see that it opens no window, so it is stopped, and
    // waited for, before the fixture goes away.
    GetFormulaCalc().StopCalcThread();
    EXPECT_TRUE(GetFormulaCalc().WaitUntilIdle(std::chrono::seconds(5)));
}

// Counts the ends it is told of, which shows whose calculation was reported.
class ReplyWindow : public QObject, public CalcReport {
public:
    void OnCalcFinished(quint16) override { ++finished; }
    int finished = 0;
};

// A calculation reports to the window that was set when it started. Setting another window and
// then failing to start must not redirect that report.
TEST_F(CompileData, ACalculationThatCannotStartLeavesTheReportsOfTheOneBefore)
{
    ReplyWindow first;
    ReplyWindow second;
    m_channel.Calculations().SetReplyWindow(&first);
    const CalcRequest shanghai{.flags = kCalcScreening,
                               .range = std::vector<NamedValue>{{"上海A股", 0x1101}},
                               .condition = CalcColumnItem{"ma1", 1, 6, "MA1", {ConditionKind::Greater, "0"}}};
    // Started while first is the reply window, so its end belongs to first, whatever is set
    // afterwards.
    ASSERT_TRUE(m_channel.Calculations().StartCalculation(shanghai));
    EXPECT_TRUE(m_channel.Calculations().CalcDialog());
    m_channel.Calculations().SetReplyWindow(&second);
    // Of no stocks: the one that runs is stopped, and this one does not start.
    EXPECT_FALSE(m_channel.Calculations().StartCalculation({.flags = kCalcSingle, .range = std::vector<NamedValue>{}}));
    EXPECT_FALSE(m_channel.Calculations().CalcDialog()); // closed, as for a calculation that failed
    // Waits for either window, so that a report to the wrong one fails the checks below at once
    // and does not run into the time limit.
    ASSERT_TRUE(WaitFor([&] { return first.finished + second.finished > 0; }));
    EXPECT_EQ(first.finished, 1);
    EXPECT_EQ(second.finished, 0);
}

/// Takes every packet that would go to a server.
class RecordingRoute final : public ServerRoute {
public:
    // The packet is only a view of the sender's bytes, so it is copied. Reporting it as sent lets
    // the sender carry on as if there were a connection.
    Outcome Send(QByteArrayView packet, ConnectionKind, bool) override
    {
        packets.emplace_back(packet.toByteArray());
        return Outcome::Sent;
    }
    // All bits are set, so no market is left out for want of a server.
    std::uint16_t MarketMask(ConnectionKind) const override { return 0xFFFF; }

    std::vector<QByteArray> packets;
    // Declared after the packets, so that they exist before the route is installed and still exist
    // when it is taken out again.
    const ScopedHook<ServerRoute*> route{SetServerRoute, this};
};

// The whole range goes out as one real-time request, with the stocks in the order in which the
// range list has them.
TEST_F(CompileData, TheQuotesOfARangeAreAskedForInOneList)
{
    RecordingRoute route;
    const CalcRequest shanghai{.flags = kCalcScreening, .range = std::vector<NamedValue>{{"上海A股", 0x1101}}};
    const std::vector<StockRecord> stocks = CompileLookups::BuildRangeStockList(*shanghai.range);
    ASSERT_FALSE(stocks.empty());
    // Draws an id from the running sequence, so that the request below must carry the next one.
    const std::uint8_t before = NextRequestId(0);
    ASSERT_TRUE(m_channel.Calculations().UpdateRangeQuotes(shanghai));
    ASSERT_EQ(route.packets.size(), 1u);
    ByteReader in(route.packets.front());
    const RequestHead head = RequestHead::Read(in);
    EXPECT_EQ(head.type, RequestType::RealTime);
    // Ids are one byte and wrap: after 255 comes 0. The cast makes the expected value wrap in the
    // same way.
    EXPECT_EQ(head.requestId, std::uint8_t(before + 1));
    ASSERT_EQ(head.count, stocks.size());
    EXPECT_EQ(StockCode::Read(in), stocks.front().stockCode);
}

// The part of a request head that the test compares: what is asked, over which connection, and for
// how many stocks.
struct Seen {
    RequestType type;
    ConnectionKind kind;
    int count;
    friend bool operator==(const Seen&, const Seen&) = default;
};

// A source with a fixed list, in place of a window that watches stocks.
class Watched : public QObject, public WatchedStockSource {
public:
    explicit Watched(std::vector<StockCode> stocks) : m_stocks(std::move(stocks)) {}
    std::vector<StockCode> WatchedStocks() const override { return m_stocks; }

private:
    std::vector<StockCode> m_stocks;
};

// The stocks of all the sources are merged and then split by connection. As long as no source has
// a stock nothing is sent, but one stock is enough for every connection listed below to get a
// watch list.
TEST_F(CompileData, WatchedStocksAreAskedForByConnection)
{
    EXPECT_TRUE(BuildWatchedStockRequests({}).empty());
    const Watched none({});
    EXPECT_TRUE(BuildWatchedStockRequests({&none}).empty());

    // 浦发 is watched by both sources but asked for once, so the quote connection gets two stocks
    // and not three. The future goes to its own connection.
    const Watched alarms({SampleMarkets::kPufa, SampleMarkets::kFuture});
    const Watched ticker({SampleMarkets::kMoutai, SampleMarkets::kPufa});
    const RequestList requests = BuildWatchedStockRequests({&alarms, &ticker});
    std::vector<Seen> seen;
    for (const QByteArray& packet : requests) {
        ByteReader in(packet);
        const RequestHead head = RequestHead::Read(in);
        seen.push_back({head.type, head.kind, head.count});
    }
    // Every connection gets its list, so that one whose stocks are gone stops watching them.
    const std::vector<Seen> expected = {{RequestType::WatchCodeList, ConnectionKind::Quote, 2},
                                        {RequestType::RealTime, ConnectionKind::Quote, 2},
                                        {RequestType::WatchCodeList, ConnectionKind::Futures, 1},
                                        {RequestType::RealTime, ConnectionKind::Futures, 1},
                                        {RequestType::WatchCodeList, ConnectionKind::Information, 0},
                                        {RequestType::WatchCodeList, ConnectionKind::Forex, 0},
                                        {RequestType::WatchCodeList, ConnectionKind::HongKong, 0},
                                        {RequestType::WatchCodeList, ConnectionKind::Foreign, 0}};
    EXPECT_TRUE(seen == expected);
    // The first two bytes hold the type; behind them the watch list and the real-time request are
    // byte for byte the same.
    EXPECT_EQ(requests[0].mid(2), requests[1].mid(2)); // the same list under another type
}

TEST_F(CompileData, WatchedStocksAreAddedToWhatThePageWatches)
{
    RecordingRoute route;
    Watched alarms({SampleMarkets::kPufa});
    m_channel.Alarms().AddWatchedStockSource(&alarms);
    m_channel.Alarms().SendWatchedStockRequests();
    // The requests do not have to be out when the call returns, so the test waits for the first
    // packet.
    ASSERT_TRUE(WaitFor([&] { return !route.packets.empty(); }));
    std::vector<RequestType> types;
    for (const QByteArray& packet : route.packets) {
        // A packet may be a batch of several requests or a single one. One that cannot be split is
        // treated as a batch of itself, so both go through the same loop.
        for (QByteArrayView entry : SplitBatch(packet).value_or(std::vector<QByteArrayView>{packet})) {
            ByteReader in(entry);
            types.push_back(RequestHead::Read(in).type);
        }
    }
    // The page's lists and push registrations stay: no empty list and no cancellation goes out with them.
    EXPECT_EQ(std::ranges::count(types, RequestType::CodeList), 0);
    EXPECT_EQ(std::ranges::count(types, RequestType::PushRegistration), 0);
    // One list for each of the six connections, although only one of them has a stock to watch.
    EXPECT_EQ(std::ranges::count(types, RequestType::WatchCodeList), 6);
}

/// An analysis grid that runs one calculation over the Shanghai A shares.
class OfferingGrid : public CQXGridTable, public CalcRequestSource, public CalcReport {
public:
    void RefreshAfterUpdate(const PageParam&) override {}
    void SetupColumns(const QString&) override {}
    // Gives the same request whatever the command is, and keeps the command so that a test can see
    // which one was passed on.
    std::optional<CalcRequest> OfferCalcRequest(int command, const CalcRequest&) override
    {
        commands.push_back(command);
        return CalcRequest{.flags = kCalcSingle,
                           .range = std::vector<NamedValue>{{"上海A股", 0x1101}},
                           .condition = CalcColumnItem{"ma1", 1, 6, "MA1", {ConditionKind::Greater, "0"}}};
    }
    void OnCalcProgress(const CalcProgress&) override { ++progress; }
    void OnCalcFinished(quint16 flags) override { finished = flags; }

    std::vector<int> commands;
    int progress = 0;
    // The flags arrive as an unsigned 16-bit number, so -1 cannot be mistaken for a calculation
    // that has finished.
    int finished = -1;
};

// Runs the real program over a small sample market. The tests reach the channel through the main
// window, and the analysis grids are replaced by OfferingGrid unless a test takes the hook out.
class CompileDataInTheProgram : public testing::Test {
protected:
    void SetUp() override
    {
        // The market files have to exist before the program starts, as does the removal of the
        // communication settings in the next line.
        ASSERT_TRUE(WriteSampleMarket({.shareCount = 20, .dayCount = 40}));
        RemoveFile(GetSettingFile("Communication.ini"));
        m_app = std::make_unique<CCorvelApp>();
        ASSERT_TRUE(m_app->InitInstance({}) && QTest::qWaitForWindowActive(&m_app->MainFrame()));
        m_grids.emplace(SetAnalysisGridFactory, [this](const PageParam&) -> CQXGridTable* {
            auto* grid = new OfferingGrid;
            // Only watched, not owned: the pointer turns null when the page that got the grid
            // destroys it.
            m_grid = grid;
            return grid;
        });
    }

    void TearDown() override
    {
        // The hook goes first, then the program. The events it left behind are processed before
        // the market tables are destroyed, so that late deletions still find them.
        m_grids.reset();
        m_app.reset();
        ProcessEvents();
        DestroyAllMarketTables();
    }

    // Declared first and so destroyed last: the program's files stay in place until the other
    // members are gone.
    const TempHome m_home;
    QPointer<OfferingGrid> m_grid;
    std::unique_ptr<CCorvelApp> m_app;
    /// Set over the program's analysis grids once it has set them.
    std::optional<ScopedHook<AnalysisGridFactory>> m_grids;
};

TEST_F(CompileDataInTheProgram, TheFormulaManagerOpenedFromTheMenuCarriesTheResultGrid)
{
    CompileDataChannel& channel = m_app->MainFrame().CompileData();
    QWidget parent;
    EXPECT_FALSE(channel.ResultGrid().CreateResultGrid(&parent));
    // The command does not hand back the window it opens, so the test finds it by comparing the
    // top-level windows before and after.
    const QWidgetList before = QApplication::topLevelWidgets();
    ASSERT_TRUE(m_app->MainFrame().RouteCommand(Command::FormulaManager));
    QWidget* manager = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!before.contains(window) && window->isVisible())
            manager = window;
    }
    ASSERT_TRUE(manager);
    CQXGridCtrl* grid = channel.ResultGrid().CreateResultGrid(&parent);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->geometry(), manager->rect());
    // The channel must notice that the window is gone by itself; nobody tells it to forget the
    // manager.
    delete manager;
    EXPECT_FALSE(channel.ResultGrid().CreateResultGrid(&parent)); // the manager is gone
}

// Works the picking window as a user would, then follows the result through the grid, the saved
// block, the quotes and the sorting.
TEST_F(CompileDataInTheProgram, APickingOverASpanShowsItsDatesAndThePickedStocksTheirQuotes)
{
    QPointer<QWidget> window =
        GetCompileDll().OpenExpress(ExpressKind::ConditionPicking, {.owner = &m_app->MainFrame()});
    ASSERT_TRUE(window);
    // The first date edit found is the end of the span and the second its start. Asking by value
    // gives null when an edit is missing, which the assertion below catches.
    auto* end = window->findChildren<QDateEdit*>().value(0);
    auto* start = window->findChildren<QDateEdit*>().value(1);
    auto* withStart = window->findChild<QCheckBox*>();
    ASSERT_TRUE(end && start && withStart);
    const QDate last = end->date();
    // The span ends by default on the last day the Shanghai market has data for, not on today's
    // date.
    EXPECT_EQ(ToYyyymmdd(last), int(FindMarketTable(kMarketShanghai)->Head().date));

    const auto press = [&](const QString& text) {
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            if (button->text() == text)
                button->click();
        }
    };
    // A span that ends before it begins is refused.
    withStart->setChecked(true);
    // One day after the end, the smallest span that runs backwards.
    start->setDate(last.addDays(1));
    {
        test::ModalAnswerer user(DialogResult::Ok);
        press("执行选股");
        EXPECT_EQ(user.Texts(), QStringList{"起始时间设置错误"});
    }
    start->setDate(last.addDays(-60));
    // The window has more than one list and the formula stands in one of them, so each is searched
    // and only the one that has it is changed.
    for (QListWidget* list : window->findChildren<QListWidget*>()) {
        if (const QList<QListWidgetItem*> found = list->findItems("MACD金叉", Qt::MatchExactly); !found.isEmpty())
            list->setCurrentItem(found.front());
    }
    // Names the block the picked stocks are saved in; it is read back further down.
    window->findChild<QLineEdit*>()->setText("区间金叉");
    press("执行选股");
    auto* grid = qobject_cast<CGridReportAnalysisBase*>(m_app->MainFrame().CompileData().ResultGrid().ResultGrid());
    ASSERT_TRUE(grid);
    ASSERT_TRUE(WaitFor([&] { return !grid->IsRunning(); }));
    EXPECT_EQ(grid->DateText(), FormatSpanText(ToYyyymmdd(last.addDays(-60)), ToYyyymmdd(last)));
    // Both A-share markets, named as the reports name them.
    EXPECT_EQ(grid->GetRangeText(), "股票:" + MarketSubtypeName(kMarketShanghai | kSubtypeAShare) + "," +
                                        MarketSubtypeName(kMarketShenzhen | kSubtypeAShare));
    EXPECT_FALSE(MarketSubtypeName(kMarketShanghai | kSubtypeAShare).isEmpty());
    ASSERT_GT(grid->ResultCount(), 0);
    std::vector<StockCode> picked;
    for (const StockRecord* stock : grid->ResultOrder())
        picked.push_back(stock->stockCode);
    // The block holds the stocks in the order of the results, not merely the same stocks.
    EXPECT_EQ(ReadBlockCodes("区间金叉"), picked);
    // The quotes come as they come to a page's report.
    const int price = grid->GetColumnIndexById(Column::Last);
    ASSERT_GE(price, 0);
    // The first row below the heading. Its price is not there when the picking ends, but follows
    // with the quotes.
    EXPECT_TRUE(WaitFor([&] { return !grid->GetItemText(grid->GetFixedRowCount(), price).isEmpty(); }));
    // A header ranks the picked stocks by their quotes (a price that fell carries a minus sign).
    const auto prices = [&] {
        std::vector<double> shown;
        for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
            shown.push_back(std::abs(grid->GetItemText(row, price).toDouble()));
        return shown;
    };
    // Row 0 is the heading, so this click sorts and does not select a stock.
    grid->OnClickCell({0, price}, false);
    // Sorted alone would not do: a column still without quotes reads as 0, 0, 0 and counts as
    // sorted. The first price must also be higher than the last.
    EXPECT_TRUE(WaitFor([&] {
        const std::vector<double> shown = prices();
        return shown.size() > 1 && std::ranges::is_sorted(shown, std::greater<>()) && shown.front() > shown.back();
    }));
    window->close();
}

// A failure inside a formula has to end the run, reach the grid, the window and the log with the
// same text, and leave the saved block alone. The run after it must show no trace of the failure.
TEST_F(CompileDataInTheProgram, APickingWhoseFormulaThrowsEndsAsFailedAndItsWindowSaysSo)
{
    // A condition whose function cannot be worked out: no stock can be said to meet it, or to miss it.
    const auto restore = qScopeGuard([tables = GetHostTables()] { GetHostTables() = tables; });
    // Throws as soon as it is called, and the formula below calls it for its comparison, so
    // evaluating the condition fails.
    GetHostTables().AddFunction({"KAVBROKEN", "KAVBROKEN: 出错", 0,
                                 [](const FunctionCall&) -> EvalSeries { throw std::runtime_error("数据读不出"); }});
    GetHostTables().AddFormula({"坏条件", FormulaKind::Explorer, "CLOSE>KAVBROKEN;"});
    // Filled beforehand, so that a failed run that saved an empty result would be noticed.
    ASSERT_TRUE(BlockFileOp("坏条件结果", BlockOp::Replace, {.stocks = {SampleMarkets::kPufa}}));

    QPointer<QWidget> window =
        GetCompileDll().OpenExpress(ExpressKind::ConditionPicking, {.owner = &m_app->MainFrame()});
    ASSERT_TRUE(window);
    for (QListWidget* list : window->findChildren<QListWidget*>()) {
        if (const QList<QListWidgetItem*> found = list->findItems("坏条件", Qt::MatchExactly); !found.isEmpty())
            list->setCurrentItem(found.front());
    }
    window->findChild<QLineEdit*>()->setText("坏条件结果");
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->text() == "执行选股")
            button->click();
    }
    auto* grid = qobject_cast<CGridReportAnalysisBase*>(m_app->MainFrame().CompileData().ResultGrid().ResultGrid());
    ASSERT_TRUE(grid);
    ASSERT_TRUE(WaitFor([&] { return !grid->IsRunning(); }));
    // The failure names the function first and then the text of the exception, which tells the
    // user which part of the formula to look at.
    EXPECT_EQ(grid->RunFailure(), "KAVBROKEN：数据读不出");
    EXPECT_TRUE(grid->SummaryText().startsWith("计算出错，未能完成：KAVBROKEN：数据读不出"))
        << qPrintable(grid->SummaryText());
    const QList<QLabel*> labels = window->findChildren<QLabel*>();
    EXPECT_TRUE(std::ranges::any_of(labels, [](const QLabel* label) { return label->text().startsWith("计算出错"); }));
    // The block keeps what it had: the run did not pick anything.
    EXPECT_EQ(ReadBlockCodes("坏条件结果"), std::vector{SampleMarkets::kPufa});
    EXPECT_TRUE(
        m_home.ReadText("Setting/runlog.dat").contains("ConditionSelect other Exception: KAVBROKEN：数据读不出"));
    ProcessEvents(); // the status line takes its height
    Screenshot(*window, "picking-failed");

    // The next run that goes well says what it found.
    for (QListWidget* list : window->findChildren<QListWidget*>()) {
        if (const QList<QListWidgetItem*> found = list->findItems("MACD金叉", Qt::MatchExactly); !found.isEmpty())
            list->setCurrentItem(found.front());
    }
    // The block name is taken out, so that the next run is not directed at the block checked
    // above.
    window->findChild<QLineEdit*>()->clear();
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->text() == "执行选股")
            button->click();
    }
    // The grid found before the first run is the one that runs again, so its old failure has to be
    // cleared by the new run.
    EXPECT_TRUE(grid->IsRunning());
    ASSERT_TRUE(WaitFor([&] { return !grid->IsRunning(); }));
    EXPECT_TRUE(grid->RunFailure().isEmpty());
    EXPECT_TRUE(grid->SummaryText().startsWith("条件选股,共选中")) << qPrintable(grid->SummaryText());
    window->close();
}

// Other modules reach the channel through these getters. They must give the parts of the very
// channel the main window owns, and nothing once it is gone.
TEST_F(CompileDataInTheProgram, TheChannelsAreThoseOfTheMainWindowWhileItLives)
{
    CompileDataChannel& channel = m_app->MainFrame().CompileData();
    EXPECT_EQ(GetBlockChannel(), &channel.Blocks());
    EXPECT_EQ(GetAlarmChannel(), &channel.Alarms());
    EXPECT_EQ(GetCalcChannel(), &channel.Calculations());
    EXPECT_EQ(GetResultGridChannel(), &channel.ResultGrid());
    EXPECT_EQ(GetWizardChannel(), &channel);
    // Destroys the channel with the main window, so channel must not be touched after this; only
    // the getters are asked.
    m_app.reset();
    EXPECT_FALSE(GetBlockChannel() || GetAlarmChannel() || GetCalcChannel() || GetResultGridChannel() ||
                 GetWizardChannel());
}

TEST_F(CompileDataInTheProgram, AnAlarmFlashesTheStatusBarUntilTheMonitorStops)
{
    CompileDataChannel& channel = m_app->MainFrame().CompileData();
    const CStatusBarWnd& bar = m_app->MainFrame().Bars().StatusBar();
    EXPECT_FALSE(bar.IsAlarmFlashing());
    // The leading zero of the month drops out of the number: 3051405 stands for 03-05 14:05. No
    // judge is set by this test, and the hit is kept.
    EXPECT_TRUE(channel.Alarms().OnConditionAlarm({.time = 3051405, .stock = {0x1101, "600000"}, .name = "MA金叉"}));
    EXPECT_TRUE(bar.IsAlarmFlashing());
    channel.Alarms().StopConditionMonitor();
    EXPECT_FALSE(bar.IsAlarmFlashing());
}

// The command brings up a report page, whose grid is asked for the request and then gets the
// progress and the end of the calculation.
TEST_F(CompileDataInTheProgram, AReportAnalysisRunsForTheGridOfItsPage)
{
    CompileDataChannel& channel = m_app->MainFrame().CompileData();
    EXPECT_TRUE(channel.CurrentStock()); // the report in front has a stock in focus
    ASSERT_TRUE(channel.Calculations().OpenReportAnalysis(29923, {}));
    CQXChildFrame* front = m_app->MainFrame().Pages().GetActiveChildFrame();
    ASSERT_TRUE(front);
    EXPECT_TRUE(dynamic_cast<CViewReportAnalysis*>(front->GetCurrentCutPage()));
    // Set by the factory of the fixture, which shows that the page got its grid from there.
    ASSERT_TRUE(m_grid);
    EXPECT_EQ(m_grid->commands.back(), 29923);
    ASSERT_TRUE(channel.Calculations().CalcDialog());
    EXPECT_EQ(channel.Calculations().CalcDialog()->GetKind(), CProgressDlg::ConfirmedCalculation);
    // The pointer is checked on every round, because the page may destroy its grid while the test
    // waits.
    ASSERT_TRUE(WaitFor([&] { return m_grid && m_grid->finished >= 0; }));
    EXPECT_EQ(m_grid->finished, kCalcSingle);
    EXPECT_GT(m_grid->progress, 0);
    // Lets the closing of the dialog take place before it is looked for.
    ProcessEvents();
    EXPECT_FALSE(channel.Calculations().CalcDialog());
}

// Changing the measure of a report in front reuses the report: the heading, the caption and the
// order change, but the stocks already calculated stay.
TEST_F(CompileDataInTheProgram, AnIntervalReportInFrontTakesTheMeasureOfTheCommandAndKeepsItsResults)
{
    // Without the hook the program's own grids are made again, which this test needs for real
    // results.
    m_grids.reset(); // the program's own reports
    CalcRouter& calculations = m_app->MainFrame().CompileData().Calculations();
    auto* report = dynamic_cast<CGridPhaseReport*>(calculations.ShowReportAnalysis(29924));
    ASSERT_TRUE(report);
    ASSERT_TRUE(calculations.RunReportAnalysis(29924, {}));
    ASSERT_TRUE(WaitFor([&] { return !report->IsRunning(); }));
    ASSERT_GT(report->ResultCount(), 0);
    // The first column after the fixed ones shows the measure the report ranks by.
    const auto firstHeading = [&] { return report->GetItemText(0, report->GetFixedColumnCount()); };
    const auto caption = [&] {
        auto* page =
            dynamic_cast<CViewReportAnalysis*>(m_app->MainFrame().Pages().GetActiveChildFrame()->GetCurrentCutPage());
        return page ? page->GetCaption().GetTitle() : QString();
    };
    EXPECT_EQ(firstHeading(), "换手(%)");
    EXPECT_EQ(caption(), "区间分析-换手率排名");

    // The same grid must come back, not a second report beside it.
    EXPECT_EQ(calculations.ShowReportAnalysis(29923), report);
    EXPECT_EQ(report->AnalysisKind(), 29923);
    EXPECT_EQ(firstHeading(), "涨跌(%)");
    EXPECT_EQ(caption(), "区间分析-涨跌幅度");
    EXPECT_GT(report->ResultCount(), 0);
    const int rise = report->FindColumnByName("涨跌(%)");
    const double top = report->GetCellNumber(report->FindCells(report->ResultOrder().front()->stockCode), rise);
    const double last = report->GetCellNumber(report->FindCells(report->ResultOrder().back()->stockCode), rise);
    // If both ends were equal, the order could not be told from them and the next check would mean
    // nothing.
    EXPECT_NE(top, last);
    // True stands for ascending. A first value of 5 and a last of -3 would call for false.
    EXPECT_EQ(report->ViewState().sortDirection, top < last) << "ordered by the new measure";

    // The run of a report shows the index of the stock it reports, with the stock's name; a calculation of the
    // formula library counts the stocks done.
    ASSERT_TRUE(calculations.RunReportAnalysis(29923, {}));
    ASSERT_TRUE(calculations.CalcDialog());
    const StockRecord pufa{.stockCode = {0x1101, "600000"}, .name = "浦发银行"};
    // Progress is passed in by hand, so that the text does not depend on how far the run has come.
    calculations.OnCalcProgress({.total = 1500, .index = 12, .result = CalcStockResult{.stock = pufa}});
    EXPECT_EQ(calculations.CalcDialog()->GetText(), "进行中: 12 / 1500 浦发银行");
    calculations.OnCalcProgress({.total = 1500, .index = 12});
    EXPECT_EQ(calculations.CalcDialog()->GetText(), "进行中: 12 / 1500");
    // The bar shows the fraction done: 12 / 1500 = 0.008.
    EXPECT_NEAR(calculations.CalcDialog()->GetPos(), 0.008, 1e-9);
    // The run started above is still the real one; it has to end before the program is taken down.
    ASSERT_TRUE(WaitFor([&] { return !report->IsRunning(); }));
}

} // namespace
} // namespace kav
