/*
 * Drives the A/H comparison grid and the DDE and block stock tables over a sample market in a
 * temporary home, with no server behind them. Where an answer is needed, a test builds the grid's
 * own request, makes the answer from its head and hands it in through OnCommData, then reads
 * cells, pairs or the order of the rows. The pair file has to be written before the A/H grid opens
 * its page, which loads it. Focus signals and request batches leave only after a delay, so several
 * tests wait before they destroy the market tables that the grids' rows point into.
 */
#include "comm/records/dde.h"
#include "comm/records/packet_body.h"
#include "comm/records/quotes.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/hongkong/hk_static.h"
#include "foundation/settings/data_paths.h"
#include "platform/files.h"
#include "reports/blocks/block_grids.h"
#include "reports/compare/ah_report.h"
#include "reports/dde/dde_window.h"
#include "reports/ranking_menu.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tools/market/sample_writer.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <set>

#include <gtest/gtest.h>

namespace kav {
namespace {

constexpr StockCode kA{0x1101, "600000"};
constexpr StockCode kH{0x2100, "00001"};

// Makes an entry with nothing but its latest price, held as a whole number of the market's price
// units. Rounding keeps a product that falls just short of a whole number from losing a unit.
RealTimeEntry Quote(const StockCode& code, double price)
{
    RealTimeEntry entry{code};
    entry.quote.fields[3] = qint32(std::lround(price * GetPriceUnit(code)));
    return entry;
}

class AHReport : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteSampleMarket({.shareCount = 5, .dayCount = 5, .closed = true}));
        // Only the first line makes a pair, and its third field is ignored. The second line has a
        // single code, and 999999 is not in the market. The line ends differ on purpose of the
        // test: CR LF, LF alone and an empty line.
        ASSERT_TRUE(SaveFile(GetDataPath(DataPathKind::Setting) + "HACompare.ini",
                             QByteArray("600000,00001,ignored\r\n600001\r\n999999,00002\n\n")));
        grid.resize(1200, 400);
        grid.show();
        grid.RefreshAfterUpdate({PageKind::AHReport, 0x8100, {0x1101, ""}});
    }
    void TearDown() override { DestroyAllMarketTables(); }

    /// An answer to the grid's own request under the current id, or a push.
    void Deliver(std::vector<RealTimeEntry> entries, bool push = false)
    {
        // NextRequestId(0) gives the current id without moving on, so the head read back from this
        // request is one that the grid takes as its own.
        const QByteArray request = grid.BuildPageRequest(NextRequestId(0)).at(0);
        ByteReader in(request);
        RequestHead head = RequestHead::Read(in);
        // For the grid a push differs from an answer by the type in the head; the entries are
        // packed alike.
        if (push)
            head.type = RequestType::CodeList;
        grid.OnCommData(Answer(BuildRealTimeAnswer(head, entries)));
    }
    /// Without the mark of its colour and its sign.
    QString Cell(ColumnId id)
    {
        // Row 1 is the first pair, below the header. The expression takes away leading signs and
        // blanks, so callers compare bare figures.
        return grid.GetItemText(1, grid.GetColumnIndexById(id)).remove(QRegularExpression("^[-+ ]+"));
    }

    // Declared before the grid and so destroyed after it.
    TempHome home;
    CGridTableAHReport grid;
};

/// An A/H report that notes how many rows it has whenever it builds its columns.
class RowCountingAHReport : public CGridTableAHReport {
public:
    // One entry for each time the columns were built, oldest first.
    std::vector<int> rowsAtColumns;

protected:
    void SetupColumns(const QString& columnSet) override
    {
        // Noted before the base class runs, so the entry tells with how many rows the building
        // began.
        rowsAtColumns.push_back(GetRowCount());
        CGridTableAHReport::SetupColumns(columnSet);
    }
};

