#include "comm/records/packet_body.h"
#include "datastore/files/intraday_file.h"
#include "datastore/local_store_link.h"
#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_files.h"
#include "grid/columns/column_registry.h"
#include "grid/control/cell_text.h"
#include "reports/table_window.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tools/market/sample_writer.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kav {
namespace {

constexpr StockCode kStock{0x1101, "600000"};

/// A report over a sample market, answered by the local store.
class QuoteReport : public testing::Test, AnswerReceiver {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteSampleMarket({.shareCount = 40, .dayCount = 2}));
        AddCategorySubtypes();
        store.emplace(dispatcher, [] { return true; });
        RegisterAnswerWindow(this);
        window.resize(1366, 180);
        window.show();
    }
    void TearDown() override
    {
        FreeColumnGroups();
        store.reset();
        DestroyAllMarketTables();
    }
    void OnAnswer(const Answer& answer) override
    {
        window.OnCommData(answer);
        ++answerCount;
    }

    void Show(const PageParam& page)
    {
        window.ShowPage(page);
        window.RequestData();
        AwaitAnswer();
    }
    void AwaitAnswer()
    {
        ASSERT_TRUE(WaitFor([&, before = answerCount] { return answerCount > before; }));
    }
    QString Cell(int row, ColumnId id) { return grid.GetItemText(row, grid.GetColumnIndexById(id)); }
    void ClickHeader(ColumnId id) { grid.OnClickCell({0, grid.GetColumnIndexById(id)}); }
    std::vector<double> Numbers(ColumnId id)
    {
        std::vector<double> numbers;
        for (int row = 1; row < grid.GetRowCount(); ++row)
            numbers.push_back(GetCellNumber(Cell(row, id)));
        return numbers;
    }
    static PageParam Market(MarketType type) { return {PageKind::QuoteReport, page_flags::kMarketReport, {type, ""}}; }

    TempHome home;
    CCommDataManager manager;
    AnswerDispatcher dispatcher{manager};
    std::optional<LocalStoreLink> store;
    CTableBaseWnd window;
    CQXGridTable& grid = *window.GetActiveGrid();
    int answerCount = 0;
};

TEST_F(QuoteReport, ListsAMarketByCodeAndTurnsItsPages)
{
    Show(Market(0x1101));
    Screenshot(window, "quote_report");
    EXPECT_EQ(window.GetTitle(), "上证A股");
    EXPECT_EQ(Cell(1, Column::Code), "600000");
    EXPECT_EQ(Cell(1, Column::Last).mid(1).toDouble(), ReadStoredQuote(kStock)->quote.Latest() / 1000.0);

    const int pageRows = grid.GetRowCount() - 1;
    QTest::keyClick(&grid, Qt::Key_PageDown);
    AwaitAnswer();
    EXPECT_EQ(Cell(1, Column::RowNumber).toInt(), pageRows + 1);
    EXPECT_FALSE(Cell(1, Column::Last).isEmpty());

    const QSignalSpy opened(&window, &CTableBaseWnd::StockActivated);
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(QuoteReport, RanksByAQuoteColumnUntilEscape)
{
    Show({PageKind::Ranking, page_flags::kChangeRanking, {0x1101, ""}});
    EXPECT_EQ(grid.GetColumnId(grid.GetFixedColumnCount()), Column::ChangePercent);
    EXPECT_TRUE(std::ranges::is_sorted(Numbers(Column::ChangePercent), std::greater()));
    EXPECT_EQ(grid.CollectRowItems().front(), grid.GetRowStock(1));

    QTest::keyClick(&grid, Qt::Key_Slash);
    EXPECT_EQ(grid.GetIndicatorSortId(), Column::Amplitude);
    ClickHeader(Column::Volume);
    AwaitAnswer();
    EXPECT_TRUE(std::ranges::is_sorted(Numbers(Column::Volume)));
    EXPECT_GT(Numbers(Column::Volume).front(), 0);

    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_EQ(Cell(1, Column::Code), "600000");
}

TEST_F(QuoteReport, APushMarksOnlyTheCellsThatChangedAndAForeignAnswerNone)
{
    Show(Market(0x1101));
    RealTimeEntry entry = *ReadStoredQuote(kStock);
    entry.common.currentVolume += 70'000;
    const QString before = Cell(1, Column::LastVolume);
    const QByteArray foreign = BuildRealTimeAnswer({RequestType::RealTime, NextRequestId(0)}, {&entry, 1});
    window.OnCommData(Answer(foreign));
    EXPECT_EQ(Cell(1, Column::LastVolume), before);

    const QByteArray push = BuildRealTimeAnswer({RequestType::CodeList}, {&entry, 1});
    window.OnCommData(Answer(push));
    for (int column = 0; column < grid.GetColumnCount(); ++column)
        EXPECT_EQ(bool(grid.GetCell(1, column)->state & CellState::Changed),
                  grid.GetColumnId(column) == Column::LastVolume);
}

TEST_F(QuoteReport, EachMarketHasItsOwnColumnsAndValues)
{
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

TEST_F(QuoteReport, RemovingFromABlockKeepsTheStocksOfItsOtherPages)
{
    BlockOpArgs members;
    for (const StockRecord* stock : CollectSubtypeRecords(0x1101))
        members.stocks.push_back(stock->stockCode);
    BlockFileOp(kSelfBlockName, BlockOp::Replace, members);
    Show({.kind = PageKind::QuoteReport, .flags = page_flags::kUserBlockReport, .keyText = kSelfBlockName});
    ASSERT_GT(grid.Pages().PageCount(), 2);

    EXPECT_TRUE(grid.RemoveStocksFromBlock({kStock}));
    members.stocks.erase(members.stocks.begin());
    EXPECT_EQ(ReadBlockCodes(kSelfBlockName), members.stocks);
    EXPECT_EQ(grid.GetRowStock(1)->stockCode, members.stocks.front());
}

TEST_F(QuoteReport, AUsersTabSetReplacesTheShippedOne)
{
    home.WriteText("Setting/ReportTabUsr.ini", "[1000]\r\n市场名=82;8100;1201\r\n市场名2=82;8100;1109\r\n短=82\r\n");
    const std::vector<ReportTabItem> tabs = LoadTabSet("1000");
    ASSERT_EQ(tabs.size(), 1u);
    EXPECT_EQ(tabs[0].name, "深证A股");
}

} // namespace
} // namespace kav
