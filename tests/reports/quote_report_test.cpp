/*
 * Drives the table window of the quote report from the choice of a page to the text of its cells,
 * and checks the tab sets, ranking menu and column titles that go with it. The window tests show a
 * page through the fixture, send keys or header clicks, and wait for the answer before they read
 * rows whose order depends on it. Other tests hand the window a packet built on the spot from a
 * stored quote, so that a difference in the cells can only come from that packet. The tests of
 * tabs, menus and titles write or cut down settings files first and then call the loading
 * functions. Row 0 is the heading row, so the stocks start at row 1.
 */
#include "comm/dispatch/frame_services.h"
#include "comm/records/packet_body.h"
#include "datastore/files/intraday_file.h"
#include "foundation/blocks/block_files.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/app_profile.h"
#include "grid/table/block_index.h"
#include "grid/table/fund_cells.h"
#include "platform/ini.h"
#include "platform/scoped_hook.h"
#include "reports/dde/dde_window.h"
#include "reports/dde/split_report.h"
#include "reports/ranking_menu.h"
#include "tests/reports/support/report_fixture.h"
#include "tests/support/screenshot.h"
#include "uikit/tabs/cool_tab.h"

#include <QSignalSpy>

namespace kav {
namespace {

class QuoteReport : public ReportFixture<CTableBaseWnd> {
protected:
    void SetUp() override { Open(40, 2, {1366, 180}); }
    // Builds the page of a whole market: the stock code stays empty and only the market type tells
    // one page from another. Tests that need a ranking or a block spell out their own page
    // instead.
    static PageParam Market(MarketType type) { return {PageKind::QuoteReport, page_flags::kMarketReport, {type, ""}}; }
};

/// A report that notes how many rows it has whenever it builds its columns.
class RowCountingReport : public CGridTableReport {
public:
    // One entry per call of SetupColumns, in the order of the calls, so front() is the first build
    // since the list was last cleared.
    std::vector<int> rowsAtColumns;

protected:
    void SetupColumns(const QString& columnSet) override
    {
        // The count is taken before the base class builds its columns, so it shows the rows that
        // the build starts from and not those it may leave behind.
        rowsAtColumns.push_back(GetRowCount());
        CGridTableReport::SetupColumns(columnSet);
    }
};

// A report that moves from one page to another must drop the old stock rows before it builds the
// new columns. Otherwise cells of the first market would be met by columns meant for the second.
TEST_F(QuoteReport, AnotherPageBuildsItsColumnsWithoutTheRowsOfThePageBefore)
{
    RowCountingReport report;
    report.RefreshAfterUpdate(Market(0x1101));
    // The first page must really have stock rows, or the count of fixed rows found later would
    // prove nothing.
    ASSERT_GT(report.GetRowCount(), 1);
    // Forgets the builds of the first page, so that the entry checked below is the first build of
    // the second.
    report.rowsAtColumns.clear();
    report.RefreshAfterUpdate(Market(0x1201));
    ASSERT_FALSE(report.rowsAtColumns.empty());
    EXPECT_EQ(report.rowsAtColumns.front(), report.GetFixedRowCount());
    EXPECT_GT(report.GetRowCount(), 1);
}

TEST_F(QuoteReport, ListsAMarketByCodeAndTurnsItsPages)
{
    Show(Market(0x1101));
    Screenshot(window, "quote_report");
    EXPECT_EQ(window.GetTitle(), "上证A股");
    EXPECT_EQ(Cell(1, Column::Code), "600000");
    // The first character of the cell is a mark, which mid(1) drops. The stored price counts
    // thousandths, so 10,050 has to read 10.05.
    EXPECT_EQ(Cell(1, Column::Last).mid(1).toDouble(), ReadStoredQuote(kStock)->quote.Latest() / 1000.0);

    // Leaves out the heading row. If a page holds 7 stocks, the first row after PageDown has to
    // carry the number 8.
    const int pageRows = Grid().GetRowCount() - 1;
    QTest::keyClick(&Grid(), Qt::Key_PageDown);
    AwaitAnswer();
    EXPECT_EQ(Cell(1, Column::RowNumber).toInt(), pageRows + 1);
    EXPECT_FALSE(Cell(1, Column::Last).isEmpty());

    std::vector<StockCode> opened;
    // The hook notes the stock and returns null in place of a page. It writes to `opened` by
    // reference, so it is declared after that list and is destroyed before it.
    const ScopedHook hooks(SetGridPageHooks, {.openStockPage = [&](const GridStockPageOpening& opening) {
                               opened.push_back(opening.stock->stockCode);
                               return nullptr;
                           }});
    QTest::keyClick(&Grid(), Qt::Key_Return);
    EXPECT_EQ(opened, std::vector<StockCode>{Grid().GetFocusStock()->stockCode});
}

TEST_F(QuoteReport, RanksByAQuoteColumnUntilEscape)
{
    Show({PageKind::Ranking, page_flags::kChangeRanking, {0x1101, ""}});
    // The ranked column is moved to the first place after the fixed columns, where it stays in
    // view.
    EXPECT_EQ(Grid().GetColumnId(Grid().GetFixedColumnCount()), Column::ChangePercent);
    EXPECT_TRUE(std::ranges::is_sorted(Numbers(Column::ChangePercent), std::greater()));
    // CollectRowItems leaves out the heading row, so its first item is the stock of row 1.
    EXPECT_EQ(Grid().CollectRowItems().front(), Grid().GetRowStock(1));

    QTest::keyClick(&Grid(), Qt::Key_Slash);
    // The sort column changes with the key itself and can be read at once. The order of the rows
    // follows with the answer, which is why the volumes below are read after AwaitAnswer.
    EXPECT_EQ(Grid().GetIndicatorSortId(), Column::Amplitude);
    ClickHeader(Column::Volume);
    AwaitAnswer();
    // A first click on a header sorts upwards, unlike the ranking page above, which starts with
    // the largest change.
    EXPECT_TRUE(std::ranges::is_sorted(Numbers(Column::Volume)));
    // The list rises, so a first volume above 0 means that no row of the page has a volume of 0 or
    // less.
    EXPECT_GT(Numbers(Column::Volume).front(), 0);

    QTest::keyClick(&Grid(), Qt::Key_Escape);
    EXPECT_EQ(Cell(1, Column::Code), "600000");
}

TEST_F(QuoteReport, ThePageShownAgainKeepsItsRankingAndAReloadFillsItAnew)
{
    const PageParam ranking{PageKind::Ranking, page_flags::kChangeRanking, {0x1101, ""}};
    Show(ranking);
    QTest::keyClick(&Grid(), Qt::Key_Slash);
    AwaitAnswer();
    ASSERT_EQ(Grid().GetIndicatorSortId(), Column::Amplitude);
    // Holds the records by pointer, so the comparison below covers both which stocks are listed
    // and their order.
    const std::vector<const StockRecord*> ranked = Grid().CollectRowItems();

    // Showing the same page again must not fall back to the ranking the page was opened with: the
    // sort chosen by key, its leading column and the rows all stay.
    Show(ranking);
    EXPECT_EQ(Grid().GetIndicatorSortId(), Column::Amplitude);
    EXPECT_EQ(Grid().GetColumnId(Grid().GetFixedColumnCount()), Column::Amplitude);
    EXPECT_EQ(Grid().CollectRowItems(), ranked);

    // Reload does go back to the page's own ranking, by change. The market page after it names no
    // ranking, so the sort column becomes None and the rows return to code order.
    window.Reload();
    EXPECT_EQ(Grid().GetIndicatorSortId(), Column::ChangePercent);
    Show(Market(0x1101));
    EXPECT_EQ(Grid().GetIndicatorSortId(), Column::None);
    EXPECT_EQ(Cell(1, Column::Code), "600000");
}

TEST_F(QuoteReport, APushMarksOnlyTheCellsThatChangedAndAForeignAnswerNone)
{
    Show(Market(0x1101));
    RealTimeEntry entry = *ReadStoredQuote(kStock);
    // Only the current volume differs from the stored quote, so exactly one column may be marked
    // as changed after the push.
    entry.common.currentVolume += 70'000;
    const QString before = Cell(1, Column::LastVolume);
    // A quote answer that carries a request number the window did not send. It goes in before the
    // push, because afterwards the cell would hold the new volume and could no longer show that
    // this answer was ignored.
    const QByteArray foreign = BuildRealTimeAnswer({RequestType::RealTime, NextRequestId(0)}, {&entry, 1});
    window.OnCommData(Answer(foreign));
    EXPECT_EQ(Cell(1, Column::LastVolume), before);

    // A push is told by its type, CodeList, and is taken without a request number.
    const QByteArray push = BuildRealTimeAnswer({RequestType::CodeList}, {&entry, 1});
    window.OnCommData(Answer(push));
    for (int column = 0; column < Grid().GetColumnCount(); ++column)
        EXPECT_EQ(bool(Grid().GetCell(1, column)->state & CellState::Changed),
                  Grid().GetColumnId(column) == Column::LastVolume);
}

// The same push that marks a cell in the plain report must leave no trace in the DDE report: no
// changed cell and no pending redraw.
TEST_F(QuoteReport, TheDdeReportLeavesPushedQuotesOfItsShanghaiRowsToTheDdeRecords)
{
    CGridTableSplitReport dde;
    dde.resize(1366, 300);
    dde.RefreshAfterUpdate({PageKind::DdeToday, page_flags::kMarketReport, {0x1101, ""}});
    // Row 1 has to be the stock of the push, or the unchanged cells would say nothing.
    ASSERT_EQ(dde.GetRowStock(1)->stockCode, kStock);
    RealTimeEntry entry = *ReadStoredQuote(kStock);
    entry.common.currentVolume += 70'000;
    const QByteArray push = BuildRealTimeAnswer({RequestType::CodeList}, {&entry, 1});
    dde.OnCommData(Answer(push));
    for (int column = 0; column < dde.GetColumnCount(); ++column)
        EXPECT_FALSE(dde.GetCell(1, column)->state & CellState::Changed) << column;
    EXPECT_FALSE(dde.IsRedrawTimerActive());
}

TEST_F(QuoteReport, ACodeHeaderClickOnAReportWithoutRowsLeavesItUnsorted)
{
    CGridTableReport empty;
    empty.resize(800, 300);
    PageParam block{PageKind::QuoteReport, page_flags::kUserBlockReport, {kAnyMarket, ""}};
    // A block name without members gives a report of fixed rows only, so the click below meets a
    // header with nothing beneath it to sort.
    block.SetKeyText("没有这个板块");
    empty.RefreshAfterUpdate(block);
    ASSERT_EQ(empty.GetRowCount(), empty.GetFixedRowCount());
    // Row 0 is the heading row. The sort column has to stay at -1, which stands for no sorting.
    empty.OnClickCell({0, empty.GetColumnIndexById(Column::Code)});
    EXPECT_EQ(empty.ViewState().sortColumn, -1);
}

TEST_F(QuoteReport, ASortedPageShorterThanItsPageEndsThePageInColumnBlocks)
{
    Show({PageKind::Ranking, page_flags::kChangeRanking, {0x1101, ""}});
    // The rows are set again after the layout changes, so that the page read below is the one
    // counted for two column blocks.
    Grid().SetPageLayout(2);
    Grid().SetRowItems(Grid().CollectRowItems());
    const std::optional<PageRange> page = Grid().GetCurrentPage();
    // The page must hold more than the three entries sent below, or a shortened page could not be
    // told from a full one.
    ASSERT_TRUE(page && page->Count() > 3);
    std::vector<RealTimeEntry> entries(3, *ReadStoredQuote(kStock));
    // A list whose total is not that of the grid's rows keeps its page.
    Deliver(BuildRealTimeAnswer(AskedHead(), entries, 999));
    EXPECT_EQ(Grid().GetCurrentPage(), page);
    for (const int total : {0, int(Grid().CollectRowItems().size())}) {
        // Setting the rows again restores the full page, since the delivery of the round before
        // cut it down. A total of 0 and a total equal to the row count both end the page at its
        // third stock: a page that starts at 0 then ends at 2.
        Grid().SetRowItems(Grid().CollectRowItems());
        Deliver(BuildRealTimeAnswer(AskedHead(), entries, total));
        ASSERT_TRUE(Grid().GetCurrentPage()) << total;
        EXPECT_EQ(Grid().GetCurrentPage()->first, page->first) << total;
        EXPECT_EQ(Grid().GetCurrentPage()->last, page->first + 2) << total;
    }
}

TEST_F(QuoteReport, TheEntriesOfAStockAreFoundInAnAnswer)
{
    Show(Market(0x1101));
    const StockRecord* second = Grid().GetRowStock(2);
    ASSERT_TRUE(second && Grid().GetRowStock(3));
    const RealTimeEntry first = *ReadStoredQuote(kStock);
    // The stock of row 2 stands first and that of row 1 stands twice after it. The search by row 1
    // therefore finds index 1, and the search with `second` given finds index 0 although the row
    // is the same.
    const std::vector<RealTimeEntry> entries{*ReadStoredQuote(second->stockCode), first, first};
    // The answer reads the bytes where they lie: they must outlive it.
    const QByteArray bytes = BuildRealTimeAnswer({RequestType::RealTime}, entries);
    const Answer answer(bytes);
    RealTimeEntry found{};
    EXPECT_EQ(Grid().FindAnswerEntries(1, answer, &found), 1) << "the stock of the row";
    EXPECT_EQ(found.code, kStock);
    EXPECT_EQ(Grid().FindAnswerEntries(1, answer, nullptr, second), 0) << "the stock given";
    std::vector<RealTimeEntry> list;
    EXPECT_EQ(Grid().FindAnswerEntries(1, answer, nullptr, nullptr, &list), 2);
    // The stock of row 3 has no entry in the answer, and -1 says so, since 0 is a valid index.
    EXPECT_EQ(Grid().FindAnswerEntries(3, answer, &found), -1);
}

TEST_F(QuoteReport, EachMarketHasItsOwnColumnsAndValues)
{
    // Pairs a market with one column that its own layout has to fill. The stored values differ, so
    // the test asks for no more than a figure other than 0.
    const std::pair<MarketType, ColumnId> cases[] = {{0x1100, Column::Amount},
                                                     {0x1104, Column::Last},
                                                     {0x2100, Column::Last},
                                                     {0x4100, Column::OpenInterest},
                                                     {0x8100, Column::Last}};
    for (const auto& [market, id] : cases) {
        Show(Market(market));
        EXPECT_NE(GetCellNumber(Cell(1, id)), 0) << std::hex << market;
    }
}

TEST_F(QuoteReport, AMarketWithFurtherMarketsListsThemAll)
{
    // The world indexes: those of its own region and of the further regions that the page names.
    PageParam page = Market(0x5191);
    // The page's own market type and the further ones together make up one list, which is sorted
    // by code across all of them.
    page.marketTypes = {0x5110, 0x5181};
    Show(page);
    QStringList codes;
    for (int row = 1; row < Grid().GetRowCount(); ++row)
        codes << Cell(row, Column::Code).trimmed();
    EXPECT_EQ(codes, (QStringList{"SIMAU", "SIMCN", "SIMPH"})); // by code
    EXPECT_EQ(window.GetTitle(), "全球指数");
    // The change is marked, and so coloured, as the index stands to the settlement before, which 现结算 shows.
    for (int row = 1; row < Grid().GetRowCount(); ++row) {
        // Works out the change from two other cells of the row and compares only its direction
        // with the leading mark. A last value of 10.5 against a settlement of 10.2 asks for '+',
        // and no change asks for a space.
        const double change =
            GetCellNumber(Cell(row, Column::FuturesLast)) - GetCellNumber(Cell(row, Column::Settlement));
        const QString text = Cell(row, Column::FuturesChange);
        // front() may not be called on an empty string, so an empty cell has to end the test here.
        ASSERT_FALSE(text.isEmpty()) << row;
        EXPECT_EQ(text.front(), change > 0 ? u'+' : change < 0 ? u'-' : u' ') << qPrintable(text);
    }
}

TEST_F(QuoteReport, AnEmptyCustomStockListSaysHowItIsFilled)
{
    // Replacing the block with no members makes the custom list empty whatever it held before. The
    // hint belongs to that empty page and has to go once a market page is shown.
    BlockFileOp(kSelfBlockName, BlockOp::Replace, {});
    window.ShowPage({.kind = PageKind::QuoteReport, .flags = page_flags::kUserBlockReport, .keyText = kSelfBlockName});
    EXPECT_EQ(Grid().GetRowCount(), Grid().GetFixedRowCount());
    EXPECT_TRUE(Grid().GetEmptyHint().contains("Ctrl+Z"));
    Screenshot(window, "custom_stocks_empty");
    Show(Market(0x1101));
    EXPECT_TRUE(Grid().GetEmptyHint().isEmpty());
}

TEST_F(QuoteReport, RemovingFromABlockKeepsTheStocksOfItsOtherPages)
{
    BlockOpArgs members;
    // Puts a whole market into the block, so that it covers several pages. A removal that wrote
    // back just the page in view would lose the stocks of the others.
    for (const StockRecord* stock : CollectSubtypeRecords(0x1101))
        members.stocks.push_back(stock->stockCode);
    BlockFileOp(kSelfBlockName, BlockOp::Replace, members);
    Show({.kind = PageKind::QuoteReport, .flags = page_flags::kUserBlockReport, .keyText = kSelfBlockName});
    ASSERT_GT(Grid().Pages().PageCount(), 2);

    ASSERT_EQ(Grid().GetRowStock(1)->stockCode, kStock);
    EXPECT_EQ(Grid().RemoveStockFromBlock(true), 1) << "the focus stock";
    // `members` follows the removal by hand and is from here on what the stored block must equal.
    members.stocks.erase(members.stocks.begin());
    EXPECT_EQ(ReadBlockCodes(kSelfBlockName), members.stocks);
    EXPECT_EQ(Grid().GetRowStock(1)->stockCode, members.stocks.front());

    // The selected rows go together; the custom-stock list goes through its keeper, which is told the rest.
    std::vector<std::vector<StockCode>> handed;
    // The writer takes the place of the real one and receives the list that remains. It refers to
    // `handed`, so it is taken out again below before that list goes out of scope.
    SetCustomStockListWriter([&handed](const std::vector<StockCode>& list) {
        handed.push_back(list);
        return true;
    });
    Grid().DrawRowRange(1, 2, true);
    EXPECT_EQ(Grid().DeleteSelectedRowsFromBlock(kSelfBlockName), 0);
    SetCustomStockListWriter({});
    ASSERT_EQ(handed.size(), 1u);
    // Rows 1 and 2 hold the first two members, so the list handed over starts at the third.
    // `members` is not shortened this time, which is why row 1 is compared with its element 2.
    EXPECT_EQ(handed[0], std::vector(members.stocks.begin() + 2, members.stocks.end()));
    EXPECT_EQ(Grid().GetRowStock(1)->stockCode, members.stocks[2]);
    EXPECT_LE(Grid().GetSelectedRows().size(), 1u) << "the selection was let go; only the focus row is marked";
}

TEST_F(QuoteReport, AUsersTabSetReplacesTheShippedOne)
{
    // Of the three entries only the first becomes a tab, and it takes the name of its market
    // instead of its key. The last entry stops after the page kind and so names no market.
    home.WriteText("Setting/ReportTabUsr.ini", "[1000]\r\n市场名=82;8100;1201\r\n市场名2=82;8100;1109\r\n短=82\r\n");
    const std::vector<ReportTabItem> tabs = LoadTabSet("1000");
    ASSERT_EQ(tabs.size(), 1u);
    EXPECT_EQ(tabs[0].name, "深证A股");
}

TEST_F(QuoteReport, TheBlockIndexListLoadsTheSetNamedForItsPage)
{
    const PageParam indexes{PageKind::BlockReport, 0x8100, {kMarketBlockIndex | 1, ""}};
    PageParam named = indexes;
    // The set of tabs is looked up with the low four bits of the flags set, 0x810F in place of
    // 0x8100. The title of that page is the section name the file must use.
    named.flags |= 0xF;
    const QString setName = GetTabTitle(named);
    ASSERT_FALSE(setName.isEmpty());
    home.WriteText("Setting/ReportTabUsr.ini",
                   QString("[%1]\r\n指数甲=114;8100;4661\r\n指数乙=114;8100;4662\r\n").arg(setName));
    // Created without a parent, so the pointer held here is what deletes the window.
    std::unique_ptr<COwnGridTableWnd> window(COwnGridTableWnd::Create(indexes, nullptr));
    window->ShowPage(indexes);
    const CWekCoolTab& tabs = *window->findChild<CWekCoolTab*>();
    ASSERT_EQ(tabs.GetItemCount(), 2);
    EXPECT_EQ(tabs.GetItemText(0), "指数甲");
    EXPECT_EQ(tabs.GetItemText(1), "指数乙");
}

TEST_F(QuoteReport, TheBlockIndexListWithoutASetOfItsOwnShowsOneTab)
{
    const PageParam indexes{PageKind::BlockReport, 0x8100, {kMarketBlockIndex | 1, ""}};
    std::unique_ptr<COwnGridTableWnd> plain(COwnGridTableWnd::Create(indexes, nullptr));
    ASSERT_NE(plain, nullptr);
    plain->ShowPage(indexes);
    const CWekCoolTab& tabs = *plain->findChild<CWekCoolTab*>();
    ASSERT_EQ(tabs.GetItemCount(), 1);
    // The tab, and with it the window, is named as a table window names a page of a market: by its sub-type.
    EXPECT_EQ(tabs.GetItemText(0), "行业板块");
    EXPECT_EQ(plain->GetTitle(), "行业板块");
}

TEST_F(QuoteReport, TabEntriesGiveTheirPagesAndMalformedOnesNone)
{
    // The fields are page kind, flags and market. Flags and market are read as hexadecimal, so
    // 1101 gives 0x1101 and, further down, 100 gives 0x100.
    const std::optional<ReportTabItem> plain = ParseTabEntry("A", "82;0;1101");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->page.kind, PageKind::QuoteReport);
    EXPECT_EQ(plain->page.flags, 0u);
    EXPECT_EQ(plain->page.stock.marketType, 0x1101);
    // Two fields are too few, and such an entry gives no tab at all.
    EXPECT_FALSE(ParseTabEntry("x", "82;0"));
    // With several markets the single market type stays 0 and the array takes them in their order.
    // The place after the last one stays 0 and so marks the end.
    const std::optional<ReportTabItem> list = ParseTabEntry("L", "82;100;1101,1201,1206");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->page.flags, 0x100u);
    EXPECT_EQ(list->page.stock.marketType, 0);
    EXPECT_EQ(list->page.marketTypes[0], 0x1101);
    EXPECT_EQ(list->page.marketTypes[1], 0x1201);
    EXPECT_EQ(list->page.marketTypes[2], 0x1206);
    EXPECT_EQ(list->page.marketTypes[3], 0);
    // Name and title are cut to 31 characters each, so 40 characters on either side shrink to 31.
    const std::optional<ReportTabItem> longer =
        ParseTabEntry(QString(40, 'n'), QString("82;0;1101;") + QString(40, 't'));
    ASSERT_TRUE(longer);
    EXPECT_EQ(longer->name.size(), 31);
    EXPECT_EQ(longer->title.size(), 31);