TEST_F(AHReport, AnotherPageBuildsItsColumnsWithoutTheRowsOfThePageBefore)
{
    RowCountingAHReport report;
    report.RefreshAfterUpdate({PageKind::AHReport, 0x8100, {0x1101, ""}});
    ASSERT_GT(report.GetRowCount(), report.GetFixedRowCount());
    report.rowsAtColumns.clear();
    report.RefreshAfterUpdate({PageKind::AHReport, 0x8100, {0x1201, ""}});
    ASSERT_FALSE(report.rowsAtColumns.empty());
    // The list was cleared after the first page, so its first entry belongs to the second page.
    // Only the fixed rows may be there at that moment; the new rows follow once the columns stand.
    EXPECT_EQ(report.rowsAtColumns.front(), report.GetFixedRowCount());
    EXPECT_GT(report.GetRowCount(), report.GetFixedRowCount());
}

TEST_F(AHReport, PairsFromTheFileAndThePremiumAtTheRate)
{
    // One line gives a pair; one code alone, or a code that the table lacks, gives none.
    ASSERT_EQ(grid.Pairs().size(), 1u);
    EXPECT_EQ(grid.GetRowStock(1)->stockCode, kA);
    EXPECT_EQ(Cell(Column::HShareCode), "00001");

    // The request asks for the A shares, their H shares and the rate.
    const QByteArray request = grid.BuildPageRequest(NextRequestId(0)).at(0);
    const std::vector<StockCode> codes = ParseStockRequest(request).value();
    ASSERT_EQ(codes.size(), 5u); // two empty slots, A, H and the rate
    // Slots 0 and 2 are the empty ones, which puts the A share in 1, the H share in 3 and the rate
    // in 4.
    EXPECT_EQ(codes[1], kA);
    EXPECT_EQ(codes[3], kH);
    EXPECT_EQ(codes[4].GetTrimmedCode(), "HKDRMB");
    EXPECT_EQ(request.size(), 2 * 16 + 36);

    // 5.00 yuan against 5.50 Hong Kong dollars at 0.8124.
    Deliver({Quote(kA, 5.00), Quote(kH, 5.50)});
    // No rate has been delivered yet, so the default of 0.8124 is in use.
    EXPECT_FLOAT_EQ(grid.ExchangeRate(), CGridTableAHReport::kDefaultRate);
    const std::optional<CGridTableAHReport::Premium> premium = grid.GetPremium(*grid.Pairs()[0]);
    ASSERT_TRUE(premium);
    // 5.00 / 0.8124 is 6.1546 Hong Kong dollars, 0.6546 more than 5.50, and 0.6546 / 5.50 gives
    // the 11.90 percent checked next.
    EXPECT_NEAR(premium->dollars, 5.00 / 0.8124 - 5.50, 1e-4);
    EXPECT_EQ(Cell(Column::PremiumPercent), "11.90");
    EXPECT_TRUE(Cell(Column::Premium).startsWith("0.65")) << qPrintable(Cell(Column::Premium));

    // A push of the H share and the rate moves the premium; a rate of 0 falls back.
    const StockRecord* rate = FindStockRecord(CGridTableAHReport::kRateCode);
    ASSERT_NE(rate, nullptr);
    Deliver({Quote(rate->stockCode, 0.9), Quote(kH, 5.00)}, true);
    EXPECT_FLOAT_EQ(grid.ExchangeRate(), 0.9f);
    // The A share's 5.00 is kept from the answer before. At 0.9 it is worth 5.5556 dollars, 0.5556
    // above the H share's new 5.00, which makes 11.11 percent.
    EXPECT_EQ(Cell(Column::PremiumPercent), QString::asprintf("%.2f", (5.0 / 0.9 - 5.0) / 5.0 * 100));
    Deliver({Quote(rate->stockCode, 0)}, true);
    EXPECT_FLOAT_EQ(grid.ExchangeRate(), CGridTableAHReport::kDefaultRate);

    // Lines that end with a CR alone are lines too.
    ASSERT_TRUE(
        SaveFile(GetDataPath(DataPathKind::Setting) + "HACompare.ini", QByteArray("600000,00001\r600000,00001\r")));
    // The file names the same pair twice and both lines count, since loading does not drop
    // duplicates.
    ASSERT_TRUE(grid.LoadPairs());
    EXPECT_EQ(grid.Pairs().size(), 2u);
    ASSERT_TRUE(SaveFile(GetDataPath(DataPathKind::Setting) + "HACompare.ini", QByteArray("600000,00001\r\n")));

    // Loading the file again keeps one pair, and the rows point into it.
    ASSERT_TRUE(grid.LoadPairs());
    ASSERT_EQ(grid.Pairs().size(), 1u);
    // Loading builds the pairs anew, so the rows have to be renewed with them; a row kept from
    // before would point to a pair that is gone.
    EXPECT_EQ(grid.GetRowStock(1), &grid.Pairs()[0]->a);
}

