#include "comm/records/packet_body.h"
#include "comm/records/quotes.h"
#include "drawbase/text/number_text.h"
#include "drawbase/view/main_host.h"
#include "formula/records/channels.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/commands/command_id.h"
#include "foundation/finance/ex_rights.h"
#include "foundation/finance/finance_data.h"
#include "foundation/hongkong/hk_static.h"
#include "foundation/settings/app_profile.h"
#include "grid/columns/column_registry.h"
#include "grid/control/cell_text.h"
#include "platform/gui/commands.h"
#include "reports/analysis/analysis_grid.h"
#include "reports/right/finance_panel.h"
#include "reports/right/mass_panel.h"
#include "reports/right/order_book_panel.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tests/uikit/support/modal_answerer.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

namespace kav {

// Stands in for the program's main window, which the grids know by its class name.
class CMainFrame : public QMainWindow {
    Q_OBJECT
};

namespace {

using M = SampleMarkets;

TEST(FinanceValueText, ScalesCutsAndMarksTheUnit)
{
    // Figures are cut, not rounded: 123456万 is 12.3456亿 and shows 12.34亿. Columns 11172 and 11192
    // hold tenths, so 56789 shows 5678.9万, and 250,000,000 is 25,000,000万 or 2500亿. A negative
    // figure opens with a space, 0 gives no text, and a positive figure too small to show gives
    // none either, while a negative one keeps its sign.
    const std::tuple<int, double, const char*> cases[] = {
        {11151, 8500, "8500万"},    {11151, 123456, "12.34亿"},
        {11172, 56789, "5678.9万"}, {11172, 250'000'000, "2500亿"},
        {11195, 0.004, "0.004元"},  {11195, 0.25, "0.25元"},
        {11195, 3.0, "3元"},        {11192, -1234.5, " -123.45万"},
        {11195, 0.000001, ""},      {11195, -0.000001, " -0元"},
        {11199, 12.5, "12.5％"},    {11195, 0, ""},
    };
    for (const auto& [id, value, text] : cases)
        EXPECT_EQ(FinanceValueText(id, value), QString(text)) << id << " " << value;
}

TEST(ExRightsLineText, NamesEachFigurePerTenShares)
{
    // The ratios are held per share and shown per ten shares: 0.3 becomes 送3, 0.05 becomes 派0.5元
    // and 0.25 becomes 配2.5. The placing price is not multiplied. Parts that are 0 are left out,
    // so an event without figures is just its date.
    EXPECT_EQ(ExRightsLineText(20050617, 0.3f, 0, 0, 0.05f), "05/06/17 10送3 10派0.5元");
    EXPECT_EQ(ExRightsLineText(20100101, 0, 0.25f, 3.5f, 0), "10/01/01 10配2.5 配价3.5元");
    EXPECT_EQ(ExRightsLineText(20100101, 0, 0, 0, 0), "10/01/01");
}

class RightPanelsTest : public testing::Test {
protected:
    // Declared before the markets, so the temporary home is there when they are set up and goes
    // only after them.
    TempHome home;
    SampleMarkets markets;
};

TEST_F(RightPanelsTest, ThePlacingPanelKeepsOneLinePerEvent)
{
    ExRightsList five;
    // Adding 10,000 to a date written as year, month and day moves it on by one year, so the five
    // events have five different dates.
    for (int i = 0; i < 5; ++i)
        five.push_back({.date = 20050617 + i * 10000, .bonusShares = 0.3f, .dividend = 0.05f});
    SetExRightsList(M::kPufa, five);
    SetExRightsList(M::kVanke, {five.begin(), five.begin() + 2});
    CDefRightPlacing panel;
    panel.resize(240, 300);
    panel.SetStock(*GetStockRecord(M::kPufa));
    ASSERT_NE(panel.GetGrid(), nullptr);
    EXPECT_EQ(panel.GetGrid()->GetRowCount(), 5);
    EXPECT_EQ(panel.GetGrid()->GetItemText(0, 0), "05/06/17 10送3 10派0.5元");
    // The one panel goes from five events to two and then to none. Rows of the stock before must
    // not stay behind when the next one has fewer.
    panel.SetStock(*GetStockRecord(M::kVanke));
    EXPECT_EQ(panel.GetGrid()->GetRowCount(), 2);
    panel.SetStock(*GetStockRecord(M::kBeer));
    EXPECT_EQ(panel.GetGrid()->GetRowCount(), 0);
}

TEST_F(RightPanelsTest, TheSideGridsShowTheirRegisteredColumnsWithoutFixedRowsOrColumns)
{
    CDefFinance finance;
    CDefRightChartValue values;
    CDefBuySellOrder book;
    CDefRightPlacing placing;
    // The columns are compared in their order as well as by number, so a panel that shows the
    // right ones in another order fails.
    const std::pair<CDefRightBase*, std::vector<ColumnId>> cases[] = {
        {&finance, {11080, 11081}},
        {&values, {11080, 11081}},
        {&book, {11082, 11083, 11084, 11085, 11086, 11087}},
        {&placing, {11090}},
    };
    for (const auto& [panel, ids] : cases) {
        panel->SetStock(*GetStockRecord(M::kPufa));
        const CQXGridTable* grid = panel->GetGrid();
        ASSERT_NE(grid, nullptr);
        std::vector<ColumnId> shown;
        for (int column = 0; column < grid->GetColumnCount(); ++column) {
            ASSERT_NE(grid->GetColumnObject(column), nullptr) << column;
            shown.push_back(grid->GetColumnId(column));
        }
        EXPECT_EQ(shown, ids);
        // These lists have no heading row, so their data starts at row 0. The big-order grid
        // differs: its row 0 holds the headings.
        EXPECT_EQ(grid->GetFixedRowCount(), 0);
        EXPECT_EQ(grid->GetFixedColumnCount(), 0);
    }
}

TEST_F(RightPanelsTest, TheFinancePanelShowsItsRowsWithoutAsking)
{
    // The finance figures are shared by all tests. They are cleared so that the second stock
    // really has none.
    ClearFinanceMap();
    FinanceRecord finance;
    finance.values[*FinanceRecord::IndexOfField(11151)] = 123456;
    SetFinanceRecord(M::kPufa, finance);
    CDefFinance panel;
    panel.SetStock(*GetStockRecord(M::kPufa));
    ASSERT_NE(panel.GetGrid(), nullptr);
    EXPECT_EQ(panel.GetGrid()->GetRowCount(), 37);
    EXPECT_EQ(panel.GetGrid()->GetItemText(0, 0), "总股本");
    EXPECT_EQ(panel.GetGrid()->GetItemText(0, 1), "12.34亿");
    auto* grid = qobject_cast<CGridFinance*>(panel.GetGrid());
    // The figures come from the finance records already held, so the grid has nothing to ask for.
    EXPECT_TRUE(grid->BuildPageRequest(1).empty());
    // A stock without finance figures keeps the headings with empty values.
    panel.SetStock(*GetStockRecord(M::kVanke));
    EXPECT_EQ(panel.GetGrid()->GetRowCount(), 37);
    EXPECT_EQ(panel.GetGrid()->GetItemText(0, 1), "");

    // The headings are the columns' names, three of them without their unit.
    const std::pair<int, const char*> headings[] = {
        {1, "流通A股"}, {14, "总资产"}, {22, "每股公积金"}, {36, "股东权益比"}};
    for (const auto& [row, heading] : headings)
        EXPECT_EQ(grid->GetItemText(row, 0), QString(heading)) << row;
    GridColumnDef* floating = GetColumnDef(11157);
    ASSERT_NE(floating, nullptr);
    // The column definition is shared, so the title is exchanged in place and the old one kept, to
    // be put back once the heading has been read. Setting the stock again is what makes the panel
    // take up the changed name.
    const QString title = std::exchange(floating->title, "流通股");
    panel.SetStock(*GetStockRecord(M::kPufa));
    EXPECT_EQ(grid->GetItemText(1, 0), "流通股");
    floating->title = title;
    // Returns the row for the next call, here 3 + 1. Without a grid, or with a row below 0, it
    // returns -1.
    EXPECT_EQ(panel.AddFinanceRow(grid, 11157, 3), 4);
    EXPECT_EQ(panel.AddFinanceRow(nullptr, 11157, 3), -1);
    EXPECT_EQ(panel.AddFinanceRow(grid, 11157, -1), -1);
}

TEST_F(RightPanelsTest, TheValuesPanelFillsEighteenRowsFromItsAnswers)
{
    CDefRightChartValue panel;
    const StockRecord& stock = *GetStockRecord(M::kPufa);
    panel.SetStock(stock);
    const std::vector<QByteArray> packets = panel.BuildPageRequest(NextRequestId(0));
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(PacketTypeWord(packets[0]), 0x0207);
    EXPECT_EQ(PacketTypeWord(packets[1]), 0x0606);
    EXPECT_EQ(packets[1].size(), 28);
    // The owner number stands at byte 4 of the request. The grid takes an answer to this request
    // only when it carries the same number.
    const std::uint32_t owner = ByteReader(packets[1]).At(4).U32();

    auto* grid = qobject_cast<CGridFinance*>(panel.GetGrid());
    ByteWriter limits = BeginPacket(
        {.type = RequestType::LimitPrices, .requestId = NextRequestId(0), .owner = owner, .stock = M::kPufa});
    limits.Zeros(12).F32(11'000).F32(9'000);
    grid->OnAnswer(Answer(limits.Data()));
    ByteWriter values =
        BeginPacket({.type = RequestType(0x0606), .requestId = NextRequestId(0), .owner = owner, .stock = M::kPufa});
    // Minutes counted, shares traded, turnover, one price and the number of trades, then seven
    // more prices. The average figures in the rows below are worked out from these.
    values.I32(120).U32(1'200'000).F32(12'000'000.f).I32(10'200).U32(300);
    for (int i = 0; i < 7; ++i)
        values.I32(10'000 + i * 100);
    values.Zeros(4);
    // Another owner's answer changes nothing.
    ByteWriter stranger = BeginPacket(
        {.type = RequestType(0x0606), .requestId = NextRequestId(0), .owner = owner + 1, .stock = M::kPufa});
    // Copies the body behind the 16-byte header, so this answer differs from the real one in
    // nothing but its owner.
    stranger.Bytes(QByteArrayView(values.Data()).sliced(16));
    grid->OnAnswer(Answer(stranger.Data()));
    EXPECT_FALSE(grid->GetValueRecord());
    grid->OnAnswer(Answer(values.Data()));
    ASSERT_EQ(grid->GetRowCount(), 18);
    EXPECT_EQ(grid->GetItemText(0, 0), "涨停价");
    EXPECT_EQ(grid->GetItemText(17, 0), "一年最低");
    EXPECT_EQ(grid->GetItemText(5, 1), "1200.00万");
    EXPECT_EQ(grid->GetItemText(6, 1), "300笔");
    // 1,200,000 shares in 300 trades make 4,000 shares a trade, which is 40 lots of 100.
    EXPECT_EQ(grid->GetItemText(7, 1), "40手");
    // 120 counted minutes stand for 121, as the count starts at 0. 1,200,000 / 121 is about 9,917
    // shares, cut to 99 lots.
    EXPECT_EQ(grid->GetItemText(9, 1), "99手") << "1,200,000 shares over 121 minutes";

    // Before the server counts minutes, and with each trade pushed, the market's minute of now counts.
    MarketBlock shanghai = SampleMarkets::Block(
        "上证", {SampleMarkets::Stock(M::kShanghaiIndex, "上证指数"), SampleMarkets::Stock(M::kPufa, "浦发银行")});
    // The market's own minute becomes 59, which counts as 60 minutes. The answer below brings a
    // minute of 0, so the grid has to fall back on this one.
    for (MarketSubtype& subtype : shanghai.head.subtypes)
        subtype.currentMinute = 59;
    ImportMarketBlock(EncodeMarketBlock(shanghai));
    ASSERT_EQ(GetSubtypeWord31(M::kPufa.marketType), 59);
    ByteWriter early =
        BeginPacket({.type = RequestType(0x0606), .requestId = NextRequestId(0), .owner = owner, .stock = M::kPufa});
    // Skips the header and the four bytes of the minute, which the 0 before it replaces. The rest
    // of the answer is unchanged, so 1,200,000 / 60 gives 20,000 shares or 200 lots.
    early.I32(0).Bytes(QByteArrayView(values.Data()).sliced(20));
    grid->OnAnswer(Answer(early.Data()));
    EXPECT_EQ(grid->GetItemText(9, 1), "200手") << "1,200,000 shares over 60 minutes";
    // A short answer is no answer.
    QByteArray cut = values.Data();
    cut.chop(10);
    grid->OnAnswer(Answer(cut));
    EXPECT_EQ(grid->GetValueRecord()->tradeCount, 300u);
}

TEST_F(RightPanelsTest, TheValuesPanelTakesTheFirstQuoteAndReadsPricesByTheMainWindow)
{
    auto frame = std::make_unique<CMainFrame>();
    // Lives on the stack and is declared after the frame, so it is destroyed first and takes
    // itself off the frame's list of children. In the other order the frame would try to delete
    // it.
    QWidget page(frame.get());
    auto* panel = new CDefRightChartValue(&page);
    const StockRecord& stock = *GetStockRecord(M::kPufa);
    FinanceRecord finance{.tag = 1};
    finance.values[*FinanceRecord::IndexOfField(finance_field::kTradableAShares)] = 5000; // capital 500,000
    SetFinanceRecord(M::kPufa, finance);
    panel->SetStock(stock);
    // The second request is the one for the values, and the owner number is read from it.
    const std::uint32_t owner = ByteReader(panel->BuildPageRequest(NextRequestId(0))[1]).At(4).U32();
    auto* grid = qobject_cast<CGridFinance*>(panel->GetGrid());
    ASSERT_NE(grid, nullptr);
    // Sends the same limit prices each time it is called. The cells are written when an answer
    // comes, so the call after the panel has left the main window shows the other way of reading
    // the prices.
    const auto limits = [&] {
        ByteWriter out = BeginPacket(
            {.type = RequestType::LimitPrices, .requestId = NextRequestId(0), .owner = owner, .stock = M::kPufa});
        out.Zeros(12).F32(11'000).F32(9'000);
        grid->OnAnswer(Answer(out.Data()));
    };
    const int unit = GetPriceUnit(M::kPufa);
    const int decimals = GetPriceDecimals(M::kPufa);
    limits();
    EXPECT_EQ(grid->GetItemText(0, 1), FormatSignedValue(11'000, stock.prevClose, unit, decimals));
    EXPECT_EQ(grid->GetItemText(1, 1), FormatSignedValue(9'000, stock.prevClose, unit, decimals));
    // Outside the main window the prices are whole units with two decimals.
    panel->setParent(nullptr);
    // Without a parent no widget deletes the panel any more, so the pointer takes it over.
    const auto own = std::unique_ptr<CDefRightChartValue>(panel);
    limits();
    EXPECT_EQ(grid->GetItemText(0, 1), FormatSignedValue(11'000, stock.prevClose, 1, 2));

    // Quotes: only the first entry counts; an older volume changes nothing, an equal one counts a trade more.
    const auto quote = [&](const StockCode& code, std::uint32_t volume, float amount) {
        RealTimeEntry entry{.code = code};
        // Fills only the places of the quote that this panel reads here: the price, the volume and
        // the turnover.
        entry.quote.fields[3] = 10'100;
        entry.quote.fields[4] = std::int32_t(volume);
        // The turnover is a float kept in an integer field. The bits are copied as they are,
        // because a conversion would change them.
        entry.quote.fields[5] = std::bit_cast<std::int32_t>(amount);
        return entry;
    };
    const auto push = [&](std::vector<RealTimeEntry> entries) {
        grid->OnAnswer(Answer(BuildRealTimeAnswer({.type = RequestType::CodeList}, entries)));
    };
    // The panel's stock is in the list, but second. The quote is not searched for, so no record is
    // made.
    push({quote(M::kVanke, 2'000'000, 1.f), quote(M::kPufa, 2'000'000, 1.f)});
    EXPECT_FALSE(grid->GetValueRecord()) << "the stock's entry is not the first";
    push({quote(M::kPufa, 2'000'000, 20'000'000.f)});
    ASSERT_TRUE(grid->GetValueRecord());
    EXPECT_EQ(grid->GetValueRecord()->tradeCount, 1u);
    EXPECT_EQ(grid->GetItemText(5, 1), "2000.00万");
    // The volume of a day can only grow, so 1,000,000 after 2,000,000 marks a quote from before.
    // Neither the trade count nor the turnover follows it.
    push({quote(M::kPufa, 1'000'000, 1.f)});
    EXPECT_EQ(grid->GetValueRecord()->tradeCount, 1u);
    EXPECT_EQ(grid->GetItemText(5, 1), "2000.00万") << "an older quote";
    // An equal volume is not older and is taken, so the trade count goes from 1 to 2.
    push({quote(M::kPufa, 2'000'000, 20'000'000.f)});
    EXPECT_EQ(grid->GetValueRecord()->tradeCount, 2u);
    // The turnover as the reports reckon it: 2,000,000 / (500,000 x 0.0001) / 10,000.
    EXPECT_EQ(grid->GetItemText(3, 1),
              FormatSignedValue(2'000'000 / 50.0, 0, 10'000, 2, NumberFlag::NoPlus | NumberFlag::Percent));
    // 2,000,000 / 50 is 40,000, and the unit of 10,000 makes it 4.00.
    EXPECT_EQ(grid->GetItemText(3, 1), " 4.00%");
    // The figures set above are shared and would otherwise be found by the tests that follow.
    ClearFinanceMap();
}

} // namespace
} // namespace kav

namespace kav {
namespace {

/// A 0x0602 answer of the grid with trades of one cumulative volume each, a minute apart unless `oneMinute`.
QByteArray OrderAnswer(const CGridBuySellOrder& grid, std::uint32_t owner, std::vector<std::uint32_t> volumes,
                       std::optional<int> count = {}, bool oneMinute = false)
{
    ByteWriter out = BeginPacket(
        {.type = RequestType::LargeOrders, .requestId = NextRequestId(0), .owner = owner, .stock = M::kPufa});
    // Writes the number of records and then the count that the answer claims. A given `count`
    // changes only the claim, which lets a test send an answer whose claim does not fit its
    // records.
    out.I16(0).U16(quint16(volumes.size())).I32(0).I32(count.value_or(int(volumes.size())));
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        // The first field is the minute: the index of the trade, or 0 for all with `oneMinute`.
        // The volume is the day's total up to this trade, not the size of the trade.
        out.I16(qint16(oneMinute ? 0 : i)).U16(100).U32(volumes[i]).I32(10'050).Zeros(4);
        // Five bid levels fall from 10,050 in steps of 10 with 1,000 to 5,000 shares.
        for (int k = 0; k < 5; ++k)
            out.I32(10'050 - 10 * k).U32(1000 * (k + 1));
        // Five ask levels rise from 10,060. The extra 60 shares make the rounding to lots visible.
        for (int k = 0; k < 5; ++k)
            out.I32(10'060 + 10 * k).U32(2000 * (k + 1) + 60);
    }
    return out.Take();
}

TEST_F(RightPanelsTest, TheOrderBookShowsFourLinesATradeAndAsksOnce)
{
    CDefBuySellOrder panel;
    panel.resize(300, 400);
    panel.SetStock(*GetStockRecord(M::kPufa));
    std::vector<QByteArray> packets = panel.BuildPageRequest(NextRequestId(0));
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].size(), 36);
    EXPECT_EQ(PacketTypeWord(packets[0]), 0x0602);
    // The number of trades asked for follows the height of the grid, but is at least five.
    EXPECT_GE(ByteReader(packets[0]).At(30).U16(), 5);
    {
        // Room for fewer than four rows still asks for five trades.
        CDefBuySellOrder low;
        low.resize(300, 150);
        low.SetStock(*GetStockRecord(M::kPufa));
        const std::vector<QByteArray> few = low.BuildPageRequest(NextRequestId(0));
        ASSERT_EQ(few.size(), 1u);
        EXPECT_EQ(ByteReader(few[0]).At(30).U16(), 5);
    }
    const std::uint32_t owner = ByteReader(packets[0]).At(4).U32();

    auto* grid = qobject_cast<CGridBuySellOrder*>(panel.GetGrid());
    // The answer claims 50 trades and holds three, so the grid must count what really came.
    grid->OnAnswer(Answer(OrderAnswer(*grid, owner, {5000, 5000, 8000}, 50)));
    ASSERT_EQ(grid->GetRowCount(), 3) << "the count keeps to the records that came";
    // A cell holds its four lines as one text parted by line breaks, and each line begins with a
    // mark character.
    const QStringList first = grid->GetItemText(0, 0).split("\r\n");
    ASSERT_EQ(first.size(), 4);
    EXPECT_EQ(first[2], "?50");
    EXPECT_EQ(first[3], "-卖");
    EXPECT_EQ(grid->GetItemText(1, 0).split("\r\n")[2], "?50") << "no growth: the day's volume itself";
    // The trade's size is the growth of the day's volume: 8,000 - 5,000 makes 3,000 shares or 30
    // lots. Where it did not grow, as in the row before, the whole volume stands instead.
    EXPECT_EQ(grid->GetItemText(2, 0).split("\r\n")[2], "?30");
    // Level 1: ask 10.06 for 2000 shares, bid 10.05 for 1000, in lots.
    // Level 1: ask 10.06 for 2060 shares, rounded to 21 lots, and bid 10.05 for 1000.
    const StockRecord& pufa = *GetStockRecord(M::kPufa);
    // Makes the expected text with the same formatter and the stock's own close, unit and
    // decimals, so the check does not depend on the sample's price unit.
    const auto price = [&](int value) {
        return FormatIntNumberText(value, pufa.prevClose, GetPriceUnit(pufa.stockCode),
                                   GetPriceDecimals(pufa.stockCode));
    };
    EXPECT_EQ(grid->GetItemText(0, 1), price(10'060) + "\r\n?21\r\n" + price(10'050) + "\r\n?10");
    // The rows are as high as their four lines, and so is every row to come.
    EXPECT_LT(grid->GetRowHeight(0), 86);
    // The grid starts out with a default height of 86. Once real text has been measured the
    // default itself is lowered, so rows added later match the first.
    EXPECT_EQ(grid->GetDefaultRowHeight(), grid->GetRowHeight(0));

    // Three trades at one price in one minute are three rows.
    grid->OnAnswer(Answer(OrderAnswer(*grid, owner, {5000, 5000, 5000}, {}, true)));
    ASSERT_EQ(grid->GetRowCount(), 3);
    EXPECT_EQ(grid->GetItemText(2, 0), grid->GetItemText(0, 0));

    // The same stock again: nothing is asked, the rows stay.
    EXPECT_TRUE(panel.BuildPageRequest(NextRequestId(0)).empty());
    // A message from the panel's tab whose record names another tab is no call for requests.
    panel.SetStock(*GetStockRecord(M::kVanke));
    CDefBuySellOrder::RequestRecord other{.tabId = 40041, .requestId = NextRequestId(0)};
    // The message comes from tab 40042 while the record names 40041. A request would be due for
    // the new stock, so the empty list of packets shows that the tab number is compared.
    EXPECT_EQ(panel.OnParentMessage(40042, other), 0);
    EXPECT_TRUE(other.packets.empty());
    EXPECT_EQ(grid->GetRowCount(), 3);
    panel.SetStock(*GetStockRecord(M::kPufa));
    EXPECT_EQ(grid->GetRowCount(), 3);
    // A negative count is no answer; a count without records is a damaged one, which the run log names.
    grid->OnAnswer(Answer(OrderAnswer(*grid, owner, {1}, -1)));
    EXPECT_EQ(grid->GetRowCount(), 3);
    grid->OnAnswer(Answer(OrderAnswer(*grid, owner, {}, 4)));
    EXPECT_EQ(grid->GetRowCount(), 3);
    EXPECT_TRUE(home.ReadText("Setting/runlog.dat").contains("右小图\"盘\"收到不合法的BuySellOrderData数据包"));
    // Another stock asks for as many trades as rows of four lines fit, more than rows of the first height would.
    const int rowHeight = grid->GetRowHeight(0);
    const int room = grid->GetBlockClientRect().height();
    panel.SetStock(*GetStockRecord(M::kVanke));
    packets = panel.BuildPageRequest(NextRequestId(0));
    ASSERT_EQ(packets.size(), 1u);
    // One row more than fits whole, and five at the least. With a room of 390 and rows of 60 that
    // is 390 / 60 + 1 = 7.
    EXPECT_EQ(ByteReader(packets[0]).At(30).U16(), std::max(room / rowHeight + 1, 5));
    EXPECT_GT(ByteReader(packets[0]).At(30).U16(), room / 86 + 1);
    EXPECT_EQ(grid->GetRowCount(), 0);
}

} // namespace
} // namespace kav

namespace kav {
namespace {

// Builds a list of big trades, all in minute 10 and at one price, so only stock and lots vary. A
// count below 0 stands for the real number of trades, and another value lets the answer claim more
// than it holds.
QByteArray MassAnswer(std::uint32_t owner, const std::vector<std::pair<StockCode, int>>& trades, int count = -1)
{
    ByteWriter out =
        BeginPacket({.type = RequestType::MassData, .requestId = NextRequestId(0), .owner = owner, .stock = M::kPufa});
    out.Zeros(128).I32(count < 0 ? int(trades.size()) : count);
    for (const auto& [code, lots] : trades) {
        out.I32(10);
        code.Write(out);
        out.I32(10'100).I32(lots).I32(3);
    }
    return out.Take();
}

QByteArray MassPush(const std::vector<std::uint32_t>& shares)
{
    std::vector<BigTradePushRecord> records;
    // A push gives its volume in shares, while an answer gives lots. 79,999 shares are therefore
    // 799 lots.
    for (const std::uint32_t volume : shares)
        records.push_back({.code = M::kVanke, .minute = 20, .price = 10'100, .shares = volume});
    return BuildBigTradePush(records);
}

// A page window: what the big-order grid looks for among its parents.
struct PageWindow : QWidget, CWekMainHost {};

TEST_F(RightPanelsTest, TheBigOrderListIsDueAgainOnlyWhileItsPageIsInFront)
{
    PageWindow front;
    PageWindow behind;
    PageWindow* active = &front;
    // The query reads `active` through a reference, so the test can bring the other page to the
    // front by an assignment. The query found before is kept and put back by the guard, however
    // the test ends.
    const auto earlier = SetActiveHostQuery([&active]() -> CWekMainHost* { return active; });
    const auto restore = qScopeGuard([&earlier] { SetActiveHostQuery(earlier); });
    auto* grid = new CGridMassData(&behind);
    int due = 0;
    QObject::connect(grid, &CGridMassData::RefreshDue, [&due] { ++due; });
    behind.show();
    EXPECT_EQ(grid->GetChildFrame(), static_cast<CWekMainHost*>(&behind));
    // The timer's handler is called directly, so the test does not have to wait for the timer.
    grid->OnRefreshTimer();
    EXPECT_EQ(due, 0) << "the page is not in front";
    // The grid is due only when it is seen and its own page is the active one. Here both hold for
    // the first time.
    active = &behind;
    grid->OnRefreshTimer();
    EXPECT_EQ(due, 1);
    behind.hide();
    grid->OnRefreshTimer();
    EXPECT_EQ(due, 1) << "a hidden grid does not ask";
    CGridMassData loose;
    QObject::connect(&loose, &CGridMassData::RefreshDue, [&due] { ++due; });
    loose.show();
    loose.OnRefreshTimer();
    // One more than before: with no page among its parents, being visible is enough.
    EXPECT_EQ(due, 2) << "a grid on no page asks while it is seen";
}

TEST_F(RightPanelsTest, TheBigOrderPanelListsItsBandAndKeepsANewOne)
{
    CDefMassData panel;
    panel.resize(300, 300);
    panel.show();
    panel.SetStock(*GetStockRecord(M::kPufa));
    // The band is kept in hundreds of lots, so the lower end of 4 in the request reads 400 in the
    // title.
    EXPECT_EQ(panel.TitleText(), " >= 400手 < 800手的大单");
    std::vector<QByteArray> packets = panel.BuildPageRequest(NextRequestId(0));
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].size(), 164);
    EXPECT_EQ(ByteReader(packets[0]).At(20).I16(), 4);
    EXPECT_EQ(ByteReader(packets[0]).At(156).U16(), 0x1101);
    EXPECT_TRUE(panel.BuildPageRequest(NextRequestId(0)).empty()) << "the same market is listed already";
    // Taken from the first request, as the second call asks for nothing and has no packet to read
    // it from.
    const std::uint32_t owner = ByteReader(packets[0]).At(4).U32();

    auto* grid = qobject_cast<CGridMassData*>(panel.GetGrid());
    // Of the three trades only the first gets a row. 800 lots lie just outside, since the upper
    // end is not part of the band, and the code 999999 has no stock record. The claimed count of
    // 40 must not lead the grid past the third trade.
    grid->OnAnswer(Answer(MassAnswer(owner, {{M::kPufa, 400}, {M::kVanke, 800}, {{0x1101, "999999"}, 500}}, 40)));
    ASSERT_EQ(grid->GetRowCount(), 2) << "the headings and the one trade of 400 lots";
    EXPECT_EQ(grid->GetItemText(1, 0), GetStockRecord(M::kPufa)->GetName());
    EXPECT_EQ(grid->GetItemText(1, 3), "+400");
    EXPECT_EQ(grid->GetItemText(1, 1), "09:40") << "minute 10 of a day that opens at 9:30";
    // In the column's width every heading and name fits its column, and the columns fill the width.
    panel.resize(240, 300);
    // Adds up the widths while each text is measured in the font of its own cell. Both checks are
    // needed: columns could fit their texts and still leave a gap or run past the edge.
    int total = 0;
    for (int column = 0; column < grid->GetColumnCount(); ++column) {
        total += grid->GetColumnWidth(column);
        for (int row = 0; row < grid->GetRowCount(); ++row)
            EXPECT_GE(grid->GetColumnWidth(column),
                      grid->GetCellFont(row, column).TextSize(grid->GetItemText(row, column)).width())
                << qPrintable(grid->GetItemText(row, column));
    }
    EXPECT_EQ(total, grid->GetBlockClientRect().width() - 2);
    const QByteArray push = MassPush({79'999, 80'000});
    EXPECT_EQ(ByteReader(push).At(4).U32(), 0x0A01u);
    // A push has 18 bytes in front and 20 for each record.
    EXPECT_EQ(push.size(), 18 + 2 * 20);
    grid->OnAnswer(Answer(push));
    ASSERT_EQ(grid->GetRowCount(), 3) << "799 lots are in the band, 800 are not";
    EXPECT_TRUE(ParseRealTimeAnswer(push).empty()) << "the grids of quotes take no quotes from it";
    const auto pushedRow = [&](const StockCode& code) {
        // Searches from the bottom, because this stock already has a row from the push before and
        // the later one is wanted. Stops above the heading row and gives -1 when there is no
        // match.
        for (int row = grid->GetRowCount() - 1; row > 0; --row)
            if (grid->GetRowStock(row)->stockCode == code)
                return row;
        return -1;
    };
    // Below its close, a pushed trade's lots are drawn in the falling colour of its price.
    BigTradePushRecord falling{.code = M::kVanke, .minute = 30, .price = 100, .shares = 61'234};
    grid->OnAnswer(Answer(BuildBigTradePush({&falling, 1})));
    const int pushed = pushedRow(M::kVanke);
    ASSERT_EQ(grid->GetItemText(pushed, 2).left(1), "-");
    // 61,234 shares are cut to 612 lots. The mark is the same minus that the price carries, since
    // the trade is below the close.
    EXPECT_EQ(grid->GetItemText(pushed, 3), "-612");
    EXPECT_EQ(grid->GetItemText(pushed, 1), "10:00");
    // The band is checked as for shares, 50,000 / 100 = 500, which lies between 400 and 800. The
    // cell shows the full 50,000, since contracts are not turned into lots.
    BigTradePushRecord contracts{.code = M::kFuture, .minute = 20, .price = 10'100, .shares = 50'000};
    grid->OnAnswer(Answer(BuildBigTradePush({&contracts, 1})));
    const int future = pushedRow(M::kFuture);
    ASSERT_GT(future, 0) << "500 hundreds are in the band";
    EXPECT_EQ(grid->GetItemText(future, 3).mid(1), "50000") << "futures count in contracts";

    // Stores the new band in the profile, empties the list and changes the title at once.
    panel.ApplyBand(10, 20);
    EXPECT_EQ(GetProfileInt("UserData", "MassClassBegin"), 10);
    EXPECT_EQ(GetProfileInt("UserData", "MassClassEnd"), 20);
    EXPECT_EQ(grid->GetRowCount(), 1) << "asked again, the list starts empty";
    EXPECT_EQ(panel.TitleText(), " >= 1000手 < 2000手的大单");
    // A grid made afterwards reads the stored band, so the choice outlives the panel it was made
    // in.
    EXPECT_EQ(CGridMassData(nullptr).GetBand().lower, 10);

    // The order of the two ends is checked before the limits, and equal ends count as wrong. The
    // limits themselves, 4 and 30000, are allowed.
    EXPECT_EQ(CDlgMassSetting::CheckBand(8, 8), "您设置的区间不是有效区间，右区间必须大于左区间！");
    EXPECT_EQ(CDlgMassSetting::CheckBand(100, 50), "您设置的区间不是有效区间，右区间必须大于左区间！");
    EXPECT_EQ(CDlgMassSetting::CheckBand(3, 100), "您设置的区间不是有效区间，有效区间为：〔4 - 30000 百手〕");
    EXPECT_EQ(CDlgMassSetting::CheckBand(4, 30001), "您设置的区间不是有效区间，有效区间为：〔4 - 30000 百手〕");
    EXPECT_EQ(CDlgMassSetting::CheckBand(4, 30000), "");

    // A wrong band is shown as an error and keeps the dialog open; a band ends it.
    CDlgMassSetting dialog(3, 100);
    EXPECT_EQ(dialog.windowTitle(), "大单级别设置");
    test::ModalAnswerer user;
    // The answer to the error box is prepared before accept(), because that call does not return
    // until the box is closed.
    user.Do<QDialog>([](QDialog& box) {
        EXPECT_EQ(box.windowTitle(), "错误");
        box.reject();
    });
    dialog.accept();
    EXPECT_EQ(user.Texts(), QStringList{"您设置的区间不是有效区间，有效区间为：〔4 - 30000 百手〕"});
    // The result is still 0, so the refused band has not ended the dialog and the field can be
    // corrected.
    EXPECT_EQ(dialog.result(), 0);
    // Changes the lower end only. The upper end keeps the 100 it was opened with, which makes the
    // band valid.
    FindControl<QLineEdit>(&dialog, 10266)->setText("4");
    dialog.accept();
    EXPECT_EQ(dialog.result(), int(DialogResult::Ok));
    EXPECT_EQ(dialog.GetLower(), 4);
    EXPECT_EQ(dialog.GetUpper(), 100);
}

TEST_F(RightPanelsTest, TheBigOrderGridIsAnAnalysisGridOfRegisteredColumnsThatItsSortOrders)
{
    CDefMassData panel;
    panel.resize(300, 300);
    panel.show();
    panel.SetStock(*GetStockRecord(M::kPufa));
    const std::vector<QByteArray> packets = panel.BuildPageRequest(NextRequestId(0));
    ASSERT_EQ(packets.size(), 1u);
    auto* grid = qobject_cast<CGridMassData*>(panel.GetGrid());
    ASSERT_NE(qobject_cast<CGridReportAnalysisBase*>(panel.GetGrid()), nullptr);
    std::vector<ColumnId> ids;
    QStringList headings;
    for (int column = 0; column < grid->GetColumnCount(); ++column) {
        ids.push_back(grid->GetColumnId(column));
        headings << grid->GetItemText(0, column);
    }
    // Columns are told by number, with the headings beside them in the same order. The tests below
    // find a column by its number and not by its place.
    EXPECT_EQ(ids, (std::vector<ColumnId>{10047, 11000, 10049, 10052, 11006}));
    EXPECT_EQ(headings, (QStringList{"名称", "时间", "现价", "现手", "实际笔数"}));
    EXPECT_EQ(grid->GetFixedColumnCount(), 2);
    EXPECT_EQ(grid->GetFixedRowCount(), 1);

    // Three trades, two of one stock, listed out of the order of their minutes.
    ByteWriter out = BeginPacket({.type = RequestType::MassData,
                                  .requestId = NextRequestId(0),
                                  .owner = ByteReader(packets[0]).At(4).U32(),
                                  .stock = M::kPufa});
    out.Zeros(128).I32(3);
    // The minutes arrive as 30, 10, 20, so the order of arrival differs from the order of time as
    // well as from that of the lots. Each of the three orders can therefore be told from the
    // others.
    for (const auto& [minute, code, lots] :
         {std::tuple{30, M::kPufa, 500}, std::tuple{10, M::kVanke, 700}, std::tuple{20, M::kPufa, 400}}) {
        out.I32(minute);
        code.Write(out);
        out.I32(10'100).I32(lots).I32(3);
    }
    grid->OnAnswer(Answer(out.Take()));
    // Reads a whole column from top to bottom, without the heading, and finds it by number each
    // time.
    const auto column = [&](ColumnId id) {
        QStringList texts;
        for (int row = 1; row < grid->GetRowCount(); ++row)
            texts << grid->GetItemText(row, grid->GetColumnIndexById(id));
        return texts;
    };
    Screenshot(panel, "big_orders");
    // The list is put in the order of time when it arrives, although no header has been clicked.
    EXPECT_EQ(column(11000), (QStringList{"09:40", "09:50", "10:00"}));
    EXPECT_EQ(column(10052), (QStringList{"+700", "+400", "+500"}));
    // The first click on a header sorts upwards and the second turns the order round.
    grid->OnClickCell({0, grid->GetColumnIndexById(10052)});
    EXPECT_EQ(column(10052), (QStringList{"+400", "+500", "+700"}));
    grid->OnClickCell({0, grid->GetColumnIndexById(10052)});
    EXPECT_EQ(column(10052), (QStringList{"+700", "+500", "+400"}));
    // The stock moves with its row: after the falling sort the last row is the trade of 400 lots,
    // which belongs to this stock.
    EXPECT_EQ(grid->GetRowStock(3)->stockCode, M::kPufa);
}

class DragCatcher : public QWidget, public DragDataReceiver {
public:
    // Records what a grid hands over to its page instead of opening it, and returns 1 to say that
    // it was taken.
    int OnCompileDragData(DragKind kind, const DragDataInfo& data) override
    {
        caught.emplace_back(kind, data);
        return 1;
    }
    std::vector<std::pair<DragKind, DragDataInfo>> caught;
};

TEST_F(RightPanelsTest, ADoubleClickOnABigTradeOpensItsStockOrItsBlock)
{
    const StockCode block{0x1401, "BK0001"};
    // The name is stored with a space at its end. The grid has to pass it on without that space,
    // as the last check shows.
    ImportMarketBlock(EncodeMarketBlock(SampleMarkets::Block("板块", {SampleMarkets::Stock(block, "煤炭开采 ")})));
    ASSERT_NE(GetStockRecord(block), nullptr);
    DragCatcher page;
    // Made as a child of the page, since the grid offers the stock or block to a receiver among
    // its parents.
    auto* panel = new CDefMassData(&page);
    page.resize(300, 300);
    panel->setGeometry(0, 0, 300, 300);
    page.show();
    panel->SetStock(*GetStockRecord(M::kPufa));
    const std::vector<QByteArray> packets = panel->BuildPageRequest(NextRequestId(0));
    ASSERT_EQ(packets.size(), 1u);
    auto* grid = qobject_cast<CGridMassData*>(panel->GetGrid());
    grid->OnAnswer(Answer(MassAnswer(ByteReader(packets[0]).At(4).U32(), {{M::kPufa, 400}, {block, 500}})));
    ASSERT_EQ(grid->GetRowCount(), 3);
    for (int row = 1; row <= 2; ++row) {
        // The position is taken from the cell itself, so the click meets its row whatever the
        // height of the rows.
        const QPoint at = grid->GetCellRect(row, 2).center();
        QMouseEvent click(QEvent::MouseButtonDblClick, at, grid->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(grid, &click);
    }
    // The opening may come after the click has returned, so waiting events are handled before the
    // catches are counted.
    ProcessEvents();
    ASSERT_EQ(page.caught.size(), 2u);
    // Both trades fall in the same minute, so the test does not rely on which row holds which.
    // Sorted by kind, the stock comes first.
    std::ranges::sort(page.caught, {}, [](const auto& drag) { return int(drag.first); });
    EXPECT_EQ(page.caught[0].first, DragKind::Stock);
    EXPECT_EQ(page.caught[0].second.stock, M::kPufa);
    EXPECT_EQ(page.caught[1].first, DragKind::BlockName);
    EXPECT_EQ(page.caught[1].second.text, "煤炭开采");
}

/// Counts the keys that reach it.
struct KeyCounter : QWidget {
    // The base class is not called, so the event stays accepted and does not travel on to the
    // parent.
    void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
    std::vector<int> keys;
};

TEST_F(RightPanelsTest, TheBigOrderGridTurnsAPageAStepAndSendsThePageKeysToThePageView)
{
    KeyCounter view;
    CDefRightBase::SetPageKeyTarget([&view]() -> QWidget* { return &view; });
    // The target is shared by all panels and refers to `view`. The guard is declared after the
    // view and so clears the target before the view is gone, also when an ASSERT ends the test
    // early.
    const auto reset = qScopeGuard([] { CDefRightBase::SetPageKeyTarget({}); });
    CDefMassData panel;
    panel.resize(300, 200);
    panel.show();
    panel.SetStock(*GetStockRecord(M::kPufa));
    const std::vector<QByteArray> packets = panel.BuildPageRequest(NextRequestId(0));
    ASSERT_EQ(packets.size(), 1u);
    auto* grid = qobject_cast<CGridMassData*>(panel.GetGrid());
    // Forty equal trades of 500 lots all lie in the band, which gives 41 rows with the heading.
    std::vector<std::pair<StockCode, int>> trades(40, {M::kPufa, 500});
    grid->OnAnswer(Answer(MassAnswer(ByteReader(packets[0]).At(4).U32(), trades)));
    ASSERT_EQ(grid->GetRowCount(), 41);
    EXPECT_EQ(grid->GetFocusCell().row, 40) << "without a focus row the last row takes it";
    grid->OnAnswer(Answer(MassAnswer(ByteReader(packets[0]).At(4).U32(), trades)));
    EXPECT_EQ(grid->GetFocusCell().row, 40) << "a focus row that is still there keeps it";
    // Brings focus and view to the first trade, so that a whole page lies below them.
    grid->MoveFocusCell({1, grid->GetFixedColumnCount()});
    grid->ScrollToCell(grid->GetFocusCell());
    const int shown = grid->GetVisibleRowCount();
    // With one or two rows in view a step of a page could not be told from a step of a row.
    ASSERT_GT(shown, 2);
    const int top = grid->GetFirstVisibleCell().row;

    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &down);
    const int paged = grid->GetFirstVisibleCell().row;
    // With 8 rows shown from row 1, the first row in view must be 7 or later after the key. A step
    // of a single row would give 2 at most.
    EXPECT_GE(paged, top + shown - 2) << "a page, not a row";
    EXPECT_TRUE(view.keys.empty());
    // Each of these keys goes to the page view, so the grid must stay where the arrow key left it.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home, Qt::Key_F5}) {
        QKeyEvent sent(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(grid, &sent);
    }
    EXPECT_EQ(view.keys, (std::vector<int>{Qt::Key_Return, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home, Qt::Key_F5}));
    EXPECT_EQ(grid->GetFirstVisibleCell().row, paged) << "the page view turns its page, not the grid";

    // Without a page view the grid turns its own page.
    CDefRightBase::SetPageKeyTarget({});
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &home);
    // Home now moves the grid itself, and the first row it can scroll to is the one below the
    // fixed rows.
    EXPECT_EQ(grid->GetFirstVisibleCell().row, grid->GetFixedRowCount());
}

TEST_F(RightPanelsTest, TheBigOrderPanelSendsEachPageKeyOfItsGridToThePageView)
{
    CDefMassData panel;
    panel.SetStock(*GetStockRecord(M::kPufa));
    CQXGridTable* grid = panel.GetGrid();
    ASSERT_TRUE(grid);
    KeyCounter view;
    const auto reset = qScopeGuard([] { CDefRightBase::SetPageKeyTarget({}); });
    struct Case {
        int key;
        int result;     // with a page view
        int handedBack; // the key the grid then handles
    };
    const Case cases[] = {
        {Qt::Key_Return, 1, Qt::Key_Return}, {Qt::Key_Enter, 1, Qt::Key_Enter},
        {Qt::Key_PageUp, 1, Qt::Key_PageUp}, {Qt::Key_PageDown, 1, Qt::Key_PageDown},
        {Qt::Key_End, 1, Qt::Key_End},       {Qt::Key_Home, 1, Qt::Key_Home},
        {Qt::Key_F1, 1, Qt::Key_F1},         {Qt::Key_F2, 1, Qt::Key_F2},
        {Qt::Key_F5, 1, Qt::Key_F5},         {Qt::Key_Up, 0, Qt::Key_PageUp},
        {Qt::Key_Down, 0, Qt::Key_PageDown}, {Qt::Key_Left, 0, Qt::Key_Left},
        {Qt::Key_Right, 0, Qt::Key_Right},   {Qt::Key_F10, 1, Qt::Key_F10},
    };
    // The same keys run with and without a page view. Without one the result is 0 for each of
    // them, so the grid keeps the key.
    for (const bool withView : {true, false}) {
        view.keys.clear();
        if (withView)
            CDefRightBase::SetPageKeyTarget([&view]() -> QWidget* { return &view; });
        else
            CDefRightBase::SetPageKeyTarget({});
        std::vector<int> sent;
        for (const auto& [key, result, handedBack] : cases) {
            // Passed by reference, because the panel may exchange the key. Up comes back as PageUp
            // with the result 0, so the grid then turns a page and the view does not see the key.
            int offered = key;
            EXPECT_EQ(panel.OnParentMessage(*grid, offered), withView ? result : 0) << key << " " << withView;
            EXPECT_EQ(offered, handedBack) << key;
            // Builds the expected list from the same table, so the view must have received just
            // the keys that were reported as taken.
            if (withView && result)
                sent.push_back(key);
        }
        EXPECT_EQ(view.keys, sent);
    }
    CDefRightBase::SetPageKeyTarget([&view]() -> QWidget* { return &view; });
    int enter = Qt::Key_Return;
    // The page view is set again and the key is one it would take, so the 0 can only come from the
    // sender.
    EXPECT_EQ(panel.OnParentMessage(panel, enter), 0) << "a key from anything but its grid";
}

TEST_F(RightPanelsTest, EnterOnTheBigOrderGridWithoutAPageViewOpensTheFocusRowsStock)
{
    DragCatcher page;
    auto* panel = new CDefMassData(&page);
    page.resize(300, 300);
    panel->setGeometry(0, 0, 300, 300);
    page.show();
    panel->SetStock(*GetStockRecord(M::kPufa));
    const std::vector<QByteArray> packets = panel->BuildPageRequest(NextRequestId(0));
    ASSERT_EQ(packets.size(), 1u);
    auto* grid = qobject_cast<CGridMassData*>(panel->GetGrid());
    grid->OnAnswer(Answer(MassAnswer(ByteReader(packets[0]).At(4).U32(), {{M::kPufa, 400}, {M::kVanke, 500}})));
    ASSERT_EQ(grid->GetRowCount(), 3);
    // Both trades are in the same minute, so the row of this stock is looked up instead of
    // assumed.
    const int vanke = grid->GetRowStock(1)->stockCode == M::kVanke ? 1 : 2;
    // Enter opens the stock of the focus row, so the focus is placed before the key is sent.
    grid->MoveFocusCell({vanke, grid->GetFixedColumnCount()});

    KeyCounter view;
    CDefRightBase::SetPageKeyTarget([&view]() -> QWidget* { return &view; });
    const auto reset = qScopeGuard([] { CDefRightBase::SetPageKeyTarget({}); });
    // The page view has the first claim on Enter. Only when it is gone does the same key open the
    // stock.
    QTest::keyClick(grid, Qt::Key_Return);
    ProcessEvents();
    EXPECT_TRUE(page.caught.empty()) << "the page view took it";
    EXPECT_EQ(view.keys, std::vector<int>{Qt::Key_Return});

    CDefRightBase::SetPageKeyTarget({});
    QTest::keyClick(grid, Qt::Key_Return);
    ProcessEvents();
    ASSERT_EQ(page.caught.size(), 1u);
    EXPECT_EQ(page.caught[0].first, DragKind::Stock);
    EXPECT_EQ(page.caught[0].second.stock, M::kVanke);
}

// Gives the expected price text as the order book writes it, against the stock's previous close.
// The code must have a stock record, since the record is used without a check.
QString PriceText(std::int32_t price, const StockCode& code)
{
    return FormatIntNumberText(price, GetStockRecord(code)->prevClose, GetPriceUnit(code), GetPriceDecimals(code));
}

TEST_F(RightPanelsTest, TheOrderBookAppendsTheTradesOfEachMarketAsItsQuoteIsLaidOut)
{
    // The helpers below use these records without a check, so a market that is not there has to
    // end the test here.
    ASSERT_TRUE(GetStockRecord(M::kHongKong) && GetStockRecord(M::kFuture));
    // Shows the stock in the panel, pushes one quote of it and returns the cells of the last row.
    // With no rows the loop does not start, and the empty list then fails the check of its size.
    const auto lastRow = [](CDefBuySellOrder& panel, const StockCode& code, const QuoteRecord& quote) {
        panel.SetStock(*GetStockRecord(code));
        EXPECT_EQ(panel.BuildPageRequest(NextRequestId(0)).size(), 1u);
        auto* grid = qobject_cast<CGridBuySellOrder*>(panel.GetGrid());
        const RealTimeEntry entry{code, {.minute = 9, .currentVolume = 3000}, quote};
        grid->OnAnswer(Answer(BuildRealTimeAnswer({RequestType::CodeList}, {&entry, 1})));
        QStringList cells;
        for (int column = 0; grid->GetRowCount() > 0 && column < grid->GetColumnCount(); ++column)
            cells << grid->GetItemText(grid->GetRowCount() - 1, column);
        return cells;
    };

    // Hong Kong: the best prices and their steps, and the volumes as they are.
    CDefBuySellOrder hongKong;
    HKQuoteRecord hk{.latest = 10'000, .bid = 9'950, .ask = 10'000, .lot = 500};
    hk.bidVolumes = {1, 2, 3, 4, 5};
    hk.askVolumes = {6, 7, 8, 9, 10};
    const QStringList hkCells = lastRow(hongKong, M::kHongKong, QuoteRecord::Of(hk));
    ASSERT_EQ(hkCells.size(), 6);
    EXPECT_EQ(hkCells[0].split("\r\n").value(2), "?3000");
    // The quote has only the best prices, so the deeper levels are reckoned in steps of 50. The
    // second ask is 10,000 + 50 = 10,050 and the fifth bid, below, is 9,950 - 4 x 50 = 9,750.
    EXPECT_EQ(hkCells[2].split("\r\n").value(0), PriceText(10'050, M::kHongKong));
    EXPECT_EQ(hkCells[5].split("\r\n").value(2), PriceText(9'750, M::kHongKong));
    EXPECT_EQ(GetHKStaticAttribute(M::kHongKong), 500) << "the quote's lot is kept for the stock";

    // Futures: the first level only.
    CDefBuySellOrder future;
    const FuturesQuoteRecord futures{.latest = 70'000,
                                     .bid = {69'990, 4},
                                     .ask = {70'010, 5},
                                     .longOpens = 21,
                                     .longCloses = 22,
                                     .shortOpens = 23,
                                     .averagePrice = 24};
    const QStringList futureCells = lastRow(future, M::kFuture, QuoteRecord::Of(futures));
    ASSERT_EQ(futureCells.size(), 6);
    // Column 1 holds the first level, with the ask price in its top line. The volume in column 0
    // stays 3000, since it is not divided into lots.
    EXPECT_EQ(futureCells[1].split("\r\n").value(0), PriceText(70'010, M::kFuture));
    EXPECT_EQ(futureCells[0].split("\r\n").value(2), "?3000");
    EXPECT_EQ(futureCells[3], "+21\r\n?22\r\n+23\r\n?24") << "the quote's four figures, the second and fourth marked";
}

/// A 0x0608 answer of a futures contract: {open interest, reference open interest} per trade.
QByteArray FuturesOrderAnswer(std::uint32_t owner, const StockCode& code,
                              const std::vector<std::pair<std::int32_t, std::int32_t>>& trades)
{
    ByteWriter out =
        BeginPacket({.type = RequestType::FuturesOrders, .requestId = NextRequestId(0), .owner = owner, .stock = code});
    out.Zeros(8).I16(qint16(trades.size())).Zeros(2);
    std::uint32_t volume = 0;
    for (std::size_t i = 0; i < trades.size(); ++i) {
        // The volume is the day's total, so each trade adds 10 to it.
        volume += 10;
        out.I16(qint16(i)).U32(volume).I32(70'000).Zeros(8).I32(trades[i].first);
        out.I32(69'990).I32(4).I32(70'010).I32(5).I32(trades[i].second);
        // Three figures and a 0. The 0 comes out as the empty text and not as a number, and the
        // negative one keeps its sign.
        out.I32(11).I32(-12).I32(13).I32(0);
    }
    return out.Take();
}

TEST_F(RightPanelsTest, AFuturesOrderBookShowsTheOpenInterestAndItsChangeInPlaceOfTheDeeperLevels)
{
    ASSERT_TRUE(GetStockRecord(M::kFuture));
    CDefBuySellOrder panel;
    panel.resize(400, 400);
    panel.SetStock(*GetStockRecord(M::kFuture));
    const std::vector<QByteArray> packets = panel.BuildPageRequest(NextRequestId(0));
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(PacketTypeWord(packets[0]), 0x0608);
    auto* grid = qobject_cast<CGridBuySellOrder*>(panel.GetGrid());
    // Grown against the trade before: +200; not grown: against the reference, which may fall.
    grid->OnAnswer(Answer(
        FuturesOrderAnswer(ByteReader(packets[0]).At(4).U32(), M::kFuture, {{1000, 900}, {1200, 0}, {1100, 1150}})));
    ASSERT_EQ(grid->GetRowCount(), 3);
    const QString none = GetEmptyValueText();
    // The second and fourth lines of a cell carry the mark '?'. Here it takes the place of the
    // first character of the empty text.
    const QString markedNone = "?" + none.mid(1);
    const auto lines = [&](int row, int column) { return grid->GetItemText(row, column).split("\r\n"); };
    EXPECT_EQ(lines(0, 2), (QStringList{"+1000", "?100", none, markedNone})) << "the first against the reference";
    // 1,200 is more than the 1,000 before it, so the growth is 200 and the reference is not used.
    // The third trade falls to 1,100 and is set against its reference: 1,100 - 1,150 = -50.
    EXPECT_EQ(lines(1, 2), (QStringList{"+1200", "?200", none, markedNone}));
    EXPECT_EQ(lines(2, 2).value(1), "?-50") << "a fall keeps its sign";
    EXPECT_EQ(lines(2, 3), (QStringList{"+11", "?-12", "+13", markedNone}));
    for (int column : {4, 5})
        EXPECT_EQ(lines(2, column), (QStringList{none, markedNone, none, markedNone}));
    EXPECT_EQ(lines(2, 1).value(0), PriceText(70'010, M::kFuture));

    // A new trade counts the growth since the newest shown, and nothing when the interest fell.
    const auto push = [&](std::int32_t interest, std::uint16_t minute) {
        const FuturesQuoteRecord quote{
            .latest = 70'000, .openInterest = interest, .bid = {69'990, 4}, .ask = {70'010, 5}};
        const RealTimeEntry entry{M::kFuture, {.minute = minute, .currentVolume = 7}, QuoteRecord::Of(quote)};
        grid->OnAnswer(Answer(BuildRealTimeAnswer({RequestType::CodeList}, {&entry, 1})));
        return lines(grid->GetRowCount() - 1, 2);
    };
    // The answer's newest grown interest was 1200; the 1100 after it did not grow and does not count. A new trade
    // counts from the one before it, grown or not.
    EXPECT_EQ(push(1130, 20).value(1), markedNone);
    EXPECT_EQ(push(1250, 21).value(1), "?120");
    // 1,250 - 1,130 gave the 120 above. Now 1,000 is a fall, which shows no figure but becomes the
    // base for the next trade.
    EXPECT_EQ(push(1000, 22).value(1), markedNone);
    EXPECT_EQ(grid->GetRowCount(), 6);
    // A trade shown already (its time, price, volume and side) changes nothing, its interest neither.
    push(1400, 22);
    EXPECT_EQ(grid->GetRowCount(), 6);
    // 1,300 - 1,000 = 300. Had the repeated trade left its 1,400 behind, this would be a fall and
    // the cell would be empty.
    EXPECT_EQ(push(1300, 23).value(1), "?300");
}

TEST_F(RightPanelsTest, UpAndDownOnAPanelPageItsGridAndOtherKeysGoOn)
{
    KeyCounter view;
    auto* panel = new CDefBuySellOrder;
    // Makes the panel a child of the view and gives it its tab number. From then on the view
    // deletes it, and keys the panel does not take can reach the view.
    ASSERT_TRUE(panel->CreateChild(&view, 40042));
    EXPECT_EQ(panel->GetTabId(), 40042);
    view.resize(300, 300);
    panel->resize(300, 300);
    view.show();
    panel->SetStock(*GetStockRecord(M::kPufa));
    const std::vector<QByteArray> packets = panel->BuildPageRequest(NextRequestId(0));
    ASSERT_EQ(packets.size(), 1u);
    auto* grid = qobject_cast<CGridBuySellOrder*>(panel->GetGrid());
    std::vector<std::uint32_t> volumes;
    for (std::uint32_t i = 1; i <= 20; ++i)
        volumes.push_back(100 * i);
    grid->OnAnswer(Answer(OrderAnswer(*grid, ByteReader(packets[0]).At(4).U32(), volumes)));
    ASSERT_EQ(grid->GetRowCount(), 20);
    // Starts from the top, so the test does not depend on where the answer left the list.
    grid->ScrollToCell({0, 0});
    const GridCellRange before = grid->GetVisibleCellRange();
    ASSERT_LT(before.last.row, 18) << "a few rows are shown";

    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &down);
    EXPECT_TRUE(down.isAccepted());
    // The target is the first row below those in view. If rows 0 to 4 are shown, the focus moves
    // to row 5.
    EXPECT_EQ(grid->GetFocusCell().row, before.last.row + 1);
    EXPECT_GT(grid->GetVisibleCellRange().first.row, before.first.row);
    const GridCellRange moved = grid->GetVisibleCellRange();
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &up);
    // The target is the row just above those in view, and row 0 when there is none.
    EXPECT_EQ(grid->GetFocusCell().row, std::max(moved.first.row - 1, 0));
    EXPECT_LT(grid->GetVisibleCellRange().first.row, moved.first.row);
    // At the top the target stays row 0.
    grid->ScrollToCell({0, 0});
    QCoreApplication::sendEvent(panel, &up);
    EXPECT_EQ(grid->GetFocusCell().row, 0);

    // + and - from the grid reach the right-hand view through the panel, once each.
    for (Qt::Key key : {Qt::Key_Plus, Qt::Key_Minus}) {
        // Sent to the grid and not to the panel, so the key has to pass through the panel to reach
        // the view.
        QKeyEvent sign(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(grid, &sign);
    }
    EXPECT_EQ(view.keys, (std::vector<int>{Qt::Key_Plus, Qt::Key_Minus}));
    // A key the panel does not take gets the default handling, which leaves it to the windows around.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_6, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &other);
    EXPECT_EQ(view.keys.back(), Qt::Key_6);
}

/// Takes every command that reaches it, and counts the double clicks.
struct CommandPage : QWidget, CommandTarget {
    // Returning true ends the search for a target, so a command cannot reach a second one and be
    // counted twice.
    bool ExecuteCommand(CommandId id) override
    {
        commands.push_back(id);
        return true;
    }
    bool UpdateCommand(CommandState&) override { return false; }
    // The base class is not called, so a double click that arrives here goes no further.
    void mouseDoubleClickEvent(QMouseEvent*) override { ++doubleClicks; }
    std::vector<CommandId> commands;
    int doubleClicks = 0;
};

// A double click on the order book opens the day's order books, and only that; the order book keeps a line under
// every row and its stretched columns when the settings are read again.
TEST_F(RightPanelsTest, ADoubleClickOnTheOrderBookOpensTheDaysOrderBooksOnly)
{
    CommandPage page;
    auto* panel = new CDefBuySellOrder;
    panel->CreateChild(&page, 40042);
    page.resize(300, 300);
    panel->resize(300, 300);
    page.show();
    CQXGridTable* grid = panel->GetGrid();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->GetDefaultRowHeight(), 86);
    // Reads the settings again, which must not take away the row lines and stretched columns that
    // this grid sets for itself.
    grid->Refresh(true);
    EXPECT_TRUE(grid->HasFlag(GridFlag::RowLines));
    EXPECT_TRUE(grid->HasFlag(GridFlag::StretchColumns));
    EXPECT_FALSE(grid->HasFlag(GridFlag::NoLines));

    QTest::mouseDClick(grid, Qt::LeftButton, {}, {20, 20});
    QCoreApplication::processEvents();
    EXPECT_EQ(page.commands, std::vector<CommandId>{Command::OrderBookDetail});
    // The double click is used up by the command. If it also reached the page, the page would act
    // on it a second time.
    EXPECT_EQ(page.doubleClicks, 0);

    // Another side grid hands the double click on to the right-hand view through its panel.
    auto* finance = new CDefFinance;
    finance->CreateChild(&page, 40041);
    finance->resize(300, 300);
    QTest::mouseDClick(finance->GetGrid(), Qt::LeftButton, {}, {20, 20});
    // The count starts at 0 for this grid, so the 1 stands for exactly one double click handed on.
    EXPECT_EQ(page.doubleClicks, 1);
}

// A key that a side grid offers its panel goes to the page view of the active frame, unless the grid takes it.
TEST_F(RightPanelsTest, ThePanelPassesTheKeysOfItsGridToThePageViewButTheArrows)
{
    CDefFinance panel;
    panel.SetStock(*GetStockRecord(M::kPufa));
    CQXGridTable* grid = panel.GetGrid();
    ASSERT_TRUE(grid);
    KeyCounter page;
    // There is no ASSERT between here and the line that clears the target, so that line is sure to
    // be reached while `page` still exists. A test that can return in between needs a guard.
    CDefRightBase::SetPageKeyTarget([&page]() -> QWidget* { return &page; });
    // The arrows stay with the grid. F10 is taken when it comes from the grid and refused when the
    // panel itself is named as its sender.
    const std::tuple<QWidget*, int, int> cases[] = {
        {grid, Qt::Key_F10, 1},   {grid, Qt::Key_Return, 1}, {grid, Qt::Key_Left, 0}, {grid, Qt::Key_Up, 0},
        {grid, Qt::Key_Right, 0}, {grid, Qt::Key_Down, 0},   {&panel, Qt::Key_F10, 0}};
    for (const auto& [sender, key, result] : cases) {
        int offered = key;
        EXPECT_EQ(panel.OnParentMessage(*sender, offered), result) << key;
    }
    EXPECT_EQ(page.keys, (std::vector<int>{Qt::Key_F10, Qt::Key_Return}));
    // The finance grid does not send + and - to the right-hand view; they go the way of every other key.
    KeyCounter right;
    auto* inRight = new CDefFinance;
    // The panel now has a parent that could take the key, so the empty list shows that + goes past
    // it to the page view. The order book's grid sends the same key to its parent view.
    inRight->CreateChild(&right, 40041);
    QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier);
    QCoreApplication::sendEvent(inRight->GetGrid(), &plus);
    EXPECT_TRUE(right.keys.empty());
    EXPECT_EQ(page.keys.back(), Qt::Key_Plus);
    CDefRightBase::SetPageKeyTarget({});
    // The key is the one that was taken above, so the 0 is due to the cleared target alone.
    int f10 = Qt::Key_F10;
    EXPECT_EQ(panel.OnParentMessage(*grid, f10), 0) << "without a page view";

    // Only the tab commands 40040-40046 with a stock change the stock.
    const StockRecord vanke = *GetStockRecord(M::kVanke);
    // The numbers just outside the range on either side, each with a valid stock, so the refusal
    // is due to the number.
    for (const int command : {40039, 40047})
        EXPECT_FALSE(panel.OnPanelCommand(command, &vanke));
    EXPECT_FALSE(panel.OnPanelCommand(40041, nullptr));
    EXPECT_EQ(panel.GetStock()->stockCode, M::kPufa);
    // 40046 is the last number of the range and still counts. It need not be the panel's own tab.
    EXPECT_TRUE(panel.OnPanelCommand(40046, &vanke));
    EXPECT_EQ(panel.GetStock()->stockCode, M::kVanke);
}

/// A page that takes the tab commands of the right column, as the right-hand view does.
struct TabPage : QWidget, CommandTarget {
    bool ExecuteCommand(CommandId id) override
    {
        // Knows two commands and refuses the rest, so a wrong command would not get into the list.
        if (id != 40001 && id != 40041)
            return false;
        chosen.push_back(id);
        return true;
    }
    bool UpdateCommand(CommandState& state) override
    {
        if (state.id != 40001 && state.id != 40041)
            return false;
        // Of the two known commands one is enabled and one is not. For other commands
        // UpdateCommand returns false, and the menu shows those as disabled too.
        state.enabled = state.id == 40001;
        state.checked = false;
        return true;
    }
    std::vector<CommandId> chosen;
};

TEST_F(RightPanelsTest, ARightClickOnABigTradeSwitchesTheColumnToAnotherTab)
{
    TabPage page;
    page.resize(300, 300);
    auto* panel = new CDefMassData(&page);
    panel->resize(300, 300);
    page.show();
    panel->SetStock(*GetStockRecord(M::kPufa));
    auto* grid = qobject_cast<CGridMassData*>(panel->GetGrid());
    // The request has to be built first, since the answer must carry the owner number found in it.
    const std::uint32_t owner = ByteReader(panel->BuildPageRequest(NextRequestId(0)).at(0)).At(4).U32();
    grid->OnAnswer(Answer(MassAnswer(owner, {{M::kPufa, 400}})));
    ASSERT_EQ(grid->GetRowCount(), 2);

    const QPoint row = grid->GetCellRect(1, 0).center();
    test::ModalAnswerer user;
    // Set up before the right click, because the menu keeps control until it is closed. The
    // function runs while the menu is open.
    user.Do<QMenu>([](QMenu& menu) {
        QStringList texts;
        for (const QAction* item : menu.actions())
            texts << item->text() + (item->isEnabled() ? "" : "-");
        EXPECT_EQ(texts, (QStringList{"明细", "分价图-", "走势图-", "大盘指数-", "相关数值-", "财务数据-", "除权/配股-",
                                      "成本分布-"}));
        // The first item is the enabled one. It is made active so that the Return key that follows
        // chooses it and closes the menu.
        menu.setActiveAction(menu.actions().front());
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(&menu, &enter);
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, row, grid->mapToGlobal(row));
    QApplication::sendEvent(grid, &click);
    ProcessEvents();
    // Exactly one command arrives, the one of the chosen item, although the grid itself does not
    // switch tabs.
    EXPECT_EQ(page.chosen, std::vector<CommandId>{40001});
}

} // namespace
} // namespace kav

#include "right_panels_test.moc"