    // A name counts once within a set, and the first entry wins: the second 甲, with market 1201,
    // is dropped. The further fields of the last entry do not exempt a repeated name, as the
    // shorter list below shows.
    const std::vector<ReportTabItem> tabs = ParseTabLines({"甲=82;0;1101", "甲=82;0;1201", "乙=82;0;1202;;2"});
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[0].page.stock.marketType, 0x1101);
    EXPECT_EQ(ParseTabLines({"甲=82;0;1101", "甲=82;0;1202;;2"}).size(), 1u);
}

TEST_F(QuoteReport, APageNamesItsTabSetAndItsTabByKindMarketAndFamily)
{
    struct Case {
        PageKind kind;
        quint32 flags;
        MarketType market;
        // The set follows kind and market, while the tab also follows the flags. Market 0x1101
        // keeps the set 1000 under 0x8100 and 0x8700, but its tab changes from 上证A股 to 条件选股.
        const char* set;
        const char* tab;
        bool loadsSet;
    } const cases[] = {
        {PageKind::QuoteReport, 0x8100, 0x1101, "1000", "上证A股", true},
        {PageKind::QuoteReport, 0x8100, 0x4661, "1000", nullptr, true},
        {PageKind::QuoteReport, 0x8100, 0x4687, "2000", nullptr, true},
        {PageKind::QuoteReport, 0x8100, 0x4655, "4650", nullptr, true},
        {PageKind::QuoteReport, 0x8700, 0x1101, "1000", "条件选股", true},
        {PageKind::QuoteReport, 0x8A00, 0x1101, "1000", "股本权息", true},
        {PageKind::QuoteReport, 0x8B00, 0x1101, "1000", "财务数据", true},
        {PageKind::QuoteReport, 0x8C00, 0x1101, "1000", "财务指标", true},
        {PageKind::QuoteReport, 0x8D00, 0x1101, "1000", "基金周报", true},
        {PageKind::QuoteReport, 0x8E00, 0x1101, "1000", "", true},
        {PageKind::AHReport, 0, 0x1101, "AH对照", "AH对照", true},
        {PageKind::DdeToday, 0, 0x1101, "TodayDDE", "当日DDE决策", true},
        {PageKind::DdeMultiDay, 0, 0x1101, "MultiDaysDDE", "多日DDE决策", true},
        {PageKind::ThemeNews, 0, 0x1101, "今日题材", "今日题材", false},
        {PageKind::Viewpoints, 0, 0x1101, "明星观点", "明星观点", false},
        {PageKind::AffectedStocks, 0, 0x1101, "影响个股", "影响个股", false},
        {PageKind(131), 0x8100, 0x1101, "1000", "上证A股", false},
        {PageKind::MultiStockPane, 0x8100, 0x1101, "1000", "上证A股", false},
    };
    for (const Case& each : cases) {
        const PageParam page{each.kind, each.flags, {each.market, ""}};
        EXPECT_EQ(GetReportTabTitle(page), QString(each.set)) << int(each.kind) << " " << each.market;
        // A null tab means that the title is not checked. An empty string is checked and asks for
        // an empty title.
        if (each.tab)
            EXPECT_EQ(GetTabTitle(page), QString(each.tab)) << int(each.kind) << " " << each.flags;
        EXPECT_EQ(LoadsTabSet(page), each.loadsSet) << int(each.kind);
    }
    PageParam block{PageKind::QuoteReport, page_flags::kSystemBlockReport, {kAnyMarket, ""}};
    block.SetKeyText("有色金属");
    // The second title names what lies under the first: for a block page the block again, for the
    // screening page the market it runs on.
    QString second;
    EXPECT_EQ(GetTabTitle(block, &second), "有色金属");
    EXPECT_EQ(second, "有色金属");
    const PageParam screening{PageKind::QuoteReport, 0x8700, {0x1101, ""}};
    GetTabTitle(screening, &second);
    EXPECT_EQ(second, "上证A股");
}