TEST_F(AHReport, EveryEntryOfAnAnswerIsTakenAndTheHShareKeepsItsPriceAndLot)
{
    // An answer that begins with a stock of no pair still reaches the pair's shares behind it.
    const StockRecord* h = GetStockRecord(kH);
    // The test quotes the H share at its previous close, which therefore has to be a real price.
    ASSERT_TRUE(h && h->prevClose > 0);
    const double unchanged = double(h->prevClose) / GetPriceUnit(kH);
    RealTimeEntry hQuote = Quote(kH, unchanged);
    // The quote is read as a Hong Kong record, given its lot and written back whole, so the price
    // set above stays in it.
    HKQuoteRecord fields = hQuote.quote.As<HKQuoteRecord>();
    fields.lot = 500;
    hQuote.quote = QuoteRecord::Of(fields);
    // The stock of no pair comes first on purpose: a grid that judged the answer by its first
    // entry would drop the two behind it.
    Deliver({Quote({0x1101, "600001"}, 7.00), Quote(kA, 5.00), hQuote});
    EXPECT_FLOAT_EQ(grid.Pairs()[0]->aPrice, 5.00f);
    EXPECT_FLOAT_EQ(grid.Pairs()[0]->hPrice, float(unchanged));
    // A price equal to the previous close shows its number, with no sign.
    const QString latest = grid.GetItemText(1, grid.GetColumnIndexById(ColumnId(11253)));
    // The first character is the mark of the cell's colour and is skipped before the number is
    // read.
    EXPECT_EQ(latest.mid(1).toDouble(), unchanged) << qPrintable(latest);
    // The lot that came with the quote is stored with the share's static data too, outside the
    // grid.
    EXPECT_EQ(GetHKStaticAttribute(kH), 500);

    // The pairs are found by the A share's code in Shanghai or Shenzhen and the H share's in Hong Kong only.
    EXPECT_EQ(grid.FindPair(kA), grid.Pairs()[0].get());
    EXPECT_EQ(grid.FindPair(kH), grid.Pairs()[0].get());
    // The same digits in another market must not find the pair.
    EXPECT_EQ(grid.FindPair({0x4100, "600000"}), nullptr);
}

TEST_F(AHReport, OnlyNameAndCodeSort)
{
    const auto sortable = [&](ColumnId id) { return grid.CanSortColumn(grid.GetColumnIndexById(id)); };
    EXPECT_TRUE(sortable(Column::Name));
    EXPECT_TRUE(sortable(Column::Code));
    EXPECT_FALSE(sortable(Column::Last));

    // Sorted by 名称, the rows are asked for as the report's list, the H shares and the rate among them.
    const int name = grid.GetColumnIndexById(Column::Name);
    grid.OnClickCell({0, name});
    ASSERT_EQ(grid.ViewState().sortColumn, name);
    // The request may be split into several packets, so the codes are gathered from all of them
    // and compared without regard to order.
    std::set<StockCode> asked;
    for (const QByteArray& packet : grid.BuildPageRequest(NextRequestId(0))) {
        // Packets that begin with another type are passed over, as they are not read as stock
        // lists here.
        if (ByteReader(packet).U16() == 0x0201)
            std::ranges::copy(ParseStockRequest(packet).value(), std::inserter(asked, asked.end()));
    }
    EXPECT_TRUE(asked.contains(kA));
    EXPECT_TRUE(asked.contains(kH));
    EXPECT_TRUE(std::ranges::any_of(asked, [](const StockCode& code) { return code.GetTrimmedCode() == "HKDRMB"; }));
}

