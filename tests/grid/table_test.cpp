/*
 * Drives CQXGridTable without a server: answers are built as bytes and handed to OnCommData, keys
 * and clicks come from QTest, and the tests read back cells, focus, pages and the packets that the
 * grid would send. TestTable opens protected members and records what the grid does; small pages,
 * hosts and hooks stand around it and write down what they are asked. Much state belongs to the
 * program and not to a table, such as hooks, settings, market tables and finance records, so
 * guards put it back when a test ends. Paging, redraws and late rows run on timers and need
 * WaitFor or qWait to let events through.
 */
#include "comm/containers.h"
#include "comm/records/quotes.h"
#include "comm/records/ticks.h"
#include "comm/request_head.h"
#include "datastore/info/info_files.h"
#include "drawbase/settings/page_style.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/settings/scheme_templates.h"
#include "drawbase/text/number_text.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/request_cycle.h"
#include "formula/language/host_tables.h"
#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/commands/command_id.h"
#include "foundation/finance/finance_data.h"
#include "foundation/markets/market_table.h"
#include "foundation/settings/app_profile.h"
#include "grid/control/cell_text.h"
#include "grid/table/block_index.h"
#include "grid/table/grid_table.h"
#include "grid/table/quote_cells.h"
#include "platform/bytes.h"
#include "platform/gbk.h"
#include "platform/ini.h"
#include "platform/scoped_hook.h"
#include "tests/support/recording_route.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tests/uikit/support/modal_answerer.h"
#include "uikit/trees/folder_dialog.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <optional>

namespace kav {

// Stands in for the program's main window, which the grids know by its class name.
class CMainFrame : public QMainWindow {
    Q_OBJECT
};

namespace {

constexpr MarketType kShanghaiA = kMarketShanghai | kSubtypeAShare;

// A shown table of 600 by 400 pixels on a page of Shanghai A shares. Unless a stored column set
// says otherwise it has the columns code, name, warning and last price.
class TestTable : public CQXGridTable {
public:
    // The page goes in before InitGrid, which builds the grid for it. Virtual calls made here stop
    // at TestTable's own overrides: a derived table with another SetupColumns still gets the four
    // columns of this class, and has to call InitGrid once more after its construction.
    TestTable()
    {
        PageParam page;
        page.stock.marketType = kShanghaiA;
        SetPageParam(page);
        resize(600, 400);
        InitGrid();
        show();
    }
    void RefreshAfterUpdate(const PageParam& page) override
    {
        SetPageParam(page);
        InitGrid();
    }
    using CQXGridTable::BuildReportInfoRequest;
    using CQXGridTable::InsertColumn;
    using CQXGridTable::MakeRequestHead;
    using CQXGridTable::MoveRow;
    using CQXGridTable::SetCellFloat;
    using CQXGridTable::SetCellText;
    using CQXGridTable::SizeAllColumns;
    using CQXGridTable::UpdateBlockIndexRow;

    QString Cell(int row, ColumnId id) const { return GetItemText(row, GetColumnIndexById(id)); }
    // The ids in the order of the columns on screen, an id shown twice appearing twice.
    std::vector<ColumnId> ColumnIds() const
    {
        std::vector<ColumnId> ids;
        for (int column = 0; column < GetColumnCount(); ++column)
            ids.push_back(GetColumnId(column));
        return ids;
    }
    void SetColumnTitle(ColumnId id, const QString& title) { m_columnTitles[id] = title; }
    // What updatesEnabled said when the last formula line was shown. It starts as true, so a run
    // that shows no line at all cannot pass for one that hid the grid.
    bool updatesWhenShown = true;
    /// The sort column and direction of each page request that was built under a header sort.
    std::vector<std::pair<ColumnId, bool>> asked;
    RequestList BuildPageRequest(quint8 requestId) override
    {
        // Noted before the base builds the request, since building may itself drop the sort, as it
        // does for a market word of all ones. Afterwards the column would be gone.
        if (IsHeaderSorted())
            asked.emplace_back(GetColumnId(ViewState().sortColumn), ViewState().sortDirection);
        return CQXGridTable::BuildPageRequest(requestId);
    }

protected:
    void SetupColumns(const QString& columnSet) override
    {
        // A set without stored columns comes back empty, and the four columns take its place, so a
        // test needs no column file to get a usable table.
        std::vector<ColumnId> ids = LoadColumnGroup(columnSet);
        if (ids.empty())
            ids = {Column::Code, Column::Name, Column::Warning, Column::Last};
        for (ColumnId id : ids)
            AddColumnById(id);
    }
    void ShowFormulaLine(const FormulaLine& line, const GridStockInfo& info, int& rowCounter, int flags) override
    {
        updatesWhenShown = updatesEnabled();
        CQXGridTable::ShowFormulaLine(line, info, rowCounter, flags);
    }
};

// The names follow from the codes, \"600003\" becoming \"股600003\", and several tests compare with
// them. In the program's encoding such a name is exactly 8 bytes long: two for the character and
// six for the digits.
std::vector<StockRecord> MakeStocks(std::initializer_list<const char*> codes)
{
    std::vector<StockRecord> stocks;
    for (const char* code : codes)
        stocks.push_back({.stockCode = {kShanghaiA, code}, .name = QString("股") + code});
    return stocks;
}

// These are addresses into the vector, and the grid keeps them as its rows (GetRowItem gives the
// same address back). The vector must therefore not grow, which could move its records, while the
// rows are in use.
std::vector<const StockRecord*> Pointers(const std::vector<StockRecord>& stocks)
{
    std::vector<const StockRecord*> pointers;
    for (const StockRecord& stock : stocks)
        pointers.push_back(&stock);
    return pointers;
}

// The column groups are the program's and outlive a table. The destructor's body runs before its
// members are destroyed, so they are freed while the temporary home still stands, and the next
// test reads the file of its own home.
struct GridTable : testing::Test {
    ~GridTable() override { FreeColumnGroups(); }
    TempHome home;
};

// The refused answers come first, while no cell is marked: another owner's, then two cut ones.
// Once the whole answer had been taken the star would stand there already and the refusals would
// prove nothing.
TEST_F(GridTable, TheWarningColumnMarksTheCodesOfTheReportInformationAnswer)
{
    home.WriteText("Setting/infopath.ini", "[甲]\r\n上证报表资讯路径=report/warn.txt;%s;txt\r\n");
    // The marked codes are the program's, and an earlier test may have left some.
    ASSERT_TRUE(LoadReportInfoSet("000000"));
    const std::vector<StockRecord> stocks = MakeStocks({"600000", "600004", "600006"});
    TestTable table;
    table.SetRowItems(Pointers(stocks));

    // The request's head names the table as its owner, and the answer is matched by that. The body
    // names the file up to the first semicolon of the setting, report/warn.txt.
    const QByteArray request = table.BuildReportInfoRequest();
    ByteReader in(request);
    const RequestHead head = RequestHead::Read(in);
    EXPECT_EQ(head.type, RequestType::InfoPath);
    EXPECT_EQ(head.owner, table.MakeRequestHead(RequestType::InfoPath, 0).owner);
    EXPECT_EQ(ByteReader(request).At(32).U32(), 1u) << "the whole file";
    const std::optional<InfoRequest> asked = ParseInfoRequest(request);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->path, "report/warn.txt");

    // The file lists one code to a line. 600004 is row 2 of this table; 000001 has no row here and
    // must leave the cells as they are.
    InfoAnswer answer{*asked, "600004\r\n000001\r\n"};
    RequestHead foreign = head;
    ++foreign.owner;
    table.OnCommData(Answer(BuildInfoAnswer(foreign, answer)));
    EXPECT_EQ(table.Cell(2, Column::Warning), " ") << "another report's answer";

    // The head takes 20 bytes, so the first length ends ten bytes behind it and the second further
    // on. Neither may mark a row from the part that did arrive.
    for (int length : {30, 420})
        table.OnCommData(Answer(BuildInfoAnswer(head, answer).left(length)));
    EXPECT_EQ(table.Cell(2, Column::Warning), " ") << "a cut answer";

    table.OnCommData(Answer(BuildInfoAnswer(head, answer)));
    EXPECT_EQ(table.Cell(1, Column::Warning), " ");
    EXPECT_EQ(table.Cell(2, Column::Warning), "*");
    EXPECT_EQ(table.Cell(3, Column::Warning), " ");
}

TEST_F(GridTable, TabSwitchesTheColumnSetAndEnterOrF5OpensTheStock)
{
    // Two sets for the Tab key to go through. The first one counts as shown at the start, so one
    // Tab leads to 财务 and the second wraps round to 股票.
    home.WriteText("Setting/TableColGroup.cfg", "[股票]\r\n0=10058\r\n1=10049\r\n[财务]\r\n0=10058\r\n1=11151\r\n");
    const std::vector<StockRecord> stocks = MakeStocks({"600000", "600004"});
    TestTable table;
    table.SetGridName("沪深");
    table.SetRowItems(Pointers(stocks));
    QTest::keyClick(&table, Qt::Key_Tab);
    EXPECT_EQ(table.GetTabTitle(), "财务");
    EXPECT_GE(table.GetColumnIndexById(11151), 0);
    QTest::keyClick(&table, Qt::Key_Tab);
    EXPECT_EQ(table.GetTabTitle(), "股票");
    EXPECT_GE(table.GetColumnIndexById(Column::Last), 0);

    std::vector<StockCode> opened;
    const ScopedHook hooks(SetGridPageHooks, {.openStockPage = [&](const GridStockPageOpening& opening) {
                               opened.push_back(opening.stock->stockCode);
                               return nullptr;
                           }});
    // The focus row, here the second stock, decides what opens. Enter and F5 both open it, which
    // gives two entries with the same code.
    table.MoveFocusCell({2, table.GetFixedColumnCount()});
    QTest::keyClick(&table, Qt::Key_Return);
    QTest::keyClick(&table, Qt::Key_F5);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].GetTrimmedCode(), "600004");
}

TEST_F(GridTable, MinusTurnsThePagesUntilPressedAgainAndADoubleClickOpensTheStock)
{
    // 80 stocks do not fit a window 400 pixels high, so there are several pages to turn. The
    // assertion below keeps the test from waiting for a turn that cannot come.
    std::vector<StockRecord> stocks;
    for (int i = 0; i < 80; ++i)
        stocks.push_back({.stockCode = {kShanghaiA, QString::number(600000 + i).toLatin1().constData()}});
    TestTable table;
    table.SetRowItems(Pointers(stocks));
    ASSERT_GT(table.Pages().PageCount(), 1);
    const auto firstRow = [&] { return table.GetCurrentPage()->first; };
    const int start = firstRow();
    QTest::keyClick(&table, Qt::Key_Minus);
    ASSERT_TRUE(WaitFor([&] { return firstRow() != start; }));
    QTest::keyClick(&table, Qt::Key_Minus);
    // Read after the second key, since the page may have turned once more since the wait above.
    // The pause that follows is longer than a second, so a turning at that interval that still ran
    // would show as another first row.
    const int stopped = firstRow();
    QTest::qWait(1500);
    EXPECT_EQ(firstRow(), stopped);

    std::vector<StockCode> opened;
    const ScopedHook hooks(SetGridPageHooks, {.openStockPage = [&](const GridStockPageOpening& opening) {
                               opened.push_back(opening.stock->stockCode);
                               return nullptr;
                           }});
    const int row = table.GetFixedRowCount() + 1;
    // The press before the double click makes the row the focus row, whose stock opens.
    QTest::mouseClick(&table, Qt::LeftButton, {}, table.GetCellRect(row, 1).center());
    QTest::mouseDClick(&table, Qt::LeftButton, {}, table.GetCellRect(row, 1).center());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], table.GetRowStock(row)->stockCode);
}

/// A page that holds a grid, and says what the open-stock road asked of it.
struct OpeningPage : QWidget, GridPage {
    bool ActivateForGrid() override { return true; }
    StockCode GetPageStockCode() const override { return {}; }
    void OnGridStockKey(Qt::Key, const StockRecord&) override {}
    void OnStockDropped(CQXGridCtrl&, const StockRecord&) override {}
    bool IsLayoutFrozen() const override { return false; }
    const StockRecord* GetHostStock() const override { return stock; }
    FinanceFigure GetFinanceFigure(const StockRecord&) const override { return figure; }
    void RunHostCommand(int command) override { asked << QString("command %1").arg(command); }
    void ShareStockWithLinkedViews(const StockRecord& shared) override { asked << "linked " + Code(shared); }
    // Answers with the value of partner. In the cases below -1 stands for no partner and goes
    // unrecorded, 0 for one that does not move, after which the stock still opens as a page, and 1
    // for one that took the stock, after which nothing else is asked.
    int ChangeViewStock(const StockRecord& moved, int change) override
    {
        if (partner >= 0)
            asked << QString("partner %1 %2").arg(Code(moved)).arg(change);
        return partner;
    }
    void FollowInSplitView(const StockRecord& followed) override { asked << "follow " + Code(followed); }
    void SwitchHostChart(const StockRecord& switched) override { asked << "chart " + Code(switched); }
    void ShowHostTechPage(const StockRecord& shown) override { asked << "kline " + Code(shown); }
    // The code without its padding, as the recorded texts of pages and hooks show it.
    static QString Code(const StockRecord& record) { return record.stockCode.GetTrimmedCode(); }

    const StockRecord* stock = nullptr;
    FinanceFigure figure = FinanceFigure::None;
    int partner = -1;
    QStringList asked;
};

/// Makes the page style of that id the current one.
void SelectStyleId(std::uint32_t id)
{
    const QString name = QString("风格%1").arg(id);
    // The id is written to the style file under its own section first, so that the style exists by
    // the time it is selected by name. Running the helper twice for one id writes the same entry
    // again.
    IniFile(GetStyleFilePath()).SetInt(name, "风格ID", int(id));
    GetPublicData()->Style().SelectStyle(name); // false when it is the current one already
    // A failed assertion leaves this helper alone and not the test that called it, which would go
    // on with the style it had.
    ASSERT_EQ(GetPublicData()->Style().GetStyleId(), id);
}

/// The hooks of the frames, each saying what it was asked.
GridPageHooks RecordingPageHooks(QStringList& asked, const QString& activePage = "行情")
{
    // The hooks keep a reference to the list, so it has to outlive them: the tests declare the
    // list before the ScopedHook, which is then taken off first. In the one-line hooks the comma
    // operator records the call and then returns 1.
    return {
        .sendKeyToCurrentPage = [&asked](int key) { return asked << QString("key %1").arg(key), 1; },
        .showSelfBlockPage = [&asked] { return asked << "custom stocks", 1; },
        .runFrameCommand = [&asked](int command) { return asked << QString("frame %1").arg(command), 1; },
        .activePageName = [activePage] { return activePage; },
        .sendDragData =
            [&asked](DragKind kind, const DragDataInfo& data) {
                asked << QString("drag %1 %2").arg(int(kind)).arg(data.text);
            },
        .openStockPage = [&asked](const GridStockPageOpening& opening) -> QWidget* {
            asked << QString("page %1 mode %2 rows %3 %4 command %5%6")
                         .arg(OpeningPage::Code(*opening.stock))
                         .arg(opening.mode)
                         .arg(opening.rows.size())
                         .arg(opening.intraday ? "intraday" : "chart")
                         .arg(opening.command)
                         .arg(opening.link ? " linked" : "");
            return nullptr;
        },
    };
}