TEST_F(QuoteReport, AnEmptyUserTabSetFallsBackToTheShippedOne)
{
    // The user's file decides section by section. Its section 1000 exists but is empty, so the
    // shipped one is used, while its section 2000 has a line and replaces the shipped one.
    home.WriteText("Setting/ReportTabUsr.ini", "[1000]\r\n[2000]\r\n港=82;8100;2101\r\n");
    home.WriteText("Setting/ReportTab.ini", "[1000]\r\n沪=82;8100;1101\r\n[2000]\r\n深=82;8100;1201\r\n");
    EXPECT_EQ(LoadTabSetLines("1000"), QStringList{"沪=82;8100;1101"});
    EXPECT_EQ(LoadTabSetLines("2000"), QStringList{"港=82;8100;2101"});
}

TEST_F(QuoteReport, WithoutRankingItemsOnlyTheBackOfficeOffersToAddOne)
{
    ASSERT_FALSE(LoadRankingRecords().empty());
    SetHiddenModeFlag(true);
    const MenuItems managed = BuildRankingMenu();
    // The flag is switched off before the first ASSERT, because a failed ASSERT leaves the
    // function and would otherwise leave the flag on for later tests.
    SetHiddenModeFlag(false);
    ASSERT_GE(managed.size(), 2u);
    EXPECT_TRUE(managed[managed.size() - 2].IsSeparator());
    EXPECT_EQ(managed.back().text, "添加其他排名项目...");
    EXPECT_EQ(managed.back().command, Command::RankingItems);
    // The ordinary menu lacks just the last two items, the separator and the entry that adds a
    // ranking.
    EXPECT_EQ(BuildRankingMenu().size(), managed.size() - 2);

    ASSERT_TRUE(IniFile(GetAppProfilePath()).RemoveSection("排名菜单项目"));
    EXPECT_TRUE(BuildBuiltInRankingMenu().empty());
    EXPECT_TRUE(BuildRankingMenu().empty());
    SetHiddenModeFlag(true);
    // With no ranking items there is nothing to part from, so the added entry stands alone without
    // a separator.
    const MenuItems onlyAdd = BuildRankingMenu();
    SetHiddenModeFlag(false);
    ASSERT_EQ(onlyAdd.size(), 1u);
    EXPECT_EQ(onlyAdd[0].command, Command::RankingItems);
}