TEST(DdeReport, FiguresAndTurnoverAsTheColumnsShowThem)
{
    // The first character of a figure is its colour mark, which mid(1) cuts off. A fall has a
    // minus, a rise a plus and zero no sign.
    EXPECT_EQ(FormatDdeFigure(-12.5).mid(1), "-12.50");
    EXPECT_EQ(FormatDdeFigure(12.5).mid(1), "+12.50");
    EXPECT_EQ(FormatDdeFigure(0).mid(1), "0.00");
    // A small second figure divides as it is: 100000 / 5000 is 20. A figure of 20000 counts as 2
    // ten-thousands, which gives 50000, and a zero gives 0 instead of a division by it.
    EXPECT_DOUBLE_EQ(DdeTurnoverValue(100000, 5000), 100000 / 5000.0);
    EXPECT_DOUBLE_EQ(DdeTurnoverValue(100000, 20000), 100000 / 2.0);
    EXPECT_DOUBLE_EQ(DdeTurnoverValue(100000, 0), 0);
}

TEST(DdeReport, TheFocusedStockIsPassedOnceAfterABurstOfMoves)
{
    TempHome home;
    ASSERT_TRUE(WriteSampleMarket({.shareCount = 20, .dayCount = 5, .closed = true}));
    CGridTableBlkStockReport grid;
    grid.resize(800, 600);
    grid.show();
    grid.RefreshAfterUpdate({PageKind::BlockStockReport, 0x8100, {0x1101, ""}});
    std::vector<std::pair<StockCode, bool>> passed;
    QObject::connect(&grid, &CGridTableSplitReport::FocusStockPassed,
                     [&](const StockRecord& stock, bool paging) { passed.emplace_back(stock.stockCode, paging); });
    // sendEvent handles each key before it returns, so the three moves are over before the event
    // loop runs again.
    for (int i = 0; i < 3; ++i) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(&grid, &down);
    }
    // The focus has moved three times, but the passing on waits for the event loop, which is what
    // turns a burst into one signal.
    EXPECT_TRUE(passed.empty());
    ASSERT_TRUE(WaitFor([&] { return !passed.empty(); }));
    // Gives a second signal the chance to arrive before they are counted.
    ProcessEvents();
    ASSERT_EQ(passed.size(), 1u);
    EXPECT_EQ(passed[0].first, grid.GetFocusStock()->stockCode);
    EXPECT_FALSE(passed[0].second);
    QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QCoreApplication::sendEvent(&grid, &pageDown);
    ASSERT_TRUE(WaitFor([&] { return passed.size() == 2; }));
    // The flag tells a page key from a move by single rows, for which it was false.
    EXPECT_TRUE(passed[1].second);
    DestroyAllMarketTables();
}