// A row's stock opens by its market, by what the page that holds the grid shows, and by a style of framed tables.
TEST_F(GridTable, OpeningAStockFollowsTheRowThePageAndTheOption)
{
    // A block's row hands out its long name as drag data, 有色金属板块 and not the short 板块.
    StockRecord block{.stockCode = {kMarketLongName, "880001"}, .name = "板块", .longName = "有色金属板块"};
    const std::vector<StockRecord> stocks = MakeStocks({"600000", "600004"});
    const StockRecord index{.stockCode = {kMarketShanghai, "000001"}, .name = "上证指数"};
    struct Case {
        const char* what;
        const StockRecord* stock;
        bool onPage;
        GridPage::FinanceFigure figure;
        int partner;
        bool option;
        int key;
        QStringList asked;
    };
    using enum GridPage::FinanceFigure;
    // A key of -1 means that no key opened the stock, and 116 is F5. The columns after the stock
    // are: on a page or not, the page's finance figure, its partner, the style option, and the
    // key. Compare the two rows with the option on a page: without a key the page runs a command
    // of its own, with F5 a chart page opens and is linked.
    const Case cases[] = {
        {"a block's row", &block, true, None, -1, false, -1, {"drag 4101 有色金属板块"}},
        {"a block's row on F5", &block, true, None, -1, false, 116, {}},
        {"a finance figure without data", &stocks[0], true, WithoutData, -1, false, -1, {"command 30013"}},
        {"a finance figure with data", &stocks[0], true, WithData, -1, false, -1, {"linked 600000"}},
        {"a partner of several pages", &stocks[0], true, None, 1, false, -1, {"partner 600000 13"}},
        {"a partner that does not move",
         &stocks[0],
         true,
         None,
         0,
         false,
         -1,
         {"partner 600000 13", "page 600000 mode 0 rows 2 intraday command 0"}},
        {"no partner, with the option", &stocks[0], true, None, -1, true, -1, {"command 30013"}},
        {"with the option, on F5",
         &stocks[0],
         true,
         None,
         -1,
         true,
         116,
         {"page 600000 mode 1 rows 2 chart command 0 linked"}},
        {"with the option, outside a page",
         &stocks[0],
         false,
         None,
         -1,
         true,
         -1,
         {"page 600000 mode 1 rows 2 chart command 30013"}},
        {"an index", &index, true, None, -1, false, -1, {"page 000001 mode 0 rows 2 chart command 0"}},
        {"a stock outside a page",
         &stocks[1],
         false,
         None,
         -1,
         false,
         -1,
         {"page 600004 mode 0 rows 2 intraday command 0"}},
    };
    // The option word's first bit is the daily chart's highlight of its extremes: it has no say here.
    GetPublicData()->SetOption(Option::HighlightExtremes, true);
    const auto highlight = qScopeGuard([] { GetPublicData()->SetOption(Option::HighlightExtremes, false); });
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        QStringList frames;
        const ScopedHook hooks(SetGridPageHooks, RecordingPageHooks(frames));
        // The style is the program's and is kept in a file, so the guard below selects the plain
        // one again after each case, even when an assertion ends the test early.
        SelectStyleId(test.option ? PageStyleFlag::FramedTables | PageStyleFlag::UserPages : PageStyleFlag::UserPages);
        const auto option = qScopeGuard([] { SelectStyleId(PageStyleFlag::UserPages); });
        OpeningPage page;
        page.figure = test.figure;
        page.partner = test.partner;
        // The table is declared after the page that may become its parent. It is destroyed first
        // and so leaves the parent's list of children; the other way round the page would delete
        // an object that lives on the stack.
        TestTable table;
        if (test.onPage)
            table.setParent(&page);
        table.SetRowItems(Pointers(stocks));
        EXPECT_EQ(OpenStockFromGrid(test.stock, &table, test.onPage ? &page : nullptr, test.key), nullptr);
        // The page's record comes first and the frames' behind it, whatever order the calls came
        // in. An expected list with entries of both kinds says nothing about which was made first.
        EXPECT_EQ(page.asked + frames, test.asked);
    }
    // With no stock, no grid and no page there is nothing to go by, and the function must return
    // before it looks at one of them.
    EXPECT_EQ(OpenStockFromGrid(nullptr, nullptr, nullptr, -1), nullptr) << "without a stock nothing opens";
}

// F3 and F4 go to the current page, F6 to the custom stocks of the quote report, F10 and F12 to the frame: a table
// without a frame of its own, as the quote report's, sends them to the active one.
TEST_F(GridTable, TheFunctionKeysGoToThePagesThatTheyName)
{
    const std::vector<StockRecord> stocks = MakeStocks({"600000"});
    TestTable table;
    table.SetRowItems(Pointers(stocks));
    // A fresh list and fresh hooks for each key make the expected list exactly what that key
    // asked, and an extra call would lengthen it. Qt's own key number reaches the hook for F3 and
    // F4.
    const std::pair<Qt::Key, QString> keys[] = {{Qt::Key_F3, QString("key %1").arg(Qt::Key_F3)},
                                                {Qt::Key_F4, QString("key %1").arg(Qt::Key_F4)},
                                                {Qt::Key_F6, "custom stocks"},
                                                {Qt::Key_F10, "frame 30014"},
                                                {Qt::Key_F12, "frame 28912"}};
    for (const auto& [key, asked] : keys) {
        QStringList frames;
        const ScopedHook hooks(SetGridPageHooks, RecordingPageHooks(frames));
        QTest::keyClick(&table, key);
        EXPECT_EQ(frames, QStringList{asked});
    }
}

