/*
 * Drives the news ticker, its stored settings record and its settings sheet through their public
 * calls, with no server: the tests write files or hand over answer bytes, then read back items,
 * offsets, menus and stored settings. Settings normally travel from Read({}) through Save() to a
 * ticker built afterwards, while GetDynNewsSettings() changes the values a living ticker already
 * uses. Several tests end a ticker's scope on purpose, because what its destruction leaves on disk
 * is the thing checked. Openers and hooks outlive a single ticker and capture locals of the test,
 * so a test that installs them clears them before it returns.
 */
#include "comm/records/quotes.h"
#include "datastore/info/info_config.h"
#include "datastore/info/info_files.h"
#include "datastore/info/info_index.h"
#include "drawbase/text/number_text.h"
#include "foundation/blocks/block_files.h"
#include "foundation/blocks/user_folder.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/settings/data_paths.h"
#include "grid/columns/column_registry.h"
#include "grid/control/cell_text.h"
#include "infoservice/news/dyn_news.h"
#include "infoservice/news/ticker_settings.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

namespace kav {
namespace {

// Titles come back in menu order. A separator counts as an entry with an empty title, which is why
// an expected list can hold "".
QStringList MenuTitles(const QMenu& menu)
{
    QStringList titles;
    for (const QAction* action : menu.actions())
        titles << action->text();
    return titles;
}

// Gives nullptr both when no entry has the title and when the entry has no submenu. The result
// still belongs to the menu searched, so that menu must stay alive while it is used.
QMenu* SubMenu(const QMenu& menu, const QString& title)
{
    for (const QAction* action : menu.actions())
        if (action->text() == title)
            return action->menu();
    return nullptr;
}

// Packs one stock's quote into a complete real-time answer that can be passed straight to
// OnCommData. The current volume is fixed at 300, a number the caller's check of column 10052
// depends on.
QByteArray QuoteAnswer(const StockCode& code, std::int32_t open, std::int32_t last, std::uint32_t volume,
                       std::array<std::uint32_t, 2> bidAsk)
{
    RealTimeEntry entry{.code = code};
    entry.common.currentVolume = 300;
    entry.quote.fields[0] = open;
    entry.quote.fields[3] = last;
    entry.quote.fields[4] = volume;
    entry.quote.fields[7] = bidAsk[0];  // bid volume 1
    entry.quote.fields[17] = bidAsk[1]; // ask volume 1
    const RealTimeEntry entries[] = {entry};
    return BuildRealTimeAnswer(RequestHead{.type = RequestType::RealTime}, entries);
}

TEST(Ticker, SettingsKeepTheirRecordAndAtMost27Columns)
{
    // An empty record is the way to get the default settings; the other tests start from it too.
    DynNewsSettings settings = DynNewsSettings::Read({});
    EXPECT_EQ(settings.flags, 0x0902);
    EXPECT_EQ(settings.period, 80);
    EXPECT_EQ(settings.columns, (std::vector<int>{10047, 10049, 10050, 10057, 10052, 10051, 10048}));
    const QByteArray record = settings.Write();
    ASSERT_EQ(record.size(), DynNewsSettings::kSize);
    // The columns are stored as text, each id followed by a semicolon, beginning at byte 154.
    EXPECT_EQ(QByteArray(record.constData() + 154, 12), QByteArray("10047;10049;"));

    // Thirty five-digit columns fill the 27 slots to the last byte, without a terminator, and read back as 27.
    settings.columns.clear();
    // Each id takes six bytes with its semicolon, so 27 slots are 27 x 6 = 162 bytes. Ids 10000 to
    // 10026 fit, and the last three of the thirty are dropped.
    for (int id = 10000; id < 10030; ++id)
        settings.columns.push_back(id);
    // The name is longer than its field on purpose: 40 characters go in and 31 come back.
    settings.blockName = QString(40, QChar('x'));
    // QRect takes both corners as inside, so this is 300 wide and 26 high. The whole rectangle has
    // to survive the round trip, not just its position.
    settings.floating = QRect(QPoint(10, 20), QPoint(309, 45));
    const DynNewsSettings back = DynNewsSettings::Read(settings.Write());
    EXPECT_EQ(back.columns.size(), 27u);
    EXPECT_EQ(back.columns.back(), 10026);
    EXPECT_EQ(back.blockName.size(), 31);
    EXPECT_EQ(back.floating, settings.floating);
    EXPECT_EQ(DynNewsSettings::Read(QByteArray(315, '\1')).flags, 0x0902); // another size keeps the defaults
}

// Covers the path from the ini file to the items on screen, then the scrolling arithmetic, the
// docked menu, the opening of links and the reload. The later steps rely on the offset and
// direction left by the earlier ones.
TEST(Ticker, ScrollsTheNewsLinesAndReloadsThemWhenTheFileComes)
{
    const TempHome home;
    // Five sections give four items: [b] has neither "t" nor "x" and is skipped. [a] has no "l",
    // so its link stays empty, while [c], [d] and [e] carry three different kinds of link.
    home.WriteText("Setting/dynnews.ini", "[a]\r\nt=09:30\r\nx=开盘\r\n[b]\r\nonly=one\r\n[c]\r\nt=10:00\r\nx=快讯\r\n"
                                          "l=http://127.0.0.1/n\r\n[d]\r\nt=1\r\nx=2\r\nl=file:///bin/sh\r\n"
                                          "[e]\r\nt=3\r\nx=4\r\nl=#top\r\n");
    CWekDynNews ticker;
    ticker.resize(600, ticker.height());
    ticker.show();
    ASSERT_EQ(ticker.Items().size(), 4u);
    EXPECT_EQ(ticker.Items()[0].text, "09:30 开盘");
    EXPECT_EQ(ticker.Items()[0].link, "");
    EXPECT_EQ(ticker.Items()[1].link, "http://127.0.0.1/n");
    // The step of 1 matters below, where the offset must reach the length exactly and not jump
    // over it.
    EXPECT_EQ(ticker.Settings().step, 1);

    // One pixel a tick, round again past the end, unless the pointer rests on an item.
    QCursor::setPos(ticker.mapToGlobal(QPoint(-50, -50)));
    const int before = ticker.Offset();
    ticker.Scroll();
    EXPECT_EQ(ticker.Offset(), before + 1);
    // Length() + 1 further ticks are more than one whole round, so the offset must have wrapped on
    // the way if it is still within the length.
    for (int tick = 0; tick <= ticker.Length(); ++tick)
        ticker.Scroll();
    EXPECT_LE(ticker.Offset(), ticker.Length());
    // Forward past the length comes round to 1, backward below 1 to the length.
    while (ticker.Offset() != ticker.Length())
        ticker.Scroll();
    ticker.Scroll();
    EXPECT_EQ(ticker.Offset(), 1);
    // Direction 3 runs backward and 2 forward. From offset 1 a backward step would give 0, which
    // is below the range 1 to Length(), so the offset becomes Length().
    GetDynNewsSettings().direction = 3;
    ticker.Scroll();
    EXPECT_EQ(ticker.Offset(), ticker.Length());
    GetDynNewsSettings().direction = 2;
    // One line centres its items, also in a line lower than they are.
    const int itemHeight = ticker.Items()[0].rect.height();
    EXPECT_EQ(ticker.VerticalOffset(), (ticker.ContentRect().height() - itemHeight) / 2);
    // Six pixels lower than an item makes the difference in the centring formula negative. The
    // items must then start above the content and be cut evenly, not be pushed down to 0.
    ticker.setFixedHeight(itemHeight - 6);
    ticker.Layout();
    EXPECT_EQ(ticker.VerticalOffset(), (ticker.ContentRect().height() - itemHeight) / 2);
    EXPECT_LT(ticker.VerticalOffset(), 0);
    ticker.setFixedHeight(ticker.GetLineHeight());
    ticker.Layout();
    // Stopped, a ticker stays stopped whatever lays it out again.
    RestartDynNewsTimers(false);
    // Layout() is the call that could start the timer again behind the back of
    // RestartDynNewsTimers(false), so it is made while the tickers are stopped.
    ticker.Layout();
    EXPECT_FALSE(ticker.IsTimerRunning());
    RestartDynNewsTimers(true);
    EXPECT_TRUE(ticker.IsTimerRunning());
    // Docked, it has no frame to size it by.
    EXPECT_EQ(ticker.ResizeEdgesAt({ticker.width() - 1, 1}), Qt::Edges());
    // Docked, the menu has nothing of the main window, and no announcements while none are held.
    const std::unique_ptr<QMenu> menu(ticker.BuildMenu(nullptr));
    EXPECT_FALSE(MenuTitles(*menu).contains("主窗口"));
    EXPECT_FALSE(MenuTitles(*menu).contains("查看当前实时公告"));
    EXPECT_TRUE(MenuTitles(*menu).contains("数据追踪"));

    QStringList opened;
    // The opener holds a reference to the local list, hence the reset to nullptr once the clicks
    // are done.
    SetDynNewsOpener([&](const QString& link) { opened << link; });
    // Where an item lies depends on the current offset, so the whole width is probed every 4
    // pixels. One item is hit many times, which is why duplicates are removed before comparing.
    for (int x = 0; x < 600; x += 4)
        ticker.OpenAt(QPoint(x, 5));
    // The line without a link opens nothing; the others go to the information view, which opens web addresses only.
    opened.removeDuplicates();
    // The "#top" link of [e] is missing here: it never reaches the opener, although its item is on
    // the line like the others.
    EXPECT_EQ(opened, (QStringList{"http://127.0.0.1/n", "file:///bin/sh"}));
    SetDynNewsOpener(nullptr);

    home.WriteText("Setting/dynnews.ini", "[a]\r\nt=11:00\r\nx=新\r\n");
    ByteWriter answer;
    // The file name sits at byte 224, after the two-byte type and 222 zeros, and the answer ends
    // with it at 256 bytes. It carries none of the new text: the ticker takes that from the file
    // on disk. The upper-case name still matches dynnews.ini.
    answer.U16(0x0505).Zeros(222).Text(QString("DYNNEWS.INI"), 32);
    ticker.OnFileAnswer(answer.Data());
    ASSERT_EQ(ticker.Items().size(), 1u);
    EXPECT_EQ(ticker.Items()[0].text, "11:00 新");
    ticker.OnFileAnswer(QByteArray(100, '\0')); // too short: nothing
    EXPECT_EQ(ticker.Items().size(), 1u);
}

// Follows the announcements file through several ticker lifetimes. Each inner block builds a
// ticker, which may read the file, and destroys it, which may write it; the checks after the block
// see the result of both.
TEST(Ticker, AnnouncementsAreWrittenBackOnlyWhenTheyWereRead)
{
    const TempHome home;
    const QString file = GetFavoritesDir("实时解盘") + "当前实时公告.fav";
    InfoIndexRecord record;
    record.item.title = "公告一";
    ASSERT_TRUE(AddToInfoIndexFile(record, file));
    {
        // With the announcements switched off the ticker holds an empty list. Writing that list
        // back on destruction would wipe the stored record, which is what the size check after the
        // block guards against.
        DynNewsSettings off = DynNewsSettings::Read({});
        off.flags = DynNewsSettings::SingleLine | DynNewsSettings::NewsItems;
        off.Save();
        const CWekDynNews ticker;
        EXPECT_TRUE(ticker.Items().empty());
    }
    EXPECT_EQ(LoadInfoIndexFile(file).size(), 1u); // left as it was
    DynNewsSettings::Read({}).Save();
    // The file is dated an hour back so that even a rewrite with identical bytes would show as a
    // newer modification time.
    const QDateTime written = QDateTime::currentDateTime().addSecs(-3600);
    {
        QFile stored(file);
        ASSERT_TRUE(stored.open(QIODevice::ReadWrite) &&
                    stored.setFileTime(written, QFileDevice::FileModificationTime));
    }
    {
        const CWekDynNews ticker;
        ASSERT_EQ(ticker.Items().size(), 1u);
        EXPECT_EQ(ticker.Items()[0].text, "公告一");
    }
    EXPECT_EQ(LoadInfoIndexFile(file).size(), 1u);
    EXPECT_EQ(QFileInfo(file).lastModified(), written) << "written back as it was, it is not written";
    // An empty file is removed as it is read, and an empty list then writes none.
    ASSERT_TRUE(SaveFile(file, QByteArray()));
    {
        // Building and destroying the ticker is the whole step: construction removes the empty
        // file, and destruction must not create it again.
        const CWekDynNews ticker;
    }
    EXPECT_FALSE(QFileInfo::exists(file));
    ASSERT_TRUE(AddToInfoIndexFile(record, file));

    // The menu switches the sources, and they stay switched.
    {
        CWekDynNews ticker;
        const std::unique_ptr<QMenu> menu(ticker.BuildMenu(nullptr));
        QStringList titles = MenuTitles(*menu);
        titles.removeAll("股票行情列设置"); // when the columns are known
        // Docked: no "主窗口"; the announcements held are listed.
        EXPECT_EQ(titles, (QStringList{"数据追踪", "多行模式", "浮动显示", "", "高级设置", "查看当前实时公告"}));
        ticker.RunMenuCommand(CWekDynNews::ToggleAnnouncements);
        EXPECT_TRUE(ticker.Items().empty());
    }
    // The defaults saved above differ from this pair only by the announcements flag, so one toggle
    // leaves exactly these two. Load() reads the stored record, which shows that the switch
    // outlives the ticker.
    EXPECT_EQ(DynNewsSettings::Load().flags, DynNewsSettings::SingleLine | DynNewsSettings::NewsItems);
}

// Takes one block from file to items, then through the request, the answers, the choice of columns
// and the opening of a stock. The order of the two stocks in the block is also the order of the
// items and of the codes in the request, and later checks count on it.
TEST(Ticker, ShowsTheQuotesOfTheBlockAndFollowsThem)
{
    const TempHome home;
    const SampleMarkets markets;
    // The registry has to be built before the menu is asked for: the submenu of quote columns is
    // there only when the columns are known.
    BuildColumnRegistry();
    const StockCode stocks[] = {SampleMarkets::kPufa, SampleMarkets::kVanke};
    ASSERT_GT(WriteBlockFile("自选板块", GetOwnUserDir(), BlockOp::AddStockArray,
                             {.stocks = {std::begin(stocks), std::end(stocks)}}),
              0);
    DynNewsSettings stocksOn = DynNewsSettings::Read({});
    stocksOn.flags = DynNewsSettings::SingleLine | DynNewsSettings::StockItems;
    stocksOn.Save();
    {
        // A ticker outside the program has no report window to give it the block's stocks.
        const CWekDynNews alone;
        EXPECT_TRUE(alone.Items().empty());
    }
    std::vector<StockCode> opened;
    // With hooks installed, the same settings that gave no items just above now give two. They
    // must therefore be set before the ticker is built.
    SetDynNewsHooks({.openStock = [&](const StockCode& stock) { opened.push_back(stock); }});
    CWekDynNews ticker;
    ticker.resize(800, ticker.height());
    ASSERT_EQ(ticker.Items().size(), 2u);
    EXPECT_EQ(ticker.WatchedStocks(), (std::vector<StockCode>{std::begin(stocks), std::end(stocks)}));
    // Until a quote arrives a column shows this placeholder and not a zero, so a missing quote
    // cannot be taken for a price.
    EXPECT_EQ(ticker.Items()[0].columnTexts.at(10049), " -");

    // Asked for their quotes ("Compile Data" 3): a head, the codes, and eight bytes more.
    const QByteArray request = ticker.BuildRealTimeRequest(7);
    // Two codes of 8 bytes make 16, and the other 28 are the 20-byte head and the 8 bytes at the
    // end. The first code starts at byte 20, so the second, read further down, starts at 28.
    ASSERT_EQ(request.size(), 2 * 8 + 28);
    EXPECT_EQ(ByteReader(request).U16(), 0x0A03);
    EXPECT_EQ(ByteReader(request).At(2).U8(), 7);
    // The number of codes, which has to agree with the codes that follow the head.
    EXPECT_EQ(ByteReader(request).At(16).U16(), 2);
    // Read is given an lvalue: the reader held by the temporary unique_ptr lives until the end of
    // the full expression, long enough for the call.
    EXPECT_EQ(StockCode::Read(*std::make_unique<ByteReader>(ByteReader(request).At(28))), SampleMarkets::kVanke);

    // The first quote replaces the dashes of every column; a quote of a stock not shown changes nothing.
    const StockRecord& pufa = *GetStockRecord(SampleMarkets::kPufa);
    // A last price of 50 above the previous close gives column 10050 a known change of 50,
    // whatever close the sample market holds.
    const std::int32_t up = pufa.prevClose + 50;
    ticker.OnCommData(QuoteAnswer(SampleMarkets::kPufa, pufa.prevClose, up, 120000, {500, 500}));
    ticker.OnCommData(QuoteAnswer(SampleMarkets::kMoutai, 1, 2, 3, {0, 0}));
    const DynNewsItem& item = ticker.Items()[0];
    const int unit = GetPriceUnit(SampleMarkets::kPufa), decimals = GetPriceDecimals(SampleMarkets::kPufa);
    EXPECT_EQ(item.columnTexts.at(10049), FormatIntNumberText(up, pufa.prevClose, unit, decimals));
    EXPECT_EQ(item.columnTexts.at(10050), FormatIntNumberText(50, 0, unit, decimals));
    // The 300 is the current volume QuoteAnswer puts in, not the 120000 of the day's volume, so
    // this column cannot have read the wrong one.
    EXPECT_EQ(item.columnTexts.at(10052), FormatUIntNumberText(300, 0, 100, 0));
    EXPECT_EQ(item.columnTexts.at(10071), GetEmptyValueText()); // bids equal asks: 0
    // The second stock still has its placeholder after two answers: one was for the first stock
    // and one for a stock outside the block.
    EXPECT_EQ(ticker.Items()[1].columnTexts.at(10049), " -");

    // Columns come and go from the menu, the name never; the record holds 27 at most.
    {
        const std::unique_ptr<QMenu> menu(ticker.BuildMenu(nullptr));
        const QMenu* columns = SubMenu(*menu, "股票行情列设置");
        ASSERT_NE(columns, nullptr);
        // The data of each action is its column id. Neither 10047, the name, nor 10058 may be
        // offered for switching.
        for (const QAction* action : columns->actions()) {
            EXPECT_NE(action->data().toInt(), 10047);
            EXPECT_NE(action->data().toInt(), 10058);
        }
        EXPECT_TRUE(columns->actions().front()->isChecked());
        EXPECT_FALSE(columns->actions().back()->isChecked());
    }
    // A column id is itself the menu command that switches the column. The loop walks a copy
    // because each command changes the list it was taken from. The command for 10047 is sent as
    // well and has no effect, so that id alone remains.
    for (int column : std::vector<int>(ticker.Settings().columns))
        ticker.RunMenuCommand(column);
    EXPECT_EQ(ticker.Settings().columns, std::vector<int>{10047});
    // Each id is sent once, so no column added here is switched off again. The list grows from the
    // name to 27 entries, and further columns are refused instead of pushing out earlier ones.
    for (int column = 10000; column <= 10100; ++column)
        ticker.RunMenuCommand(column);
    EXPECT_EQ(ticker.Settings().columns.size(), 27u);
    EXPECT_EQ(DynNewsSettings::Load().columns.size(), 27u);

    // A stock's line opens that stock.
    ticker.Items()[1].Open(ticker);
    EXPECT_EQ(opened, std::vector<StockCode>{SampleMarkets::kVanke});

    // The block chooser gives another block; without stocks there is nothing to ask for.
    EXPECT_TRUE(ticker.OnBlockChosen("没有的板块"));
    EXPECT_EQ(ticker.Settings().blockName, "没有的板块");
    EXPECT_TRUE(ticker.Items().empty());
    EXPECT_TRUE(ticker.BuildRealTimeRequest(1).isEmpty());
    SetDynNewsHooks({});
}

// Calls FormatTickerColumn directly with hand-made record bodies, so each body can end at a chosen
// byte. Two outcomes must be told apart: QString() where a value cannot be computed, and
// GetEmptyValueText() where 10057 or 10071 has nothing to show but a zero.
TEST(Ticker, QuoteColumnsGiveNoTextForWhatIsMissingOrCannotBeDivided)
{
    StockRecord stock{.stockCode = SampleMarkets::kPufa, .prevClose = 1000, .avgVolume5 = 0};
    ByteWriter record;
    // The body is 32 + 5 x 4 = 52 bytes and stops right after the volume. The amount would fill
    // bytes 52 to 55, and the book would follow it.
    record.Zeros(32).I32(1000).I32(1100).I32(900).I32(0).U32(100); // open, high, low, last 0, volume
    const QByteArray shortBody = record.Data();
    // The writer is copied before the amount is added, so the two longer bodies start from the
    // same 52 bytes and do not build on each other.
    const QByteArray withAmount = ByteWriter(record).F32(12.5f).Take();
    const QByteArray noAmount = ByteWriter(record).F32(0).Take();
    // The record is only a view, so the byte arrays above must outlive the table.
    struct Case {
        int column;
        QByteArrayView record;
        std::int32_t prevClose;
        QString expected;
    };
    // For the amplitude the high and low give (1100 - 900) / 1000 = 20 per cent, written as 20000
    // with a unit of 1000. With a previous close of 0 the same record must give no text instead of
    // dividing by zero.
    const Case cases[] = {
        {10057, shortBody, 1000, GetEmptyValueText()},                    // last 0: 0 per cent
        {10057, shortBody, 0, QString()},                                 // no previous close to divide by
        {10070, shortBody, 1000, FormatIntNumberText(20000, 0, 1000, 2)}, // amplitude 20%
        {10070, shortBody, 0, QString()},
        {10060, shortBody, 1000, QString()}, // no five-day volume
        {10067, shortBody, 1000, QString()}, // the body ends before the amount
        {10071, shortBody, 1000, QString()}, // and before the book
        {10067, withAmount, 1000, FormatSignedValue(1250, 0, 10000, 2)},
        {10067, noAmount, 1000, FormatSignedValue(0, 0, 10000, 2)}, // an amount of 0 is written out
        {10048, shortBody, 1000, FormatIntNumberText(1000, 1000, 1000, 2)},
    };
    for (const Case& each : cases) {
        // The close comes from the case and not from the stock above, so one StockRecord serves
        // every row.
        stock.prevClose = each.prevClose;
        EXPECT_EQ(FormatTickerColumn(each.column, each.record, stock, 1000, 2), each.expected) << each.column;
    }
    // Heavy one-sided books stay within range: (v - w) x 10000 computed wide.
    ByteWriter book;
    // Four prices, the volume and the amount fill the part before the book, which begins at byte
    // 32 + 24 = 56.
    book.Zeros(32).I32(1).I32(1).I32(1).I32(1).U32(1).F32(1);
    // Each level is a price and a volume, five for the bids and then five for the asks. Five bids
    // of 0xF0000000 add up to 20132659200, already past 32 bits before the multiplication by
    // 10000.
    for (int level = 0; level < 5; ++level)
        book.I32(1).U32(0xF0000000u);
    for (int level = 0; level < 5; ++level)
        book.I32(1).U32(0);
    book.U32(100);
    // With no asks the ratio is (v - 0) x 10000 / (v + 0) = 10000, the largest value the column
    // can take; with the unit of 100 that is 100 per cent.
    EXPECT_EQ(FormatTickerColumn(10071, book.Data(), stock, 1000, 2), FormatIntNumberText(10000, 0, 100, 2));
}

// Sends one announcement list through OnCommData and looks at the file while the ticker is still
// alive, so the file must be written when the list arrives and not only on destruction.
TEST(Ticker, AnnouncementListKeepsTheTwentyNewestInTheFile)
{
    const TempHome home;
    DynNewsSettings::Read({}).Save();
    CWekDynNews ticker;
    // Thirty titled items of kind 96 and one without a title, oldest first.
    std::vector<InfoTitleRecord> items;
    // The times rise from 90000 to 90029, so the number in each title tells its age: 29 is the
    // newest.
    for (int at = 0; at < 30; ++at)
        items.push_back({.date = 20240105, .time = 90000 + at, .title = QString("公告%1").arg(at)});
    items.push_back({.date = 20240101, .time = 1}); // no title: dropped
    ByteWriter titles;
    for (const InfoTitleRecord& item : items)
        item.Write(titles);
    InfoAnswer list{.data = titles.Take()};
    list.request.provider.keyFormat = GetInfoKeyFormat(InfoKind::Intraday);
    // The owner in the head decides whether the ticker takes the list, and the stock in the head
    // is the one stored with each record.
    QByteArray bytes = BuildInfoAnswer(
        RequestHead{.type = RequestType::InfoPath, .owner = 0x0502, .stock = SampleMarkets::kPufa}, list);
    ticker.OnCommData(bytes);
    const QString file = GetFavoritesDir("实时解盘") + "当前实时公告.fav";
    // Twenty records of 520 bytes each.
    EXPECT_EQ(QFileInfo(file).size(), 10400);
    const std::vector<InfoIndexRecord> stored = LoadInfoIndexFile(file);
    ASSERT_EQ(stored.size(), 20u);
    // The order is turned round, newest first. 公告29 to 公告10 are kept and the ten oldest are
    // dropped.
    EXPECT_EQ(stored.front().item.title, "公告29");
    EXPECT_EQ(stored.back().item.title, "公告10");
    EXPECT_EQ(stored.front().stock, SampleMarkets::kPufa);
    EXPECT_EQ(ticker.Announcements().size(), 20u);
    EXPECT_EQ(ticker.Items().front().text, "公告29");
    EXPECT_EQ(stored.front().provider.keyFormat, GetInfoKeyFormat(InfoKind::Intraday));
    // Another owner's list is not the ticker's.
    list.data = titles.Take();
    ticker.OnCommData(BuildInfoAnswer(RequestHead{.type = RequestType::InfoPath, .owner = 1}, list));
    EXPECT_EQ(ticker.Announcements().size(), 20u);
    // An announcement opens in the browser with the list of the file, at its place.
    std::optional<std::pair<int, std::size_t>> shown;
    SetDynNewsHooks({.openAnnouncements = [&](std::vector<InfoIndexRecord> records, int current, const QString&) {
        shown = {current, records.size()};
    }});
    // Announcement commands are numbered from FirstAnnouncement by place in the list, so + 3 must
    // reach the hook as index 3, together with all 20 records.
    ticker.RunMenuCommand(CWekDynNews::FirstAnnouncement + 3);
    EXPECT_EQ(shown, std::make_pair(3, std::size_t(20)));
    SetDynNewsHooks({});
}

// Fixes the order of the two cuts: first to the last twenty records, then to those with a title.
// Records 5 to 24 are taken and the untitled 10 goes, leaving 19. The other way round would give
// 20, starting at 公告4.
TEST(Ticker, AFavouritesFileOfTwentyFiveLoadsItsLastTwentyWithTitles)
{
    const TempHome home;
    DynNewsSettings::Read({}).Save();
    const QString file = GetFavoritesDir("实时解盘") + "当前实时公告.fav";
    ByteWriter out;
    for (int at = 0; at < 25; ++at) {
        InfoIndexRecord record;
        record.item.title = at == 10 ? QString() : QString("公告%1").arg(at);
        record.Write(out);
    }
    ASSERT_TRUE(SaveFile(file, out.Data()));
    const CWekDynNews ticker;
    ASSERT_EQ(ticker.Announcements().size(), 19u);
    EXPECT_EQ(ticker.Announcements().front().item.title, "公告5");
    EXPECT_EQ(ticker.Announcements().back().item.title, "公告24");
}

// Sends mouse events straight to the ticker without running the event loop, so no timer tick can
// move the content between finding an item and clicking on it.
TEST(Ticker, DraggingScrollsTheContentAndAClickModeOfTwoWaitsForTheSecond)
{
    const TempHome home;
    home.WriteText("Setting/dynnews.ini", "[a]\r\nt=09:30\r\nx=开盘消息开盘消息开盘消息\r\nl=http://127.0.0.1/a\r\n"
                                          "[b]\r\nt=10:00\r\nx=快讯快讯快讯快讯快讯快讯\r\nl=http://127.0.0.1/b\r\n");
    DynNewsSettings settings = DynNewsSettings::Read({});
    settings.flags = DynNewsSettings::SingleLine | DynNewsSettings::NewsItems;
    settings.clickMode = 0;
    settings.Save();
    QStringList opened;
    SetDynNewsOpener([&](const QString& link) { opened << link; });
    CWekDynNews ticker;
    ticker.resize(200, ticker.height());
    ticker.show();
    // The content must be wider than the window, which the long titles see to; the drag then moves
    // real content and not blank space.
    ASSERT_GT(ticker.Length(), 200);
    QPoint on(0, ticker.height() / 2);
    // The content may begin with a gap, so the first point that lies on an item is searched for.
    // It must stay left of 170, as the drag goes 30 pixels to the right in a window 200 wide.
    while (on.x() < 200 && ticker.HitTestItem(on) < 0)
        on.rx() += 2;
    ASSERT_LT(on.x(), 170);
    const QString link = ticker.Items()[std::size_t(ticker.HitTestItem(on))].link;
    // The buttons argument is what is still held after the event, hence LeftButton for a press or
    // a move and NoButton for a release.
    const auto press = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, ticker.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&ticker, &event);
    };
    // The first click only arms, the second opens.
    press(QEvent::MouseButtonPress, on, Qt::LeftButton);
    press(QEvent::MouseButtonRelease, on, Qt::NoButton);
    EXPECT_TRUE(opened.isEmpty());
    press(QEvent::MouseButtonPress, on, Qt::LeftButton);
    press(QEvent::MouseButtonRelease, on, Qt::NoButton);
    EXPECT_EQ(opened, QStringList{link});