TEST(DdeReport, ASortedWholeListKeepsTheServersOrderAndAsksTheQuotesOfItsRows)
{
    TempHome home;
    ASSERT_TRUE(WriteSampleMarket({.shareCount = 30, .dayCount = 5, .closed = true}));
    CGridTableSplitReport grid;
    grid.resize(800, 200);
    grid.show();
    grid.RefreshAfterUpdate({PageKind::DdeToday, 0x8100, {0x1101, ""}});
    grid.SetColumnSetName("当日DDE决策");
    const int column = grid.GetColumnIndexById(ColumnId(10078));
    ASSERT_GE(column, 0);
    // A copy, to keep the order from before the answer for the comparisons below.
    const std::vector<const StockRecord*> rows = grid.CollectRowItems();
    // The test is about rows beyond those shown, so the list has to be longer than a grid 200
    // pixels high can show.
    ASSERT_GT(int(rows.size()), grid.GetRowCount());
    // The sort is put into the view state directly, and the request built below takes its column
    // and direction from there.
    grid.ViewState().sortColumn = column;
    grid.ViewState().sortDirection = false;

    // A request for the whole list asks for every row from the first.
    grid.RequestPageData();
    const RequestList requests = grid.BuildPageRequest(NextRequestId(0));
    ASSERT_EQ(requests.size(), 1u);
    const std::optional<SortedPageRequest> asked = ParseDdeSortedRequest(requests[0]);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->first, 0);
    EXPECT_EQ(asked->rowCount, int(rows.size()));

    // The server's order, an unknown code among it; every known stock is kept, beyond the rows shown too.
    std::vector<DdeRecord> records;
    // The answer lists the stocks in exactly the reverse of the present order, so a grid that
    // ignored it could not pass.
    for (auto stock = rows.rbegin(); stock != rows.rend(); ++stock)
        records.push_back({.code = (*stock)->stockCode, .latest = 1000});
    // The unknown code stands in fourth place, among known ones, and must be left out without
    // costing the stocks behind it their rows.
    records.insert(records.begin() + 3, DdeRecord{.code = {0x1101, "999999"}});
    ByteReader in(requests[0]);
    const RequestHead head = RequestHead::Read(in);
    // It names the first domestic row, whose connection carries it.
    EXPECT_EQ(head.stock, rows.front()->stockCode);
    // The answer is built on the head of the grid's own request, whose id and type mark it as the
    // one awaited.
    grid.OnCommData(Answer(BuildDdeAnswer(head, 0, DdeKind::SortedPage, records)));
    const std::vector<const StockRecord*>& order = grid.CollectRowItems();
    ASSERT_EQ(order.size(), rows.size());
    EXPECT_TRUE(std::ranges::equal(order, std::vector(rows.rbegin(), rows.rend())));
    EXPECT_EQ(grid.GetRowStock(grid.GetFixedRowCount()), rows.back());

    // The rows in their new order have their quotes and records asked anew, unsorted, and the sort stays.
    EXPECT_NE(NextRequestId(0), head.requestId);
    EXPECT_EQ(grid.ViewState().sortColumn, column);
    const std::optional<SortedPageRequest> next = ParseDdeSortedRequest(grid.BuildPageRequest(NextRequestId(0)).at(0));
    ASSERT_TRUE(next);
    // The request that follows covers fewer rows than the list, unlike the first one, which asked
    // for all of them.
    EXPECT_LT(next->rowCount, int(rows.size()));
    // The batch of that request leaves after a short delay: not into the next test's connection.
    QTest::qWait(300);
    DestroyAllMarketTables();
}

TEST(DdeReport, ABlockStockListOfNoHeightKeepsItsPages)
{
    TempHome home;
    ASSERT_TRUE(WriteSampleMarket({.shareCount = 40, .dayCount = 5, .closed = true}));
    CGridTableBlkStockReport grid;
    grid.resize(800, 300);
    grid.show();
    grid.RefreshAfterUpdate({PageKind::BlockStockReport, 0x8100, {0x1101, ""}});
    const int rows = grid.Pages().RowsPerPage();
    ASSERT_GT(rows, 1);
    grid.resize(800, 0);
    // At no height there is nothing to count rows by, so the last page size stays. The next real
    // height works it out again, and 600 pixels hold more rows than 300 did.
    EXPECT_EQ(grid.Pages().RowsPerPage(), rows);
    grid.resize(800, 600);
    EXPECT_GT(grid.Pages().RowsPerPage(), rows);
    QTest::qWait(300);
    DestroyAllMarketTables();
}

TEST(DdeReport, ARankingCommandLeavesTheDdeReportAsItIs)
{
    TempHome home;
    ASSERT_TRUE(WriteSampleMarket({.shareCount = 20, .dayCount = 5, .closed = true}));
    const std::vector<MenuItem> items = BuildRankingMenu();
    ASSERT_FALSE(items.empty());
    CGridTableSplitReport dde;
    dde.resize(800, 300);
    dde.RefreshAfterUpdate({PageKind::DdeToday, 0x100, {0x1101, ""}});
    // Noted in order to show that the command puts no new column in front of this one.
    const ColumnId first = dde.GetColumnId(dde.GetFixedColumnCount());
    dde.OnRankingCommand(items[0].command);
    EXPECT_EQ(dde.GetIndicatorSortId(), Column::None);
    EXPECT_EQ(dde.GetColumnId(dde.GetFixedColumnCount()), first);
    CGridTableReport quotes;
    quotes.resize(800, 300);
    quotes.RefreshAfterUpdate({PageKind::QuoteReport, 0x100, {0x1101, ""}});
    // The same command does set an indicator in an ordinary quote report, so the DDE report above
    // stayed as it was by its own rule and not because the command does nothing.
    quotes.OnRankingCommand(items[0].command);
    EXPECT_NE(quotes.GetIndicatorSortId(), Column::None);
    QTest::qWait(300);
    DestroyAllMarketTables();
}