TEST_F(QuoteReport, TheRankingMenuRanksAndChecksTheCurrentRanking)
{
    Show(Market(0x1101));
    EXPECT_EQ(BuildBuiltInRankingMenu().size(), std::size(kBuiltInRankings));
    const MenuItem losers = BuildRankingMenu().at(1);
    EXPECT_EQ(losers.text, "2、跌幅排名");
    ASSERT_TRUE(Grid().ExecuteCommand(losers.command));
    AwaitAnswer();
    // Losers are ranked by the same column as gainers, but upwards, with the largest fall first.
    EXPECT_TRUE(std::ranges::is_sorted(Numbers(Column::ChangePercent)));
    EXPECT_EQ(Grid().GetFocusStock(), Grid().GetRowStock(1));
    for (const MenuItem& item : ResolveMenu(BuildRankingMenu(), &Grid()))
        EXPECT_EQ(item.checked, item.command == losers.command) << item.text.toStdString();

    // The asterisk steps back through the rankings. The ranking by change is the first of them, so
    // one step back lands on the last record.
    QTest::keyClick(&Grid(), Qt::Key_Asterisk);
    EXPECT_EQ(Grid().GetIndicatorSortId(), LoadRankingRecords().back().columnId);
}

TEST_F(QuoteReport, TheColumnMapTakesTheSectionOfTheWholeMarketKeyBeforeWeakerOnes)
{
    struct Case {
        const char* file;
        MarketType market;
        const char* expected; ///< title of 10049, or "" for none
    } const cases[] = {
        {"[110]\r\n10049=A\r\n[1***]\r\n10049=B\r\n[1101,1102]\r\n10049=C\r\n", 0x1101, "C"},
        {"[1***]\r\n10049=B\r\n[110]\r\n10049=A\r\n", 0x1101, "A"},
        {"[110]\r\n10049=A\r\n[1***]\r\n10049=B\r\n", 0x1101, "A"},
        {"[110A]\r\n10049=A\r\n[110B]\r\n10049=B\r\n", 0x110C, "B"},
        {"[1***]\r\n10049=B\r\n", 0x1201, "B"},
        {"[1101]\r\n10049=A\r\n010049=B\r\n", 0x1101, "A"},
        {"[1101]\r\n10049=\r\n010049=B\r\n", 0x1101, "B"},
        {"[101]\r\n10049=A\r\n", 0x0101, ""}, // three digits name no market
        {"[8101]\r\n10049=A\r\n", 0x8101, "A"},
    };
    for (const Case& each : cases) {
        home.WriteText("Setting/TableColMap.cfg", each.file);
        const QHash<ColumnId, QString> titles = LoadColumnMap(Market(each.market));
        EXPECT_EQ(titles.value(Column::Last), QString(each.expected)) << each.file;
    }
}