// On the home page a click on a row opens its stock, where a double click shows its K-lines; elsewhere a click only
// selects, and a Hong Kong stock's double click switches the page's chart.
TEST_F(GridTable, AClickOnTheHomePageOpensTheStockAndADoubleClickGoesByTheMarket)
{
    // The Hong Kong stock is the third row, so the index 2 picks it. Its double click goes to the
    // page's chart, the others' to a page or to the K-lines.
    std::vector<StockRecord> stocks = MakeStocks({"600000", "600004"});
    stocks.push_back({.stockCode = {kMarketHongKongMain, "00005"}, .name = "港股"});
    struct Case {
        const char* what;
        const char* activePage;
        bool doubleClick;
        int stock;
        QStringList asked;
    };
    const Case cases[] = {
        {"a click on the home page",
         kHomePageName,
         false,
         1,
         {"follow 600004", "page 600004 mode 0 rows 3 intraday command 0"}},
        {"a click elsewhere", "行情", false, 1, {}},
        {"a double click elsewhere",
         "行情",
         true,
         1,
         {"follow 600004", "page 600004 mode 0 rows 3 intraday command 0"}},
        {"a double click on the home page", kHomePageName, true, 1, {"follow 600004", "kline 600004"}},
        {"a Hong Kong stock's double click", "行情", true, 2, {"follow 00005", "chart 00005"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        QStringList frames;
        const ScopedHook hooks(SetGridPageHooks, RecordingPageHooks(frames, test.activePage));
        OpeningPage page;
        page.resize(700, 400);
        TestTable table;
        table.setParent(&page);
        page.show();
        table.SetRowItems(Pointers(stocks));
        // The page names the clicked row's stock as its own. The row on screen is the stock's
        // index plus the header rows.
        page.stock = &stocks[test.stock];
        const QPoint row = table.GetCellRect(table.GetFixedRowCount() + test.stock, 1).center();
        QTest::mouseClick(&table, Qt::LeftButton, {}, row);
        EXPECT_EQ(table.GetFocusCell().row, table.GetFixedRowCount() + test.stock);
        // The single click before has already been recorded, and on the home page it opened the
        // stock by itself. The lists are emptied so that the expectation covers the double click
        // alone.
        if (test.doubleClick) {
            page.asked.clear();
            frames.clear();
            QTest::mouseDClick(&table, Qt::LeftButton, {}, row);
        }
        EXPECT_EQ(page.asked + frames, test.asked);
    }
}

// A double click on the header row neither opens a stock nor counts as a second click on the header.
TEST_F(GridTable, ADoubleClickOnTheHeaderRowDoesNothing)
{
    // Counts the clicks that reach the header. Every column is declared sortable, so that a click
    // there is taken, and the comparison adds 1 for a header cell and 0 for a data cell before the
    // base handles the click.
    struct CountingTable : TestTable {
        bool CanSortColumn(int) const override { return true; }
        void OnClickCell(GridCellId cell, std::optional<bool> direction) override
        {
            clicks += cell.row < GetFixedRowCount();
            TestTable::OnClickCell(cell, direction);
        }
        int clicks = 0;
    };
    const std::vector<StockRecord> stocks = MakeStocks({"600000", "600004"});
    QStringList frames;
    const ScopedHook hooks(SetGridPageHooks, RecordingPageHooks(frames));
    CountingTable table;
    table.SetRowItems(Pointers(stocks));
    const QPoint header = table.GetCellRect(0, table.GetFixedColumnCount()).center();
    QTest::mouseClick(&table, Qt::LeftButton, {}, header);
    ASSERT_EQ(table.clicks, 1);
    QTest::mouseDClick(&table, Qt::LeftButton, {}, header);
    // The release that follows a double click must not count as the end of a second click on the
    // header: that would sort the report again the other way, and clicks would be 2.
    QTest::mouseRelease(&table, Qt::LeftButton, {}, header); // the button lets go after the double click
    EXPECT_EQ(table.clicks, 1);
    EXPECT_EQ(frames, QStringList{});
}

TEST_F(GridTable, TheStockListOfTheScreenIsItsRowsAndOneMoreOrThirtyForATinyTable)
{
    std::vector<StockRecord> stocks;
    for (int i = 0; i < 80; ++i)
        stocks.push_back({.stockCode = {kShanghaiA, QString::number(600000 + i).toLatin1().constData()}});
    TestTable table;
    table.resize(600, 400);
    table.SetRowItems(Pointers(stocks));
    const int fixed = table.GetFixedRowCount();
    const auto codes = [&](int kind) {
        QStringList texts;
        for (const StockRecord* stock : table.GetStockList(kind))
            texts << stock->stockCode.GetTrimmedCode();
        return texts;
    };
    // The codes of count rows from row on, cut off at the end of the table. That is why it can be
    // asked for 30 rows when fewer are there.
    const auto rowsFrom = [&](int row, int count) {
        QStringList texts;
        for (int at = row; at < std::min(row + count, table.GetRowCount()); ++at)
            texts << table.GetRowStock(at)->stockCode.GetTrimmedCode();
        return texts;
    };
    ASSERT_GT(table.GetVisibleRowCount(), 3);
    // From the header row above the first visible row, which has no stock, through the last visible row.
    EXPECT_EQ(codes(2), rowsFrom(fixed, table.GetVisibleRowCount()));
    // Room for the header and two rows brings the visible rows down to three or fewer, where the
    // screen's list stops following the window and takes thirty rows instead.
    table.resize(600, table.GetFixedRowHeight() + 2 * table.GetRowHeight(fixed));
    ASSERT_LE(table.GetVisibleRowCount(), 3);
    EXPECT_EQ(codes(2), rowsFrom(fixed, 30)) << table.GetRowCount();
    // Any other kind: the selected rows.
    table.resize(600, 400);
    // Resizing divides the rows into pages anew, hence the check after the move that the row is
    // still within the table.
    table.MoveFocusCell({fixed + 2, table.GetFixedColumnCount()});
    ASSERT_LT(fixed + 2, table.GetRowCount());
    EXPECT_EQ(codes(0), rowsFrom(fixed + 2, 1));
    ASSERT_GT(table.GetFixedColumnCount(), 0);
    table.ClearSelection();
    // A selected cell in a fixed column does not select its row. Widening the range to the first
    // column behind the fixed ones does, as the next pair of lines shows.
    table.MarkSelectedRange({{fixed + 3, 0}, {fixed + 3, 0}});
    EXPECT_TRUE(codes(0).isEmpty()) << "only a fixed cell of the row is selected";
    table.MarkSelectedRange({{fixed + 3, 0}, {fixed + 3, table.GetFixedColumnCount()}});
    EXPECT_EQ(codes(0), rowsFrom(fixed + 3, 1));
    table.MoveFocusCell({fixed + 2, table.GetFixedColumnCount()});
    // Collected as rows: mode 5 keeps the selection, the others of the selected rows clear it.
    ASSERT_EQ(table.CollectRows(5).size(), 1u);
    // This call returns the row and clears the selection, so the same call on the next line finds
    // nothing. Mode 1 does not depend on the selection and collects the stocks of the other pages
    // too, 80 here.
    ASSERT_EQ(table.CollectRows(0).size(), 1u);
    EXPECT_TRUE(table.CollectRows(0).empty());
    EXPECT_EQ(table.CollectRows(1).size(), stocks.size());
}

// The inserted columns are empty until the rows are filled, so the same list is set a second time.
// Three rows need one digit, which makes the column of numbers two characters wide.
TEST_F(GridTable, BaseCellsRowStocksAndThePickedPrice)
{
    const std::vector<StockRecord> stocks = MakeStocks({"600000", "600004", "600009"});
    TestTable table;
    table.SetRowItems(Pointers(stocks));
    table.InsertColumn(Column::RowNumber, -1);
    table.InsertColumn(Column::Change, -1);
    table.SetRowItems(Pointers(stocks));
    EXPECT_EQ(table.GetRowStock(0), nullptr);
    EXPECT_EQ(table.Cell(3, Column::RowNumber), "3");
    // The numbers' column is one character wider than its longest number.
    EXPECT_EQ(table.GetColumnObject(table.GetColumnIndexById(Column::RowNumber))->GetWidthChars(), 2);
    // Without rows it is one character wide.
    table.SetRowItems({});
    EXPECT_EQ(table.GetColumnObject(table.GetColumnIndexById(Column::RowNumber))->GetWidthChars(), 1);
    table.SetRowItems(Pointers(stocks));
    // A set of five columns is summed up by its first three titles.
    ASSERT_TRUE(SaveColumnGroup("五列", {Column::Name, Column::Last, Column::Change, Column::Volume, Column::High}));
    // The summary names the first three of the five columns and marks the rest with dots.
    EXPECT_EQ(CQXGridTable::GetColumnTemplateSummary("五列"), "名称,现价,涨跌...");
    // A finance value: none shows nothing, a negative one a blank before its minus.
    EXPECT_EQ(FormatFinanceValue(0), "");
    EXPECT_EQ(FormatFinanceValue(-1.5), " -1.500");
    // A click on a column that holds no price takes the last price of the row.
    table.SetItemText(2, table.GetColumnIndexById(Column::Last), "10.50");
    table.SetItemText(2, table.GetColumnIndexById(Column::Change), "+0.50");
    // The click lands on the change, +0.50, which is no price. Taken as one it would give 0.5; the
    // row's last price gives 10.5.
    const QRect cell = table.GetCellRect(2, table.GetColumnIndexById(Column::Change));
    ASSERT_TRUE(cell.isValid());
    const auto picked = table.PickStockAndPrice(cell.center());
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->price, 10.5);
    EXPECT_EQ(picked->stock, table.GetRowStock(2));
}

// The page names 600005, the fifth of six records, so the focus starts in row 5. Rows hold the
// addresses of the records and the header holds none.
TEST_F(GridTable, RecordsBecomeTheRowsAndARowLeavesWithItsItem)
{
    const std::vector<StockRecord> stocks = MakeStocks({"600001", "600002", "600003", "600004", "600005", "600006"});
    TestTable table;
    PageParam page = table.GetPageParam();
    page.stock = stocks[4].stockCode;
    table.SetPageParam(page);
    EXPECT_EQ(table.SetRowItemsFromRecords(std::span<const StockRecord>()), 0);
    ASSERT_EQ(table.SetRowItemsFromRecords(stocks), 6);
    EXPECT_EQ(table.GetFocusCell().row, 5) << "the page's stock at position 5";
    EXPECT_EQ(table.GetRowItem(1), &stocks[0]);
    EXPECT_EQ(table.GetRowItem(0), nullptr);

    // Neither a header row nor one past the list is a data row of the page.
    for (int row : {0, -1, 7, 8})
        EXPECT_FALSE(table.DeleteRowItem(row)) << row;
    // Taking out 600003 moves 600004 up into row 3 and leaves the header and five rows, 6
    // together. The focus leaves row 5 for row 2, above the gap.
    ASSERT_TRUE(table.DeleteRowItem(3));
    EXPECT_EQ(table.Pages().RowCount(), 6);
    EXPECT_EQ(table.Cell(3, Column::Code), "600004");
    EXPECT_EQ(table.FindRowByStock(stocks[2].stockCode), -1);
    EXPECT_EQ(table.GetFocusCell().row, 2) << "the row above the removed one";
    // Above row 1 there is only the header, so the focus stays in row 1, which now holds 600002.
    // Four stocks are left in the list.
    ASSERT_TRUE(table.DeleteRowItem(1));
    EXPECT_EQ(table.GetFocusCell().row, 1);
    EXPECT_EQ(table.Cell(1, Column::Code), "600002");
    EXPECT_EQ(table.CollectRows(1).size(), 4u);
}

// FindStockInAnswer gives the place of a stock's entry as an offset with its sign turned: 0 for
// the first, -36 for the second, behind 12 bytes of entry head and one tick of 24. -1 means not
// found, a value that an offset of 36 cannot be confused with.
TEST_F(GridTable, TheEntryOfAStockInAnAnswerAndTheStockThatItsHeadNames)
{
    const std::vector<StockRecord> stocks = MakeStocks({"600001", "600002", "600003"});
    TestTable table;
    table.SetRowItems(Pointers(stocks));
    RequestHead head{.type = RequestType::TickPush, .stock = stocks[1].stockCode};
    const std::vector<PushedTicks> entries{{stocks[0].stockCode, {TickRecord{}}},
                                           {stocks[1].stockCode, {TickRecord{}, TickRecord{}}}};
    const QByteArray bytes = BuildTickPush(head, entries);
    const Answer answer(bytes);
    EXPECT_EQ(table.FindStockInAnswer(answer, &stocks[0]), 0);
    EXPECT_EQ(table.FindStockInAnswer(answer, &stocks[1]), -(12 + 24)) << "minus the size of the first entry";
    EXPECT_EQ(table.FindStockInAnswer(answer, &stocks[2]), -1);
    table.MoveFocusCell({2, table.GetFixedColumnCount()});
    EXPECT_EQ(table.FindStockInAnswer(answer), -(12 + 24)) << "the focus stock";
    // Without its last byte the second entry is incomplete. It counts as missing, although its
    // code can still be read.
    EXPECT_EQ(table.FindStockInAnswer(Answer(bytes.left(bytes.size() - 1)), &stocks[1]), -1) << "a cut entry";

    // The head's stock as the code table knows it.
    MarketTable* market = RegisterMarketTable(kMarketShanghai);
    const auto remove = qScopeGuard([] { RemoveMarketTable(kMarketShanghai); });
    for (const StockRecord& stock : stocks)
        market->AddRecord(stock);
    EXPECT_TRUE(table.IsAnswerForStock(answer, &stocks[1]));
    EXPECT_TRUE(table.IsAnswerForStock(answer)) << "the focus stock";
    EXPECT_FALSE(table.IsAnswerForStock(answer, &stocks[0]));
    // Eight bytes are less than the 20 of a head, so there is no stock to compare and the answer
    // is nobody's.
    EXPECT_FALSE(table.IsAnswerForStock(Answer(QByteArray(8, 0)), &stocks[1])) << "no head";
}

TEST_F(GridTable, TheBaseFillsTheColumnsItKnowsAndEmptiesTheOthers)
{
    // This table shows what the base class draws by itself. Its columns come from the second
    // InitGrid below, since the constructor of TestTable set up its own four.
    struct CellTable : TestTable {
        using CQXGridTable::DrawCellValue;
        void SetupColumns(const QString&) override
        {
            for (ColumnId id : {Column::RowNumber, Column::Code, Column::Name, Column::Warning, Column::Marker,
                                Column::FirstCapital, Column::Last})
                AddColumnById(id);
        }
    } table;
    table.InitGrid();
    std::vector<StockRecord> stocks = MakeStocks({"600001", "600002", "600003"});
    ClearFinanceMap();
    const auto clear = qScopeGuard([] { ClearFinanceMap(); });
    // The third finance value is the one that the FirstCapital column shows. -2147483648 in that
    // place stands for no data and leaves the cell empty, while -1.5 shows with a blank before its
    // minus.
    SetFinanceRecord(stocks[0].stockCode, {.values = {0, 0, -1.5f}});
    SetFinanceRecord(stocks[1].stockCode, {.values = {0, 0, float(-2147483648.0)}});
    table.SetRowItems(Pointers(stocks));
    const int last = table.GetColumnIndexById(Column::Last);
    table.SetItemText(3, last, "10.00");
    // The fourth argument is the number to show: -1 takes it from the row, here 3, and another
    // value is written as it is, 40 on the next call.
    table.DrawCellValue(3, table.GetColumnIndexById(Column::RowNumber), &stocks[2], -1, false);
    EXPECT_EQ(table.Cell(3, Column::RowNumber), "3") << "from the row";
    table.DrawCellValue(3, table.GetColumnIndexById(Column::RowNumber), &stocks[2], 40, false);
    EXPECT_EQ(table.Cell(3, Column::RowNumber), "40");
    table.DrawCellValue(3, last, &stocks[2], -1, false);
    EXPECT_EQ(table.Cell(3, Column::Last), "") << "a column that the base does not know is emptied";
    EXPECT_EQ(table.Cell(1, Column::FirstCapital), " -1.500");
    EXPECT_EQ(table.Cell(2, Column::FirstCapital), "") << "no data";
    for (const auto& [id, text] :
         {std::pair{Column::Code, "600003"}, {Column::Name, "股600003"}, {Column::Warning, " "}, {Column::Marker, "!"}})
        EXPECT_EQ(table.Cell(3, id), text);
    // Without a stock the warning cell still gets its blank, the text of an unmarked row.
    table.DrawCellValue(3, table.GetColumnIndexById(Column::Warning), nullptr, -1, false);
    EXPECT_EQ(table.Cell(3, Column::Warning), " ");

    // Showing rows writes the fixed columns of every row and empties the others on screen.
    table.SetItemText(1, last, "9.99");
    // Four rows are the header and three stocks. The code is written for each row, while the 9.99
    // put in above is wiped, since the base has no value for the last price.
    table.ShowRowItems(4, true);
    EXPECT_EQ(table.GetRowCount(), 4);
    EXPECT_EQ(table.Cell(1, Column::Code), "600001");
    EXPECT_EQ(table.Cell(1, Column::Last), "");
    EXPECT_EQ(table.GetRowStock(2), &stocks[1]);
}

TEST_F(GridTable, AHostTableWindowShowsTheListThatTheFocusStockNames)
{
    // A host that remembers the page it was told to show and counts the requests. It is a QObject,
    // which lets the table notice when it goes away, as the end of the test checks.
    struct Host : QObject, StockListHost {
        const PageParam& GetShownPage() const override { return shown; }
        void ShowStockList(const PageParam& page) override
        {
            shown = page;
            ++asked;
        }
        PageParam shown;
        int asked = 0;
    };
    std::vector<StockRecord> stocks = MakeStocks({"600001", "600002"});
    // The name of a block index leads to the list of its block by its first 8 bytes. In the
    // program's encoding a Chinese character takes two, so four are kept: 银行板块.
    stocks[1].name = "银行板块指数";
    TestTable table;
    table.SetRowItems(Pointers(stocks));
    EXPECT_FALSE(table.OpenStockListInHost(false)) << "no host";
    auto host = std::make_unique<Host>();
    table.SetHostTableWindow(host.get());
    table.MoveFocusCell({2, table.GetFixedColumnCount()});
    ASSERT_TRUE(table.OpenStockListInHost(false));
    EXPECT_EQ(host->shown.kind, PageKind::Ranking);
    EXPECT_EQ(host->shown.flags, 0x200u);
    EXPECT_EQ(host->shown.keyText, "银行板块") << "the first 8 bytes of the name";
    // With true the host is not asked for the page it already shows, and the call reports false.
    // With false it is asked again, which makes two requests.
    EXPECT_FALSE(table.OpenStockListInHost(true)) << "the list is shown already";
    EXPECT_TRUE(table.OpenStockListInHost(false));
    EXPECT_EQ(host->asked, 2);
    // A click on a data row of the home page asks the host; the header row, or a row on another page, does not.
    QString activePage = "行情";
    // The hook reads activePage by reference at each call, so assigning to the variable later
    // changes the answer without installing another hook.
    const ScopedHook hooks(SetGridPageHooks, {.activePageName = [&] { return activePage; }});
    QTest::mouseClick(&table, Qt::LeftButton, {}, table.GetCellRect(1, 1).center());
    EXPECT_EQ(host->asked, 2);
    activePage = kHomePageName;
    QTest::mouseClick(&table, Qt::LeftButton, {}, table.GetCellRect(1, 1).center());
    EXPECT_EQ(host->asked, 3);
    // The name 股600001 is exactly 8 bytes long, so the cut takes nothing away.
    EXPECT_EQ(host->shown.keyText, "股600001");
    QTest::mouseClick(&table, Qt::LeftButton, {}, table.GetCellRect(0, 1).center());
    EXPECT_EQ(host->asked, 3);
    // The table does not own its host. Once the host is destroyed the table must hold a null
    // pointer and not the old address.
    host.reset();
    EXPECT_EQ(table.GetHostTableWindow(), nullptr);
}

TEST_F(GridTable, PagesTurnAtTheIntervalOfTheSettingOrEverySecond)
{
    SettingItem* setting = GetPublicData()->GetSettingItem(SettingKey::AutoPageSeconds);
    ASSERT_NE(setting, nullptr);
    const QString kept = setting->text;
    TestTable table;
    // The setting is in seconds and the interval in milliseconds: 3 gives 3000. Zero or an empty
    // text would leave no interval, so one second is used and written back as 1.
    for (const auto& [text, interval, after] : {std::tuple{"3", 3000, "3"}, {"0", 1000, "1"}, {"", 1000, "1"}}) {
        setting->text = text;
        table.SetAutoPageTurn(5);
        EXPECT_EQ(table.GetAutoPageTurnInterval(), interval) << text;
        EXPECT_EQ(setting->text, after) << text;
    }
    setting->text = "3";
    // With the setting at 3, modes 0 and 1 still turn after one second, whereas -2 follows the
    // setting, as 5 did above. -1 is the mode of a grid that turns no pages.
    for (const auto& [mode, interval] : {std::pair{1, 1000}, {0, 1000}, {-2, 3000}}) {
        table.SetAutoPageTurn(mode);
        EXPECT_EQ(table.GetAutoPageTurnInterval(), interval) << mode;
        EXPECT_EQ(table.GetAutoPageTurnMode(), mode) << mode;
    }
    table.SetAutoPageTurn(-1);
    EXPECT_EQ(table.GetAutoPageTurnMode(), -1);
    setting->text = kept;
}

// Each mode turns its own way: upward from the first page the turning goes on at the last one, downward from the last
// at the first; a grid without column blocks scrolls its rows.
TEST_F(GridTable, AutomaticPageTurningGoesTheWayOfItsModeAndStartsOverAtTheOtherEnd)
{
    SettingItem* setting = GetPublicData()->GetSettingItem(SettingKey::AutoPageSeconds);
    ASSERT_NE(setting, nullptr);
    const QString kept = setting->text;
    // A tenth of a second keeps the waiting short. The setting belongs to the program, and the
    // guard below puts its text back.
    setting->text = "0.1";
    const auto restore = qScopeGuard([&] { setting->text = kept; });
    std::vector<StockRecord> stocks;
    for (int i = 0; i < 80; ++i)
        stocks.push_back({.stockCode = {kShanghaiA, QString::number(600000 + i)}});
    // The place after the first turn.
    const auto turnOnce = [](TestTable& table, int mode, const auto& place) {
        const int before = place();
        table.SetAutoPageTurn(mode);
        const bool turned = WaitFor([&] { return place() != before; });
        table.SetAutoPageTurn(-1);
        return turned ? place() : before;
    };
    // The numbers are mode, page to start from and page expected, with -1 for the last page. Mode
    // 3 goes down and mode 2 up, so from page 0 mode 2 comes out at the end and from the end mode
    // 3 comes out at page 0.
    for (const auto& [mode, from, to] : {std::tuple{3, 0, 1}, {2, 0, -1}, {3, -1, 0}, {2, 1, 0}}) {
        SCOPED_TRACE(QString("mode %1 from page %2").arg(mode).arg(from).toStdString());
        TestTable table;
        table.SetRowItems(Pointers(stocks));
        const int last = table.Pages().PageCount() - 1;
        // With three pages or more the second page and the last are different ones, so a step
        // forward cannot be taken for starting over at the other end.
        ASSERT_GE(last, 2);
        table.RefreshPage(from < 0 ? last : from);
        EXPECT_EQ(turnOnce(table, mode, [&] { return table.Pages().CurrentIndex(); }), to < 0 ? last : to);
    }
    TestTable rows;
    // An unpaged table takes its rows from the items in two goes, thirty first and the rest about
    // a second later. The wait for 81 rows, the header and 80 stocks, gives the scrolling its full
    // length before it starts.
    rows.SetPaged(false);
    rows.SetRowItems(Pointers(stocks));
    GridInitParam all{.flags = GridInitParam::RowsFromItems};
    rows.InitGrid(&all);
    ASSERT_TRUE(WaitFor([&] { return rows.GetRowCount() == 81; }));
    const int top = rows.GetFirstVisibleCell().row;
    EXPECT_GT(turnOnce(rows, 3, [&] { return rows.GetFirstVisibleCell().row; }), top) << "rows scroll a page down";
}

TEST_F(GridTable, ABlockIndexRowTakesTheCellsOfItsEntry)
{
    const std::vector<StockRecord> stocks{{.stockCode = {kMarketBlockIndex, "000001"}, .name = "板块"}};
    TestTable table;
    table.SetRowItems(Pointers(stocks));
    for (ColumnId id : {Column::ChangePercent, Column::Volume})
        table.InsertColumn(id, -1);
    const int row = table.GetFixedRowCount();
    // The volume shows in hundreds, 1234.56 rounded to 1235. With no previous close in the record
    // there is nothing to compare the prices with, and the percentage stays 0.00.
    BlockIndexEntry entry{.code = stocks[0].stockCode, .high = 1200, .low = 1100, .volume = 123456, .ddx = 1.5f};
    table.UpdateBlockIndexRow(row, nullptr, 0);
    EXPECT_EQ(table.Cell(row, Column::Volume), "");
    // Without a column for it, the entry's float is not written; the others are.
    table.UpdateBlockIndexRow(row, &entry, 0);
    EXPECT_EQ(table.Cell(row, Column::Volume), "1235");
    EXPECT_EQ(table.Cell(row, Column::ChangePercent), "0.00"); // no previous close
    table.InsertColumn(Column::Ddx, -1);
    // The first sign is the mark against zero, the second the number's own, so 1.5 shows as
    // ++1.50. Zero has neither.
    for (const auto& [ddx, text] : {std::pair{1.5f, "++1.50"}, {-1.5f, "--1.50"}, {0.0f, "0.00"}}) {
        entry.ddx = ddx;
        table.UpdateBlockIndexRow(row, &entry, 0);
        EXPECT_EQ(table.Cell(row, Column::Ddx), text) << ddx;
    }
}

TEST_F(GridTable, AFundRowTakesTheTextsOfTheFundFileAndAZeroAsANumber)
{
    // The entries of a row are parted by the byte 2, and each is a column id, an equals sign and a
    // text. An octal escape takes three digits at most, so \\00210055 is that byte followed by
    // 10055. Here 10049 fills the last price, 10055 the bid and 10048 the open; the part \"=7\"
    // has no id.
    home.WriteText("Setting/KAVFund.ini", "[INFO]\r\n600001=10049=0\00210055=short\002=7\00210048=1.25\r\n"
                                          "600002=10049=12.30\r\n");
    const std::vector<StockRecord> stocks = MakeStocks({"600001", "600002"});
    TestTable table;
    for (ColumnId id : {Column::Bid, Column::Open})
        table.InsertColumn(id, -1);
    table.SetRowItems(Pointers(stocks));
    // The cell starts with another text, so the zero seen afterwards must come from the fund file
    // and not from an untouched cell.
    table.SetItemText(1, table.GetColumnIndexById(Column::Last), "9.99");
    table.FillRowFromFundIni(stocks[0], 1, 0);
    table.FillRowFromFundIni(stocks[1], 2, 0);
    EXPECT_EQ(table.Cell(1, Column::Last), FormatIntNumberText(0, 0, 1, 0)) << "the zero number";
    EXPECT_EQ(table.Cell(1, Column::Bid), "") << "shorter than its 12 unshown characters";
    EXPECT_EQ(table.Cell(1, Column::Open), "1.25");
    EXPECT_EQ(table.Cell(2, Column::Last), "12.30");
}

TEST_F(GridTable, TheTradingDayOfAMarketTheMainFrameAboveAWindowAndTheColourOfAnId)
{
    // The low bits of the market type choose the sub-type, so market | 1 uses subtypes[1]. The
    // table needs a registered market, a date and a segment list, and the checks supply them one
    // after the other.
    constexpr MarketType kMarket = kMarketReserved;
    const StockRecord stock{.stockCode = {kMarket | 1, "000001"}};
    EXPECT_FALSE(GetMarketDayTimeRange(stock)) << "no market table";
    MarketHead head{.type = kMarket, .date = 0, .subtypes = std::vector<MarketSubtype>(16)};
    // Segments are in minutes of the day: 570 to 690 is 9:30 to 11:30, 780 to 900 is 13:00 to
    // 15:00. They hold 120 + 120 = 240 minutes; the range counts one more, 241, and closes at
    // 15:01.
    head.subtypes[1] = {.type = MarketType(kMarket | 1), .dayMinutes = 240, .segments = {{570, 690}, {780, 900}}};
    MarketTable* market = RegisterMarketTable(kMarket);
    const auto remove = qScopeGuard([] { RemoveMarketTable(kMarket); });
    market->SetHead(head);
    EXPECT_FALSE(GetMarketDayTimeRange(stock)) << "no date";
    head.date = 20261231;
    market->SetHead(head);
    const std::optional<MarketDayTimeRange> range = GetMarketDayTimeRange(stock);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->minuteCount, 241);
    EXPECT_EQ(range->open, QDateTime(QDate(2026, 12, 31), QTime(9, 30)));
    EXPECT_EQ(range->close, QDateTime(QDate(2026, 12, 31), QTime(15, 1)));
    // Sub-type 2 was left at its defaults and has no segments, so the market's date alone gives no
    // range.
    EXPECT_FALSE(GetMarketDayTimeRange({.stockCode = {kMarket | 2, "000002"}})) << "no sub-type";

    // Whether a page is in front or behind, a window inside the main window has it as its owner.
    CMainFrame frame;
    QWidget page(&frame);
    QWidget inner(&page);
    struct Page : QWidget, CWekMainHost {
        QWidget* GetFrameWindow() override { return this; }
    } front;
    QWidget alone;
    EXPECT_EQ(GetOwningMainFrame(&inner), &frame);
    EXPECT_EQ(GetOwningMainFrame(&frame), &frame);
    EXPECT_EQ(GetOwningMainFrame(&front), nullptr) << "a page window is not the main window";
    EXPECT_EQ(GetOwningMainFrame(&alone), nullptr);
    EXPECT_EQ(GetOwningMainFrame(nullptr), nullptr);

    // The function returns a reference, so the addresses are compared: writing through it changes
    // the colour in the settings. An id that no item has gives the item of ColorId{} instead of a
    // dangling reference.
    EXPECT_EQ(&GetColorValueRef(int(ColorId::Up)), &GetPublicData()->GetColorItem(ColorId::Up)->color);
    EXPECT_EQ(&GetColorValueRef(29999), &GetPublicData()->ColorItem(ColorId{}).color) << "no item has the id";
}

