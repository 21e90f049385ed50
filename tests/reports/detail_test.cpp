/*
 * Drives the detail tables and the composite ranking window with answers built by hand, and reads
 * the results back from the grid's cells. A test shows a page, takes the head of the request with
 * AskedHead, builds an answer for that head and delivers it; real-time quotes may then extend the
 * table. The order matters, because an answer to an outdated head is not accepted. Ticks and
 * quotes carry the day's running volume, so the expected volumes come from differences between
 * neighbours in time order.
 */
#include "comm/records/kline.h"
#include "comm/records/quotes.h"
#include "comm/records/ticks.h"
#include "datastore/kline_files.h"
#include "drawbase/settings/public_data.h"
#include "foundation/codes/market_info.h"
#include "foundation/commands/command_id.h"
#include "foundation/time/dates.h"
#include "foundation/time/periods.h"
#include "grid/grid_host.h"
#include "reports/composite_ranking.h"
#include "reports/detail/bar_detail.h"
#include "reports/detail/detail_window.h"
#include "tests/reports/support/report_fixture.h"
#include "tests/support/screenshot.h"

#include <QSignalSpy>

namespace kav {
namespace {

using enum PageKind;

class DetailTable : public ReportFixture<CTableBaseWndDetail> {
protected:
    void SetUp() override { Open(3, 150, {1366, 400}); }

