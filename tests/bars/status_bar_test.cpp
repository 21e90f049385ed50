/*
 * Exercises the status bar and what it hosts or opens: the index set and its file, the tickers,
 * the connection menu, the index tip, the logo and the alarm button. Quotes reach the tickers as
 * packets sent to the answer windows, or from a simulator run as a child process. The set writes
 * its choices to one data file, which a newly built IndexTickers reads back; that is how a restart
 * is played. Work that finishes through the event loop is awaited with WaitFor, so expectations
 * without it rely on the call having done its work on return.
 */
#include "bars/status/status_bar.h"

#include "bars/status/connection_menu.h"
#include "bars/status/index_tickers.h"
#include "bars/status/index_tip.h"
#include "comm/dispatch/answer_dispatcher.h"
#include "foundation/codes/code_table.h"
#include "foundation/settings/data_paths.h"
#include "foundation/system/damaged_files.h"
#include "platform/archive.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/scoped_hook.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/port_hold.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "trend/trend_panels.h"
#include "uikit/text/animated_picture.h"
#include "views/pages/simple_index_trend.h"

#include <QFile>
#include <QLabel>
#include <QMovie>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kav {
namespace {

using namespace std::chrono_literals;

TEST(IndexSet, KeepsAChangedIndexAndSetsADamagedFileAside)
{
    TempHome home;
    SampleMarkets markets;
    {
        // Destroyed at the end of the scope, so the second object below can know the changes only
        // from the file.
        IndexTickers tickers;
        EXPECT_EQ(tickers.GetText(1).name, "深证成指");
        EXPECT_EQ(tickers.GetText(2).name, "") << "an index that the code table lacks stays empty";
        EXPECT_FALSE(tickers.SetEntry(2, "999999"));
        // Switches the record that the following SetEntry calls change. The domestic record keeps
        // its defaults, as the return to that group shows further down.
        tickers.SetMarketGroup(kGroupFutures);
        EXPECT_TRUE(tickers.SetEntry(0, "cu2403"));
        EXPECT_TRUE(tickers.SetEntry(3, "贵州茅台"));
    }
    // Comes up on the futures group, the one last in use, without being told to.
    IndexTickers restarted;
    EXPECT_EQ(restarted.GetText(0).name, "沪铜2403");
    EXPECT_EQ(restarted.GetText(3).name, "贵州茅台");
    restarted.SetMarketGroup(kGroupDomestic);
    EXPECT_EQ(restarted.GetText(0).name, "上证指数");

    const QString path = GetDataPath(DataPathKind::UserDefineIndex);
    const QByteArray whole = *ReadFile(path);
    // Two kinds of damage: the last byte cut off, and the four bytes at offset 18 replaced. That
    // is where the record count stands, after 16 bytes of integers and a two-byte group; low byte
    // first, the new bytes read as 2147483647 records. The explicit copy keeps the whole content
    // unchanged.
    const QByteArray damaged[] = {whole.chopped(1), QByteArray(whole).replace(18, 4, "\xff\xff\xff\x7f")};
    // The second round finds the name .damaged taken and must use .damaged-2, so an earlier file
    // set aside is not overwritten. The last character of the name picks the matching damage.
    for (const QString& aside : {path + ".damaged", path + ".damaged-2"}) {
        const QByteArray& content = damaged[aside.endsWith('2') ? 1 : 0];
        ASSERT_TRUE(SaveFile(path, content));
        CUserDefIndexSet set;
        EXPECT_FALSE(set.Load());
        EXPECT_FALSE(FileExists(path));
        EXPECT_EQ(ReadFile(aside).ValueOr({}), content) << qPrintable(aside);
        // The set starts empty and the next save writes a whole file.
        EXPECT_EQ(set.GetCurrentIndex().GetIndexList().front().name, "上证指数");
        // The group is the one already in use, yet a file is written, because none is left at the
        // path.
        ASSERT_TRUE(set.SetCurrentMarket(kGroupDomestic));
        EXPECT_TRUE(CUserDefIndexSet().Load());
    }

    // A choice that cannot be saved stays for this run, and the file is named.
    QStringList told;
    const ScopedHook listener(SetDamagedFileListener, [&](const QString& text) { told << text; });
    // A folder at the file's path makes each attempt to save there fail.
    ASSERT_TRUE(RemoveFile(path) && MakeFolder(path));
    CUserDefIndexSet set;
    EXPECT_FALSE(set.SetCurrentMarket(kGroupFutures));
    EXPECT_EQ(set.GetCurrentMarket(), kGroupFutures);
    // Notices reach the listener through the event loop, so they have to be let through before the
    // list is read.
    ProcessEvents();
    const QStringList unsaved = told.filter("文件未能保存"); // the files set aside above come first
    ASSERT_EQ(unsaved.size(), 1);
    EXPECT_TRUE(unsaved[0].startsWith("文件未能保存：UserDefineIndex/UserDefineIndex.dat（")) << qPrintable(unsaved[0]);
}

TEST(IndexSet, NamesEachMarketGroupAndAnyOtherValueSettings)
{
    // The whole value has to match. 0x1100 shares its leading digit with 0x1000 and still gets the
    // fallback name.
    const std::pair<MarketType, QString> cases[] = {
        {0x1000, "沪深"}, {0x2000, "港股"}, {0x4000, "期货"}, {0x5000, "外盘"},
        {0x8000, "外汇"}, {0x1100, "设置"}, {0, "设置"},
    };
    for (const auto& [group, name] : cases)
        EXPECT_EQ(CUserDefIndexSet::GetMarketGroupName(group), name) << group;
    // A stock shows the indices of its group; a block index those of the shares it is made of.
    const std::pair<MarketType, MarketType> stocks[] = {
        {0x1101, kGroupDomestic},
        {0x4661, kGroupDomestic},
        {0x4662, kGroupDomestic},
        {0x4100, kGroupFutures},
        {0x4651, kGroupFutures},
        {0x2100, kGroupHongKong},
        {kMarketShenzhen | 0, kGroupDomestic},
    };
    // The leading digit alone does not settle the group: 0x4661 and 0x4662 belong to the domestic
    // one, while 0x4651 and 0x4100 belong to futures.
    for (const auto& [market, group] : stocks)
        EXPECT_EQ(CUserDefIndexSet::GetIndexGroupOf(market), group) << std::hex << market;
    TempHome home;
    CUserDefIndexSet set;
    EXPECT_EQ(set.GetMarketGroupName(), "沪深") << "the set starts on Shanghai / Shenzhen";
}

TEST(IndexSet, IndexOfStockGivesTheEntryOfTheGroupInUseInStepsOfFive)
{
    TempHome home;
    SampleMarkets markets;
    CUserDefIndexSet set;
    EXPECT_EQ(set.IndexOfStock(SampleMarkets::kMoutai), -1) << "no record yet";
    // Moutai stands at entries 1 and 3, to show which of two equal entries is reported.
    const StockCode codes[] = {SampleMarkets::kShenzhenIndex, SampleMarkets::kMoutai, SampleMarkets::kPingan,
                               SampleMarkets::kMoutai};
    // Entry n is reported as 5 * n, so the four entries stand for 0, 5, 10 and 15.
    for (int entry = 0; entry < 4; ++entry)
        ASSERT_TRUE(set.SetEntry(*GetStockRecord(codes[entry]), entry));
    const struct {
        StockCode code;
        int index;
    } cases[] = {{SampleMarkets::kShenzhenIndex, 0},
                 {SampleMarkets::kMoutai, 5}, // the first of two entries
                 {SampleMarkets::kPingan, 10},
                 {SampleMarkets::kBeer, -1}};
    for (const auto& [code, index] : cases)
        EXPECT_EQ(set.IndexOfStock(code), index) << qPrintable(code.GetTrimmedCode());
    // Overwrites the second Moutai at entry 3, so the new stock is found at 3 * 5 = 15.
    ASSERT_TRUE(set.SetEntry(*GetStockRecord(SampleMarkets::kBeer), 3));
    EXPECT_EQ(set.IndexOfStock(SampleMarkets::kBeer), 15);
    // No record has been made for futures, and the search does not fall back to the domestic one.
    ASSERT_TRUE(set.SetCurrentMarket(kGroupFutures));
    EXPECT_EQ(set.IndexOfStock(SampleMarkets::kPingan), -1) << "another group's record";
}

TEST(IndexSet, TheFirstRecordOfAGroupWinsAndAllGroupsAreCollectedDomesticFirst)
{
    TempHome home;
    SampleMarkets markets;
    const auto entry = [](const StockCode& code) { return *GetStockRecord(code); };
    // Written out of the order of collection, with a second record for the domestic group.
    const std::pair<MarketType, StockCode> records[] = {
        {kGroupForeign, SampleMarkets::kBeer},          {kGroupDomestic, SampleMarkets::kMoutai},
        {kGroupHongKong, SampleMarkets::kPufa},         {kGroupForex, SampleMarkets::kPingan},
        {kGroupFutures, SampleMarkets::kShanghaiIndex}, {kGroupDomestic, SampleMarkets::kPingan}};
    // Writes the file by hand: four integers, the group in use, the number of records, then for
    // each record its group and four stocks. A change to the stored layout has to be repeated
    // here.
    ArchiveWriter out;
    SerializeIntQuad(out, {0, 1, 7, 8});
    out.U16(kGroupHongKong).I32(qint32(std::size(records)));
    for (const auto& [group, code] : records) {
        out.U16(group);
        entry(code).Store(out);
        // A record has four entries whether they are used or not, so the three unused ones are
        // written as empty stocks to keep the next record in place.
        for (int empty = 1; empty < 4; ++empty)
            StockRecord().Store(out);
    }
    ASSERT_TRUE(SaveFile(GetDataPath(DataPathKind::UserDefineIndex), out.Data()));

    CUserDefIndexSet set;
    ASSERT_TRUE(set.Load());
    EXPECT_EQ(set.GetCurrentMarket(), kGroupHongKong);
    // The later domestic record, with Pingan, is passed over.
    EXPECT_EQ(set.GetCurrentIndex(kGroupDomestic).entries[0].stockCode, SampleMarkets::kMoutai);
    std::vector<StockCode> collected;
    for (const StockRecord& stock : set.CollectAllIndexStocks())
        collected.push_back(stock.stockCode);
    // The order is domestic, futures, forex, Hong Kong, foreign, whatever the order in the file.
    // Pingan comes from the forex record, and the empty entries add nothing.
    EXPECT_EQ(collected, (std::vector{SampleMarkets::kMoutai, SampleMarkets::kShanghaiIndex, SampleMarkets::kPingan,
                                      SampleMarkets::kPufa, SampleMarkets::kBeer}));
}

TEST(IndexTickers, ShowAPushAndKeepItOverAStoredQuote)
{
    TempHome home;
    SampleMarkets markets;
    IndexTickers tickers;
    // The tickers take quotes only after asking for them, so without this call the pushes below
    // would not show.
    tickers.RequestQuotes();
    // Sends one quote and returns what the first ticker then shows. The text is read straight
    // after sending, so the packet must be handled within the call.
    const auto push = [&](int latest, bool isLocal) {
        const ShortQuote quote{.code = SampleMarkets::kShanghaiIndex, .latest = latest, .amount = 2.5e9F};
        const QByteArray packet = BuildRecordList({.type = RequestType::ShortCodeList}, std::vector{quote});
        SendToAnswerWindows(Answer(packet, isLocal));
        const TickerText text = tickers.GetText(0);
        return QStringList{text.latest, text.change, text.percent, text.amount}.join(' ');
    };
    const QSignalSpy changed(&tickers, &IndexTickers::QuoteChanged);
    // Prices travel in thousandths: 2'985'000 is 2985.00. A change of -15.00 means a previous
    // close of 3000.00, and 15 / 3000 is 0.50%. The amount is in hundreds: 2.5e9 * 100 is 2500亿.
    EXPECT_EQ(push(2'985'000, true), "2985.00 -15.00 -0.50% 2500亿");
    // The flag is false for a pushed quote and true for a stored one. A push replaces the stored
    // quote shown so far.
    EXPECT_EQ(push(3'030'000, false), "3030.00 +30.00 +1.00% 2500亿");
    // The stored quote comes after the push and is ignored, so the text stays at 3030.00.
    EXPECT_EQ(push(2'985'000, true), "3030.00 +30.00 +1.00% 2500亿");
    push(3'030'000, false);        // the same quote again
    EXPECT_EQ(changed.count(), 2); // only the quotes that moved are told on
}

// The bar asks for its indices' quotes once they have painted, not before: a quote that comes for them before then is
// not one they asked for, and one after it shows.
TEST(StatusBar, AsksForTheIndicesOnceTheyHavePainted)
{
    TempHome home;
    SampleMarkets markets;
    CStatusBarWnd bar;
    // Sends the quote and looks for its price in all four entries, so it does not depend on where
    // the index stands.
    const auto pushed = [&] {
        const ShortQuote quote{.code = SampleMarkets::kShanghaiIndex, .latest = 3'030'000, .amount = 2.5e9F};
        SendToAnswerWindows(Answer(BuildRecordList({.type = RequestType::ShortCodeList}, std::vector{quote}), false));
        QStringList shown;
        for (int entry = 0; entry < UserDefIndexRecord::kEntryCount; ++entry)
            shown << bar.Tickers().GetText(entry).latest;
        return shown.contains("3030.00");
    };
    // Lets work that is already queued run, so that a request made too early would be out by now
    // and the next check would fail.
    QCoreApplication::processEvents();
    EXPECT_FALSE(pushed());
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    // Each round sends the quote again. A single one could arrive before the request and be
    // dropped for good.
    EXPECT_TRUE(WaitFor(pushed));
}

/// One 1 x 1 frame of a two-colour GIF, shown a tenth of a second; the code word holds the pixel's index.
QByteArray GifFrame(char code)
{
    // The length is given because the bytes contain zeros, at which a plain C string would end. It
    // is 8 + 10 + 2 = 20, and has to change with the literal.
    return QByteArray("\x21\xF9\x04\x00\x0A\x00\x00\x00"         // graphic control
                      "\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00" // image at 0, 0, 1 x 1
                      "\x02\x02",                                // code size 2, two bytes of codes
                      20) +
           code + QByteArray("\x01\x00", 2);
}

/// Black, then white.
QByteArray TwoFrameGif()
{
    // Again an explicit length for the zeros inside: 6 bytes of signature, 7 of screen description
    // and two colours of 3 bytes make 19.
    return QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xFF\xFF\xFF", 19) + GifFrame('\x44') +
           GifFrame('\x4C') + ';';
}

TEST(StatusBar, ShowsTheUsersLogoAtTheLeftWhenThereIsOne)
{
    TempHome home;
    // Without a picture in the settings folder the bar has no logo control at all, so callers must
    // expect null.
    EXPECT_EQ(CStatusBarWnd().GetLogo(), nullptr);

    QFile gif(GetSettingFile("home.gif"));
    ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
    gif.write(TwoFrameGif());
    // Flushes the picture to disk before the bar, which looks for it while it is being built,
    // reads it.
    gif.close();
    CStatusBarWnd bar;
    CAnimatedGifCtrl* logo = bar.GetLogo();
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->IsAnimated());
    EXPECT_EQ(logo->FrameCount(), 2);
    ASSERT_TRUE(logo->movie());
    EXPECT_EQ(logo->movie()->state(), QMovie::Running);
    bar.resize(800, 24);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    for (const QWidget* other : bar.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Hidden children and those without height take no part in the layout, so their positions
        // mean nothing here.
        if (other != logo && other->isVisible() && other->isWidgetType() && other->height() > 0)
            EXPECT_LE(logo->geometry().left(), other->geometry().left());
    }
}