TEST_F(QuoteReport, ABlockPageTakesTheSectionWhoseBlockPatternMatches)
{
    // A star stands for at least one character, so *证券 takes 大证券 but not 证券. A pattern without a
    // star also matches as part of a name, as 银行 does in 城商银行. The market section 1*** gives a
    // block page nothing.
    home.WriteText("Setting/TableColMap.cfg", "[银行,*证券]\r\n10049=A\r\n[有色*]\r\n10049=B\r\n[1***]\r\n10049=C\r\n");
    struct Case {
        const char* block;
        const char* expected;
    } const cases[] = {{"城商银行", "A"}, {"证券", ""}, {"大证券", "A"}, {"有色", ""}, {"有色金属", "B"}};
    for (const Case& each : cases) {
        PageParam page{PageKind::QuoteReport, page_flags::kSystemBlockReport, {kAnyMarket, ""}};
        page.SetKeyText(each.block);
        EXPECT_EQ(LoadColumnMap(page).value(Column::Last), QString(each.expected)) << each.block;
    }
}

TEST_F(QuoteReport, TheSlashKeyOnTheLastBuiltInRankingWrapsToTheFirst)
{
    Show({PageKind::Ranking, page_flags::kChangeRanking, {0x1101, ""}});
    // One press fewer than there are rankings: the page starts on the first, so the last press
    // ends on the last. With eight rankings that makes seven presses.
    for (int i = 0; i + 1 < int(std::size(kBuiltInRankings)); ++i)
        QTest::keyClick(&Grid(), Qt::Key_Slash);
    ASSERT_EQ(Grid().GetIndicatorSortId(), Column::OrderRatio);
    QTest::keyClick(&Grid(), Qt::Key_Slash);
    EXPECT_EQ(Grid().GetIndicatorSortId(), Column::ChangePercent);
    QTest::keyClick(&Grid(), Qt::Key_Asterisk);
    EXPECT_EQ(Grid().GetIndicatorSortId(), Column::OrderRatio);
    // The sort column changes with the key, so the checks above need no answer. The answers to the
    // presses are awaited only here.
    AwaitAnswer();
}