    // Dragged to the right, the content moves with the pointer and then keeps scrolling that way.
    const int before = ticker.Offset();
    press(QEvent::MouseButtonPress, on, Qt::LeftButton);
    EXPECT_FALSE(ticker.IsTimerRunning());
    press(QEvent::MouseMove, on + QPoint(30, 0), Qt::LeftButton);
    // Moving the content right lowers the offset. The remainder is taken twice because % keeps the
    // sign in C++: with a length of 400 and an offset of 10, 10 - 30 = -20 becomes 380.
    EXPECT_EQ(ticker.Offset(), ((before - 30) % ticker.Length() + ticker.Length()) % ticker.Length());
    press(QEvent::MouseButtonRelease, on + QPoint(30, 0), Qt::NoButton);
    EXPECT_TRUE(ticker.IsTimerRunning());
    EXPECT_EQ(ticker.Settings().direction, 3);

    // The right button ends a press: nothing opens, and the content moves on.
    opened.clear();
    press(QEvent::MouseButtonPress, on, Qt::LeftButton);
    // The left button is still reported as held, as it would be when the right one is let go in
    // the middle of a press.
    QMouseEvent right(QEvent::MouseButtonRelease, on, ticker.mapToGlobal(on), Qt::RightButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&ticker, &right);
    EXPECT_TRUE(ticker.IsTimerRunning());
    press(QEvent::MouseButtonRelease, on, Qt::NoButton);
    EXPECT_TRUE(opened.isEmpty());
    SetDynNewsOpener(nullptr);
}