// Entries and news ticker compete for the same 960 pixels. The layout must give each entry at
// least the room of two parts, name and value, before the label gets more than its minimum.
TEST(StatusBar, LeavesEveryIndexRoomForItsValueBesideTheNewsTicker)
{
    TempHome home;
    SampleMarkets markets;
    CStatusBarWnd bar;
    // A scrolling ticker that would like 40 characters and makes do with 120 pixels, as the news ticker does.
    auto* news = new QLabel(QString(40, 'A'));
    news->setMinimumWidth(120);
    bar.SetTickerWindow(news);
    // A screen of 1920 pixels at scale factor 2.
    bar.resize(960, 24);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    const auto* tickers = bar.findChild<IndexTickers*>();
    ASSERT_NE(tickers, nullptr);
    for (int entry = 0; entry < UserDefIndexRecord::kEntryCount; ++entry)
        EXPECT_GE(tickers->GetEntryRect(entry).width(), IndexTickers::EntryRoom(2))
            << "a name and its value, " << entry;
    EXPECT_GE(news->width(), 120);
}

TEST(StatusBar, FollowsAServerThatDiesAndComesBack)
{
    TempHome home;
    const QTemporaryDir market;
    // Writes the market that the server is going to serve, so it must have finished without error
    // before the server starts.
    ASSERT_EQ(QProcess::execute(ExecutableFolder() + "kav-sample", {market.path(), "--stocks=5", "--days=5"}), 0);
    QProcess server;
    // Port 0 lets the system choose a free one. The port in use is the last word of the first line
    // the server prints, which is why the output has to be awaited.
    const auto start = [&](quint16 port) {
        server.start(ExecutableFolder() + "kav-quotesim", {"--home", market.path(), "--port", QString::number(port)});
        EXPECT_TRUE(server.waitForReadyRead());
        return server.readLine().trimmed().split(' ').last().toUShort();
    };
    // Waiting after the kill makes sure that the process has ended, since the same QProcess is
    // started again later.
    const auto stop = [&] {
        server.kill();
        server.waitForFinished();
    };
    // Runs on each way out, a failed ASSERT included. Being declared before the manager, the
    // dispatcher and the bar, it runs after they are destroyed, so the market tables go last.
    const auto cleanUp = qScopeGuard([&] {
        stop();
        DestroyAllMarketTables();
    });
    const quint16 port = start(0);
    // The entry has to exist before it is chosen by name for quotes, and both must be done before
    // the manager creates its connections.
    CServerSiteList::WriteServerEntry({"行情一", "127.0.0.1", port});
    CServerSiteList::SaveServer("行情一", ConnectionKind::Quote);

    CCommDataManager manager(20ms);
    AnswerDispatcher dispatcher(manager);
    manager.CreateConnections();
    CStatusBarWnd bar;
    bar.WatchConnections(manager, dispatcher);
    const MenuItem connect = BuildConnectionMenu(manager, &bar).front();
    ASSERT_EQ(connect.text, "连接行情一");
    // Does what a click on the first item does. The quotes then arrive by way of the server, and a
    // filled percentage in all four entries shows that they did.
    connect.run();
    for (int entry = 0; entry < UserDefIndexRecord::kEntryCount; ++entry)
        EXPECT_TRUE(WaitFor([&] { return !bar.Tickers().GetText(entry).percent.isEmpty(); })) << entry;
    EXPECT_EQ(bar.GetConnectionText(), "已连接");
    EXPECT_TRUE(WaitFor([&] { return bar.GetConnectionTip().startsWith("模拟账户 演示行情\n行情一：连接"); }))
        << qPrintable(bar.GetConnectionTip());
    // The menu is built from the state at that moment, so the same item has to be fetched again to
    // see its new text.
    EXPECT_EQ(BuildConnectionMenu(manager, &bar).front().text, "断开行情一");

    stop();
    const PortHold hold(port); // for the server's return
    EXPECT_TRUE(WaitFor([&] { return bar.GetConnectionText() == "没有连接"; }));
    // Back on the old port, the one the stored entry names. Nothing is clicked this time: the
    // connection must come back by itself.
    EXPECT_EQ(start(port), port);
    EXPECT_TRUE(WaitFor([&] { return bar.GetConnectionText() == "已连接"; }));
}

} // namespace
} // namespace kav

