/*
 * Drives the alarm lists and their settings sheets without a server or a user. RiseAnswer builds
 * answers that reach a list through SendToAnswerWindows or OnCommData, a recording channel keeps
 * the requests and indicator changes, and ModalAnswerer closes message boxes and keeps their
 * texts. The run states and the pop-up flag are shared by the whole process, so tests set them
 * back. Radar files and the run log lie in a temporary home, where the tests check what was saved,
 * set aside or logged. The last test covers the number parser alone.
 */
#include "comm/answer.h"
#include "drawbase/channels/alarm_channel.h"
#include "drawbase/channels/wizard_channel.h"
#include "drawbase/view/main_host.h"
#include "foundation/blocks/block_files.h"
#include "foundation/system/damaged_files.h"
#include "platform/archive.h"
#include "platform/files.h"
#include "platform/scoped_hook.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tests/uikit/support/modal_answerer.h"
#include "tests/watch/support/alarm_doubles.h"
#include "uikit/support/control_id.h"
#include "watch/alarms/alarm_list_dlg.h"
#include "watch/alarms/alarm_set_sheet.h"
#include "watch/alarms/alarm_windows.h"
#include "watch/alarms/condition_set_pages.h"
#include "watch/alarms/stock_list_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <new>
#include <optional>
#include <stdexcept>