// Goes through the floating window in several lines and then in one, and ends the ticker's scope
// to see what place and mode are stored. The last part starts from a stored record that floats but
// has no place.
TEST(Ticker, SeveralLinesStackTheItemsAndAFloatingTickerKeepsItsPlace)
{
    const TempHome home;
    home.WriteText("Setting/dynnews.ini", "[a]\r\nt=09:30\r\nx=开盘\r\n[b]\r\nt=10:00\r\nx=快讯\r\n");
    DynNewsSettings settings = DynNewsSettings::Read({});
    settings.flags = DynNewsSettings::MultiLine | DynNewsSettings::NewsItems;
    settings.Save();
    {
        CWekDynNews ticker;
        ticker.RunMenuCommand(CWekDynNews::ToggleFloating);
        EXPECT_TRUE(ticker.Floats());
        EXPECT_EQ(ticker.height(), 4 * ticker.GetLineHeight());
        EXPECT_EQ(ticker.ContentRect().top(), 16);
        ASSERT_EQ(ticker.Items().size(), 2u);
        EXPECT_GT(ticker.Items()[1].rect.top(), ticker.Items()[0].rect.bottom()); // one under the other
        const QRect content = ticker.ContentRect();
        // The rows run round by the offset.
        const int length = ticker.Length();
        // Turns a height in the items' own coordinates into one in the window. With a length of
        // 60, an offset of 10 and the content at 16, y = 5 gives -5, wrapped to 55, and so 71.
        const auto row = [&](int y) { return content.top() + ((y - ticker.Offset()) % length + length) % length; };
        // Only a content shorter than its area makes sure that each row computed above falls
        // inside the visible part.
        ASSERT_LT(length, content.height());
        EXPECT_EQ(ticker.HitTestItem(QPoint(20, row(ticker.Items()[1].rect.center().y()))), 1);
        EXPECT_EQ(ticker.HitTestItem(QPoint(20, row(ticker.Items()[0].rect.center().y()))), 0);
        EXPECT_EQ(ticker.HitTestItem(QPoint(20, row(length - 5))), -1); // the blank tail
        const std::unique_ptr<QMenu> menu(ticker.BuildMenu(nullptr));
        EXPECT_TRUE(MenuTitles(*menu).contains("主窗口"));
        // The floating window's frame sizes it on every side.
        const int w = ticker.width();
        const int h = ticker.height();
        EXPECT_EQ(ticker.ResizeEdgesAt({w - 1, h / 2}), Qt::RightEdge);
        EXPECT_EQ(ticker.ResizeEdgesAt({w - 1, h - 1}), Qt::RightEdge | Qt::BottomEdge);
        EXPECT_EQ(ticker.ResizeEdgesAt({0, 0}), Qt::LeftEdge | Qt::TopEdge);
        EXPECT_EQ(ticker.ResizeEdgesAt({w / 2, h / 2}), Qt::Edges());
        // This changes the window's size, so w and h no longer hold; the checks below ask for the
        // width and height again.
        ticker.RunMenuCommand(CWekDynNews::ToggleMultiLine); // one line: the window shrinks to it
        EXPECT_EQ(ticker.height(), ticker.GetLineHeight());
        EXPECT_GE(ticker.width(), 300);
        // A floating line shows the program's icon in its corner.
        const QIcon before = QApplication::windowIcon();
        QPixmap red(16, 16);
        red.fill(QColor(255, 0, 0));
        QApplication::setWindowIcon(QIcon(red));
        const QImage shown = ticker.grab().toImage();
        QApplication::setWindowIcon(before);
        EXPECT_EQ(shown.pixelColor(ticker.ContentRect().topLeft() + QPoint(8, 8)), QColor(255, 0, 0));
        // One line keeps its height: only its sides size it.
        EXPECT_EQ(ticker.ResizeEdgesAt({ticker.width() / 2, ticker.height() - 1}), Qt::Edges());
        EXPECT_EQ(ticker.ResizeEdgesAt({ticker.width() - 1, ticker.height() - 1}), Qt::RightEdge);
        // The move comes last, so the place stored when the ticker goes must be this one and not
        // where the window first appeared.
        ticker.move(40, 50);
    }
    const DynNewsSettings back = DynNewsSettings::Load();
    EXPECT_TRUE(back.IsFloating());
    EXPECT_FALSE(back.IsMultiLine());
    EXPECT_EQ(back.floating.topLeft(), QPoint(40, 50));

    // Floating from the start without a place of its own: 300 wide, four lines and the band above them.
    settings.flags = DynNewsSettings::MultiLine | DynNewsSettings::NewsItems | DynNewsSettings::Floating;
    // An empty rectangle stands for no stored place and makes the ticker choose its own size.
    settings.floating = {};
    settings.Save();
    CWekDynNews* floating = CreateDynNews(nullptr);
    // Lets the events posted during creation run before the window is measured.
    QCoreApplication::processEvents();
    EXPECT_TRUE(floating->Floats());
    EXPECT_EQ(floating->size(), QSize(300, 4 * floating->GetLineHeight() + 26));
    DestroyAllDynNews(floating);
}