namespace kav {
namespace {

TEST(ConnectionMenu, EachItemCarriesItsCommandNumberAndTheNumberDoesTheItemsWork)
{
    TempHome home;
    // Connecting to this port fails, so the servers keep their unconnected texts.
    constexpr quint16 kNobodyListens = 1;
    // One quote server; three Hong Kong servers, of which the second is in use.
    for (const QString& name : {"行情一", "港股甲", "港股乙", "港股丙"})
        ASSERT_TRUE(CServerSiteList::WriteServerEntry({name, "127.0.0.1", kNobodyListens}));
    ASSERT_TRUE(CServerSiteList::SaveServer("行情一", ConnectionKind::Quote));
    ASSERT_TRUE(CServerSiteList::SaveServer("港股乙", ConnectionKind::HongKong));
    CCommDataManager manager(20ms);
    manager.CreateConnections();
    QWidget bar;

    const MenuItems items = BuildConnectionMenu(manager, &bar);
    const auto numbers = [](const MenuItems& list) {
        std::vector<CommandId> found;
        for (const MenuItem& item : list)
            found.push_back(item.command);
        return found;
    };
    ASSERT_EQ(items.front().text, "连接行情一");
    // The quote kind has a single server, so its item has no submenu and carries the number of the
    // kind itself.
    EXPECT_EQ(items.front().command, CommandId(ConnectionKind::Quote));
    // The text joins the chosen server with the connection's state. The pointer leads into items,
    // which must stay alive while it is used.
    const MenuItem* hongKong = FindMenuItem(const_cast<MenuItems&>(items), QString("连接港股乙 没有连接"));
    ASSERT_NE(hongKong, nullptr);
    // The number is 4096 + 16 * place + kind. With Hong Kong as kind 5, places 0, 1 and 2 give
    // 4101, 4117 and 4133.
    EXPECT_EQ(numbers(hongKong->children), (std::vector<CommandId>{4101, 4117, 4133}));
    EXPECT_EQ(hongKong->children[1].text, "连接港股乙");
    EXPECT_EQ(hongKong->children[1].checked, true);
    EXPECT_EQ(hongKong->children[2].text, "港股丙");
    const std::vector<CommandId> all = numbers(items);
    const std::vector<CommandId> tail(all.end() - 2, all.end());
    EXPECT_EQ(tail, (std::vector<CommandId>{110, 200})) << "no 断开所有 without two connections";

    // 4133: the third Hong Kong server becomes the kind's.
    EXPECT_TRUE(RunConnectionCommand(manager, &bar, 4133));
    EXPECT_EQ(CServerSiteList::CurrentServer(ConnectionKind::HongKong)->name, "港股丙");
    // The item's own action does the same work as its number, here for place 0.
    hongKong->children[0].run();
    EXPECT_EQ(CServerSiteList::CurrentServer(ConnectionKind::HongKong)->name, "港股甲");
    // A place past the list, or a kind that has no connection here, does nothing.
    for (CommandId none : {CommandId(4096 + 16 * 3 + 5), CommandId(4096 + 7), CommandId(4096), CommandId(99)})
        EXPECT_FALSE(RunConnectionCommand(manager, &bar, none)) << none;
    EXPECT_EQ(CServerSiteList::CurrentServer(ConnectionKind::HongKong)->name, "港股甲");
}

TEST(ConnectionMenu, ItsSettingsItemShowsTheModulesWindowOverTheBar)
{
    TempHome home;
    CCommDataManager manager(20ms);
    manager.CreateConnections();
    QWidget bar;
    const MenuItems items = BuildConnectionMenu(manager, &bar);
    const auto settings = std::ranges::find(items, QString("通讯设置..."), &MenuItem::text);
    ASSERT_NE(settings, items.end());
    // The window runs its own loop until it is closed: this closes it once it is up.
    QString shown;
    // The timer has to be running before the item is, because run() comes back only when the
    // window has closed. It fires repeatedly, so rounds in which the window is not up yet do no
    // harm.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // Searching below the bar also proves that the window was opened as its child.
        if (auto* dialog = bar.findChild<QDialog*>(); dialog && dialog->isVisible()) {
            shown = dialog->windowTitle();
            dialog->reject();
        }
    });
    closer.start(10ms);
    settings->run();
    EXPECT_EQ(shown, "通讯设置");
    EXPECT_EQ(manager.CountConnected(), 0) << "a cancelled window connects nothing";
}