namespace kav {
namespace {

// An answer with a single record for kPufa, in which only the last price varies. Prices are in
// thousandths: 10'600 is shown as 10.600, and against 10'000 it is a rise of 6 percent, above the
// default limit of 5.0.
QByteArray RiseAnswer(int last)
{
    ByteWriter out;
    out.U16(0x0A03).PadTo(16).I32(1);
    SampleMarkets::kPufa.Write(out);
    // PadTo counts from the start of the buffer: 16 header bytes and the 4-byte count make 20, and
    // the next 32 bytes bring the prices to offset 52.
    out.U16(30).U16(0).I32(100).PadTo(20 + 32);
    out.I32(10'000).I32(last).I32(10'000).I32(last).I32(100'000).F32(1e7f);
    out.Zeros(80).I32(100).I32(0);
    return out.Take();
}

// The order of the members matters: the home comes first because the others may use its files, and
// the channel and the frame stand before the hooks that hand out their addresses, so each hook is
// undone while its target still exists.
class AlarmWindowsTest : public testing::Test {
protected:
    AlarmWindowsTest()
    {
        // -1 is the stopped state. An earlier test in the same process may have left the radar
        // running or the pop-up on, so both are set before each test.
        SetMarketRadarState(-1);
        SetRadarPopUp(false);
    }
    ~AlarmWindowsTest() override { SetMarketRadarState(-1); }

    TempHome home;
    SampleMarkets markets;
    RecordingAlarmChannel channel;
    ScopedHook<AlarmChannel*> hooked{SetAlarmChannel, &channel};
    AlarmTestFrame frame;
    ScopedHook<std::function<CWekMainHost*()>> host{SetActiveHostQuery, [this]() -> CWekMainHost* { return &frame; }};
};

TEST_F(AlarmWindowsTest, HiddenListFlashesTheIndicatorAndMarksNewRows)
{
    // The list is given the address of the pointer that holds it and sets it to null when it is
    // destroyed. It is made with new because the test deletes it itself, to look at the slot
    // afterwards.
    CDlgHQAlarmList* slot = nullptr;
    auto* list = new CDlgHQAlarmList(nullptr, &slot);
    slot = list;
    list->Radar().AddStock(*GetStockRecord(SampleMarkets::kPufa));
    list->SetMode(0);
    ASSERT_EQ(list->Start(), 1);
    EXPECT_EQ(channel.requests, 1);
    EXPECT_EQ(list->WatchedStocks(), std::vector<StockCode>{SampleMarkets::kPufa});

    const QByteArray answer = RiseAnswer(10'600);
    // The answer goes to the registered answer windows, not to the list directly, so this also
    // shows that a started list is among them.
    SendToAnswerWindows(Answer(answer));
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(channel.indicator, std::vector<bool>{true});
    // The same record again: no new hit, no new flash.
    SendToAnswerWindows(Answer(answer));
    EXPECT_EQ(channel.indicator.size(), 1u);

    list->ShowList();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(channel.indicator.back(), false);
    ASSERT_EQ(list->List()->topLevelItemCount(), 1);
    const QTreeWidgetItem* row = list->List()->topLevelItem(0);
    EXPECT_EQ(row->text(0), "600000");
    EXPECT_EQ(row->text(1), "浦发银行");
    EXPECT_EQ(row->text(2), "10:00");
    EXPECT_EQ(row->text(3), "10.600");
    EXPECT_EQ(row->text(5), "涨幅预警");

    // Stopped, the answers are no longer the radar's.
    ASSERT_EQ(list->Stop(), 1);
    // 10'800 is a new price and would be a second hit if the engine were running, so the count of
    // one shows that the answer was passed over.
    SendToAnswerWindows(Answer(RiseAnswer(10'800)));
    EXPECT_EQ(list->Radar().Hits().size(), 1u);

    // Must exist before OnClear, which asks for confirmation: without a prepared Yes the modal box
    // would wait for a user.
    test::ModalAnswerer user(DialogResult::Yes);
    list->OnClear();
    EXPECT_EQ(list->List()->topLevelItemCount(), 0);
    EXPECT_FALSE(list->ClearButton()->isEnabled());

    // Going, the window clears its slot and saves the radar.
    delete list;
    EXPECT_EQ(slot, nullptr);
    EXPECT_TRUE(FileExists(CHQAlarmData::DefaultPath()));
}

TEST_F(AlarmWindowsTest, PopUpShowsTheList)
{
    CDlgHQAlarmList list(nullptr, nullptr);
    list.Radar().AddStock(*GetStockRecord(SampleMarkets::kPufa));
    SetRadarPopUp(true);
    list.Start();
    list.OnCommData(Answer(RiseAnswer(10'600)));
    EXPECT_TRUE(list.isVisible());
    // Showing the list switches the indicator off, and it was not switched on before. With the
    // pop-up off, the same answer gives true and leaves the list hidden.
    EXPECT_EQ(channel.indicator, std::vector<bool>{false});
}

TEST_F(AlarmWindowsTest, AnAnswerWhileTheEngineIsStoppedIsLoggedAsAnErrorOfTheList)
{
    CDlgHQAlarmList list(nullptr, nullptr);
    list.Radar().AddStock(*GetStockRecord(SampleMarkets::kPufa));
    // The list was not started, so 0 comes back, no row appears and the reason goes to the run
    // log.
    EXPECT_EQ(list.OnCommData(Answer(RiseAnswer(10'600))), 0);
    EXPECT_EQ(list.List()->topLevelItemCount(), 0);
    const QString log = home.ReadText("Setting/runlog.dat");
    EXPECT_TRUE(log.contains("模块：Corvel  文件：DlgHQAlarmList 行："));
    EXPECT_TRUE(log.contains("\r\n\t\t\t描述：没运行预警")) << qPrintable(log);
}

TEST_F(AlarmWindowsTest, AListGoesWithThePageThatMadeItAndSavesItsEngine)
{
    AlarmWindowSet windows;
    QWidget mainWindow; // the list's parent, which outlives the page
    // An optional lets the test destroy the page halfway. It is declared after mainWindow so that
    // it goes first even when an assertion ends the test early: a parent that went first would
    // delete a child that lives inside the optional.
    std::optional<AlarmTestFrame> page(std::in_place);
    page->setParent(&mainWindow);
    // This query dereferences page, so after page.reset() it must not be asked again. nextInFront
    // takes its place before the next call of ListWindow.
    const ScopedHook<std::function<CWekMainHost*()>> inFront{SetActiveHostQuery,
                                                             [&]() -> CWekMainHost* { return &*page; }};
    CDlgHQAlarmList* radar = windows.ListWindow(AlarmListKind::MarketRadar);
    radar->Radar().AddStock(*GetStockRecord(SampleMarkets::kPufa));
    // A second request for the same kind gives the same window while its page lives.
    ASSERT_EQ(windows.ListWindow(AlarmListKind::MarketRadar), radar);
    // Nothing is saved yet, so the file found after the reset was written by the list as it went.
    ASSERT_FALSE(FileExists(CHQAlarmData::DefaultPath()));

    page.reset();
    EXPECT_TRUE(FileExists(CHQAlarmData::DefaultPath()));
    AlarmTestFrame next;
    const ScopedHook<std::function<CWekMainHost*()>> nextInFront{SetActiveHostQuery,
                                                                 [&]() -> CWekMainHost* { return &next; }};
    // The first list went with its page, so radar no longer points to anything. The set has to
    // make a new window, whose engine reads the saved file.
    CDlgHQAlarmList* again = windows.ListWindow(AlarmListKind::MarketRadar);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Radar().Stocks().size(), 1u) << "read back from the saved file";
}

TEST_F(AlarmWindowsTest, TheListsCommandsStartStopTellAndCollect)
{
    CDlgHQAlarmList list(nullptr, nullptr);
    list.SetMode(0);
    list.Radar().AddStock(*GetStockRecord(SampleMarkets::kPufa));
    SetConditionAlarmState(-1);
    // The fixture resets only the radar's state. The guard does it for the condition alarm, also
    // when an assertion leaves the test early.
    const auto restore = qScopeGuard([] { SetConditionAlarmState(-1); });
    // The rows run in order on one list, and each starts from the states the row before left.
    // Command 3 starts the radar, 5 then reports 1, 4 stops it, and 5 reports -1. Command 6 starts
    // it with argument 1 and stops it with 7, returning 0 both times; 16 does the same for the
    // condition alarm, whose state 15 reports. Commands 0 and 99 return 0 and change nothing.
    const struct {
        int command;
        qintptr argument;
        int result;
        int radar; ///< the run states afterwards
        int condition;
    } cases[] = {
        {3, 0, 1, 1, -1},   {5, 0, 1, 1, -1},  {4, 0, 1, -1, -1},  {5, 0, -1, -1, -1}, {6, 1, 0, 1, -1},
        {6, 7, 0, -1, -1},  {16, 1, 0, -1, 1}, {15, 0, 1, -1, 1},  {16, 0, 0, -1, -1}, {13, 0, 1, 1, -1},
        {14, 0, 1, -1, -1}, {0, 0, 0, -1, -1}, {99, 0, 0, -1, -1},
    };
    for (const auto& [command, argument, result, radar, condition] : cases) {
        EXPECT_EQ(list.OnCompileData(command, argument), result) << command;
        EXPECT_EQ(GetMarketRadarState(), radar) << command;
        EXPECT_EQ(GetConditionAlarmState(), condition) << command;
    }
    // The stocks of a running engine only.
    std::vector<StockCode> stocks;
    // The radar is stopped after the last row, so command 7 gives 0. Once command 6 has started
    // it, the same call fills the array and gives 1.
    EXPECT_EQ(list.OnCompileData(7, 0, &stocks), 0);
    list.OnCompileData(6, 1);
    EXPECT_EQ(list.OnCompileData(7, 0, &stocks), 1);
    EXPECT_EQ(stocks, std::vector<StockCode>{SampleMarkets::kPufa});
    EXPECT_EQ(list.OnCompileData(7), 0) << "no array";
    SetMarketRadarState(-1);
}

TEST_F(AlarmWindowsTest, HitsThatCameWhileHiddenAreMarkedWhenTheListIsOpened)
{
    CDlgHQAlarmList list(nullptr, nullptr);
    list.Radar().AddStock(*GetStockRecord(SampleMarkets::kPufa));
    SetRadarPopUp(true);
    list.Start();
    list.OnCommData(Answer(RiseAnswer(10'600)));
    // The price has to differ from the one before: the same record again would be no new hit, and
    // the test needs two rows that were already seen.
    list.OnCommData(Answer(RiseAnswer(10'650)));
    ASSERT_TRUE(list.isVisible());
    ASSERT_EQ(list.List()->topLevelItemCount(), 2);

    // Closed, with the pop-up off: the hits wait until the list is opened again.
    list.hide();
    SetRadarPopUp(false);
    list.OnCommData(Answer(RiseAnswer(10'700)));
    list.OnCommData(Answer(RiseAnswer(10'750)));
    EXPECT_FALSE(list.isVisible());
    list.ShowList();
    QTreeWidget* rows = list.List();
    ASSERT_EQ(rows->topLevelItemCount(), 4);
    // Compares the centre pixel of a row's icon with that of row 0, which serves as the unmarked
    // sample. Row 0 must therefore be a hit that was seen before, and asking about row 0 itself
    // gives false whatever its icon.
    const auto marked = [rows](int row) {
        return rows->topLevelItem(row)->icon(0).pixmap(16).toImage().pixel(8, 8) !=
               rows->topLevelItem(0)->icon(0).pixmap(16).toImage().pixel(8, 8);
    };
    EXPECT_FALSE(marked(1));
    EXPECT_TRUE(marked(2));
    EXPECT_TRUE(marked(3));
    // Rows 0 and 1 were seen before the list was closed, so the first unseen hit, row 2, becomes
    // the current one.
    EXPECT_EQ(rows->indexOfTopLevelItem(rows->currentItem()), 2);
}

TEST_F(AlarmWindowsTest, ADoubleClickedHitOpensItsStockAndOneBelowTheRowsNothing)
{
    // A host frame that also takes dragged data and records what it is handed, so that opening a
    // row can be checked without a real page.
    struct OpeningFrame : AlarmTestFrame, DragDataReceiver {
        int OnCompileDragData(DragKind kind, const DragDataInfo& data) override
        {
            opened.push_back({kind, data.stock});
            return 1;
        }
        std::vector<std::pair<DragKind, StockCode>> opened;
    } opening;
    ScopedHook<std::function<CWekMainHost*()>> front{SetActiveHostQuery, [&]() -> CWekMainHost* { return &opening; }};
    CDlgHQAlarmList list(nullptr, nullptr);
    // The hit is put straight into the engine, with no answer involved, so the rows have to be
    // rebuilt with Refresh before one can be opened.
    list.Radar().AddHit({.stock = SampleMarkets::kPufa, .time = 1000, .price = 10.6, .volume = 12, .text = "涨幅预警"});
    list.Refresh(false);
    // With one row, 1 is just past the end, and -1 is the index Qt gives for an item that is not
    // in the list. Both have to be ignored.
    list.OpenRow(1);
    list.OpenRow(-1);
    EXPECT_TRUE(opening.opened.empty());
    list.OpenRow(0);
    ASSERT_EQ(opening.opened.size(), 1u);
    EXPECT_EQ(opening.opened[0].first, DragKind::Stock);
    EXPECT_EQ(opening.opened[0].second, SampleMarkets::kPufa);
}

TEST_F(AlarmWindowsTest, AnOpenListThatPopsUpTakesNewRowsWithoutTouchingTheIndicator)
{
    CDlgHQAlarmList list(nullptr, nullptr);
    list.Radar().AddStock(*GetStockRecord(SampleMarkets::kPufa));
    SetRadarPopUp(true);
    list.Start();
    list.OnCommData(Answer(RiseAnswer(10'600)));
    ASSERT_TRUE(list.isVisible());
    // The list is already open, so this answer only adds a row and makes it current; the indicator
    // is not told a second time.
    list.OnCommData(Answer(RiseAnswer(10'650)));
    EXPECT_EQ(list.List()->topLevelItemCount(), 2);
    EXPECT_EQ(list.List()->indexOfTopLevelItem(list.List()->currentItem()), 1) << "the first new row";
    Screenshot(list, "radar-list-new-rows");
    EXPECT_EQ(channel.indicator, std::vector<bool>{false}) << "told once, when the list was shown";
}

TEST_F(AlarmWindowsTest, TheListHasItsControlsAndColumns)
{
    CDlgHQAlarmList list(nullptr, nullptr);
    list.SetMode(1);
    EXPECT_EQ(list.windowTitle(), "条件预警列表");
    EXPECT_EQ(FindControl<QTreeWidget>(&list, 10158), list.List());
    const std::pair<int, QString> buttons[] = {{10167, "设置"}, {2, "关闭"}, {7, "清空"}};
    for (const auto& [id, text] : buttons) {
        ASSERT_NE(FindControl<QPushButton>(&list, id), nullptr) << id;
        EXPECT_EQ(FindControl<QPushButton>(&list, id)->text(), text);
    }
    QTreeWidget* rows = list.List();
    const QStringList headings{"代  码", "名  称", "时  间", "价  格", "手  数", "预警原因"};
    for (int column = 0; column < rows->columnCount(); ++column) {
        // value() gives an empty string for an index past the headings, so an additional column
        // with a title fails the comparison and does not read out of range.
        EXPECT_EQ(rows->headerItem()->text(column), headings.value(column));
        if (column > 0)
            EXPECT_EQ(rows->columnWidth(column), column == 5 ? 100 : 60) << column;
    }
    // The code column is never narrower than 60, nor than its image and six digits need.
    EXPECT_GE(rows->columnWidth(0), 60);
    EXPECT_GT(rows->columnWidth(0), rows->iconSize().width() + rows->fontMetrics().horizontalAdvance("000000"));
    list.SetMode(0);
    EXPECT_EQ(list.windowTitle(), "市场雷达列表");
}

TEST_F(AlarmWindowsTest, SheetRefusesABadNumberKeepingWhatPassedAndTheFallback)
{
    CHQAlarmData engine;
    engine.AddStock(*GetStockRecord(SampleMarkets::kPufa));
    const QString path = CHQAlarmData::DefaultPath();
    {
        CHQAlarmSetSheet sheet("市场雷达设置", nullptr, 0, &engine);
        // This box adds kRadarSuspension to the default tests, which makes it visible below that
        // the switch word was stored although Apply failed.
        sheet.ConditionsPage()->Check(2)->setChecked(true);
        sheet.ConditionsPage()->Edit(RadarThreshold::Rise)->setText("abc");
        sheet.OtherPage()->CustomChoice()->setChecked(true);
        sheet.OtherPage()->AddStock(*GetStockRecord(SampleMarkets::kVanke));
        test::ModalAnswerer user(DialogResult::Ok);
        // The conditions are taken before the stocks. The refused rise ends Apply there, so
        // kVanke, already on the page, does not reach the engine.
        EXPECT_FALSE(sheet.Apply());
        EXPECT_EQ(user.Texts(), QStringList{"请输入正确的涨幅数据"});
    }
    // The switch word went in at once; the rise stays at 5.0; the stocks are as they were and nothing was saved.
    EXPECT_EQ(engine.TestSwitches(), kDefaultRadarTests | kRadarSuspension);
    EXPECT_DOUBLE_EQ(engine.Threshold(RadarThreshold::Rise), 5.0);
    EXPECT_EQ(engine.Stocks().size(), 1u);
    EXPECT_FALSE(FileExists(path));

    // Each value refused in turn: the ones before it are stored, it holds its own fallback, the ones after it are
    // left, and its own message is shown.
    struct Row {
        RadarThreshold threshold;
        const char* message;
        double fallback;
    };
    // The rows stand in the order in which Apply checks the limits; the expectations below depend
    // on it.
    const Row rows[] = {
        {RadarThreshold::Rise, "请输入正确的涨幅数据", 5.0},
        {RadarThreshold::Fall, "请输入正确的跌幅数据", 5.0},
        {RadarThreshold::VolumeRatio, "请输入正确的量比数据", 5.0},
        {RadarThreshold::OrderRatio, "请输入正确的委比数据", 0.1},
        {RadarThreshold::OrderDifference, "请输入正确的委差数据", 50.0},
        {RadarThreshold::BigTradeMove, "请输入正确的异常大笔升跌数据", 0.1},
        {RadarThreshold::BigTradeLimit, "请输入正确的异常大笔限值数据", 50.0},
        {RadarThreshold::BigTradeShare, "请输入正确的异常大笔份额数据", 500.0},
    };
    // With refused = 2, rise and fall have become 2.0, the volume ratio has its fallback of 5.0,
    // and the five after it still hold 1.0.
    for (int refused = 0; refused < int(std::size(rows)); ++refused) {
        CHQAlarmData radar;
        // 1.0 differs from the typed 2 and from each fallback, so the value found afterwards tells
        // which of the three cases took place.
        for (int i = 0; i < kRadarThresholdCount; ++i)
            radar.SetThreshold(RadarThreshold(i), 1.0);
        radar.SetTestSwitches(0x7FF);
        CHQAlarmSetSheet sheet("市场雷达设置", nullptr, 0, &radar);
        for (const Row& row : rows)
            sheet.ConditionsPage()->Edit(row.threshold)->setText("2");
        // Has to follow the loop, which would otherwise write a good number over this one. The
        // second point is what makes the text invalid.
        sheet.ConditionsPage()->Edit(rows[refused].threshold)->setText("1.2.3");
        test::ModalAnswerer user(DialogResult::Ok);
        EXPECT_FALSE(sheet.Apply());
        EXPECT_EQ(user.Texts(), QStringList{rows[refused].message});
        for (int i = 0; i < int(std::size(rows)); ++i) {
            const double expected = i < refused ? 2.0 : i == refused ? rows[refused].fallback : 1.0;
            EXPECT_DOUBLE_EQ(radar.Threshold(rows[i].threshold), expected) << refused << " " << i;
        }
    }
    EXPECT_FALSE(FileExists(path));

    CHQAlarmSetSheet sheet("市场雷达设置", nullptr, 0, &engine);
    // The blanks around the number are dropped: 6.5 is what the file holds below.
    sheet.ConditionsPage()->Edit(RadarThreshold::Rise)->setText(" 6.5 ");
    sheet.OtherPage()->PopUp()->setChecked(true);
    {
        test::ModalAnswerer user(DialogResult::Ok);
        // The page already lists the engine's stock, so adding it again is refused with a message
        // that gives its name and code.
        EXPECT_FALSE(sheet.OtherPage()->AddStock(*GetStockRecord(SampleMarkets::kPufa)));
        EXPECT_EQ(user.Texts(), QStringList{"加入股票浦发银行(600000)不成功:已经存在!"});
    }
    EXPECT_TRUE(sheet.OtherPage()->AddStock(*GetStockRecord(SampleMarkets::kVanke)));
    sheet.OnOK();
    // Only the OK that succeeded asks for the stocks. The refused attempts above left the count at
    // 0.
    EXPECT_EQ(channel.requests, 1);

    // What OK stored survives a new engine.
    SetRadarPopUp(false);
    CHQAlarmData loaded;
    ASSERT_TRUE(loaded.Load(path));
    EXPECT_DOUBLE_EQ(loaded.Threshold(RadarThreshold::Rise), 6.5);
    EXPECT_EQ(loaded.Stocks().size(), 2u);
    // The flag was switched off before the load, so true can only come from the file.
    EXPECT_TRUE(GetRadarPopUp());
}

TEST_F(AlarmWindowsTest, AFailedSaveKeepsTheSheetOpenWithWhatThePagesGave)
{
    CHQAlarmData engine;
    engine.AddStock(*GetStockRecord(SampleMarkets::kPufa));
    // A single test is switched on, unlike the defaults, so the check after the failed save can
    // tell that the page's values arrived.
    engine.SetTestSwitches(kRadarRise);
    // A folder where the file should be: the save cannot replace it.
    const QString path = CHQAlarmData::DefaultPath();
    // mkpath turns the whole path, file name included, into folders.
    ASSERT_TRUE(QDir().mkpath(path));
    CHQAlarmSetSheet sheet("市场雷达设置", nullptr, 0, &engine);
    sheet.ConditionsPage()->SetDefaults();
    sheet.OtherPage()->AddStock(*GetStockRecord(SampleMarkets::kVanke));
    sheet.OtherPage()->PopUp()->setChecked(true);
    {
        test::ModalAnswerer user(DialogResult::Ok);
        sheet.OnOK();
        EXPECT_EQ(user.Texts(), QStringList{"保存条件时发生意外，文件:" + path + "无法打开!"});
    }
    // Only the save failed: the engine holds what the pages gave, and the stocks are not asked for.
    EXPECT_EQ(engine.TestSwitches(), kDefaultRadarTests);
    EXPECT_EQ(engine.Thresholds(), kDefaultRadarThresholds);
    EXPECT_EQ(engine.Stocks().size(), 2u);
    EXPECT_TRUE(GetRadarPopUp());
    EXPECT_EQ(channel.requests, 0);

    // Once the file can be written, "系统默认设置" and OK store the defaults and the switch word 0x7FB, and 自选股
    // puts the custom-stock block in.
    ASSERT_TRUE(QDir(path).removeRecursively());
    // The block holds two stocks, as many as the engine has now, so the count alone would not tell
    // them apart. The check for kMoutai in first place does.
    ASSERT_TRUE(BlockFileOp(kSelfBlockName, BlockOp::Replace, {{SampleMarkets::kMoutai, SampleMarkets::kBeer}}));
    sheet.OtherPage()->OwnStocksChoice()->setChecked(true);
    sheet.OnOK();
    EXPECT_EQ(channel.requests, 1);
    CHQAlarmData loaded;
    ASSERT_TRUE(loaded.Load(path));
    EXPECT_EQ(loaded.TestSwitches(), 0x7FBu);
    EXPECT_EQ(loaded.Thresholds(), kDefaultRadarThresholds);
    ASSERT_EQ(loaded.Stocks().size(), 2u);
    EXPECT_EQ(loaded.Stocks()[0].stockCode, SampleMarkets::kMoutai);
    // The page's own list follows as well and now shows the stocks of the block.
    EXPECT_EQ(sheet.OtherPage()->findChild<QTreeWidget*>()->topLevelItemCount(), 2);
    EXPECT_FALSE(sheet.OtherPage()->findChild<QTreeWidget*>()->topLevelItem(1)->icon(0).pixmap(16, 16).isNull());
    SetRadarPopUp(false);
}

TEST_F(AlarmWindowsTest, ATabRowTallerThan32DialogUnitsIsCutDownAndLogged)
{
    CHQAlarmData engine;
    {
        // A sheet with ordinary tabs comes first and must log nothing, so the entry counted below
        // belongs to the tall tabs.
        CHQAlarmSetSheet plain("市场雷达设置", nullptr, 0, &engine);
        plain.show();
        ProcessEvents();
    }
    EXPECT_FALSE(home.ReadText("Setting/runlog.dat").contains("SYSTEM:2K"));
    CHQAlarmSetSheet sheet("市场雷达设置", nullptr, 0, &engine);
    sheet.Tabs()->tabBar()->setStyleSheet("QTabBar::tab { height: 300px; }");
    sheet.show();
    ProcessEvents();
    EXPECT_EQ(home.ReadText("Setting/runlog.dat").count("SYSTEM:2K"), 1);
    // A vertical dialog unit is an eighth of the font height, so 32 of them are four text lines:
    // with a font 16 pixels high the limit is 64 pixels, far below the 300 asked for.
    EXPECT_LE(sheet.Tabs()->tabBar()->height(), 32 * sheet.fontMetrics().height() / 8);
}

TEST_F(AlarmWindowsTest, ADamagedRadarFileIsSetAsideAndTheStocksReadBeforeTheDamageAreShown)
{
    QStringList told;
    const ScopedHook listener(SetDamagedFileListener, [&](const QString& text) { told << text; });
    ArchiveWriter out;
    // Index 0 is the rise limit. Its value of 3.5 is not the default 5.0, so finding it later
    // shows that the file was read up to the damage.
    for (int i = 0; i < kRadarThresholdCount; ++i)
        out.F64(i == 0 ? 3.5 : 1.0);
    // The count promises three stocks, but only two can be read whole.
    out.I32(3).U32(kRadarRise).I32(0);
    for (const StockCode& stock : {SampleMarkets::kPufa, SampleMarkets::kVanke, SampleMarkets::kMoutai}) {
        out.String(stock.GetCode());
        out.U16(stock.marketType);
    }
    out.I32(0);
    // The 8 bytes are the closing number (4), the third stock's market (2) and the last two
    // characters of its code.
    const QByteArray damaged = out.Take().chopped(8); // the third stock's code is cut short
    const QString path = CHQAlarmData::DefaultPath();
    ASSERT_TRUE(SaveFile(path, damaged));

    // The constructor reads the radar file. Finding it damaged, it moves it to the .damaged name
    // with its bytes unchanged, so nothing is left at the old path.
    auto* list = new CDlgHQAlarmList(nullptr, nullptr);
    EXPECT_FALSE(FileExists(path));
    EXPECT_EQ(ReadFile(path + ".damaged").ValueOr({}), damaged);
    // Events are run before the notice is checked, so that one waiting in the event queue is
    // delivered too.
    ProcessEvents();
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0], "文件已损坏，已移至 HqAlarm.Dat.damaged：User/HqAlarm.Dat（损坏之前的预警设置和股票照旧）");
    EXPECT_EQ(home.ReadText("Setting/runlog.dat").count("HqAlarm.Dat.damaged"), 1);
    // The radar's settings show what was read before the damage.
    {
        CHQAlarmSetSheet sheet("市场雷达设置", nullptr, 0, &list->Radar());
        const QTreeWidget* stocks = sheet.OtherPage()->List();
        ASSERT_EQ(stocks->topLevelItemCount(), 2);
        EXPECT_TRUE(stocks->topLevelItem(0)->text(0).contains("600000"))
            << qPrintable(stocks->topLevelItem(0)->text(0));
        EXPECT_EQ(sheet.ConditionsPage()->Edit(RadarThreshold::Rise)->text(), "3.50");
        sheet.SetActivePage(1);
        sheet.show();
        ProcessEvents();
        Screenshot(sheet, "radar-damaged-file-set-aside");
    }
    // Going, the window writes a whole file where the damaged one was; the damaged one stays aside.
    delete list;
    CHQAlarmData loaded;
    ASSERT_TRUE(loaded.Load(path));
    // The two stocks read before the damage were kept in the engine and are now in the new file.
    EXPECT_EQ(loaded.Stocks().size(), 2u);
    EXPECT_DOUBLE_EQ(loaded.Threshold(RadarThreshold::Rise), 3.5);
    EXPECT_EQ(ReadFile(path + ".damaged").ValueOr({}), damaged);
}

TEST_F(AlarmWindowsTest, AListThatCannotSaveItsRadarAsItGoesNamesTheFile)
{
    QStringList told;
    const ScopedHook listener(SetDamagedFileListener, [&](const QString& text) { told << text; });
    // A folder where the file should be: the save cannot replace it.
    ASSERT_TRUE(QDir().mkpath(CHQAlarmData::DefaultPath()));
    {
        // The inner block ends the list's life, and its destructor tries to save the radar. It has
        // no caller to report a failure to, so the failure goes to the listener and the run log.
        CDlgHQAlarmList list(nullptr, nullptr);
        list.Radar().AddStock(*GetStockRecord(SampleMarkets::kPufa));
    }
    ProcessEvents();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith("文件未能保存：User/HqAlarm.Dat（")) << qPrintable(told[0]);
    EXPECT_TRUE(home.ReadText("Setting/runlog.dat").contains("文件未能保存：User/HqAlarm.Dat"));
}

TEST_F(AlarmWindowsTest, FaultsInAddingAStockAreToldAndTheListGoesOn)
{
    QStringList prompts;
    // Stands in for the error window and keeps only the last line of each text, the one that holds
    // the description.
    const ScopedHook<ErrorPromptSink> promptWindow(SetErrorPromptSink, [&](const QString& text) {
        prompts << text.section('\n', -1);
        return true;
    });
    const StockRecord& pufa = *GetStockRecord(SampleMarkets::kPufa);
    {
        test::ModalAnswerer user(DialogResult::Ok);
        // The callback does the adding. When it runs out of memory the user gets a message box
        // with the stock's name and code; other exceptions, as in the next call, go to the error
        // prompt.
        EXPECT_FALSE(AppendListedStock(nullptr, pufa, [] { throw std::bad_alloc(); }));
        EXPECT_EQ(user.Texts(), QStringList{"加入股票浦发银行(600000)不成功:未知的原因!"});
    }
    EXPECT_FALSE(AppendListedStock(nullptr, pufa, [] { throw std::runtime_error("broken"); }));
    // -1 reports the fault to whoever handed the stock over, where a stock that was taken gives 1.
    // The exception itself does not get out.
    EXPECT_EQ(TakeHandedStock(DragKind::Stock, DragDataInfo::ForStock(SampleMarkets::kVanke),
                              [](const StockRecord&) { throw std::runtime_error("broken"); }),
              -1);
    EXPECT_EQ(prompts, (QStringList{"预警股票加入异常!", "预警股票加入发生异常!"}));

    // A stock handed back by the keyboard wizard still lands in the list.
    CHQAlarmData engine;
    CHQAlarmSetSheet sheet("市场雷达设置", nullptr, 0, &engine);
    sheet.OtherPage()->CustomChoice()->setChecked(true);
    EXPECT_EQ(sheet.OtherPage()->OnCompileDragData(DragKind::Stock, DragDataInfo::ForStock(SampleMarkets::kVanke)), 1);
    EXPECT_EQ(sheet.OtherPage()->findChild<QTreeWidget*>()->topLevelItemCount(), 1);
}

/// Remembers which windows asked for the keyboard wizard and with what text; opens none.
class WizardRequests : public WizardChannel {
public:
    QWidget* OpenKeyboardWizard(QWidget* window, const QKeyEvent& key) override
    {
        // The key's text tells the two ways in apart: it is empty for the button and holds the
        // typed character for a key press.
        asked.emplace_back(window, key.text());
        return nullptr;
    }
    std::vector<std::pair<QWidget*, QString>> asked;
};

TEST_F(AlarmWindowsTest, AddOpensTheKeyboardWizardEmptyOnBothStockPages)
{
    WizardRequests wizard;
    const ScopedHook<WizardChannel*> hooked(SetWizardChannel, &wizard);
    // Finds the button by its caption and gives null if the page has none, so the result is
    // asserted before it is clicked.
    const auto addButton = [](QWidget* page) {
        for (QPushButton* button : page->findChildren<QPushButton*>()) {
            if (button->text() == "增加")
                return button;
        }
        // The cast gives both returns the same type, which a lambda without a declared return type
        // needs.
        return static_cast<QPushButton*>(nullptr);
    };

    CHQAlarmData radar;
    CHQAlarmSetSheet radarSheet("市场雷达设置", nullptr, 0, &radar);
    QWidget* other = radarSheet.OtherPage();
    ASSERT_TRUE(addButton(other));
    addButton(other)->click();
    CConHQAlarmSys condition;
    CHQAlarmSetSheet conditionSheet("条件预警设置", nullptr, 0, &condition);
    QWidget* stocks = conditionSheet.StockPage();
    ASSERT_TRUE(addButton(stocks));
    addButton(stocks)->click();
    // A key typed in the page opens it too, with the key's character, whichever range is chosen.
    radarSheet.OtherPage()->OwnStocksChoice()->setChecked(true);
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_6, Qt::NoModifier, "6");
    // sendEvent delivers the key to the page directly, so the window needs neither focus nor to be
    // shown.
    QApplication::sendEvent(other, &typed);
    using Asked = std::vector<std::pair<QWidget*, QString>>;
    // The requests are compared in order. The extra parentheses keep the commas inside the braces
    // from being read as separate macro arguments.
    EXPECT_EQ(wizard.asked, (Asked{{other, ""}, {stocks, ""}, {other, "6"}}));

    // 自选股 with an empty custom-stock block: the radar watches nothing, and the run log says so.
    radar.AddStock(*GetStockRecord(SampleMarkets::kPufa));
    // Replacing with an empty list leaves the block without stocks, so Apply has to remove kPufa
    // from the radar too.
    ASSERT_TRUE(BlockFileOp(kSelfBlockName, BlockOp::Replace, {}));
    radarSheet.OtherPage()->Apply();
    EXPECT_TRUE(radar.Stocks().empty());
    EXPECT_TRUE(home.ReadText("Setting/runlog.dat").contains("股票为空错误"));

    // The stock chosen there comes back to the page, an unknown code as the default stock.
    EXPECT_EQ(conditionSheet.StockPage()->OnCompileDragData(DragKind::Stock,
                                                            DragDataInfo::ForStock(StockCode(0x1101, "699999"))),
              1);
    ASSERT_EQ(conditionSheet.StockPage()->Items().size(), 1u);
    // The code 699999 is not known, so the page holds the default record's code and not the one it
    // was handed.
    EXPECT_EQ(conditionSheet.StockPage()->Items()[0].stock, GetStockRecordOrDefault({})->stockCode);
}

TEST(AlarmNumbers, AcceptsPlainDecimalsOnly)
{
    // The result is empty for refused text, and an empty result is not equal to 0.0, so this tells
    // a blank field that counts as 0 from an error.
    EXPECT_EQ(ParseAlarmNumber(""), 0.0);
    EXPECT_EQ(ParseAlarmNumber(" 5.5 "), 5.5);
    EXPECT_EQ(ParseAlarmNumber("-2"), -2.0);
    // A lone "-" or "." holds no digit but breaks no rule: it counts as 0.
    EXPECT_EQ(ParseAlarmNumber("-"), 0.0);
    EXPECT_EQ(ParseAlarmNumber("."), 0.0);
    // A minus sign counts only in front, a plus sign not at all, and the exponent form is refused
    // although it is an ordinary way to write a number.
    for (const char* bad : {"abc", "1.2.3", "1-2", "+1", "1e3"})
        EXPECT_FALSE(ParseAlarmNumber(bad)) << bad;
}

} // namespace
} // namespace kav