    // The page is shown first, so that AskedHead gives the head for this page and the ticks land
    // in its table.
    void Load(PageKind kind, const std::vector<TickRecord>& ticks)
    {
        window.ShowPage({kind, 0, kStock});
        Deliver(BuildRecordList(AskedHead(), ticks));
    }
    // Quotes for kStock come at a fixed minute 9, later than the minutes the tests give their
    // ticks. What a quote adds is its day volume less the last one known, not currentVolume, which
    // stays 1 throughout.
    void PushQuote(const StockQuoteRecord& quote)
    {
        const RealTimeEntry entry{kStock, {.minute = 9, .currentVolume = 1}, QuoteRecord::Of(quote)};
        Deliver(BuildRealTimeAnswer({RequestType::CodeList}, {&entry, 1}));
    }
    // The second argument is the day's total after the trade, not the size of the trade. With the
    // bid at 9'990 and the ask at 10'010, a price of 9'990 counts as a sale, 10'010 as a purchase,
    // and 10'000 lies between the two.
    static TickRecord Tick(int price, quint32 total)
    {
        return {.minute = 1, .second = 7, .price = price, .volume = total, .bid = 9'990, .ask = 10'010};
    }
};

TEST(DetailKind, FollowsTheKeyAndTheStock)
{
    // The two market types differ in the subtype alone: without it the code stands for an index,
    // which has minute tables in place of trades and price levels.
    constexpr MarketType kShare = kMarketShanghai | kSubtypeAShare;
    constexpr MarketType kIndex = kMarketShanghai;
    const std::tuple<PageKind, MarketType, Qt::Key, PageKind> cases[] = {
        {TradeDetail, kIndex, Qt::Key_F2, IndexFiveMinuteDetail},
        {TradeDetail, kIndex, Qt::Key_F1, IndexMinuteDetail},
        {PriceVolume, kShare, Qt::Key_F1, TradeDetail},
        {StockKLine, kShare, Qt::Key_F1, BarDetail},
        {StockKLine, kShare, Qt::Key_F2, PriceVolume},
        {StockKLine, kShare, Qt::Key_unknown, TradeDetail},
        {IndexFiveMinuteDetail, kShare, Qt::Key_unknown, PriceVolume},
        {PageKind::OrderHistory, kShare, Qt::Key_unknown, PageKind::OrderHistory},
        {PageKind::OrderHistory, kIndex, Qt::Key_unknown, IndexMinuteDetail}};
    // ResolveDetailKind rewrites the page in place. A key picks the first or second table that the
    // stock has; an unknown key keeps a kind that suits the stock and otherwise falls back, so the
    // five-minute index table turns into PriceVolume for a share, and order history turns into the
    // minute table for an index.
    for (const auto& [kind, market, key, expected] : cases) {
        PageParam page{kind, 0, {market, ""}};
        CTableBaseWndDetail::ResolveDetailKind(page, key);
        EXPECT_EQ(int(page.kind), int(expected)) << int(kind);
    }
}

TEST_F(DetailTable, TradesOpenOnTheLastPageAndPricesOnTheFirst)
{
    Show({TradeDetail, 0, kStock});
    Screenshot(window, "detail_ticks");
    ASSERT_GT(Grid().Pages().PageCount(), 1);
    EXPECT_EQ(Grid().Pages().CurrentIndex(), Grid().Pages().PageCount() - 1);

    // The highest price comes first, and the table begins with it, whatever the number of levels.
    std::vector<TickRecord> ticks;
    // Each step has a price of its own, which gives 60 levels and so more than one page. The last
    // is 10'000 + 10 * 59 = 10'590, in thousandths, shown as 10.59.
    for (int step = 0; step < 60; ++step)
        ticks.push_back(Tick(10'000 + 10 * step, 100 + 10 * step));
    Load(PriceVolume, ticks);
    Screenshot(window, "detail_prices");
    ASSERT_GT(Grid().Pages().PageCount(), 1);
    EXPECT_EQ(Grid().Pages().CurrentIndex(), 0);
    EXPECT_EQ(std::abs(Numbers(Column::SpreadPrice).front()), 10.59); // signed by the previous close
}

TEST_F(DetailTable, ADetailPageIsShownWhenAskedAndTheGridTakesTheStockItIsGiven)
{
    const PageParam page{TradeDetail, 0, kStock};
    // A null page is refused with false, and the same call with a page must then succeed.
    EXPECT_FALSE(window.SetDetailPage(nullptr, 1, 2, 3, true));
    ASSERT_TRUE(window.SetDetailPage(&page, 1, 2, 3, true));
    EXPECT_EQ(window.GetPageParam().kind, TradeDetail);
    ASSERT_EQ(window.GetCurrentStock()->stockCode, kStock);

    const std::vector<const StockRecord*> listed = CollectSubtypeRecords(kStock.marketType);
    // Another stock of the same market type is needed, so that the calls below differ from each
    // other in the stock and the flag alone.
    const auto found = std::ranges::find_if(listed, [](const StockRecord* s) { return s->stockCode != kStock; });
    ASSERT_NE(found, listed.end());
    const StockRecord* other = *found;
    // Neither a stock without the flag nor the flag without a stock changes the grid; it takes
    // both together.
    window.SetGridStock(other, false);
    window.SetGridStock(nullptr, true);
    EXPECT_EQ(window.GetCurrentStock()->stockCode, kStock);
    window.SetGridStock(other, true);
    EXPECT_EQ(window.GetCurrentStock()->stockCode, other->stockCode);
}

TEST_F(DetailTable, TradesTakeTheirVolumeAndSideFromTimeOrderWhateverTheSort)
{
    Load(TradeDetail, {Tick(10'000, 1000), Tick(10'000, 1050), Tick(10'010, 1150), Tick(9'990, 1450)});
    // The second, identical quote adds no row, because the day volume has not moved since the
    // first.
    PushQuote({.latest = 10'000, .volume = 1650});
    PushQuote({.latest = 10'000, .volume = 1650});
    // The totals grow by 1000, 50, 100 and 300 shares. The 50 are less than a lot of 100 and get
    // no row; the 300 at the bid count as -3. The first quote adds 1650 - 1450 = 200 shares, hence
    // the final 2.
    EXPECT_EQ(Numbers(Column::TickVolume), (std::vector<double>{10, 1, -3, 2}));
    EXPECT_EQ(Cell(1, Column::TickTime), "09:31");
    // A trade in the same minute as the row above shows just its seconds, here 7, instead of
    // repeating 09:31.
    EXPECT_EQ(Cell(2, Column::TickTime), "   .07");

    ClickHeader(Column::TickVolume);
    // The sort goes by size without the sign, so -3 stands between 2 and 10. The figures
    // themselves stay as they were: they are not worked out again from the new neighbours.
    EXPECT_EQ(Numbers(Column::TickVolume), (std::vector<double>{1, 2, -3, 10}));

    // The answer would bring nine ticks, but its last byte is missing. It is refused whole, and
    // the header and four trades from before remain.
    const QByteArray whole = BuildRecordList(AskedHead(), std::vector(9, Tick(10'000, 1000)));
    Deliver(whole.chopped(1));
    EXPECT_EQ(Grid().GetRowCount(), 5);
}

TEST_F(DetailTable, ALowerDayVolumeRestartsTheCountWithoutATradeAndTimeSortsByMinute)
{
    TickRecord late = Tick(10'000, 1000);
    late.minute = 5;
    Load(TradeDetail, {late, Tick(10'000, 1200)}); // the second is earlier in the day
    // 500 is below the last total of 1200, so no trade can be worked out. The quote becomes the
    // new base without a row, and the next one yields 800 - 500 = 300 shares, shown as 3.
    PushQuote({.latest = 10'000, .volume = 500});
    EXPECT_EQ(Grid().GetRowCount(), 3);
    PushQuote({.latest = 10'000, .volume = 800});
    EXPECT_EQ(Numbers(Column::TickVolume), (std::vector<double>{10, 2, 3}));

    ClickHeader(Column::TickTime);
    // Sorted by time the minutes run 1, 5, 9. The trade of 2 lots, which came second in the
    // answer, moves to the front.
    EXPECT_EQ(Numbers(Column::TickVolume), (std::vector<double>{2, 10, 3}));
}

TEST_F(DetailTable, FuturesShowTheirInterestChangeButSortByInterestAndForexHasThreeColumns)
{
    constexpr StockCode kFuture{0x4680, "IF2509"};
    window.ShowPage({TradeDetail, 0, kFuture});
    std::vector<TickRecord> ticks;
    // Interest goes 1'000, 990, 1'030, 1'005, so the changes shown are blank, -10, 40 and -25.
    // Volume rises by 10 contracts each time, which gives every tick a row.
    for (const auto& [total, interest] : {std::pair{10u, 1'000u}, {20u, 990u}, {30u, 1'030u}, {40u, 1'005u}})
        ticks.push_back({.minute = 1, .price = 38'000, .volume = total, .countOrInterest = interest});
    Deliver(BuildRecordList(AskedHead(), ticks));
    ASSERT_EQ(Grid().GetRowCount(), 5);
    EXPECT_EQ(Cell(1, Column::TickOpenInterest), " ");
    EXPECT_EQ(Cell(2, Column::TickOpenInterest), "-10");
    ClickHeader(Column::TickOpenInterest);
    // The order follows the interest behind each row, 990, 1'000, 1'005, 1'030, and not the change
    // in the cell; that is why -25 comes after 0.
    EXPECT_EQ(Numbers(Column::TickOpenInterest), (std::vector<double>{-10, 0, -25, 40}));

    window.ShowPage({TradeDetail, 0, {0x8100, "EURUSD"}});
    EXPECT_EQ(Grid().GetColumnCount(), 3);
    // The three columns are repeated in three blocks side by side.
    EXPECT_EQ(Grid().ViewState().blockCount, 3);
}

TEST_F(DetailTable, EscCancelsTheSortElseGoesBack)
{
    // A parent that stands in for the frame and records the commands, so that the test can tell
    // whether Esc stayed in the grid or was passed on.
    struct Frame : QWidget, GridFrame {
        void RunGridCommand(int command) override { commands.push_back(command); }
        std::vector<int> commands;
    } frame;
    window.setParent(&frame);
    Load(TradeDetail, {Tick(10'000, 1000), Tick(10'010, 1150)});
    ClickHeader(Column::TickPrice);
    QTest::keyClick(&Grid(), Qt::Key_Escape);
    EXPECT_TRUE(frame.commands.empty()) << "the first Esc only ends the sort";
    // A sort column of -1 means that the rows are in their own order again.
    EXPECT_EQ(Grid().ViewState().sortColumn, -1);
    QTest::keyClick(&Grid(), Qt::Key_Escape);
    EXPECT_EQ(frame.commands, std::vector<int>{Command::Back});
    // A QWidget deletes its children when it is destroyed. The window belongs to the fixture, so
    // it must leave the local frame before that frame goes out of scope.
    window.setParent(nullptr);
}

TEST_F(DetailTable, PriceLevelsStayUniqueAfterASort)
{
    Load(PriceVolume, {Tick(10'010, 500), Tick(9'990, 1400), Tick(10'000, 1800), Tick(10'010, 1900)});
    // Rows run from the highest price. 10'010 gets 500 and later 100 shares at the ask, 6 lots
    // outside; 10'000 lies between bid and ask and splits its 400 into 2 and 2; 9'990 gets 900 at
    // the bid, 9 inside.
    EXPECT_EQ(Numbers(Column::SpreadOuter), (std::vector<double>{6, 2, 0}));
    EXPECT_EQ(Numbers(Column::SpreadInner), (std::vector<double>{0, 2, 9}));

    ClickHeader(Column::SpreadVolume);
    // The quote adds 2500 - 1900 = 600 shares at 10'000. That level stood first in the sorted
    // table with 4 lots; it must be found there and raised to 10, not added a second time.
    PushQuote({.latest = 10'000, .volume = 2500});
    EXPECT_EQ(Numbers(Column::SpreadVolume), (std::vector<double>{6, 9, 10}));
    // Shares of the new total of 25 lots: 6, 9 and 10 make 24, 36 and 40 percent.
    EXPECT_EQ(Numbers(Column::SpreadPercent), (std::vector<double>{24, 36, 40}));
}

// The bars scale to the day's largest side volume; 外盘 and 内盘 share the width that the other columns leave.
TEST_F(DetailTable, PriceLevelsDrawBarsAgainstTheLargestVolumeBesideEqualBarColumns)
{
    Load(PriceVolume, {Tick(10'010, 500), Tick(9'990, 1400), Tick(10'000, 1800), Tick(10'010, 1900)});
    ASSERT_EQ(Numbers(Column::SpreadInner), (std::vector<double>{0, 2, 9}));
    CQXGridTable& grid = Grid();
    const int inner = grid.GetColumnIndexById(Column::SpreadInner);
    const int outer = grid.GetColumnIndexById(Column::SpreadOuter);
    // The two bar columns halve what the others leave, so rounding down may lose one pixel at
    // most. The 2 taken off is a margin within the block.
    const auto barColumnsFill = [&] {
        int others = 0;
        for (int column = 0; column < grid.GetColumnCount(); ++column)
            others += column == inner || column == outer ? 0 : grid.GetColumnWidth(column);
        EXPECT_EQ(grid.GetColumnWidth(inner), grid.GetColumnWidth(outer));
        EXPECT_LE(grid.GetBlockClientRect().width() - others - 2 - 2 * grid.GetColumnWidth(inner), 1);
    };
    barColumnsFill();
    const int wide = grid.width();
    window.resize(window.width() - 300, window.height());
    // The layout gives the grid its new width only when events run, so the widths are checked
    // again after the wait.
    ASSERT_TRUE(WaitFor([&] { return grid.width() < wide; })) << "the grid keeps its width";
    barColumnsFill();

    const QImage image = grid.grab().toImage();
    // Pixels along the middle of a cell, from `from` to `to` of its width, that differ from the cell's fill above.
    const auto painted = [&](int row, int column, double from, double to) {
        const QRect cell = grid.GetCellRect(row, column);
        int count = 0;
        for (int x = cell.left() + int(cell.width() * from); x < cell.left() + int(cell.width() * to); ++x)
            count += image.pixel(x, cell.center().y()) != image.pixel(x, cell.top() + 1);
        return count;
    };
    // Rows 1 to 3 are 10'010, 10'000 and 9'990. The inner bar lies in the left 70 % of its cell
    // and the outer bar in the right 70 %, which is why the ranges below differ.
    const int width = grid.GetColumnWidth(inner);
    // The largest volume fills the bar's 70 %; a volume of 0 shows none.
    EXPECT_GE(painted(3, inner, 0, 0.7), int(width * 0.7) - 4);
    EXPECT_EQ(painted(1, inner, 0, 0.7), 0);
    EXPECT_EQ(painted(3, outer, 0.3, 1), 0);
    const int outerBar = painted(1, outer, 0.3, 1);
    // The outer bar of row 1 stands for 6 lots against the largest side volume of 9, so it takes 6
    // / 9 of its room. That 9 is an inner volume: both columns share one scale.
    EXPECT_NEAR(outerBar, (width - 6 - int(width * 0.3)) * 6 / 9, 2);
}

// The pair of bar columns is framed unless only column lines are drawn.
TEST_F(DetailTable, PriceLevelBarColumnsAreFramedUnlessOnlyColumnLinesAreDrawn)
{
    // Two levels leave empty space below the rows, where the frame's line can be sampled without
    // hitting a row line.
    Load(PriceVolume, {Tick(10'010, 500), Tick(9'990, 1400)});
    CQXGridTable& grid = Grid();
    const QRect outer = grid.GetCellRect(1, grid.GetColumnIndexById(Column::SpreadOuter));
    const QRgb line = SchemeColor(ColorId::ReportRowLine).ToQColor().rgb();
    const std::pair<int, bool> cases[] = {
        {GridFlag::ColumnLines, false}, {GridFlag::BothLines, true}, {GridFlag::RowLines, true}};
    for (const auto& [lines, framed] : cases) {
        // LineMask limits the change to the line flags; the grid's other flags stay as they are.
        grid.ChangeFlags(lines, GridFlag::LineMask);
        const QImage image = grid.grab().toImage();
        // Below the rows, where no other line runs.
        EXPECT_EQ(image.pixel(outer.left(), grid.GetBlockClientRect().bottom() - 2) == line, framed) << lines;
    }
}

TEST_F(DetailTable, PriceLevelsSplitTicksAndQuotesBetweenTheSides)
{
    constexpr StockCode kFuture{0x4680, "IF2509"};
    window.ShowPage({PriceVolume, 0, kFuture});
    // 5 contracts between bid and ask, then at the close a new price without volume.
    const TickRecord between{.minute = 1, .price = 38'000, .volume = 5, .bid = 37'990, .ask = 38'010};
    TickRecord closing = between;
    closing.minute = 300;
    closing.price = 38'050;
    Deliver(BuildRecordList(AskedHead(), std::vector{between, closing}));
    ASSERT_EQ(Grid().GetRowCount(), 3);
    EXPECT_EQ(Numbers(Column::SpreadVolume), (std::vector<double>{0, 5}));
    // A tick between bid and ask gives each side 5 / 2 = 2. The odd contract counts in the volume
    // but on neither side. Futures are counted in contracts, not in lots of 100.
    EXPECT_EQ(Numbers(Column::SpreadInner), (std::vector<double>{0, 2}));
    EXPECT_EQ(Numbers(Column::SpreadOuter), (std::vector<double>{0, 2}));

    const FuturesQuoteRecord quote{.latest = 38'000, .volume = 10, .bid = {37'990, 1}, .ask = {38'010, 1}};
    const RealTimeEntry entry{kFuture, {.minute = 2, .currentVolume = 1}, QuoteRecord::Of(quote)};
    Deliver(BuildRealTimeAnswer({RequestType::CodeList}, {&entry, 1}));
    // The quote adds 10 - 5 = 5 contracts at 38'000. Unlike a tick, a quote between bid and ask
    // leaves no contract over: 2 go inside and 3 outside, which makes 4 and 5.
    EXPECT_EQ(Numbers(Column::SpreadVolume), (std::vector<double>{0, 10}));
    EXPECT_EQ(Numbers(Column::SpreadInner), (std::vector<double>{0, 4}));
    EXPECT_EQ(Numbers(Column::SpreadOuter), (std::vector<double>{0, 5}));
}

TEST_F(DetailTable, TheFiveMinuteTableKeepsEveryFifthMinuteAndTheLast)
{
    const StockCode index = CollectSubtypeRecords(0x1100).at(0)->stockCode;
    Show({IndexMinuteDetail, 0, index});
    Screenshot(window, "detail_index");

    window.ShowPage({IndexFiveMinuteDetail, 0, index});
    std::vector<IndexMinute> minutes;
    for (quint32 minute = 1; minute <= 8; ++minute)
        minutes.push_back({.value = 3'000'000, .volume = minute * 100, .amount = 1});
    Deliver(BuildRecordList(AskedHead(), minutes));
    // The first, sixth and eighth minutes remain. Their running volumes are 100, 600 and 800
    // shares, so the differences are 1, 5 and 2 lots.
    EXPECT_EQ(Numbers(Column::IndexVolume), (std::vector<double>{1, 5, 2}));
    // The first record belongs to 09:30, so the sixth is 09:35.
    EXPECT_EQ(Cell(2, Column::IndexTime), "09:35");

    // A minute without a value shows the one before; a quote of the last row's minute adds none.
    window.ShowPage({IndexMinuteDetail, 0, index});
    minutes[2].value = 0;
    minutes.resize(3);
    Deliver(BuildRecordList(AskedHead(), minutes));
    ASSERT_EQ(Grid().GetRowCount(), 4);
    EXPECT_EQ(Cell(3, Column::IndexValue), Cell(2, Column::IndexValue));
    // The third and last row is minute 2, counted from 0. The quote for minute 2 is therefore
    // dropped, and the one for minute 3 adds a row with 900 - 300 = 600 shares, shown as 6.
    for (const int minute : {2, 3}) {
        const RealTimeEntry entry{index,
                                  {.minute = quint16(minute), .currentVolume = 1},
                                  QuoteRecord::Of(IndexQuoteRecord{.latest = 3'000'100, .volume = 900, .amount = 2})};
        Deliver(BuildRealTimeAnswer({RequestType::CodeList}, {&entry, 1}));
    }
    EXPECT_EQ(Numbers(Column::IndexVolume), (std::vector<double>{1, 1, 1, 6}));
}

// Older bars come in front; the view keeps the page of the bar just before the one that led the page left.
TEST_F(DetailTable, PagingToTheFirstPagesFetchesOlderBarsAndKeepsThoseBarsInView)
{
    const std::vector<KLineRecord> bars = ReadLocalDataToBlock(kStock);
    const auto dateText = [](quint32 date) {
        return QString::asprintf("%04u/%02u/%02u", date / 10'000, date / 100 % 100, date % 100);
    };
    const auto shows = [&](quint32 date) {
        for (int row = 1; row < Grid().GetRowCount(); ++row) {
            if (Cell(row, Column::DayTime) == dateText(date))
                return true;
        }
        return false;
    };
    for (const Qt::Key key : {Qt::Key_PageUp, Qt::Key_Home}) {
        SCOPED_TRACE(key);
        const int first = 120;
        window.ShowPage({BarDetail, quint32(Period::Day), kStock});
        // Only the newest 120 bars are delivered at first, so that older ones are left to be
        // fetched by the page key.
        Deliver(BuildKLineAnswer(AskedHead(), std::span(bars).last(first)));
        Screenshot(window, "detail_bars");
        const int perPage = Grid().Pages().RowsPerPage();
        ASSERT_GE(Grid().Pages().PageCount(), 3);
        // To the third page, then the key that reaches the first two.
        while (Grid().Pages().CurrentIndex() > 2)
            Grid().OnPageKey(Qt::Key_PageUp);
        // The index, among the first 120 bars, of the bar at the top of the page about to be left.
        const int ledBy = Grid().Pages().CurrentIndex() * perPage;
        QTest::keyClick(&Grid(), key);
        AwaitAnswer();
        // The grid's row count includes the header, hence the 1 taken off. A bar present in both
        // answers would make the count too high.
        EXPECT_EQ(Grid().Pages().RowCount() - 1, int(bars.size())) << "no bar twice";
        // The older bars push each index up by the number of bars added, and the 1 steps back to
        // the bar before. With 1000 bars and 20 to a page, for example, 40 + 1000 - 120 - 1 = 919,
        // which is on page 45.
        const int kept = ledBy + int(bars.size()) - first - 1;
        EXPECT_EQ(Grid().Pages().CurrentIndex(), kept / perPage);
        EXPECT_TRUE(shows(bars[kept].date)) << "the last bar of the page left behind";
    }
}

// Until bars come, a page key asks for them; each request reads again what a period of several days means.
TEST_F(DetailTable, TheBarTableAsksOnItsFirstPageKeyAndReadsItsPeriodBeforeEachRequest)
{
    window.ShowPage({BarDetail, quint32(Period::Day), kStock});
    auto& grid = dynamic_cast<CGridTechDetail&>(Grid());
    // The table has no bars yet, so this key sends a request; without it there would be no answer
    // to await.
    grid.OnPageKey(Qt::Key_End);
    AwaitAnswer();
    ASSERT_GT(grid.GetRowCount(), 1);
    const int answers = answerCount;
    QTest::keyClick(&grid, Qt::Key_End);
    // The absence of a request can't be awaited, so the test gives an answer 200 ms to turn up
    // before it compares the counts.
    QTest::qWait(200);
    EXPECT_EQ(answerCount, answers) << "once bars came, only the first pages ask for more";

    ASSERT_TRUE(SetMultiPeriod(MultiPeriodUnit::Days, 10));
    window.ShowPage({BarDetail, quint32(Period::Multi), kStock});
    // Builds a fresh request at each call. After the second SetMultiPeriod no page is shown again,
    // so a multiplier of 5 can come only from reading the setting while the request is built.
    const auto multiplier = [&] {
        return ParseKLineRequest(window.BuildPageRequest(NextRequestId()).at(0))->multiplier;
    };
    EXPECT_EQ(multiplier(), 10);
    ASSERT_TRUE(SetMultiPeriod(MultiPeriodUnit::Days, 5));
    EXPECT_EQ(multiplier(), 5);

    // A window too small for 24 bars asks for 50.
    window.resize(window.width(), 60);
    window.ShowPage({BarDetail, quint32(Period::Day), kStock});
    EXPECT_EQ(ParseKLineRequest(window.BuildPageRequest(NextRequestId()).at(0))->barCount, 50);
}

TEST_F(DetailTable, TheBarTableSortsItsBarsByTheClickedColumnBothWaysAndEscRestoresTheirOrder)
{
    window.ShowPage({BarDetail, quint32(Period::Day), kStock});
    auto& grid = dynamic_cast<CGridTechDetail&>(Grid());
    grid.OnPageKey(Qt::Key_End);
    AwaitAnswer();
    ASSERT_GT(grid.GetRowCount(), 3);
    // The figures of the page's rows, without their colour marks.
    const auto page = [&](ColumnId id) {
        std::vector<double> figures;
        for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row)
            figures.push_back(Cell(row, id).mid(1).remove('/').toDouble());
        return figures;
    };
    const std::vector<double> dates = page(Column::DayTime);
    ASSERT_TRUE(std::ranges::is_sorted(dates)) << "newest last before any sort";

    const GridCellId header{0, grid.GetColumnIndexById(Column::DayHigh)};
    // The flag chooses the direction on the same header: true sorts upwards and false downwards.
    grid.OnClickCell(header, true);
    std::vector<double> highs = page(Column::DayHigh);
    EXPECT_TRUE(std::ranges::is_sorted(highs));
    // If all the highs were equal, both order checks would pass without any sorting.
    EXPECT_NE(highs.front(), highs.back());
    grid.OnClickCell(header, false);
    highs = page(Column::DayHigh);
    EXPECT_TRUE(std::ranges::is_sorted(highs, std::greater<>()));

    ASSERT_TRUE(grid.CancelSort());
    // Cancelling must bring back the very page seen before the sort, not merely rows in date
    // order.
    EXPECT_EQ(page(Column::DayTime), dates);
}

TEST_F(DetailTable, OrderBooksStepByDayButNotPastTheTradingDate)
{
    window.ShowPage({PageKind::OrderHistory, 0, kStock});
    // Reads the date out of a request built on the spot, so it follows the day chosen by the
    // commands. A date of 0 stands for today.
    const auto askedDate = [&] { return ParseDayDetailRequest(window.BuildPageRequest(1).at(0))->date; };
    const HisOrderRecord book{.volume = 700, .price = 10'000, .bids = {{{10'000, 300}}}, .asks = {{{10'010, 200}}}};
    Deliver(BuildOrderHistory(AskedHead(), {.records = {book, book}}));
    PushQuote({.latest = 10'010, .volume = 900});
    PushQuote({.latest = 10'010, .volume = 900});
    Screenshot(window, "detail_orders");
    // The header, two books and one quote. The books get a row each although their totals are
    // equal, while the repeated quote adds none.
    ASSERT_EQ(Grid().GetRowCount(), 4);
    // The first trade is the whole 700 shares, 7 lots, and its price equals the best bid, so it
    // counts as a sale.
    EXPECT_TRUE(Cell(1, Column::BookTrade).endsWith("?7\r\n-卖"));

    // The table is on today already, so the command must leave the date at 0 instead of moving on.
    Grid().ExecuteCommand(Command::NextOrderDay);
    EXPECT_EQ(askedDate(), 0);
    EXPECT_TRUE(window.GetTitle().endsWith("今日买卖盘明细"));
    Grid().ExecuteCommand(Command::PreviousOrderDay);
    EXPECT_EQ(ToQDate(askedDate()), ToQDate(GetMarketDate(kStock.marketType)).addDays(-1));
    EXPECT_TRUE(window.GetTitle().contains("月"));
    // Changing the day empties the table down to its header until the answer for that day comes.
    EXPECT_EQ(Grid().GetRowCount(), 1);
}

TEST_F(DetailTable, OrderBooksOfferTheDaysFourthAndAskOnlyForANewDayOrStock)
{
    window.ShowPage({PageKind::OrderHistory, 0, kStock});
    const auto menuTexts = [&] {
        // Four plain entries show where the additions go: after the third, closed by a separator.
        MenuItems menu{{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}};
        Grid().AddKindMenuItems(menu, false);
        QStringList texts;
        for (const MenuItem& item : menu)
            texts << (item.IsSeparator() ? "-" : item.text);
        return texts;
    };
    window.RequestData();
    const HisOrderRecord book{.volume = 700, .price = 10'000};
    Deliver(BuildOrderHistory(AskedHead(), {.records = {book, book}}));
    ASSERT_EQ(Grid().GetRowCount(), 3);
    // A new request would have cleared the table, so rows that remain show that none was prepared.
    window.RequestData();
    EXPECT_EQ(Grid().GetRowCount(), 3) << "the same day of the same stock is not asked again";

    EXPECT_EQ(menuTexts(), (QStringList{"a", "b", "c", "前一日", "选择日期", "-", "d"}));
    Grid().ExecuteCommand(Command::PreviousOrderDay);
    // The entry for the next day appears only once the table has left today, since there is no
    // later day to offer before that.
    EXPECT_EQ(menuTexts(), (QStringList{"a", "b", "c", "前一日", "后一日", "选择日期", "-", "d"}));

    const std::pair<StockCode, bool> markets[] = {
        {{0x2100, "00001"}, true}, {{0x4680, "IF2509"}, true}, {{0x5100, "SIMUS"}, true}, {{0x8100, "EURUSD"}, false}};
    for (const auto& [code, asked] : markets) {
        window.ShowPage({PageKind::OrderHistory, 0, code});
        EXPECT_EQ(!window.BuildPageRequest(1).empty(), asked) << code.marketType;
    }
}

// A future's books come as answer 0x0608, with the best level of each side only.
TEST_F(DetailTable, OrderBooksOfAFutureShowItsBestLevels)
{
    constexpr StockCode kFuture{0x4680, "IF2509"};
    window.ShowPage({PageKind::OrderHistory, 0, kFuture});
    const RequestHead head = AskedHead();
    ASSERT_EQ(head.type, RequestType::FuturesOrders);
    ByteWriter answer = BeginPacket(head);
    // The count of two books comes first. The records must follow field by field as the reader
    // expects them: a wrong width would shift everything after it.
    answer.I32(2).I32(0).I16(2).Zeros(2);
    for (const auto& [minute, total, price] : {std::tuple{5, 30u, 38'000}, {6, 34u, 38'020}}) {
        answer.I16(qint16(minute)).U32(total).I32(price).Zeros(8).I32(1'000);
        answer.I32(38'000).U32(7).I32(38'020).U32(9).I32(990).Zeros(16);
    }
    Deliver(answer.Take());
    ASSERT_EQ(Grid().GetRowCount(), 3);
    const QStringList trade = Cell(2, Column::BookTrade).split("\r\n");
    ASSERT_EQ(trade.size(), 4);
    // The totals are 30 and 34, so the second trade is 4 contracts. Its price of 38'020 equals the
    // ask, which makes it a purchase.
    EXPECT_EQ(trade[2], "?4") << "the contracts of this trade";
    EXPECT_EQ(trade[3], "+买");
    EXPECT_EQ(Cell(2, Column::FirstBookLevel).split("\r\n").value(1), "?9");
    EXPECT_EQ(Cell(2, Column::FirstBookLevel + 1), "");
}

class CompositeRanking : public ReportFixture<CompositeRankingWindow> {};

TEST_F(CompositeRanking, OneAnswerFillsNineListsAndTheArrowsCrossBetweenThem)
{
    Open(3, 2, {1000, 400});
    window.ShowPage({Ranking, page_flags::kCompositeRanking, {0x1101, ""}});
    RankingsAnswer answer{.listMask = RankingsRequest::kAllLists, .rowsPerList = 2};
    // Rows follow the mask's bits, two for each list, and the value tells the lists apart: bit 0
    // gives -1000, bit 8 gives -9000.
    for (int bit = 0; bit < 9; ++bit)
        answer.rows.insert(answer.rows.end(), 2, {kStock, 0, (bit + 1) * -1000});
    Deliver(BuildRankingsAnswer(AskedHead(), answer));
    Screenshot(window, "composite_ranking");
    // Grid 3 shows the list of bit 1, whose -2000 is in thousandths of a percent. Grid 1 shows bit
    // 2, a quick list whose -3000 is in hundredths, hence 30. The first dash is the colour mark
    // and the second the sign.
    EXPECT_EQ(window.Grids()[3]->GetItemText(1, 2), "--2.00%");
    EXPECT_EQ(window.Grids()[1]->GetItemText(2, 2), "--30.00%");
    EXPECT_EQ(window.Grids()[1]->GetGridTitle(), "快速涨幅排名");
    // The quick lists are named after the minutes that the answer counts them over.
    answer.minutes = 5;
    Deliver(BuildRankingsAnswer(AskedHead(), answer));
    EXPECT_EQ(window.Grids()[1]->GetGridTitle(), "5分钟涨幅排名");
    EXPECT_EQ(window.Grids()[4]->GetGridTitle(), "5分钟跌幅排名");
    EXPECT_EQ(window.Grids()[0]->GetGridTitle(), "今日涨幅排名");

    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right})
        QTest::keyClick(&Grid(), key);
    EXPECT_EQ(&Grid(), window.Grids()[4]);
    EXPECT_EQ(Grid().GetFocusCell().row, 1);
    // Crossing to another grid takes the selection along, so none stays behind here.
    EXPECT_TRUE(window.Grids()[0]->GetSelectedRows().empty());
}

TEST_F(CompositeRanking, AListEndsAtItsFirstUnknownStockAndSkipsEmptyEntries)
{
    Open(3, 2, {1000, 400});
    window.ShowPage({Ranking, page_flags::kCompositeRanking, {0x1101, ""}});
    RankingsAnswer answer{.listMask = RankingsRequest::kAllLists, .rowsPerList = 4};
    const RankingRow known{kStock, 0, 1000};
    // The empty row is skipped and the known stock listed. The unknown code then ends the list, so
    // the last row is not reached though its stock is known.
    for (int bit = 0; bit < 9; ++bit)
        answer.rows.insert(answer.rows.end(), {RankingRow{}, known, {{0x1101, "699999"}, 0, 500}, known});
    Deliver(BuildRankingsAnswer(AskedHead(), answer));
    for (const CWekGridTableSpe* grid : window.Grids()) {
        EXPECT_EQ(grid->GetRowCount(), grid->GetFixedRowCount() + 1) << grid->GetGridTitle().toStdString();
        // The listed stocks are the grid's row items, which the page of a stock opened from it pages through.
        ASSERT_EQ(grid->CollectRowItems().size(), 1u);
        EXPECT_EQ(grid->CollectRowItems().front()->stockCode, kStock);
    }
    // An answer without a grid's list leaves that grid as it was.
    answer = {.listMask = 0x00FF, .rowsPerList = 1};
    answer.rows.assign(8, RankingRow{});
    Deliver(BuildRankingsAnswer(AskedHead(), answer));
    // Bit 0 is in the mask with an empty row, so grid 0 is cleared. Bit 8 is not, so grid 8 keeps
    // the stock from the first answer.
    EXPECT_EQ(window.Grids()[0]->GetRowCount(), window.Grids()[0]->GetFixedRowCount());
    EXPECT_EQ(window.Grids()[8]->GetRowCount(), window.Grids()[8]->GetFixedRowCount() + 1);
}

// A grid takes a part of the answer only when that part's mask is its list's own.
TEST_F(CompositeRanking, AGridTakesOnlyThePartWhoseMaskIsItsListsOwn)
{
    Open(3, 2, {1000, 400});
    window.ShowPage({Ranking, page_flags::kCompositeRanking, {0x1101, ""}});
    CWekGridTableSpe& quick = *window.Grids()[1];
    ASSERT_EQ(quick.GetRankingRecord()->mask, 0x4);
    const auto part = [](quint16 mask, int rows) {
        RankingsAnswer answer{.listMask = mask, .rowsPerList = rows};
        // An empty mask still gets its rows, so that a refusal is due to the mask and not to
        // missing data.
        answer.rows.resize(std::size_t(std::max(std::popcount(mask), 1)) * std::size_t(rows), {kStock, 0, 1000});
        return answer;
    };
    const struct {
        const char* what;
        quint16 mask;
        bool taken;
    } cases[] = {
        {"its own list", 0x4, true},
        {"another list", 0x8, false},
        {"several lists with its own", 0x5, false},
        {"all nine lists", RankingsRequest::kAllLists, false},
        {"no list", 0, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        // Each case starts again from two rows and then offers one, so the row count alone tells
        // whether the part was taken.
        quick.FillRankingList(part(0x4, 2));
        ASSERT_EQ(quick.GetRowCount(), quick.GetFixedRowCount() + 2);
        quick.FillRankingList(part(test.mask, 1));
        EXPECT_EQ(quick.GetRowCount(), quick.GetFixedRowCount() + (test.taken ? 1 : 2));
    }
}

TEST(CompositeRankingGrid, AsksForTheRowsThatItsHeightHoldsBelowTheTitle)
{
    CWekGridTableSpe alone;
    EXPECT_TRUE(alone.BuildPageRequest(1).empty()) << "no ranking, no request";
    EXPECT_EQ(alone.GetGridTitle(), "");
    RankingList list{"今日涨幅排名", 0x1, 1000, true, true};
    alone.SetRankingRecord(&list);
    EXPECT_EQ(alone.GetGridTitle(), "今日涨幅排名");
    const auto rows = [](CWekGridTableSpe& grid) {
        return ParseRankingsRequest(grid.BuildPageRequest(1).at(0))->rowsPerList;
    };
    alone.resize(200, 210);
    EXPECT_EQ(rows(alone), 9) << "a grid outside a window";

    QWidget outer;
    auto* pane = new QWidget(&outer);
    auto* grid = new CWekGridTableSpe(pane);
    grid->SetRankingRecord(&list);
    // The counts fit (height - 1) / 21 - 1 in whole numbers: 210 gives 9 - 1 = 8 and 211 gives 10
    // - 1 = 9. A height of 42 leaves no row, and the grid then asks for 9 instead of 0.
    for (const auto& [height, expected] : {std::pair{210, 8}, {211, 9}, {231, 9}, {42, 9}, {43, 1}}) {
        grid->resize(200, height);
        EXPECT_EQ(rows(*grid), expected) << height;
    }
}

TEST_F(CompositeRanking, OnlyAnAcceptedAnswerWithTheAmountListAsksForTheNextRefresh)
{
    Open(3, 2, {1000, 400});
    window.ShowPage({Ranking, page_flags::kCompositeRanking, {0x1101, ""}});
    QSignalSpy refresh(&window, &CompositeRankingWindow::RefreshWanted);
    const auto answer = [](quint16 mask) {
        RankingsAnswer lists{.listMask = mask, .rowsPerList = 1};
        lists.rows.resize(std::popcount(mask), {kStock, 0, 1000});
        return lists;
    };

    // The mask covers bits 0 to 7. The amount list is the ninth, so this answer is taken without
    // asking for a refresh.
    Deliver(BuildRankingsAnswer(AskedHead(), answer(0x00FF)));
    EXPECT_EQ(refresh.count(), 0);
    RequestHead stale = AskedHead();
    // A second request makes the first head outdated. The answer to it has all nine lists, so its
    // age is the one reason that no signal follows.
    AskedHead();
    Deliver(BuildRankingsAnswer(stale, answer(RankingsRequest::kAllLists)));
    EXPECT_EQ(refresh.count(), 0);
    Deliver(BuildRankingsAnswer(AskedHead(), answer(RankingsRequest::kAllLists)));
    EXPECT_EQ(refresh.count(), 1);
}

} // namespace
} // namespace kav