TEST(IndexTip, TheProgramsOneTipIsMadeOnceAndReusedWhereItStands)
{
    TempHome home;
    SampleMarkets markets;
    RegisterTrendPanels();
    // Held by pointer so that the owner can be destroyed in the middle of the test.
    auto owner = std::make_unique<QWidget>();
    // With false the function only looks the tip up and never makes one, so the result is null
    // here.
    ASSERT_FALSE(GetIndexTipFrame(false));
    ShowIndexTipWindow(true); // nothing to show yet
    IndexTipWindow* tip = GetIndexTipFrame(true, owner.get());
    ASSERT_TRUE(tip);
    EXPECT_FALSE(tip->isVisible());
    // Showing an index places the window and makes it visible. Fetching the tip again below must
    // not move it.
    tip->ShowIndex(*GetStockRecord(SampleMarkets::kShanghaiIndex), {40, 500});
    const QPoint where = tip->pos();
    EXPECT_EQ(GetIndexTipFrame(true, owner.get()), tip);
    EXPECT_EQ(GetIndexTipFrame(false), tip);
    EXPECT_EQ(tip->pos(), where);
    EXPECT_EQ(tip->size(), QSize(300, 250));
    ShowIndexTipWindow(false);
    EXPECT_FALSE(tip->isVisible());
    ShowIndexTipWindow(true);
    EXPECT_TRUE(tip->isVisible());
    // Destroying the owner destroys the tip as its child. The next lookup has to give null, not a
    // pointer to the deleted window.
    owner.reset();
    EXPECT_FALSE(GetIndexTipFrame(false));
}