TEST_F(QuoteReport, BlockIndexesHaveTheirOwnRequestsAndValues)
{
    const StockCode code{kMarketBlockIndex, "991001"};
    MarketTable* table = RegisterMarketTable(code.marketType);
    // The index is registered with a price unit of 100 and two decimals, so a raw price of 990
    // reads 9.90.
    table->SetHead({.type = code.marketType,
                    .subtypes = {{.type = code.marketType, .count = 1, .priceUnit = 100, .decimals = 2}}});
    StockRecord index;
    index.stockCode = code;
    index.prevClose = 1000;
    window.ShowPage(Market(code.marketType));
    Grid().SetRowItems({table->AddRecord(index)});

    const RequestList requests = window.BuildPageRequest(1);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].mid(16, 12).toHex(), "020000000000000008020100");
    EXPECT_EQ(requests[1].mid(16, 12).toHex(), "020000000020000000f20100");

    // Sends one index record headed as the window asked for it. The kind tells a list from a push,
    // and only the latest price differs between the calls.
    const auto deliver = [&](BlockIndexKind kind, int latest) {
        ByteWriter out = BeginPacket(AskedHead());
        code.Write(out.U32(0x2000).U16(quint16(kind)).U16(1));
        Deliver(out.I32(1100).I32(900).I32(latest).Zeros(16).U32(123456).Zeros(12).F32(-1.5f).Zeros(8).Take());
    };
    deliver(BlockIndexKind::List, 1050);
    // 1050 against a previous close of 1000 is a rise of 5.00 percent. The volume of 123,456 is
    // shown in hundreds and rounded, so it reads 1235.
    EXPECT_EQ(Cell(1, Column::ChangePercent), "++5.00");
    EXPECT_EQ(Cell(1, Column::Volume), "1235");
    EXPECT_EQ(Cell(1, Column::Ddx), "--1.50");
    deliver(BlockIndexKind::Push, 990);
    deliver(BlockIndexKind::Push, 980); // too soon after the first
    // The cell still shows the first push, 990, and not the 980 that followed it at once.
    EXPECT_EQ(Cell(1, Column::Last), "-9.90");
}