// The minute cases at the end count from the opening, with 120 minutes before the break: offset
// 120 is 570 + 120 = 690, still 11:30, while 150 lies 30 minutes behind the break, 780 + 30 = 810,
// or 13:30.
TEST(GridTableNumbers, ScaledNumbersAndWholePowers)
{
    struct Case {
        const char* text;
        double reference;
        int decimals;
        qint64 scaled;
    };
    // The number is scaled by a power of ten and its sign tells its side of the reference: 9.5
    // against 10 with one decimal gives -95. Half a unit rounds away from the lower value, 2.345
    // with two decimals becoming 235.
    for (const Case& c : {Case{"1.5", 0, 3, 1500}, Case{"-1.5", 0, 3, -1500}, Case{"0.05", 0, 3, 50},
                          Case{"12", 0, 2, 1200}, Case{"9.5", 10, 1, -95}, Case{"2.345", 0, 2, 235}})
        EXPECT_EQ(CQXGridTable::ParseScaledNumber(c.text, c.reference, 1, c.decimals), c.scaled) << c.text;
    // Powers stay whole numbers: 10 to the -2 is cut to 0, 1 stays 1 for a negative exponent as
    // well, and 0 to the -1 gives 0 instead of dividing by zero.
    EXPECT_EQ(CQXGridTable::IntPow(10, 6), 1e6);
    EXPECT_EQ(CQXGridTable::IntPow(3, 5), 243);
    EXPECT_EQ(CQXGridTable::IntPow(7, 0), 1);
    EXPECT_EQ(CQXGridTable::IntPow(10, -2), 0);
    EXPECT_EQ(CQXGridTable::IntPow(1, -3), 1);
    EXPECT_EQ(CQXGridTable::IntPow(0, -1), 0);
    // Morning from 9:30 for two hours, afternoon from 13:00.
    for (const auto& [offset, text] : {std::pair{0, "09:30"}, {30, "10:00"}, {120, "11:30"}, {150, "13:30"}})
        EXPECT_EQ(FormatTradeMinuteTime(offset, 120, 780, 570), text) << offset;
}

// The first character of a price tells its side of the reference and is not a sign. So -11.00 is
// the price 11.00 below its reference and sorts behind +10.50, where a plain reading as a number
// would put it first.
TEST_F(GridTable, PricesSortByTheirValueWhateverTheirMark)
{
    const std::vector<StockRecord> stocks = MakeStocks({"600000", "600004", "600009"});
    TestTable table;
    table.SetRowItems(Pointers(stocks));
    const int column = table.GetColumnIndexById(Column::Last);
    for (auto [row, text] : {std::pair{1, "+10.50"}, {2, "-11.00"}, {3, " 9.00"}})
        table.SetItemText(row, column, text);
    ASSERT_TRUE(table.SortByColumn(column, true, false));
    EXPECT_EQ(table.Cell(1, Column::Last), " 9.00");
    EXPECT_EQ(table.Cell(2, Column::Last), "+10.50");
    EXPECT_EQ(table.Cell(3, Column::Last), "-11.00");
}

TEST_F(GridTable, APageAsksForItsRowsWithAnEmptyHeaderSlotAndOneZeroUnitAfterThem)
{
    const std::vector<StockRecord> stocks = MakeStocks({"600000", "600004", "600009"});
    TestTable table;
    table.SetRowItems(Pointers(stocks));
    const RequestList requests = table.BuildPageRequest(7);
    ASSERT_EQ(requests.size(), 1u);
    // The head of a request as read here: the type in bytes 0 and 1, the request id in byte 2, a
    // stock code of 8 bytes from 8 and the count in 16. The head is 20 bytes long and the codes
    // follow it.
    ByteReader in(requests[0]);
    EXPECT_EQ(in.U16(), quint16(RequestType::RealTime));
    EXPECT_EQ(in.U8(), 7);
    EXPECT_EQ(StockCode::Read(in.Seek(8)), stocks[0].stockCode);
    EXPECT_EQ(in.U16(), 4);
    // Four slots of 8 bytes, the first for the header row and three for the stocks, and one more
    // unit of zeros that the count leaves out: 20 + 32 + 8 = 60 bytes.
    ASSERT_EQ(requests[0].size(), 20 + 8 * 4 + 8);
    EXPECT_EQ(StockCode::Read(in.Seek(20)), StockCode());
    for (const StockRecord& stock : stocks)
        EXPECT_EQ(StockCode::Read(in), stock.stockCode);
    EXPECT_EQ(requests[0].right(8), QByteArray(8, '\0'));
}

// A list of mixed markets asks each connection apart, without a header slot; the packet built last leads.
TEST_F(GridTable, AMixedListAsksEachConnectionWithTheLastPacketFirst)
{
    std::vector<StockRecord> stocks = MakeStocks({"600000", "600004"});
    stocks.push_back({.stockCode = {kMarketForexBasic, "GBPUSD"}, .name = "英镑"});
    TestTable table;
    table.SetPageParam({.kind = PageKind::QuoteReport, .flags = page_flags::kUserBlockReport, .keyText = "混合"});
    table.SetRowItems(Pointers(stocks));
    const RequestList requests = table.BuildPageRequest(3);
    ASSERT_EQ(requests.size(), 2u);
    // The forex stock stands last in the list and goes over another connection than the two
    // shares, so its packet is built last and leads. Each packet has 28 bytes besides its codes:
    // the head of 20 and the closing 8.
    ByteReader last(requests[0]);
    EXPECT_EQ(last.U16(), quint16(RequestType::RealTime));
    EXPECT_EQ(last.At(16).U16(), 1);
    EXPECT_EQ(StockCode::Read(last.Seek(20)), stocks[2].stockCode);
    EXPECT_EQ(requests[0].size(), 8 * 1 + 28);
    ByteReader first(requests[1]);
    EXPECT_EQ(first.At(16).U16(), 2);
    EXPECT_EQ(StockCode::Read(first.Seek(20)), stocks[0].stockCode);
    EXPECT_EQ(requests[1].size(), 8 * 2 + 28);
}

TEST_F(GridTable, APageRequestKeepsThePushesThatOutliveThePage)
{
    constexpr std::uint32_t kStandingMask = 0x5A5A;
    // A host with a push of its own, as the short-term monitor's is while it is shown.
    struct StandingPushHost : CWekMainHost {
        void AddHostRequests(RequestCycle& cycle) override
        {
            // A registration is a head, the mask in bytes 20 to 23, a word of 0xF200 and the
            // number of stocks. This one names no stocks, and its mask tells it apart from those
            // that the table makes.
            ByteWriter out;
            RequestHead{.type = RequestType::PushRegistration, .requestId = cycle.id, .count = 2}.Write(out);
            cycle.Add(out.U32(kStandingMask).U16(0xF200).U16(0).Take());
        }
    } host;
    ScopedHook<std::function<CWekMainHost*()>> active{SetActiveHostQuery, [&]() -> CWekMainHost* { return &host; }};
    RecordingRoute route;
    ScopedHook<ServerRoute*> routed{SetServerRoute, &route};

    const std::vector<StockRecord> stocks = MakeStocks({"600000", "600004"});
    TestTable table;
    table.SetRowItems(Pointers(stocks));
    table.RequestPageData();
    // The requests in the order they went, batches unpacked.
    const auto sent = [&] {
        std::vector<QByteArray> packets;
        for (const QByteArray& packet : route.sent) {
            const auto entries =
                ByteReader(packet).U16() == quint16(RequestType::Batch) ? SplitBatch(packet) : std::nullopt;
            if (!entries) {
                packets.push_back(packet);
                continue;
            }
            for (QByteArrayView entry : *entries)
                packets.push_back(entry.toByteArray());
        }
        return packets;
    };
    // Gives the position of the registration with that mask, or the number of packets when there
    // is none. The wait below uses the second case to tell that the host's has not gone out yet.
    const auto registration = [](const std::vector<QByteArray>& packets, std::uint32_t mask) {
        return std::ranges::find_if(packets,
                                    [mask](const QByteArray& packet) {
                                        ByteReader in(packet);
                                        return in.U16() == quint16(RequestType::PushRegistration) &&
                                               in.At(20).U32() == mask;
                                    }) -
               packets.begin();
    };
    std::vector<QByteArray> packets;
    ASSERT_TRUE(WaitFor([&] {
        packets = sent();
        return registration(packets, kStandingMask) < std::ssize(packets);
    }));
    // The page's batch cancels every push first; the host's comes after that.
    EXPECT_LT(registration(packets, 0), registration(packets, kStandingMask));
}

// A dialog's grid, as the screening's result list, asks afresh while a chart page stays in front: the page's stocks
// and push registrations go with the grid's own, so that the chart goes on following the pushes.
TEST_F(GridTable, AGridOutsideThePageInFrontKeepsThePagesPushes)
{
    constexpr std::uint32_t kPageMask = 0x2001;
    // The page in front, with one stock and one registration of its own. That stock, 600010, is
    // not among the rows of the table, so finding it pushed shows that the page was asked for its
    // part.
    struct ChartPage : QWidget, CWekMainHost {
        std::vector<StockCode> CollectPageStocks() const override { return shown; }
        void CollectPushRegistrations(RequestCycle& cycle) const override
        {
            ByteWriter out;
            RequestHead{.type = RequestType::PushRegistration, .requestId = cycle.id, .count = 2}.Write(out);
            cycle.Add(out.U32(kPageMask).U16(0xF200).U16(0).Take());
        }
        std::vector<StockCode> shown;
    } page;
    ScopedHook<std::function<CWekMainHost*()>> active{SetActiveHostQuery, [&]() -> CWekMainHost* { return &page; }};
    const std::vector<StockRecord> stocks = MakeStocks({"600000", "600004", "600010"});
    page.shown = {stocks[2].stockCode};
    const std::vector<StockRecord> rows(stocks.begin(), stocks.begin() + 2);
    const auto hasPageRegistration = [](const RecordingRoute& route) {
        return std::ranges::any_of(route.sent, [](const QByteArray& packet) {
            ByteReader in(packet);
            return in.U16() == quint16(RequestType::PushRegistration) && in.At(20).U32() == kPageMask;
        });
    };
    // The same request made from outside the page and from a grid inside it. Outside, the page's
    // stock and registration are added to the grid's; inside, the grid speaks for the page and
    // sends its own rows alone.
    for (const bool onPage : {false, true}) {
        RecordingRoute route(true);
        ScopedHook<ServerRoute*> routed{SetServerRoute, &route};
        TestTable table;
        if (onPage)
            table.setParent(&page);
        table.SetRowItems(Pointers(rows));
        // Filling the rows may already have sent something. Emptying the record leaves what
        // RequestPageData causes.
        route.sent.clear();
        table.RequestPageData();
        ASSERT_TRUE(WaitFor([&] { return !route.Pushed().empty(); })) << onPage;
        const std::set<StockCode> pushed = route.Pushed();
        const std::vector<StockCode> own = table.CollectVisibleStocks();
        ASSERT_FALSE(own.empty());
        EXPECT_TRUE(std::ranges::all_of(own, [&](const StockCode& code) { return pushed.contains(code); })) << onPage;
        // The page's own grid is the page: what it shows is what the page has pushed.
        EXPECT_EQ(pushed.contains(stocks[2].stockCode), !onPage) << onPage;
        EXPECT_EQ(hasPageRegistration(route), !onPage) << onPage;
    }
}

// Two kinds of damage: an answer cut at every seventh length, and one whose count promises far
// more entries than its bytes hold. Both have to be refused by the length that is really there,
// before an entry is read.
TEST_F(GridTable, CutAnswersAndHugeCountsChangeNothing)
{
    const std::vector<StockRecord> stocks = MakeStocks({"600000", "600004"});
    TestTable table;
    table.SetRowItems(Pointers(stocks));
    const RealTimeEntry entry{.code = stocks[1].stockCode};
    const auto feed = [&](RequestType type, bool whole) {
        // The head carries the table's own owner and the current request id, so the answers are
        // not turned away as foreign or out of date before their contents are looked at.
        QByteArray packet = BuildRealTimeAnswer(table.MakeRequestHead(type, NextRequestId(0)), {&entry, 1});
        for (qsizetype length = 0; length < packet.size(); length += 7)
            table.OnCommData(Answer(packet.left(length)));
        // The count stands at offset 16 of the head. With a number this large, a size worked out
        // from it in 32 bits would overflow.
        qToLittleEndian<quint32>(0x7FFFFFFF, packet.data() + 16);
        table.OnCommData(Answer(whole ? packet : packet.chopped(1)));
        qToLittleEndian<quint16>(0xFFFF, packet.data() + 16);
        table.OnCommData(Answer(whole ? packet : packet.chopped(1)));
    };
    feed(RequestType::RealTime, true);
    feed(RequestType::CodeList, true);
    // A whole sorted answer would list its own stocks.
    feed(RequestType::SortedReport, false);
    EXPECT_EQ(table.GetRowStock(1), &stocks[0]);
    EXPECT_EQ(table.GetRowStock(2), &stocks[1]);
}