TEST(IndexTip, ARoundedTranslucentWindowWhoseLowerLeftCornerIsAtTheTicker)
{
    TempHome home;
    SampleMarkets markets;
    RegisterTrendPanels(); // as the program does at its start
    QWidget owner;
    IndexTipWindow tip(&owner);
    const StockRecord* index = GetStockRecord(SampleMarkets::kShanghaiIndex);
    ASSERT_TRUE(index);
    const QPoint corner(40, 500);
    tip.ShowIndex(*index, corner);
    ASSERT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.size(), QSize(300, 250));
    // The window is 250 high, so a corner at (40, 500) puts its top left at (40, 250).
    EXPECT_EQ(tip.pos(), corner - QPoint(0, 250)) << "its lower left corner is at the point";
    // One step in 255 is about 0.004, so the tolerance covers a platform that rounds the opacity
    // to such steps.
    EXPECT_NEAR(tip.windowOpacity(), 240.0 / 255, 0.01);
    EXPECT_FALSE(tip.mask().contains({0, 0})) << "rounded corners";
    EXPECT_TRUE(tip.mask().contains({150, 125}));
    EXPECT_EQ(tip.GetPageParam().stock, SampleMarkets::kShanghaiIndex);

    // The same window serves the next index; one that the code table lacks hides it.
    const StockRecord* other = GetStockRecord(SampleMarkets::kShenzhenIndex);
    ASSERT_TRUE(other);
    tip.ShowIndex(*other, corner + QPoint(100, 0));
    EXPECT_EQ(tip.GetPageParam().stock, SampleMarkets::kShenzhenIndex);
    // 40 + 100: the window has moved along with the new corner.
    EXPECT_EQ(tip.pos().x(), 140);
    // Keys typed at the trend do nothing; the same index again changes nothing.
    QTest::keyClick(&tip.View(), Qt::Key_PageDown);
    QTest::keyClick(&tip.View(), Qt::Key_F5);
    EXPECT_EQ(tip.GetPageParam().stock, SampleMarkets::kShenzhenIndex);
    // The result tells whether the stock changed: false for the one already shown, true for
    // another.
    EXPECT_FALSE(tip.View().SetPageStock(*other));
    EXPECT_TRUE(tip.View().SetPageStock(*index));
    EXPECT_EQ(tip.View().GetCurrentStock()->stockCode, SampleMarkets::kShanghaiIndex);

    StockRecord missing;
    missing.stockCode = {0x1100, "999999"};
    // A refused page leaves the view on the stock it had, so the old chart stays.
    EXPECT_FALSE(tip.View().OpenPageParam({.kind = PageKind::OtherIndexTrend, .stock = missing.stockCode}));
    EXPECT_EQ(tip.View().GetCurrentStock()->stockCode, SampleMarkets::kShanghaiIndex);
    // ShowIndex goes further than the view and hides the window, so the tip does not show one
    // index while the pointer is on another.
    tip.ShowIndex(missing, corner);
    EXPECT_FALSE(tip.isVisible());
}

} // namespace
} // namespace kav