// Works the page's controls one by one and reads the ticker after each, as changes take effect
// without confirming the sheet. Position p of the slider gives the period 101 - p, except that
// position 0 gives 0, which stops the timer.
TEST(TickerSettings, TheSpeedMapsToThePeriodAndChangesActAtOnce)
{
    const TempHome home;
    DynNewsSettings::Read({}).Save();
    CWekDynNews ticker;
    // A period of 0 means standing still. Opening the sheet replaces it with 51, the period of
    // position 50, before any control is touched.
    GetDynNewsSettings().period = 0;
    {
        CScollSetSheet sheet("设置", &ticker);
        CSetProperty& page = *sheet.Page();
        EXPECT_EQ(ticker.Settings().period, 51); // stood still: the middle speed, even if cancelled
        EXPECT_EQ(page.Speed()->value(), 50);
        EXPECT_TRUE(page.SingleClick()->isChecked());
        page.Speed()->setValue(0);
        // Setting the slider's value from code is no release of the handle, so the release is
        // called by hand to apply the speed.
        page.OnSpeedReleased();
        EXPECT_EQ(ticker.Settings().period, 0);
        EXPECT_FALSE(ticker.IsTimerRunning());
        page.Speed()->setValue(100);
        page.OnSpeedReleased();
        EXPECT_EQ(ticker.Settings().period, 1);
        EXPECT_TRUE(ticker.IsTimerRunning());
        page.ChooseColour(0, QColor(1, 2, 3));
        // Colours are stored with red in the lowest byte, so 1, 2, 3 becomes 0x030201.
        EXPECT_EQ(ticker.Settings().textColour, 0x030201u);
        QFont font("宋体");
        font.setPixelSize(20);
        page.OnFont(font);
        EXPECT_TRUE(page.FontButton()->text().endsWith(",20"));
        page.DoubleClick()->click();
        EXPECT_EQ(ticker.Settings().clickMode, 0);
    }
    // The font chosen on the page is still in use after the sheet is gone; a line is the font's
    // height and 8 pixels more.
    EXPECT_EQ(ticker.GetLineHeight(), QFontMetrics(MakeDynNewsFont(ticker.Settings().logFont)).height() + 8);
    EXPECT_EQ(CSetProperty::PositionOfPeriod(80), 21);
}