TEST_F(QuoteReport, AFundsFiguresCarryTheirSignWhereTheMarketSaysSo)
{
    home.WriteText("Setting/NegativeIndex.ini", "[NegativeMark]\r\n4650=1\r\n");
    // An octal escape takes at most three digits, so \002 ends there and the digits after it begin
    // the next field. That byte parts the fields of the fund's line.
    home.WriteText("Setting/KAVFund.ini", "[INFO]\r\n000001=10048=0\00210053=1.2\002=3\r\n");
    home.WriteText("Setting/KAVJJ.ini", "[BuyState]\r\n2=暂停\r\n");
    StockRecord fund;
    fund.stockCode = {kMarketOpenFund, "000001"};
    const auto texts = FormatFundCells(fund, {.change = 3, .buyState = 2, .changePercent = 0x1000'0003});
    // The sample lists open funds with a price unit of 10,000.
    EXPECT_EQ(texts[Column::FuturesBid], "++0.0003");
    // The high bit of the raw value makes the figure negative and the low part is its size, 3 /
    // 10,000. The first character is the cell's mark and stays apart from the sign after it.
    EXPECT_EQ(texts[Column::FuturesAsk], "+-0.0003%");
    EXPECT_EQ(texts[Column::BidVolume], "暂停");
    EXPECT_EQ(texts[Column::High], "1.2");
    EXPECT_EQ(texts[Column::Open], " －");
}

} // namespace
} // namespace kav