// An answer in the server's order replaces the list, and the table turns to the page of the stock
// it was told to find. The stock is the 26th of 40, and in the reversed order it has 14 stocks
// before it, which makes it row 15.
TEST_F(GridTable, ASortedPageThatLocatesTheStockGoesToItsPageAndFocusesIt)
{
    struct SortedTable : TestTable {
        using CQXGridTable::RequestSortedData;
    } table;
    std::vector<StockRecord> stocks;
    for (int i = 0; i < 40; ++i)
        stocks.push_back({.stockCode = {kShanghaiA, QString::number(600100 + i).toLatin1().constData()},
                          .name = QString("股%1").arg(i)});
    // The answer brings codes, and the rows need records. The market's code table supplies them,
    // so the stocks are entered there and results are compared by code.
    MarketTable* market = RegisterMarketTable(kMarketShanghai);
    const auto remove = qScopeGuard([] { RemoveMarketTable(kMarketShanghai); });
    for (const StockRecord& stock : stocks)
        market->AddRecord(stock);
    table.resize(600, table.GetFixedRowHeight() + 8 * table.GetDefaultRowHeight());
    table.SetRowItems(Pointers(stocks));
    // With fewer than 20 rows to a page, the 40 stocks need several pages, and the place to go to
    // depends on the order of the answer.
    ASSERT_LT(table.Pages().RowsPerPage(), 20);
    PageParam page = table.GetPageParam();
    page.stock = stocks[25].stockCode;
    table.SetPageParam(page);
    // The sort column has to be set and the sorted data asked for before the answer comes; the
    // wish to locate the stock is then met once and dropped, as the check behind the answer shows.
    table.ViewState().sortColumn = table.GetColumnIndexById(Column::Last);
    table.RequestSortedData(true);
    table.SetLocateStock(true);
    // The server's order is the reverse of the list's: the page's stock comes 15th.
    std::vector<RealTimeEntry> entries;
    for (int i = 39; i >= 0; --i)
        entries.push_back({.code = stocks[i].stockCode});
    table.OnCommData(
        Answer(BuildRealTimeAnswer(table.MakeRequestHead(RequestType::SortedReport, NextRequestId(0)), entries, 40)));
    EXPECT_FALSE(table.IsLocatingStock());
    ASSERT_NE(table.GetFocusStock(), nullptr);
    EXPECT_EQ(table.GetFocusStock()->stockCode, stocks[25].stockCode);
    const PageRange shown = *table.GetCurrentPage();
    EXPECT_LE(shown.first, 15);
    EXPECT_GE(shown.last, 15);
    // Row n of the whole list is the stock at 39 - (n - 1). A page that begins with row 8 would
    // thus start with stocks[32].
    EXPECT_EQ(table.GetRowStock(table.GetFixedRowCount())->stockCode, stocks[39 - (shown.first - 1)].stockCode)
        << "the page shows the server's order from its first row";
}

// The first push starts a timer of two seconds, and later ones join it. The third comes after one
// second and the probe 1.5 seconds later: a redraw due two seconds after the first push has
// happened by then, one counted from the third has not.
TEST_F(GridTable, PushesMarkTheirCellsUntilOneRedrawTwoSecondsAfterTheFirst)
{
    const std::vector<StockRecord> stocks = MakeStocks({"600000", "600004"});
    TestTable table;
    table.SetRowItems(Pointers(stocks));
    RealTimeEntry entry{.code = stocks[1].stockCode};
    const auto push = [&](std::uint32_t volume) {
        entry.common.currentVolume = volume;
        table.OnCommData(Answer(BuildRealTimeAnswer({RequestType::CodeList}, {&entry, 1})));
    };
    const auto changed = [&] {
        for (int column = 0; column < table.GetColumnCount(); ++column) {
            if (table.GetCell(2, column)->state & CellState::Changed)
                return true;
        }
        return false;
    };
    QElapsedTimer clock;
    clock.start();
    push(100);
    push(200);
    ASSERT_TRUE(changed());
    QTest::qWait(1000);
    ASSERT_TRUE(changed());
    push(300);
    // A redraw timer started again by this push could not come before this one, which a busy machine delays
    // as much as the table's own; timers that are due fire in the order of their times.
    std::optional<bool> markedThen;
    QTimer::singleShot(1500, Qt::PreciseTimer, &table, [&] { markedThen = changed(); });
    ASSERT_TRUE(WaitFor([&] { return !changed(); }));
    // The bound is a little under two seconds, to leave room for the timer's precision. It rules
    // out a redraw made at once or after a second.
    EXPECT_GE(clock.elapsed(), 1900);
    ASSERT_TRUE(WaitFor([&] { return markedThen.has_value(); }));
    EXPECT_FALSE(*markedThen) << "the later pushes do not put the redraw off";
}