TEST(TickerSettings, AColourChangedBeforeCancelStaysAndTheExitSaveStoresIt)
{
    const TempHome home;
    DynNewsSettings::Read({}).Save();
    // Created with new because DestroyAllDynNews() destroys it further down.
    auto* ticker = new CWekDynNews;
    {
        CScollSetSheet sheet("设置", ticker);
        sheet.Page()->ChooseColour(1, QColor(9, 8, 7));
        sheet.reject();
    }
    // Cancelling does not take back a colour already chosen: it stays in the settings in memory,
    // while the stored record keeps the old one until the tickers are destroyed.
    EXPECT_EQ(ticker->Settings().scrollBackground, 0x070809u);
    EXPECT_EQ(DynNewsSettings::Load().scrollBackground, 0x000000u); // not written by the cancelled sheet
    DestroyAllDynNews();
    EXPECT_EQ(DynNewsSettings::Load().scrollBackground, 0x070809u);
}

TEST(TickerSettings, AClickBesideTheHandleSetsTheSpeedAsADragDoes)
{
    const TempHome home;
    DynNewsSettings::Read({}).Save();
    CWekDynNews ticker;
    // Period 80 puts the handle at 101 - 80 = 21, which leaves room on its right for the click.
    GetDynNewsSettings().period = 80;
    CScollSetSheet sheet("设置", &ticker);
    sheet.show();
    QSlider& speed = *sheet.Page()->Speed();
    // The click is aimed by the slider's real width, so the window must be on screen and laid out
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    ASSERT_EQ(speed.value(), 21);
    // Towards "快", well right of the handle.
    QTest::mouseClick(&speed, Qt::LeftButton, {}, QPoint(speed.width() - 4, speed.height() / 2));
    QCoreApplication::processEvents();
    EXPECT_GT(speed.value(), 21);
    EXPECT_EQ(ticker.Settings().period, 101 - speed.value());
    // A key moves the handle only.
    const int period = ticker.Settings().period;
    QTest::keyClick(&speed, Qt::Key_Home);
    QCoreApplication::processEvents();
    EXPECT_EQ(speed.value(), 0);
    // Home puts the handle at 0, which would stop the ticker if it were applied. The period stays
    // as the click left it, so the timer runs on.
    EXPECT_EQ(ticker.Settings().period, period);
    EXPECT_TRUE(ticker.IsTimerRunning());
}