TEST(DdeReport, DownOnTheLastRowTurnsThePageOnlyBeforeTheLastPage)
{
    TempHome home;
    ASSERT_TRUE(WriteSampleMarket({.shareCount = 40, .dayCount = 5, .closed = true}));
    CGridTableBlkStockReport grid;
    grid.resize(800, 300);
    grid.show();
    grid.RefreshAfterUpdate({PageKind::BlockStockReport, 0x8100, {0x1101, ""}});
    ASSERT_GT(grid.Pages().PageCount(), 1);
    // The last row of a page is the one place where Down can lead to another page.
    grid.MoveFocusCell({grid.GetRowCount() - 1, grid.GetFixedColumnCount()});
    EXPECT_EQ(FocusFollower::PagingOfKey(grid, Qt::Key_Down), true);
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QCoreApplication::sendEvent(&grid, &end);
    ASSERT_EQ(grid.Pages().CurrentIndex(), grid.Pages().PageCount() - 1);
    grid.MoveFocusCell({grid.GetRowCount() - 1, grid.GetFixedColumnCount()});
    // On the last page no page follows, so the same key on the same row counts as a plain move.
    EXPECT_EQ(FocusFollower::PagingOfKey(grid, Qt::Key_Down), false);
    EXPECT_EQ(FocusFollower::PagingOfKey(grid, Qt::Key_Home), true);
    // A key that moves between columns changes no stock and is neither a move nor a page turn.
    EXPECT_EQ(FocusFollower::PagingOfKey(grid, Qt::Key_Left), std::nullopt);
    QTest::qWait(300);
    DestroyAllMarketTables();
}

TEST(DdeReport, TheDaySwitchSitsAtTheStripsRightEndAndTheChartFollowsTheOtherTable)
{
    TempHome home;
    ASSERT_TRUE(WriteSampleMarket({.shareCount = 20, .dayCount = 5, .closed = true}));
    // The kind of page decides which window class is made. No parent is given, so the pointer here
    // owns it.
    std::unique_ptr<COwnGridTableWnd> made(
        COwnGridTableWnd::Create({PageKind::DdeToday, 0x100, {0x1101, ""}}, nullptr));
    auto* window = qobject_cast<CDdeTableWnd*>(made.get());
    ASSERT_NE(window, nullptr);
    window->resize(800, 400);
    window->show();
    window->ShowPage({PageKind::DdeToday, 0x100, {0x1101, ""}});
    QToolButton* days = nullptr;
    for (QToolButton* button : window->findChildren<QToolButton*>()) {
        // The button is found by its command, because its text changes with the table shown.
        if (button->property("command").toInt() == dde_command::kToggleDays)
            days = button;
    }
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(days->text(), "查看多日DDE决策");
    // Both corners belong to the rectangle: 650 to 769 and 1 to 20 make 120 by 20 pixels, which
    // leaves 30 free at the right of a window 800 wide.
    EXPECT_EQ(QRect(days->mapTo(window, QPoint(0, 0)), days->size()), QRect(QPoint(650, 1), QPoint(769, 20)));
    EXPECT_EQ(window->GetActiveGrid()->geometry().top(), CDdeTableWnd::kStripHeight);

    // Moves off the first row, so that the stock followed later cannot be the one a fresh table
    // would choose by itself.
    window->GetActiveGrid()->MoveFocusCell({3, window->GetActiveGrid()->GetFixedColumnCount()});
    const StockCode focused = window->GetCurrentStock()->stockCode;
    std::vector<StockCode> followed;
    QObject::connect(window, &CDdeTableWnd::StockFocused,
                     [&](const StockRecord& stock) { followed.push_back(stock.stockCode); });
    window->ToggleDays();
    EXPECT_EQ(window->GetPageParam().kind, PageKind::DdeMultiDay);
    EXPECT_EQ(days->text(), "查看当日DDE决策");
    // Switching tables reports the focused stock once, although another grid has become the active
    // one.
    ASSERT_EQ(followed.size(), 1u);
    EXPECT_EQ(followed[0], focused);
    // The window goes before the market tables, since its grids hold pointers to their records.
    made.reset();
    QTest::qWait(300);
    DestroyAllMarketTables();
}

} // namespace
} // namespace kav