TEST_F(GridTable, AReportSortedByAQuoteColumnSortsAgainSoonAfterAPushChangesTheOrder)
{
    const std::vector<StockRecord> stocks = MakeStocks({"600000", "600004"});
    TestTable table;
    table.SetRowItems(Pointers(stocks));
    // A push for one stock with nothing but its last price. With prices of 12.00 and 11.00 the
    // order of the list and the falling order by price agree, until the third push takes the
    // second stock to 13.00.
    const auto push = [&](const StockRecord& stock, std::int32_t latest) {
        const RealTimeEntry entry{.code = stock.stockCode,
                                  .quote = QuoteRecord::Of(StockQuoteRecord{.latest = latest})};
        table.OnCommData(Answer(BuildRealTimeAnswer({RequestType::CodeList}, {&entry, 1})));
    };
    push(stocks[0], 12'000);
    push(stocks[1], 11'000);
    // The redraw of these first pushes comes and goes before the sort, so that the one after it is the push's own.
    const auto marked = [&] {
        for (int column = 0; column < table.GetColumnCount(); ++column) {
            if ((table.GetCell(1, column)->state | table.GetCell(2, column)->state) & CellState::Changed)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(WaitFor([&] { return !marked(); }));
    // A click on the header cell with the direction false, which sorts from the highest down.
    table.OnClickCell({0, table.GetColumnIndexById(Column::Last)}, false);
    ASSERT_TRUE(WaitFor([&] { return table.GetRowStock(1) == &stocks[0]; }));
    ASSERT_EQ(table.GetRowStock(2), &stocks[1]);

    QElapsedTimer clock;
    clock.start();
    push(stocks[1], 13'000);
    ASSERT_TRUE(WaitFor([&] { return table.GetRowStock(1) == &stocks[1]; }))
        << "the pushed quote that leads now is still second";
    // Two seconds is the wait of an unsorted report, counted from just before the push. A sorted
    // one has to be quicker.
    EXPECT_LT(clock.elapsed(), 2000) << "a sorted report waits as long as an unsorted one";
    EXPECT_EQ(table.GetRowStock(2), &stocks[0]);
}

// The quote is remembered for the stock and not in the cell, so filling the rows again brings back
// the text. It must not spill over to the stock that has had no quote.
TEST_F(GridTable, RowsFilledAgainShowTheirLastQuoteUntilTheNextAnswer)
{
    const std::vector<StockRecord> stocks = MakeStocks({"600000", "600004"});
    TestTable table;
    table.SetRowItems(Pointers(stocks));
    RealTimeEntry entry{.code = stocks[1].stockCode};
    entry.quote = QuoteRecord::Of(StockQuoteRecord{.latest = 12'340});
    table.OnCommData(Answer(BuildRealTimeAnswer({RequestType::CodeList}, {&entry, 1})));
    const QString shown = table.Cell(2, Column::Last);
    ASSERT_FALSE(shown.isEmpty());

    // The page is shown again: its rows are filled anew, and the stock without a quote stays empty.
    table.SetRowItems(Pointers(stocks));
    EXPECT_EQ(table.Cell(2, Column::Last), shown);
    EXPECT_TRUE(table.Cell(1, Column::Last).isEmpty());
}

// SetColumnWidths takes a column by its id when the last argument is 0 and by its index when it is
// 1. The result is 1 for a change, -2 for an id that is not shown and 0 for an index out of range.
TEST_F(GridTable, AnInstalledCellImageListTakesImagesIntoCellsAndWidensColumnsSizedByCharacters)
{
    // The image list is shared by the grids of the program. Left installed, it would widen the
    // columns of the tests that follow by 16 pixels.
    const auto uninstall = qScopeGuard([] { CQXGridCtrl::SetCellImageList(nullptr); });
    const std::vector<StockRecord> stocks = MakeStocks({"600001", "600002"});
    TestTable table;
    table.SetRowItems(Pointers(stocks));
    const int row = table.GetFixedRowCount();
    const int name = table.GetColumnIndexById(Column::Name);
    ASSERT_GE(name, 0);

    // Without a list no cell takes an image, and a width is that of the characters alone.
    EXPECT_FALSE(table.SetItemImage(row, name, 0));
    EXPECT_EQ(table.GetItemImage(row, name), -1);
    ASSERT_EQ(table.SetColumnWidths(Column::Name, 8, 3, 0), 1);
    const int plain = table.GetColumnWidth(name);
    // The width is one character more than asked, 4 pixels of margin and the extra 3 that the
    // third argument gives. 8 characters therefore count as 9.
    EXPECT_EQ(plain, 9 * table.GetCellFont(0, name).TextWidth("A") + 4 + 3);
    EXPECT_EQ(table.SetColumnWidths(Column::Volume, 8, 0, 0), -2);
    EXPECT_EQ(table.SetColumnWidths(table.GetColumnCount(), 8, 0, 1), 0);
    ASSERT_EQ(table.SetColumnWidths(name, 4, 0, 1), 1);
    EXPECT_EQ(table.GetColumnWidth(name), 5 * table.GetCellFont(0, name).TextWidth("A") + 4);

    // A sheet of 48 by 16 pixels cut into squares of 16 gives three images, 0 to 2. The number 3
    // is refused, and -1 takes the image out of the cell again.
    QImage sheet(48, 16, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    CQXGridCtrl::SetCellImageList(std::make_shared<const ImageStrip>(sheet, QSize(16, 16)));
    EXPECT_TRUE(table.SetItemImage(row, name, 2));
    EXPECT_EQ(table.GetItemImage(row, name), 2);
    EXPECT_FALSE(table.SetItemImage(row, name, 3)); // no such image
    EXPECT_FALSE(table.SetItemImage(row, table.GetColumnCount(), 0));
    EXPECT_TRUE(table.SetItemImage(row, name, -1));
    EXPECT_EQ(table.GetItemImage(row, name), -1);
    ASSERT_EQ(table.SetColumnWidths(Column::Name, 8, 3, 0), 1);
    // With a list installed, the same call as above adds the width of one image, whether or not a
    // cell of the column holds one: the image was taken out two steps before.
    EXPECT_EQ(table.GetColumnWidth(name), plain + 16);
}

TEST_F(GridTable, AColumnShownTwiceIsFoundAtItsFirstPlace)
{
    TestTable table;
    const int last = table.GetColumnIndexById(Column::Last);
    ASSERT_GE(last, 0);
    EXPECT_EQ(table.GetColumnIndexOfId(Column::Last), last);
    EXPECT_EQ(table.FindColumnOfCell(table.GetColumnObject(last)), last);
    EXPECT_EQ(table.FindColumnOfCell(nullptr), -1);
    // The index starts as 0, a place that exists, so the check sees that a failed search writes -1
    // and does not leave the variable as it was.
    int index = 0;
    EXPECT_EQ(table.FindColumnById(Column::Volume, &index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(table.GetColumnIndexById(Column::Volume), -1);

    // A copied column shows the same id, but searches by id go on finding the first one alone, and
    // a width set by id changes that one. The two then differ in width.
    const int copy = table.InsertGridColumnCopy(last, -1);
    ASSERT_GT(copy, last);
    EXPECT_EQ(table.GetColumnIndexById(Column::Last), last);
    std::vector<int> columns;
    EXPECT_EQ(table.FindColumnsOfId(Column::Last, columns), 1);
    EXPECT_EQ(columns, std::vector<int>{last});
    ASSERT_EQ(table.SetColumnWidths(Column::Last, 20, 0, 0), 1);
    EXPECT_NE(table.GetColumnWidth(last), table.GetColumnWidth(copy));

    // An id that no column shows changes no width.
    std::vector<int> widths;
    for (int column = 0; column < table.GetColumnCount(); ++column)
        widths.push_back(table.GetColumnWidth(column));
    EXPECT_EQ(table.SetColumnWidths(Column::Volume, 8, 0, 0), -2);
    for (int column = 0; column < table.GetColumnCount(); ++column)
        EXPECT_EQ(table.GetColumnWidth(column), widths[column]);

    // A negative index appends, the column count itself is refused; the focus column moves with the columns.
    const std::vector<StockRecord> stocks = MakeStocks({"600000"});
    table.SetRowItems(Pointers(stocks));
    // count is the index of the column appended next. Used before the append it lies one past the
    // end and is refused; afterwards it names the column Open, so High goes in before it and
    // pushes it, and the focus on it, to count + 1.
    const int count = table.GetColumnCount();
    EXPECT_EQ(table.InsertColumn(Column::Open, count), -1);
    EXPECT_EQ(table.InsertColumn(Column::Open, -1), count);
    table.MoveFocusCell({table.GetFixedRowCount(), count});
    EXPECT_EQ(table.InsertColumn(Column::High, count), count);
    EXPECT_EQ(table.GetFocusCell().column, count + 1);
    EXPECT_EQ(table.InsertColumn(Column::High, -1), count + 2) << "shown once more";
    EXPECT_EQ(table.GetColumnIndexById(Column::High), count);

    // Deleting a column moves the ids behind it one place to the left.
    const int name = table.GetColumnIndexById(Column::Name);
    // The columns behind the deleted one move up, and the map from ids to places has to move with
    // them, or later quotes would be written one column too far to the right.
    table.DeleteGridColumn(0);
    EXPECT_EQ(table.GetColumnIndexById(Column::Name), name - 1);
}

TEST_F(GridTable, TheSortColumnNeedsRoomForItsMark)
{
    struct Case {
        bool sorted;
        int length;
        int needed;
    };
    // The title has 4 characters. A shorter text of 3 leaves the title to decide: 4 and one spare
    // make 5, and the sort mark adds 2, which makes 7. A text of 5 is longer than the title and
    // decides by itself, 5 + 1 = 6, sorted or not.
    for (const Case& each : {Case{true, 3, 7}, Case{true, 5, 6}, Case{false, 3, 5}, Case{false, 5, 6}}) {
        TestTable table;
        table.SetColumnTitle(Column::Last, "ABCD");
        const int last = table.GetColumnIndexById(Column::Last);
        ASSERT_EQ(table.GetColumnObject(last)->neededChars, 0);
        table.ViewState().sortColumn = each.sorted ? last : -1;
        table.FitColumnChars(last, each.length);
        EXPECT_EQ(table.GetColumnObject(last)->neededChars, each.needed) << each.sorted << " " << each.length;
    }
}

// A refresh of the settings, as the settings dialog makes when it closes, and the column set set up again, as the
// columns dialog does, size the columns from their definitions; a column keeps the room that its texts were measured to
// need, so that the figures of neighbouring columns do not run into each other.
TEST_F(GridTable, SettingUpTheColumnsAgainKeepsTheRoomThatTheTextsNeed)
{
    TestTable table;
    const auto widths = [&table] {
        std::vector<int> pixels;
        for (int column = 0; column < table.GetColumnCount(); ++column)
            pixels.push_back(table.GetColumnWidth(column));
        return pixels;
    };
    const std::vector<StockRecord> stocks = MakeStocks({"600000", "600004"});
    table.SetRowItems(Pointers(stocks));
    // The names need more room than the definition gives.
    const int name = table.GetColumnIndexById(Column::Name);
    ASSERT_GE(name, 0);
    // The comparison further down needs a column whose texts want more than its definition gives.
    // Were the two equal, a width set back to the definition would go unseen.
    ASSERT_GT(table.GetColumnObject(name)->neededChars, table.GetColumnObject(name)->GetWidthChars());
    table.SizeAllColumns();
    const std::vector<int> measured = widths();
    EXPECT_GT(measured[name], table.GetColumnObject(name)->GetWidthChars() * table.GetFontByKind(1).TextWidth("0"));
    table.Refresh(true);
    EXPECT_EQ(widths(), measured) << "a refresh of the settings";
    EXPECT_TRUE(table.SetColumnSetName("缺省"));
    EXPECT_EQ(widths(), measured) << "the column set again";
}

TEST_F(GridTable, TheTabTitleByPageKindProfileAndMarket)
{
    struct Case {
        PageKind kind;
        MarketType market;
        quint32 flags;
        const char* title;
        int result;
    };
    // The last figure is what GetTabTitle returns: 1 for titles that the page kind gives and for
    // market 0x4651, 0 for the rest. Page kinds come before the market, which is 股票 for all of
    // them here. The flag 0x200 turns a fund market's title back into 股票, and a market without a
    // title of its own, 0x5101, gets it too.
    const Case cases[] = {
        {PageKind::AHReport, kShanghaiA, 0, "AH对照", 1},
        {PageKind::DdeToday, kShanghaiA, 0, "当日DDE决策", 1},
        {PageKind::BlockStockReport, kShanghaiA, 0, "当日DDE决策", 1},
        {PageKind::DdeMultiDay, kShanghaiA, 0, "多日DDE决策", 1},
        {PageKind::ThemeNews, kShanghaiA, 0, "今日题材", 1},
        {PageKind::Viewpoints, kShanghaiA, 0, "明星观点", 1},
        {PageKind::AffectedStocks, kShanghaiA, 0, "影响个股", 1},
        {PageKind::None, 0x1104, 0, "基金", 0},
        {PageKind::None, 0x1108, 0, "基金", 0},
        {PageKind::None, 0x1103, 0, "债券", 0},
        {PageKind::None, 0x1107, 0, "债券", 0},
        {PageKind::None, 0x1101, 0, "股票", 0},
        {PageKind::None, 0x1104, 0x200, "股票", 0},
        {PageKind::None, 0x2001, 0, "港股", 0},
        {PageKind::None, 0x8001, 0, "外汇", 0},
        {PageKind::None, 0x4661, 0, "板块指数", 0},
        {PageKind::None, 0x4651, 0, "Kavlo开放式基金", 1},
        {PageKind::None, 0x5F10, 0, "黄金期货", 0},
        {PageKind::None, 0x4101, 0, "期货", 0},
        {PageKind::None, 0x5101, 0, "股票", 0},
    };
    for (const Case& each : cases) {
        TestTable table;
        PageParam page;
        page.kind = each.kind;
        page.flags = each.flags;
        page.stock.marketType = each.market;
        table.SetPageParam(page);
        // A grid without a name has no tab title: the call further down returns 0 and leaves the
        // caller's string alone.
        table.SetGridName("测试表");
        QString title;
        EXPECT_EQ(table.GetTabTitle(title), each.result) << each.title;
        EXPECT_EQ(title, QString(each.title));
    }

    TestTable table;
    QString untouched = "x";
    EXPECT_EQ(table.GetTabTitle(untouched), 0); // no grid name
    EXPECT_EQ(untouched, "x");

    table.SetGridName("测试表");
    // The name of the default set and an empty entry both count as no choice, so the title comes
    // from the market again.
    for (const char* stored : {"缺省", ""}) {
        WriteProfileString("报表TAB对应的抬头", "测试表", stored);
        QString title;
        EXPECT_EQ(table.GetTabTitle(title), 0);
        EXPECT_EQ(title, "股票");
    }
    // The choice is stored twice, under the tab titles and under a section named after the
    // report's title, both with the grid's name as the key.
    ASSERT_TRUE(table.SetColumnSetName(CQXGridTable::kDefaultColumnSet));
    EXPECT_EQ(GetProfileString("报表TAB对应的抬头", "测试表"), CQXGridTable::kDefaultColumnSet);
    EXPECT_EQ(GetProfileString(QString("%1-报表标签设置").arg(GetReportTabTitle(table.GetPageParam())), "测试表"),
              CQXGridTable::kDefaultColumnSet);
}

TEST_F(GridTable, TheListFocusesThePagesStockByMarketAndCode)
{
    std::vector<StockRecord> stocks = MakeStocks({"600001", "600002", "600003", "600004", "600005", "600006"});
    // Row 2 has the code of the page's stock in the other market. A search by code alone would
    // stop there instead of going on to row 5.
    stocks[1].stockCode = {kMarketShenzhen | kSubtypeAShare, "600005"}; // the code of the page's stock elsewhere
    TestTable table;
    PageParam page = table.GetPageParam();
    page.stock = stocks[4].stockCode;
    table.SetPageParam(page);
    std::vector<const StockRecord*> items = Pointers(stocks);
    // Putting in a null and taking out the entry behind it, 600003, leaves six items. The null
    // keeps its row, so 600005 of Shanghai is still the fifth.
    items.insert(items.begin() + 2, nullptr);
    items.erase(items.begin() + 3);
    table.SetRowItems(items);
    EXPECT_EQ(table.GetFocusCell().row, 5);
    EXPECT_EQ(table.Cell(5, Column::Code), "600005");
}

// The writers do not agree in their results. SetCellText gives the row it wrote, or -1 for a bad
// row or column. SetCellFloat gives 1 for a written cell, 0 for a column out of range and -1 for a
// row that does not exist.
TEST_F(GridTable, CellWritersAnswerForColumnsOutOfRange)
{
    const std::vector<StockRecord> stocks = MakeStocks({"600001", "600002"});
    TestTable table;
    table.SetRowItems(Pointers(stocks));
    const int row = table.GetFixedRowCount();
    const int last = table.GetColumnIndexById(Column::Last);
    EXPECT_EQ(table.SetCellText(row, last, "+12.34"), row);
    EXPECT_EQ(table.GetItemText(row, last), "+12.34");
    EXPECT_EQ(table.SetCellText(row, table.GetColumnCount(), "x"), -1);
    EXPECT_EQ(table.SetCellText(row, -1, "x"), -1);
    EXPECT_EQ(table.SetCellText(table.GetRowCount() + 5, last, "x"), -1); // no such row: the cell refuses
    EXPECT_EQ(table.SetCellFloat(row, table.GetColumnCount(), 1.5, 1, 1, 2, 0), 0);
    EXPECT_EQ(table.SetCellFloat(table.GetRowCount() + 5, last, 1.5, 1, 1, 2, 0), -1);
    EXPECT_EQ(table.SetCellFloat(row, last, 1.5, 1, 1, 2, 0), 1);
}

TEST_F(GridTable, SortStateIsSetAndForgottenWithoutRequestsOrNewTexts)
{
    RecordingRoute route;
    ScopedHook<ServerRoute*> routed{SetServerRoute, &route};
    const std::vector<StockRecord> stocks = MakeStocks({"600001", "600002"});
    TestTable table;
    table.SetRowItems(Pointers(stocks));
    const int row = table.GetFixedRowCount();
    const QString name = table.Cell(row, Column::Name);
    ASSERT_FALSE(name.isEmpty());
    // Filling the rows may have sent requests. From here on the record has to stay empty, which
    // shows that setting and forgetting a sort are matters of the view alone.
    route.sent.clear();

    table.SetSortState(3, true);
    // An indicator sort has an id and no column of its own, so the first column behind the fixed
    // ones stands for it.
    EXPECT_EQ(table.ViewState().sortColumn, table.GetFixedColumnCount());
    EXPECT_TRUE(table.ViewState().sortDirection);
    EXPECT_EQ(table.GetIndicatorSortId(), 3);
    EXPECT_TRUE(route.sent.empty());

    // Despite its name this call forgets the sort, both the column and the indicator, and leaves
    // the texts in the cells.
    table.ClearCellTexts();
    EXPECT_EQ(table.ViewState().sortColumn, -1);
    EXPECT_EQ(table.GetIndicatorSortId(), Column::None);
    EXPECT_EQ(table.Cell(row, Column::Name), name);
    EXPECT_FALSE(table.CancelSort()); // nothing left to cancel
    EXPECT_TRUE(route.sent.empty());

    // Cancelling an indicator sort builds the columns again and asks for the page sorted by code, ascending.
    PageParam market = table.GetPageParam();
    market.flags = quint32(PageFamily::Market);
    table.SetPageParam(market);
    table.SortByIndicator(Column::Amount);
    ASSERT_EQ(table.GetIndicatorSortId(), Column::Amount);
    // SortByIndicator may have built requests as well; emptying the record leaves the one that the
    // cancelling makes.
    table.asked.clear();
    EXPECT_TRUE(table.CancelSort());
    EXPECT_EQ(table.ViewState().sortColumn, -1);
    EXPECT_EQ(table.GetIndicatorSortId(), Column::None);
    ASSERT_EQ(table.asked.size(), 1u);
    // The view ends without a sort column, yet the request was built while the code column was set
    // as one. That passing state is seen by the record that BuildPageRequest takes.
    EXPECT_EQ(table.asked[0].first, Column::Code);
    EXPECT_TRUE(table.asked[0].second); // ascending
}

// A report sorted by a finance column shows there the values that its stocks were sorted by.
TEST_F(GridTable, AFinanceSortShowsTheValuesItSortedBy)
{
    // A table with a finance column in place of the last price. The constructor of TestTable has
    // set up other columns by then, so InitGrid is called again below.
    struct FinanceTable : TestTable {
        using TestTable::SortRowItems;
        void SetupColumns(const QString&) override
        {
            for (ColumnId id : {Column::Code, Column::Name, Column::FirstCapital})
                AddColumnById(id);
        }
    } table;
    table.InitGrid();
    const std::vector<StockRecord> stocks = MakeStocks({"600001", "600002", "600003"});
    ClearFinanceMap();
    const auto clear = qScopeGuard([] { ClearFinanceMap(); });
    // The capitals are 10, 20 and 30 in the order of the list. Sorted from the highest down the
    // list is reversed, and row i shows 10 x (3 - i).
    for (int i : {0, 1, 2})
        SetFinanceRecord(stocks[i].stockCode, {.values = {0, 0, float(10 * (i + 1))}});
    table.SetRowItems(Pointers(stocks));
    table.SortRowItems(Column::FirstCapital, false);
    const int row = table.GetFixedRowCount();
    for (int i : {0, 1, 2}) {
        EXPECT_EQ(table.Cell(row + i, Column::Code), stocks[2 - i].stockCode.GetTrimmedCode());
        EXPECT_EQ(table.Cell(row + i, Column::FirstCapital), FormatFinanceValue(10.0 * (3 - i)));
    }
}

// Letters can be wider than digits, so a column measured by a code of six digits could cut off
// GBPUSD. Both rows are measured with the font of their own cells.
TEST_F(GridTable, TheCodeColumnHoldsACodeOfLettersWhole)
{
    std::vector<StockRecord> stocks = MakeStocks({"600000"});
    stocks.push_back({.stockCode = {kMarketForexBasic, "GBPUSD"}, .name = "英镑"});
    TestTable table;
    table.SetRowItems(Pointers(stocks));
    const int column = table.GetColumnIndexById(Column::Code);
    ASSERT_GE(column, 0);
    for (int row : {1, 2})
        EXPECT_GE(table.GetColumnWidth(column), table.MeasureCell(row, column).width())
            << qPrintable(table.GetItemText(row, column));
}

// The sort request's list by page: an explicit list sends its codes, then one figure per row for turnover; the A/H
// comparison sends its own stocks from a market page; a market word of all ones sends nothing and drops the sort.
TEST_F(GridTable, ASortedPageAsksForTheListThatThePageNames)
{
    struct TurnoverTable : TestTable {
        void SetupColumns(const QString&) override
        {
            for (ColumnId id : {Column::Code, Column::Name, Column::Turnover})
                AddColumnById(id);
        }
    };
    std::vector<StockRecord> stocks;
    for (int index = 0; index < 10; ++index)
        stocks.push_back({.stockCode = {kShanghaiA, QString::number(600000 + index)}, .name = "股"});
    struct Case {
        PageParam page;
        bool asked;
    } cases[] = {
        {{.kind = PageKind::QuoteReport, .flags = page_flags::kUserBlockReport, .keyText = "我的"}, true},
        {{.kind = PageKind::AHReport, .flags = page_flags::kMarketReport, .stock = {kShanghaiA, ""}}, true},
        {{.kind = PageKind::QuoteReport, .flags = page_flags::kMarketReport, .stock = {0xFFFF, ""}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.page.kind));
        TurnoverTable table;
        table.InitGrid();
        table.SetPageParam(c.page);
        // Room for twelve rows puts the ten stocks on one page, so the request covers the whole
        // list.
        table.resize(600, table.GetFixedRowHeight() + 12 * table.GetDefaultRowHeight());
        table.SetRowItems(Pointers(stocks));
        table.ViewState().sortColumn = table.GetColumnIndexById(Column::Turnover);
        const RequestList requests = table.BuildPageRequest(9);
        ASSERT_FALSE(requests.empty());
        ByteReader in(requests[0]);
        if (!c.asked) {
            EXPECT_EQ(in.U16(), quint16(RequestType::RealTime));
            EXPECT_EQ(table.ViewState().sortColumn, -1);
            continue;
        }
        ASSERT_EQ(in.U16(), quint16(RequestType::SortedReport));
        // The count is in units of 8 bytes, so 19 units behind a head of 20 bytes make the 172
        // bytes of the packet. The selection begins at 20, its number of stocks is at 32 and the
        // codes run from 36, the tenth ending at 116.
        EXPECT_EQ(in.At(16).U16(), 10 + 3 + 6);
        EXPECT_EQ(requests[0].size(), 172);
        EXPECT_EQ(in.At(20).U16(), StockSelection::kList);
        EXPECT_EQ(in.At(32).U16(), 10);
        EXPECT_EQ(StockCode::Read(in.Seek(36)), stocks[0].stockCode);
        EXPECT_EQ(StockCode::Read(in.Seek(36 + 8 * 9)), stocks[9].stockCode);
    }
}

// The DDE and block-stock reports keep every shown row pushed, under their own mask; others only block indices.
TEST_F(GridTable, PushRegistrationsOfTheShownRowsByPageKind)
{
    const std::vector<StockRecord> stocks = MakeStocks({"600000", "600004"});
    for (auto [kind, mask] : {std::pair{PageKind::DdeToday, 4u},
                              {PageKind::DdeMultiDay, 4u},
                              {PageKind::BlockStockReport, 4u},
                              {PageKind::QuoteReport, 0u}}) {
        SCOPED_TRACE(int(kind));
        TestTable table;
        table.SetPageParam({.kind = kind, .flags = page_flags::kMarketReport, .stock = {kShanghaiA, ""}});
        table.SetRowItems(Pointers(stocks));
        const RequestList requests = table.BuildPushRegistrations(5);
        if (mask == 0) {
            EXPECT_TRUE(requests.empty());
            continue;
        }
        ASSERT_EQ(requests.size(), 1u);
        ByteReader in(requests[0]);
        // The registration has its mask at 20, the word 0xF200 at 24, the number of stocks at 26
        // and the codes from 28. A quote report of ordinary shares registers nothing here and
        // returns no packet at all.
        EXPECT_EQ(in.U16(), quint16(RequestType::PushRegistration));
        EXPECT_EQ(in.At(20).U32(), mask);
        EXPECT_EQ(in.At(24).U16(), 0xF200);
        EXPECT_EQ(in.At(26).U16(), 2);
        EXPECT_EQ(StockCode::Read(in.Seek(28)), stocks[0].stockCode);
    }
}

TEST_F(GridTable, MovingARowOfAUsersBlockKeepsTheStocksOfItsOtherPages)
{
    std::vector<StockRecord> stocks;
    BlockOpArgs members;
    // The block file gets the same 60 stocks in the same order as the table, spread over three
    // pages or more. A move that wrote back the shown page alone would lose the others from the
    // file.
    for (int index = 0; index < 60; ++index) {
        stocks.push_back({.stockCode = {kShanghaiA, QString::number(600000 + index)}, .name = "股"});
        members.stocks.push_back(stocks.back().stockCode);
    }
    ASSERT_GT(BlockFileOp("我的", BlockOp::Replace, members), 0);
    TestTable table;
    table.SetPageParam({.kind = PageKind::QuoteReport, .flags = page_flags::kUserBlockReport, .keyText = "我的"});
    table.resize(600, table.GetFixedRowHeight() + 15 * table.GetDefaultRowHeight());
    table.SetRowItems(Pointers(stocks));
    ASSERT_GE(table.Pages().PageCount(), 3);

    ASSERT_TRUE(table.MoveRow(1, 3));
    // Row 1 goes to row 3 and the two between move up: the first three stocks a, b, c become b, c,
    // a. The rest of the list stays as it was.
    std::ranges::rotate(members.stocks.begin(), members.stocks.begin() + 1, members.stocks.begin() + 3);
    EXPECT_EQ(ReadBlockCodes("我的"), members.stocks);
}

// Outside column-block paging a long list shows its first 30 rows at once and all of them a second later; a short one
// all at once.
TEST_F(GridTable, ALongListShowsThirtyRowsFirstAndAllASecondLater)
{
    std::vector<StockRecord> stocks;
    for (int index = 0; index < 500; ++index)
        stocks.push_back({.stockCode = {kShanghaiA, QString::number(600000 + index)}, .name = "股"});
    TestTable table;
    table.SetPaged(false);
    table.SetRowItems(Pointers(stocks));
    const auto shown = [&table] { return table.GetRowCount() - table.GetFixedRowCount(); };
    GridInitParam init{.flags = GridInitParam::RowsFromItems};
    EXPECT_EQ(table.InitGrid(&init), 0);
    EXPECT_EQ(shown(), 30);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitFor([&] { return shown() == 500; }));
    // The lower bound of 900 milliseconds shows that the remaining rows came with the delay and
    // not at once. The clock starts after the first thirty rows were counted.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    EXPECT_EQ(table.GetRowStock(500), &stocks[499]);

    // 29 stocks are just below the first batch of thirty, so there is no second step to wait for.
    // Shrinking the vector does not move its records, and the list is set again because it has
    // become shorter.
    stocks.resize(29);
    table.SetRowItems(Pointers(stocks));
    EXPECT_EQ(table.InitGrid(&init), 0);
    EXPECT_EQ(shown(), 29);
    EXPECT_EQ(table.InitGrid(nullptr), 0);
}

// Empty rows are added below the rows that are there, their fixed cells blank, and new columns leave the rows asked
// for; in column-block paging a grid that opens at its end turns to the page of the last row.
TEST_F(GridTable, InitGridBuildsTheRowsAskedForAndAGridThatOpensAtItsEndTurnsToItsLastPage)
{
    const std::vector<StockRecord> stocks = MakeStocks({"600000", "600004"});
    TestTable table;
    table.SetPaged(false);
    table.SetRowItems(Pointers(stocks));
    GridInitParam rows{.flags = GridInitParam::RowsFromItems};
    table.InitGrid(&rows);
    ASSERT_EQ(table.GetRowCount(), 3);
    const QString name = table.GetItemText(1, 0);
    ASSERT_FALSE(name.isEmpty());
    ASSERT_NE(name, GetEmptyValueText());
    // rows is the number of data rows wanted in the end and not the number to add: two stocks are
    // there, two empty rows come below them, and with the header that makes 5.
    GridInitParam empty{.flags = GridInitParam::EmptyRows, .rows = 4};
    EXPECT_EQ(table.InitGrid(&empty), 0);
    EXPECT_EQ(table.GetRowCount(), 5);
    EXPECT_EQ(table.GetItemText(1, 0), name) << "a shown row keeps its stock";
    EXPECT_EQ(table.GetItemText(4, 0), GetEmptyValueText());
    GridInitParam columns; // the columns anew, with as many rows as asked: by default the header row alone
    EXPECT_EQ(table.InitGrid(&columns), 0);
    // InitGrid writes back into the parameter how many columns it made.
    EXPECT_EQ(columns.columns, table.GetColumnCount());
    EXPECT_EQ(table.GetRowCount(), 1);

    // openAtEnd is set after construction, whose own InitGrid could not reach this override in the
    // first place. It therefore takes effect with the InitGrid of 100 rows below.
    class EndFirstTable : public TestTable {
    public:
        bool openAtEnd = false;

    protected:
        bool ShowLastPageAfterInit() const override { return openAtEnd; }
    };
    for (const bool atEnd : {false, true}) {
        SCOPED_TRACE(atEnd ? "opens at its end" : "opens at its start");
        EndFirstTable paged;
        paged.openAtEnd = atEnd;
        paged.resize(600, paged.GetFixedRowHeight() + 10 * paged.GetDefaultRowHeight());
        GridInitParam many{.flags = GridInitParam::EmptyRows, .rows = 100};
        EXPECT_EQ(paged.InitGrid(&many), 0);
        ASSERT_GE(paged.Pages().PageCount(), 3);
        const std::optional<PageRange> page = paged.GetCurrentPage();
        ASSERT_TRUE(page);
        if (atEnd)
            EXPECT_EQ(page->last, 100);
        else
            EXPECT_EQ(page->first, paged.GetFixedRowCount());
    }
}

// The window that holds a report grid sees its keys first: it may take a key, or hand back another one.
TEST_F(GridTable, TheHoldingWindowSeesTheKeysFirst)
{
    struct Holder : QWidget, GridKeyParent {
        // The key comes by reference. Changing it hands the grid another key, returning 1 takes
        // the key away from it, and 0 lets it go on. The key is recorded before the change, so
        // offered holds what was really pressed.
        int OnParentMessage(QWidget&, int& key) override
        {
            offered.push_back(key);
            if (key == Qt::Key_Minus)
                key = Qt::Key_Down;
            return key == Qt::Key_Return ? 1 : 0;
        }
        std::vector<int> offered;
    } holder;
    const std::vector<StockRecord> stocks = MakeStocks({"600000", "600004", "600006"});
    TestTable table;
    table.setParent(&holder);
    holder.resize(600, 400);
    holder.show();
    table.SetRowItems(Pointers(stocks));
    table.MoveFocusCell({1, table.GetFixedColumnCount()});
    int opened = 0;
    const ScopedHook hooks(SetGridPageHooks, {.openStockPage = [&](const GridStockPageOpening&) {
                               ++opened;
                               return nullptr;
                           }});
    QTest::keyClick(&table, Qt::Key_Minus);
    EXPECT_EQ(table.GetFocusCell().row, 2) << "the minus became a move down";
    EXPECT_EQ(table.GetAutoPageTurnMode(), -1) << "and turned no pages";
    QTest::keyClick(&table, Qt::Key_Return);
    EXPECT_EQ(opened, 0) << "the holder took Enter";
    EXPECT_EQ(holder.offered, (std::vector<int>{Qt::Key_Minus, Qt::Key_Return}));
}

// A row moved in the custom-stock report gives the list its new order through the list's keeper.
TEST_F(GridTable, MovingARowOfTheCustomStocksHandsTheNewOrderToTheirKeeper)
{
    const std::vector<StockRecord> stocks = MakeStocks({"600000", "600004", "600006"});
    std::vector<std::vector<StockCode>> handed;
    // The writer is the program's and keeps a reference to a list of this test. It is therefore
    // taken out again right after the move, before the list can go out of scope.
    SetCustomStockListWriter([&handed](const std::vector<StockCode>& list) {
        handed.push_back(list);
        return true;
    });
    TestTable table;
    table.SetPageParam(
        {.kind = PageKind::QuoteReport, .flags = page_flags::kUserBlockReport, .keyText = kSelfBlockName});
    table.SetRowItems(Pointers(stocks));
    EXPECT_TRUE(table.MoveRow(1, 3));
    SetCustomStockListWriter({});
    ASSERT_EQ(handed.size(), 1u);
    // The list of custom stocks is recognised by its name and handed over whole in its new order.
    // It goes out once for the move, and the table shows the moved stock in row 3 as well.
    EXPECT_EQ(handed[0], (std::vector{stocks[1].stockCode, stocks[2].stockCode, stocks[0].stockCode}));
    EXPECT_EQ(table.GetRowStock(3), &stocks[0]);
}

// Fitting to the width shares the spare room out in whole characters, the same to each column but the name, which keeps
// its width; a table too narrow for its columns leaves them as they are. The widths are the table's own: the
// definitions, which every report shows and the column file stores, stay as they were.
TEST_F(GridTable, ColumnsFitTheWidthInWholeCharactersOfTheirOwn)
{
    TestTable table;
    const auto widths = [](const TestTable& of) {
        std::vector<int> chars;
        for (int column = 0; column < of.GetColumnCount(); ++column)
            chars.push_back(of.GetColumnObject(column)->GetWidthChars());
        return chars;
    };
    const std::vector<int> before = widths(table);
    std::vector<int> definitions;
    for (int column = 0; column < table.GetColumnCount(); ++column)
        definitions.push_back(table.GetColumnObject(column)->GetColumnDef()->width);
    const int name = table.GetColumnIndexById(Column::Name);
    ASSERT_GE(name, 0);
    // The code and the marks, when shown, have widths of their own.
    const auto shares = [&](size_t column) {
        const ColumnId id = table.GetColumnObject(int(column))->GetColumnId();
        return id != Column::Name && id != Column::Code && id != Column::Warning && id != Column::Marker;
    };
    // 60 pixels are less than the columns need, so there is nothing to share out and the widths
    // must not shrink.
    table.resize(60, 300);
    table.FitColumnsToWidth();
    for (size_t column = 0; column < before.size(); ++column) {
        if (shares(column))
            EXPECT_EQ(widths(table)[column], before[column]) << column;
    }
    table.resize(2000, 300);
    table.FitColumnsToWidth();
    const std::vector<int> after = widths(table);
    ASSERT_EQ(after.size(), before.size());
    // Finds the first column that takes a share. The iterator of an iota view carries its number
    // itself, so it stays usable although the view it came from is gone.
    const auto first = std::ranges::find_if(std::views::iota(size_t(0), after.size()), shares);
    ASSERT_NE(first, std::views::iota(size_t(0), after.size()).end());
    // What the first sharing column gained is the measure for the others. Room that does not make
    // one more character for each of them is left over.
    const int grown = after[*first] - before[*first];
    EXPECT_GE(grown, 1);
    for (size_t column = 0; column < after.size(); ++column) {
        if (shares(column) || int(column) == name)
            EXPECT_EQ(after[column] - before[column], shares(column) ? grown : 0) << column;
    }
    EXPECT_EQ(table.GetColumnWidth(1),
              table.GetColumnObject(1)->GetWidthChars() * table.GetFontByKind(1).TextWidth("0"))
        << "the columns are sized from their widths";
    for (int column = 0; column < table.GetColumnCount(); ++column)
        EXPECT_EQ(table.GetColumnObject(column)->GetColumnDef()->width, definitions[column]) << column;
    // A table made afterwards starts from the definitions. Had the fitting written to them, it
    // would come up with the widened columns.
    TestTable other;
    EXPECT_EQ(widths(other), before) << "another report keeps the widths of the definitions";
}

// However wide the table, the warning and direction marks stay one character wide and the code nine, and their
// definitions keep their widths.
TEST_F(GridTable, FittingToTheWidthGivesTheMarksOneCharacterAndTheCodeNine)
{
    TestTable table;
    for (const ColumnId id : {Column::Code, Column::Warning, Column::Marker}) {
        if (table.GetColumnIndexById(id) < 0)
            table.InsertColumn(id, -1);
    }
    const struct {
        ColumnId id;
        int chars;
    } cases[] = {{Column::Code, 9}, {Column::Warning, 1}, {Column::Marker, 1}};
    std::vector<int> definitions;
    for (const auto& [id, chars] : cases) {
        ASSERT_GE(table.GetColumnIndexById(id), 0) << id;
        definitions.push_back(table.GetColumnObject(table.GetColumnIndexById(id))->GetColumnDef()->width);
    }
    // The narrow table leaves the other columns alone, but these three get their fixed widths even
    // there.
    for (const int width : {60, 2000}) {
        table.resize(width, 300);
        table.FitColumnsToWidth();
        for (size_t i = 0; i < std::size(cases); ++i) {
            const CQXGridCell* header = table.GetColumnObject(table.GetColumnIndexById(cases[i].id));
            EXPECT_EQ(header->GetWidthChars(), cases[i].chars) << cases[i].id << " at " << width;
            EXPECT_EQ(header->GetColumnDef()->width, definitions[i]) << cases[i].id;
        }
    }
}

// Deleting the last rows of a user block leaves the block, empty; a table of another block writes nothing.
TEST_F(GridTable, DeletingTheLastRowsOfAUsersBlockLeavesItEmpty)
{
    const std::vector<StockRecord> stocks = MakeStocks({"600000", "600004"});
    ASSERT_GT(BlockFileOp("我的", BlockOp::Replace, {{stocks[0].stockCode, stocks[1].stockCode}}), 0);
    TestTable table;
    table.SetPageParam({.kind = PageKind::QuoteReport, .flags = page_flags::kUserBlockReport, .keyText = "我的"});
    table.SetRowItems(Pointers(stocks));
    // Selects the rows 1 and 2, the whole list. Both deletions below return 0, so the block file
    // and not the result tells whether something was written.
    table.DrawRowRange(1, 2, true);
    EXPECT_EQ(table.DeleteSelectedRowsFromBlock("别的"), 0);
    EXPECT_EQ(ReadBlockCodes("我的").size(), 2u) << "not the block that the table shows";
    // The rows are set and selected again, so the second deletion starts from the same state as
    // the first.
    table.SetRowItems(Pointers(stocks));
    table.DrawRowRange(1, 2, true);
    EXPECT_EQ(table.DeleteSelectedRowsFromBlock("我的"), 0);
    EXPECT_TRUE(ReadBlockCodes("我的").empty());
    EXPECT_TRUE(BlockFileExists("我的"));
    EXPECT_EQ(table.GetRowCount(), table.GetFixedRowCount());
}

// Daily bars whose close goes up by 100 a day. With a price unit of 100 the formulas see the
// closes 1, 2 and 3. The period and the number of bars asked for are ignored, and barCount sets
// the length.
struct FlatBars : FormulaDataProvider {
    std::optional<StockCode> FindStock(const QString&) override { return {}; }
    std::vector<KLineRecord> ReadBars(const StockCode&, Period, int) override
    {
        std::vector<KLineRecord> bars;
        for (std::uint32_t day = 1; day <= barCount; ++day)
            bars.push_back({.date = 20260100 + day, .close = int(day) * 100});
        return bars;
    }
    int PriceUnit(const StockCode&) override { return 100; }
    double FinanceValue(const StockCode&, int) override { return 0; }
    std::optional<FinanceRecord> FinanceBlock(const StockCode&) override
    {
        FinanceRecord record;
        record.values.fill(0);
        return record;
    }
    double QuoteValue(const StockCode&, int) override { return 0; }
    std::uint32_t barCount = 3;
};

// The flag is shared with the run: setting it to false during a report stops the run before the
// next stock. stopAfter is the number of reports after which that happens, with 0 for no stop.
struct Progress : GridCalcProgress {
    std::shared_ptr<std::atomic<bool>> BeginFormulaRun() override { return flag; }
    void ReportFormulaRun(int total, int done, const QString&) override
    {
        reports.emplace_back(total, done);
        if (stopAfter && int(reports.size()) == stopAfter)
            *flag = false;
    }
    void EndFormulaRun(int) override { ++ends; }
    std::shared_ptr<std::atomic<bool>> flag = std::make_shared<std::atomic<bool>>(false);
    std::vector<std::pair<int, int>> reports;
    int stopAfter = 0;
    int ends = 0;
};

struct FormulaTable : TestTable {
    FormulaTable(GridCalcProgress* progress, FormulaDataProvider* data)
    {
        SetFormulaProgress(progress);
        SetFormulaDataProvider(data);
    }
};

// The bars and the progress are declared before the table that points at them, so they outlive it.
// The functions and formulas are the program's own tables, and the destructor empties them for the
// next test.
struct GridFormula : GridTable {
    GridFormula()
    {
        // CLOSE takes no arguments and gives the series of closes. The formula has three lines of
        // which the second, REFLINE, draws fixed levels and has no value for a stock; B multiplies
        // the close by the parameter N, 12.
        GetHostTables().AddFunction({"CLOSE", "", 0, [](const FunctionCall& call) {
                                         return EvalSeries(call.source.GetSeries(DayField::Close));
                                     }});
        GetHostTables().AddFormula({.name = "TST",
                                    .kind = FormulaKind::Tech,
                                    .text = "A:CLOSE;REFLINE:10,20;B:CLOSE*N;",
                                    .parameters = {{"N", 12}, {"M", 26.5}, {"P", 9}}});
    }
    ~GridFormula() override { GetHostTables() = {}; }
    FlatBars bars;
    Progress progress;
    FormulaTable table{&progress, &bars};
};

TEST_F(GridFormula, ReportLinesBecomeColumnsAndAReferenceLineNone)
{
    // The formula is found although its name is given in small letters. The parameter text lists
    // the defaults in their order.
    ASSERT_TRUE(table.SetFormula("tst", FormulaKind::Tech));
    EXPECT_EQ(table.GetFormulaSetting().paramText, "(12,26.5,9)");
    const std::vector<ColumnId> ids = table.ColumnIds();
    EXPECT_EQ(std::ranges::count(ids, ColumnId(Column::FirstFormula)), 1);
    // The reference line gets no column but keeps its number, so B is FirstFormula + 2 and not +
    // 1. An id can thus be traced back to its line.
    EXPECT_EQ(std::ranges::count(ids, ColumnId(Column::FirstFormula + 1)), 0) << "REFLINE";
    EXPECT_EQ(std::ranges::count(ids, ColumnId(Column::FirstFormula + 2)), 1);
    EXPECT_EQ(GetColumnName(Column::FirstFormula + 2), "B");

    // A name that is not found, or one found under another kind, is refused and leaves the formula
    // set before, with its three lines, in place.
    EXPECT_FALSE(table.SetFormula("MISSING", FormulaKind::Tech));
    EXPECT_EQ(table.GetLineCount(), 3) << "the lines stay";
    EXPECT_FALSE(table.SetFormula("TST", FormulaKind::Other));
}

TEST_F(GridFormula, AListRunFillsOneRowForEachValueAndShowsTheGridAgain)
{
    ASSERT_TRUE(table.SetFormula("TST", FormulaKind::Tech));
    const std::vector<StockCode> codes{{kShanghaiA, "600000"}, {kShanghaiA, "600004"}};
    table.CalcStocks(codes, {});
    EXPECT_FALSE(table.updatesWhenShown) << "hidden while it runs";
    EXPECT_TRUE(table.updatesEnabled());
    // The header and, for each of two stocks, one row per bar. Row 3 is the last bar of 600000,
    // with a close of 3 and B = 3 x 12 = 36, and row 4 begins the second stock.
    ASSERT_EQ(table.GetRowCount(), 1 + 2 * 3);
    EXPECT_EQ(table.Cell(1, Column::Code), "600000");
    EXPECT_EQ(table.Cell(4, Column::Code), "600004");
    EXPECT_EQ(GetCellNumber(table.Cell(3, Column::FirstFormula)), 3);
    EXPECT_EQ(GetCellNumber(table.Cell(3, Column::FirstFormula + 2)), 36);
    // The reports come before a stock is run, with the total and the number done, so the last one
    // says 1 of 2 and the end is told by EndFormulaRun.
    EXPECT_EQ(progress.reports, (std::vector<std::pair<int, int>>{{2, 0}, {2, 1}}));
    EXPECT_EQ(progress.ends, 1);
}

TEST_F(GridFormula, AStoppedOrOneEntryRunStillEnds)
{
    ASSERT_TRUE(table.SetFormula("TST", FormulaKind::Tech));
    // The flag goes down during the first report, made before the first stock. That stock is still
    // finished with its three rows; the second is not begun, and the end is reported all the same.
    progress.stopAfter = 1;
    const std::vector<StockCode> codes{{kShanghaiA, "600000"}, {kShanghaiA, "600004"}};
    table.CalcStocks(codes, {});
    EXPECT_EQ(table.GetRowCount(), 1 + 3) << "the second stock was not run";
    EXPECT_TRUE(table.updatesEnabled());
    EXPECT_EQ(progress.ends, 1);

    // Without a progress window the run has nobody to report to and nothing that could stop it. It
    // must still fill its rows and switch the updates on again.
    FormulaTable unowned(nullptr, &bars);
    ASSERT_TRUE(unowned.SetFormula("TST", FormulaKind::Tech));
    unowned.CalcNames({"甲"}, {.stock = {kShanghaiA, "600000"}});
    EXPECT_TRUE(unowned.updatesEnabled());
    EXPECT_EQ(unowned.GetRowCount(), 1 + 3);
    EXPECT_EQ(unowned.Cell(1, Column::Code), "600000");
}

} // namespace
} // namespace kav

namespace kav {
namespace {

TEST_F(GridTable, AStockListGoesToTheFileThatTheKitsSaveDialogGives)
{
    const std::vector<StockRecord> stocks = MakeStocks({"600000", "600004"});
    TestTable table;
    table.SetRowItems(Pointers(stocks));
    const QString name = home.Path("自选");
    test::ModalAnswerer user;
    // The export opens a modal dialog and returns when that closes, so the answer has to be laid
    // ready before the call. The name is typed without an extension.
    user.Do<QDialog>([&](QDialog& dialog) {
        auto* files = qobject_cast<CWekFileDialogBase*>(&dialog);
        ASSERT_TRUE(files) << dialog.metaObject()->className();
        EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptSave);
        auto* typed = files->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_TRUE(typed);
        typed->setText(name);
        dialog.accept();
    });
    EXPECT_EQ(table.ExportStockList(), 2);
    // A line is the market in decimal, the code and the name, in the program's encoding: 4353 is
    // 0x1101, Shanghai A shares. The result is the number of stocks written, and -1 when the user
    // cancels.
    EXPECT_EQ(FromGbk(home.Read("自选.txt")), "4353 600000 股600000\n4353 600004 股600004\n")
        << "with the default extension";

    user.Press(DialogResult::Cancel);
    EXPECT_EQ(table.ExportStockList(), -1);
}

/// Counts what the refresh message asks for.
struct RefreshTable : TestTable {
    // Neither override calls the base class, so counting is all that happens and no request goes
    // out.
    void RequestPageData() override { ++pageRequests; }
    void OnScrolled() override { ++scrolled; }
    int pageRequests = 0;
    int scrolled = 0;
};

struct GridFrameWidget : QWidget, GridFrame {
    void RunGridCommand(int command) override { commands.push_back(command); }
    std::vector<int> commands;
};

// Each identifying column goes to its place among those shown, and counts as one more fixed column.
TEST_F(GridTable, IdentifyingColumnsGoToTheirPlaces)
{
    // The columns to start with are a member that is set after construction, which is why each
    // case calls InitGrid again before it adds one.
    struct ListTable : TestTable {
        using TestTable::AddColumnById;
        void SetupColumns(const QString&) override
        {
            for (ColumnId id : start)
                AddColumnById(id);
        }
        std::vector<ColumnId> start;
    };
    struct Case {
        std::vector<ColumnId> start;
        ColumnId added;
        // The place depends on the neighbours shown. The warning goes between code and name when
        // both are there and before a lone code; the marker goes before the code but behind a lone
        // name; the day's time goes even before the row number.
        std::vector<ColumnId> expected;
    } cases[] = {
        {{Column::Name}, Column::Code, {Column::Code, Column::Name}},
        {{Column::RowNumber, Column::Code}, Column::Name, {Column::RowNumber, Column::Code, Column::Name}},
        {{Column::Code, Column::Name}, Column::Warning, {Column::Code, Column::Warning, Column::Name}},
        {{Column::Code}, Column::Warning, {Column::Warning, Column::Code}},
        {{Column::Code}, Column::Marker, {Column::Marker, Column::Code}},
        {{Column::Name}, Column::Marker, {Column::Name, Column::Marker}},
        {{Column::TickTime}, Column::RowNumber, {Column::RowNumber, Column::TickTime}},
        {{Column::RowNumber, Column::Name}, Column::DayTime, {Column::DayTime, Column::RowNumber, Column::Name}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.added);
        ListTable table;
        table.start = c.start;
        table.InitGrid();
        const int fixed = table.GetFixedColumnCount();
        table.AddColumnById(c.added);
        EXPECT_EQ(table.ColumnIds(), c.expected);
        EXPECT_EQ(table.GetFixedColumnCount(), fixed + 1);
    }
}

// The redraw of pushed quotes waits while the grid's page is behind another, and comes when the page is in front.
TEST_F(GridTable, ARedrawTimerWaitsWhileItsPageIsBehind)
{
    const std::vector<StockRecord> stocks = MakeStocks({"600000", "600004"});
    GridFrameWidget frame;
    TestTable table;
    // Changing the parent hides the table, and it comes into view with frame.show() further down.
    // Until then the grid counts as being behind.
    table.setParent(&frame);
    frame.resize(600, 400);
    table.SetRowItems(Pointers(stocks));
    RealTimeEntry entry{.code = stocks[1].stockCode, .common = {.currentVolume = 100}};
    table.OnCommData(Answer(BuildRealTimeAnswer({RequestType::CodeList}, {&entry, 1})));
    ASSERT_TRUE(table.IsRedrawTimerActive());
    // Longer than the two seconds of the redraw, so the timer has fired at least once. It has to
    // go on running, or the marks would stay when the page comes to the front.
    QTest::qWait(2600);
    EXPECT_TRUE(table.IsRedrawTimerActive()) << "fired behind another page, and runs on";
    frame.show();
    EXPECT_TRUE(WaitFor([&] { return !table.IsRedrawTimerActive(); }));
}

// Applying a column set tells the grid its name; a right click on the rows of a grid that no table window shows
// asks the grid for its own cell menu.
TEST_F(GridTable, AnAppliedColumnSetIsReportedAndALoneGridShowsItsCellMenu)
{
    struct HookTable : TestTable {
        void OnTemplateApplied(const QString& name) override { applied.push_back(name); }
        // Records the cell and opens nothing, since a real menu would wait for a choice.
        void ShowCellMenu(const QPoint&, GridCellId cell) override { menus.push_back(cell); }
        std::vector<QString> applied;
        std::vector<GridCellId> menus;
    } table;
    const std::vector<StockRecord> stocks = MakeStocks({"600000", "600004"});
    table.SetRowItems(Pointers(stocks));
    ASSERT_TRUE(table.SetColumnSetName(CQXGridTable::kDefaultColumnSet));
    EXPECT_EQ(table.applied, std::vector<QString>{CQXGridTable::kDefaultColumnSet});

    const GridCellId cell{table.GetFixedRowCount(), 1};
    const QPoint at = table.GetCellRect(cell.row, cell.column).center();
    // The event is made by hand with the position inside the table and on the screen. The click is
    // on the first data row, and the menu must be asked for exactly that cell.
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, table.mapToGlobal(at));
    QApplication::sendEvent(&table, &click);
    EXPECT_EQ(table.menus, std::vector<GridCellId>{cell});
}

// A stock dragged by its name out of a grid on a page is dropped on that page; under a header sort or from the second
// page on no row drag starts.
TEST_F(GridTable, AStockDraggedOutOfTheGridIsDroppedOnItsPage)
{
    struct HostPage : QWidget, GridPage {
        bool ActivateForGrid() override { return true; }
        StockCode GetPageStockCode() const override { return {}; }
        void OnGridStockKey(Qt::Key, const StockRecord&) override {}
        void OnStockDropped(CQXGridCtrl&, const StockRecord& stock) override { dropped.push_back(stock.stockCode); }
        bool IsLayoutFrozen() const override { return false; }
        std::vector<StockCode> dropped;
    };
    std::vector<StockRecord> stocks;
    for (int index = 0; index < 60; ++index)
        stocks.push_back({.stockCode = {kShanghaiA, QString::number(600000 + index)}, .name = "股"});
    for (const QString what : {"plain", "sorted", "second page"}) {
        HostPage page;
        page.resize(800, 600);
        TestTable table;
        table.setParent(&page);
        table.move(0, 0);
        // The table is 400 pixels wide on a page of 800, so the point 50 pixels to its right,
        // where the button is let go, lies on the page and outside the grid.
        table.resize(400, table.GetFixedRowHeight() + 15 * table.GetDefaultRowHeight());
        page.show();
        table.SetRowItems(Pointers(stocks));
        // The sort column is set directly, with no request and no new order: the rows are those of
        // the plain case, and the sort alone keeps the drag from starting.
        if (what == "sorted")
            table.ViewState().sortColumn = table.GetColumnIndexById(Column::Last);
        // GoToPage takes a row, not a page number. With room for fifteen rows, row 20 lies on the
        // second page.
        if (what == "second page")
            table.GoToPage(20);
        const int row = table.GetFixedRowCount();
        const QPoint name = table.GetCellRect(row, table.GetColumnIndexById(Column::Name)).center();
        QTest::mousePress(&table, Qt::LeftButton, {}, name);
        const QPoint outside(table.width() + 50, name.y());
        QTest::mouseMove(&table, outside);
        QTest::mouseRelease(&table, Qt::LeftButton, {}, outside);
        EXPECT_EQ(page.dropped.size(), what == "plain" ? 1u : 0u) << qPrintable(what);
        if (what == "plain")
            EXPECT_EQ(page.dropped.front(), stocks[0].stockCode);
    }
}

// F10 with or without Alt opens the stock's information through the frame; the menu key opens the menu where the
// pointer is; the refresh message scrolls or asks for the page again.
TEST_F(GridTable, F10TheMenuKeyAndTheRefreshMessage)
{
    const std::vector<StockRecord> stocks = MakeStocks({"600000", "600004"});
    GridFrameWidget frame;
    RefreshTable table;
    table.setParent(&frame);
    frame.resize(600, 400);
    frame.show();
    table.SetRowItems(Pointers(stocks));
    QTest::keyClick(&table, Qt::Key_F10);
    QTest::keyClick(&table, Qt::Key_F10, Qt::AltModifier);
    EXPECT_EQ(frame.commands, (std::vector<int>{Command::StockInfo, Command::StockInfo}));
    table.MoveFocusCell({table.GetFixedRowCount(), 1});
    // With Alt held, the down key must not move the focus as it does alone; F10 is the exception
    // tested above.
    QTest::keyClick(&table, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(table.GetFocusCell().row, table.GetFixedRowCount()) << "other keys with Alt do nothing";

    QSignalSpy menus(&table, &CQXGridTable::MenuRequested);
    const QPoint pointer = table.mapToGlobal(table.GetCellRect(2, 1).center());
    QCursor::setPos(pointer);
    // Some platforms do not let a program place the pointer. The test stops here in that case,
    // since the position checked below would mean nothing.
    ASSERT_EQ(QCursor::pos(), pointer);
    // The event of the menu key carries the table's corner as its position. The menu is expected
    // at the pointer instead, in the middle of row 2.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0), table.mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(&table, &key);
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus[0][0].toPoint(), pointer);

    // Showing the table and filling it have moved the counters already. From zero, message 1
    // counts a scroll and message 2 a request for the page.
    table.pageRequests = table.scrolled = 0;
    table.OnRefreshMessage(1);
    EXPECT_EQ(std::pair(table.scrolled, table.pageRequests), std::pair(1, 0));
    table.OnRefreshMessage(2);
    EXPECT_EQ(std::pair(table.scrolled, table.pageRequests), std::pair(1, 1));
    // An answer of the type RealTime is taken even with another request id, while a CodeList
    // answer has to carry the current one.
    EXPECT_TRUE(CQXGridTable::IsAnswerCurrent(NextRequestId(0) + 1, RequestType::RealTime));
    EXPECT_FALSE(CQXGridTable::IsAnswerCurrent(NextRequestId(0) + 1, RequestType::CodeList));
    EXPECT_TRUE(CQXGridTable::IsAnswerCurrent(NextRequestId(0), RequestType::CodeList));
}

} // namespace
} // namespace kav

#include "table_test.moc"