TEST(TickerSettings, APressInsideASwatchChoosesItsColourAndOneBesideItDoesNot)
{
    const TempHome home;
    DynNewsSettings::Read({}).Save();
    CWekDynNews ticker;
    CScollSetSheet sheet("设置", &ticker);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    CSetProperty& page = *sheet.Page();
    // A copy, not a reference, so it keeps the old colours while the page works on the settings.
    const DynNewsSettings before = ticker.Settings();
    EXPECT_FALSE(page.OnLButtonDown(QPoint(page.width() - 2, page.height() - 2), QColor(1, 1, 1)));
    EXPECT_EQ(ticker.Settings().windowBackground, before.windowBackground);
    // Text, scroll background, window background.
    const std::uint32_t expected[] = {0x0A0B0Cu, 0x0D0E0Fu, 0x101112u};
    for (int index = 0; index < 3; ++index) {
        QLabel* swatch = page.Swatch(index);
        // Takes the stored value apart with red lowest: 0x0A0B0C becomes red 0x0C, green 0x0B,
        // blue 0x0A. Different bytes in each value show up swapped channels as well as swapped
        // swatches.
        const QColor colour(int(expected[index] & 0xFF), int(expected[index] >> 8 & 0xFF), int(expected[index] >> 16));
        // The page expects the point in its own coordinates, so the centre of the swatch is mapped
        // to the page first.
        EXPECT_TRUE(page.OnLButtonDown(swatch->mapTo(&page, swatch->rect().center()), colour));
    }
    EXPECT_EQ(ticker.Settings().textColour, expected[0]);
    EXPECT_EQ(ticker.Settings().scrollBackground, expected[1]);
    EXPECT_EQ(ticker.Settings().windowBackground, expected[2]);
    EXPECT_TRUE(ticker.IsTimerRunning() || ticker.Settings().period == 0);
    // The page reads the settings again on its initialisation.
    GetDynNewsSettings().period = 0;
    GetDynNewsSettings().clickMode = 0;
    page.OnInitDialog();
    EXPECT_EQ(page.Speed()->value(), 50);
    EXPECT_TRUE(page.DoubleClick()->isChecked());
}

} // namespace
} // namespace kav