namespace kav {
namespace {

TEST(StatusBar, FlashesItsAlarmUntilTheHitsAreSeen)
{
    TempHome home;
    SampleMarkets markets;
    CStatusBarWnd bar;
    bar.show();
    QToolButton* alarm = nullptr;
    // The button is found by its text, so a change of that label has to be made here as well.
    for (QToolButton* button : bar.findChildren<QToolButton*>())
        if (button->text() == "预警")
            alarm = button;
    ASSERT_TRUE(alarm);
    EXPECT_FALSE(alarm->isVisible()) << "nothing to tell yet";

    bar.StartAlarmFlash();
    EXPECT_TRUE(alarm->isVisible());
    const QColor first = alarm->palette().color(QPalette::ButtonText);
    // Seeing the colour leave its first value and then return to it proves that it alternates,
    // where a single change would not.
    EXPECT_TRUE(WaitFor([&] { return alarm->palette().color(QPalette::ButtonText) != first; }));
    EXPECT_TRUE(WaitFor([&] { return alarm->palette().color(QPalette::ButtonText) == first; }));

    bar.StopAlarmFlash();
    EXPECT_FALSE(bar.IsAlarmFlashing());
    const QColor still = alarm->palette().color(QPalette::ButtonText);
    // Long enough for a flash still running to change the colour again; a shorter wait could miss
    // it.
    QTest::qWait(600);
    EXPECT_EQ(alarm->palette().color(QPalette::ButtonText), still);
    // Stopping ends only the flashing. The button stays where it is.
    EXPECT_TRUE(alarm->isVisible());
}

} // namespace
} // namespace kav
