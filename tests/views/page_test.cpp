/*
 * Drives whole pages the way a user does, with keys, clicks, wheel turns, typed codes and menu
 * commands, and then looks at which page is in front, what kind it is and which stock it shows.
 * Most tests share a fixture with a temporary home and a desk of pages: they open a report or a
 * chart, act on it, and follow the change through the page, the right-hand column, the grid and
 * the menus. Others write pages into archives and read them back, or cut a page into panes and
 * check how these work together. Settings, factories and hooks live outside the pages, so the
 * tests that replace them put them back before they end.
 */
#include "chart/figure/draw_tech_kline.h"
#include "chart/figure/figure_menus.h"
#include "chart/indicator/common_indicators.h"
#include "chart/indicator/tech_analysis_obj.h"
#include "chart/kline/cut_tech_analysis.h"
#include "chart/painter/figure_painter.h"
#include "column/hongkong/data_tables.h"
#include "column/hongkong/paged_lists.h"
#include "column/info/page_tabs.h"
#include "column/manager/right_bottom.h"
#include "column/manager/right_manager.h"
#include "comm/answer.h"
#include "comm/request_head.h"
#include "datastore/info/info_config.h"
#include "datastore/kline_files.h"
#include "drawbase/settings/page_style.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/saved_layout.h"
#include "formula/language/host_tables.h"
#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/app_profile.h"
#include "grid/table/grid_table.h"
#include "platform/archive.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/gui/commands.h"
#include "platform/ini.h"
#include "platform/scoped_hook.h"
#include "reports/analysis/reports.h"
#include "reports/analysis_window.h"
#include "reports/composite_ranking.h"
#include "reports/detail/order_history.h"
#include "reports/table_window.h"
#include "tests/support/temp_home.h"
#include "tests/views/support/test_desk.h"
#include "trend/index/index_trend.h"
#include "uikit/buttons/bitmap_button.h"
#include "uikit/dialogs/caption_strip.h"
#include "uikit/print/print_margins.h"
#include "uikit/splitters/splitter_wnd.h"
#include "uikit/tabs/cool_tab.h"
#include "uikit/tips/data_tip.h"
#include "uikit/tips/stock_tip.h"
#include "views/config/page_config.h"
#include "views/page/chart_tools.h"
#include "views/page/indicator_lists.h"
#include "views/page/page_cut.h"
#include "views/page/page_keys.h"
#include "views/page/page_menus.h"
#include "views/page/page_params.h"
#include "views/page/page_switcher.h"
#include "views/page_frame.h"
#include "views/pages/chart_page.h"
#include "views/pages/multi_view.h"
#include "views/pages/report_views.h"
#include "views/pages/right_view.h"
#include "views/view_classes.h"

#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <functional>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace kav {
namespace {

using M = SampleMarkets;

class PageTest : public testing::Test {
protected:
    CViewCutPage& Page() const { return m_desk.Active(); }
    // Read from the page in front at the moment of the call, so the value may belong to another
    // page after a key has led elsewhere.
    PageKind Kind() const { return Page().GetPageParam().kind; }
    StockCode Stock() const { return StockCode::FromRecord(Page().GetCurrentStock()); }

    // A key goes to the active grid when the page shows a table window and to the page itself
    // otherwise. The same call therefore works on a report and on the chart that it opens.
    void Press(Qt::Key key)
    {
        QTest::keyClick(
            Page().HasReportHost() ? static_cast<QWidget*>(Page().GetTableBaseWnd()->GetActiveGrid()) : &Page(), key);
    }
    void ShowTrend(const StockCode& stock) { m_desk.Show(ViewId::TechAnalysis).ShowPage(MakeTrendPage({}, stock)); }
    void ShowKLine(const StockCode& stock) { m_desk.Show(ViewId::TechAnalysis).ShowPage(MakeKLinePage({}, stock)); }
    // The answer is a number that is turned into a bool here, so anything but zero counts as
    // taken. "07" for instance is answered with 6; a test that needs the number calls the page
    // directly.
    bool Type(const QString& text) { return Page().OnCompileDragData(DragKind::Stock, DragDataInfo::ForText(text)); }

    // Made before the desk and destroyed after it, so that the pages find their files until the
    // last of them is gone.
    TempHome m_home;
    TestDesk m_desk;
};

TEST_F(PageTest, KeysLeadFromTheReportThroughTheChartsAndBack)
{
    m_desk.Show(ViewId::Report).OpenDefaultPage();
    Press(Qt::Key_Return);
    EXPECT_EQ(Kind(), PageKind::StockTrend);
    EXPECT_EQ(Stock(), M::kPufa);

    Press(Qt::Key_F5);
    ASSERT_TRUE(Page().GetTechAnalysis());
    EXPECT_EQ(Page().GetTechAnalysis()->GetPeriod(), Period::Day);
    // The period and the stock are changed one after the other: Page Down must keep the weekly
    // period while it moves on to the next stock.
    Press(Qt::Key_F8);
    Press(Qt::Key_PageDown);
    EXPECT_EQ(Page().GetTechAnalysis()->GetPeriod(), Period::Week);
    EXPECT_EQ(Stock(), M::kBeer);
    EXPECT_EQ(m_desk.Right()->GetCurrentStock()->stockCode, M::kBeer);

    Press(Qt::Key_F1);
    EXPECT_EQ(Kind(), PageKind::BarDetail);
    Press(Qt::Key_Escape);
    EXPECT_EQ(Kind(), PageKind::StockKLine);
    // An index view opened from the K-line chart is one step away from it, so a single Escape
    // returns to the chart with the stock it had.
    Press(Qt::Key_F3);
    Press(Qt::Key_Escape);
    EXPECT_EQ(Kind(), PageKind::StockKLine);
    EXPECT_EQ(Stock(), M::kBeer);
    // The step back to the report also moves the report to the stock reached in the chart, not to
    // the one it was left with.
    Press(Qt::Key_Escape);
    EXPECT_EQ(Kind(), PageKind::QuoteReport);
    EXPECT_EQ(Stock(), M::kBeer);
    // The row of that stock is the one selected, not it and the row that was selected before.
    const CQXGridTable& grid = *Page().GetTableBaseWnd()->GetActiveGrid();
    EXPECT_EQ(grid.GetSelectedRows(), std::vector{grid.FindRowByStock(M::kBeer)});
}

// F1 and F2 on a report open the trade detail and the price table of the stock in the focus row.
TEST_F(PageTest, F1AndF2OnAReportOpenTheirPagesForTheFocusStock)
{
    for (Qt::Key key : {Qt::Key_F1, Qt::Key_F2}) {
        m_desk.Show(ViewId::Report).OpenDefaultPage();
        // Two rows down, so the stock differs from the one a freshly opened report starts on. A
        // page that simply took the first row would fail.
        Press(Qt::Key_Down);
        Press(Qt::Key_Down);
        const StockRecord* focus = Page().GetTableBaseWnd()->GetActiveGrid()->GetFocusStock();
        ASSERT_TRUE(focus);
        // The code is copied before the key is pressed, because the key puts another page in front
        // and the grid's record may no longer be the one to ask.
        const StockCode stock = focus->stockCode;
        Press(key);
        EXPECT_NE(Kind(), PageKind::QuoteReport) << key;
        EXPECT_EQ(Stock(), stock) << key;
        Press(Qt::Key_Escape);
    }
}

TEST_F(PageTest, AReportOpenedAtItsPlaceComesBackToItsRowForTheSameMarketOnly)
{
    m_desk.Show(ViewId::Report).OpenDefaultPage();
    CViewCutPage& report = Page();
    // Bound to the report itself and not to the page in front, since the chart stands in front of
    // it for part of the test.
    const auto focus = [&] { return report.GetTableBaseWnd()->GetActiveGrid()->GetFocusDataIndex(); };
    // The keys go through Press to the page in front, so the report has to be active whenever this
    // is called.
    const auto moveDown = [&](int rows) {
        for (int row = 0; row < rows; ++row)
            Press(Qt::Key_Down);
    };
    const PageParam shanghai = report.GetPageParam();
    moveDown(3);
    const int row = focus();
    ASSERT_GT(row, 1);

    // The chart in front hands the report a list of its own; the list comes back at the row it had.
    ShowKLine(M::kPufa);
    PageParam other = shanghai;
    // One flipped flag bit makes a page that is not equal to the one shown while its market stays
    // the same. The row comes back all the same, so it is the market that has to match and not the
    // whole parameter.
    other.flags ^= 1;
    ASSERT_EQ(Page().Switcher().OpenReportPageAt(other, 0, true), &report);
    EXPECT_EQ(focus(), row);
    EXPECT_EQ(&Page(), &report);

    // A focus on the code of a row is not brought back.
    CQXGridCtrl& grid = *report.GetTableBaseWnd()->GetActiveGrid();
    int codeColumn = -1;
    // Looks the code column up by its id, because its place depends on the columns in use. The -1
    // stays when there is none and stops the test.
    for (int index = 0; index < grid.GetColumnCount(); ++index)
        codeColumn = grid.GetColumnId(index) == Column::Code ? index : codeColumn;
    ASSERT_GE(codeColumn, 0);
    // From here the focus cell lies in the code column. The three steps down give a row number
    // that could be restored, so the difference checked below comes from the column alone.
    grid.MoveFocusCell({grid.GetFocusCell().row, codeColumn});
    moveDown(3);
    const int onCode = focus();
    ASSERT_GT(onCode, 1);
    ShowKLine(M::kPufa);
    other.flags ^= 1;
    ASSERT_EQ(Page().Switcher().OpenReportPageAt(other, 0, true), &report);
    EXPECT_NE(focus(), onCode);

    // The place of another market's list means nothing for this one.
    PageParam shenzhen = shanghai;
    shenzhen.stock.marketType = M::kVanke.marketType;
    // Asked from the report itself this time, with another market. The row kept for the first
    // market must not be applied to a list that has other stocks.
    ASSERT_EQ(report.Switcher().OpenReportPageAt(shenzhen, 0, true), &report);
    EXPECT_NE(focus(), row);
}

TEST_F(PageTest, TheWayBackToTheReportTakesTheKeptReportsKindFlagsAndKeyWithTheChartsMarket)
{
    CViewCutPage& report = m_desk.Show(ViewId::Report);
    ShowKLine(M::kVanke);
    CViewCutPage& chart = Page();
    ASSERT_NE(&chart, &report);
    // Stores a report's parameter in the chart's switcher, or clears it with null, and returns the
    // parts of the page that the way back would open: kind, flags, key text and market.
    const auto back = [&](std::optional<PageParam> kept) {
        if (kept) {
            report.ShowPage(*kept);
            chart.Switcher().SaveReportParam(&report);
        } else {
            chart.Switcher().SaveReportParam(nullptr);
        }
        const PageParam page = chart.Switcher().GetReturnReport();
        return std::tuple(int(page.kind), page.flags, page.keyText, page.stock.marketType);
    };
    // Without a report to go back to: the market report of the chart's stock.
    EXPECT_EQ(back(std::nullopt), std::tuple(130, 0x8100u, QString(), M::kVanke.marketType));
    PageParam block = MakeBlockPage("银行");
    // The block is given a market that differs from the chart's, so the result shows whose is
    // taken: the kind, flags and key text come from the report and the market from the chart.
    block.stock.marketType = M::kPufa.marketType;
    EXPECT_EQ(back(block), std::tuple(130, block.flags, QString("银行"), M::kVanke.marketType));
    // A block's market that the tab set gave it stays.
    block.stock.marketType = 0x1140;
    EXPECT_EQ(back(block), std::tuple(130, block.flags, QString("银行"), MarketType(0x1140)));
    // A ranking keeps its own kind 272 on the way back instead of turning into the report kind
    // 130, but it too takes over the chart's market.
    const PageParam ranking{PageKind::Ranking, page_flags::kChangeRanking, StockCode(M::kPufa.marketType, "")};
    EXPECT_EQ(back(ranking), std::tuple(272, page_flags::kChangeRanking, QString(), M::kVanke.marketType));
}

TEST_F(PageTest, APageDestroysEveryTableWindowItMadeAndItsDataBox)
{
    CViewCutPage& report = m_desk.Show(ViewId::Report);
    report.OpenDefaultPage();
    ASSERT_TRUE(report.ShowReportHost(PageParam{PageKind::BarDetail, 0, M::kPufa}));
    ASSERT_TRUE(report.EnsureDataBox(true));
    // Two windows exist because the second kind of table is made beside the first, which is kept
    // and not replaced. Destroying only the current one would leave the other behind.
    ASSERT_EQ(report.findChildren<CTableBaseWnd*>().size(), 2);
    report.DestroyReportHosts();
    EXPECT_FALSE(report.HasReportHost());
    // HasReportHost speaks only of the window in use, so the children are searched to find out
    // whether one of the others is left.
    EXPECT_TRUE(report.findChildren<CTableBaseWnd*>().isEmpty());
    EXPECT_TRUE(report.findChildren<CCutPageBox*>().isEmpty());
    // The page makes them again when it is asked to.
    EXPECT_TRUE(report.ShowReportHost(PageParam{PageKind::BarDetail, 0, M::kPufa}));
}

TEST_F(PageTest, TheNewsCommandKeepsTheNewsAddressOfTheStockAsThePagesText)
{
    // The key is a market number in hexadecimal and the marked part of the address is replaced by
    // the code of the stock, 000002 in this case. Only one market gets an entry.
    m_home.WriteText("Setting/KeshNews.ini", "[CodeNew]\r\n1201=http://news.example/@@@CODE@@@\r\n");
    ShowKLine(M::kVanke);
    ASSERT_TRUE(Page().ExecuteCommand(Command::StockNewsAddress));
    EXPECT_EQ(Page().GetPageText(), "http://news.example/000002");
    EXPECT_EQ(Stock(), M::kVanke);
    ShowKLine(M::kPufa);
    // The command is still taken for a market without an entry. It leaves an empty text and not
    // the address of the stock shown before.
    ASSERT_TRUE(Page().ExecuteCommand(Command::StockNewsAddress));
    EXPECT_TRUE(Page().GetPageText().isEmpty());
}

TEST_F(PageTest, AHelpPointerClickOnAChartShowsTheTopicOfTheFigureUnderItAndEndsTheMode)
{
    // The sections bear the names of the figures, and the lines under a section are the topic
    // shown for it. Two sections are needed to see that the right figure is picked.
    m_home.WriteText("Setting/HelpID.cfg",
                     "[分时走势]\r\n价格与均价的走势。\r\n\r\n[分时成交量]\r\n每分钟的成交量。\r\n");
    ShowTrend(M::kPufa);
    ASSERT_TRUE(Page().GetCurrentPanel());
    const Rect& chart = Page().GetCurrentPanel()->GetRect();
    const struct {
        QPoint point;
        QString topic;
    } cases[] = {
        {{chart.left + chart.Width() / 2, chart.top + 20}, "价格与均价的走势。"},
        {{chart.left + chart.Width() / 2, chart.bottom - 20}, "每分钟的成交量。"},
    };
    for (const auto& [point, topic] : cases) {
        // Set again for each point, since the click before has ended the mode.
        GetPublicData()->SetOption(Option::HelpMode, true);
        QTest::mouseClick(&Page(), Qt::LeftButton, {}, point);
        EXPECT_FALSE(HasOption(Option::HelpMode));
        ASSERT_TRUE(GetDataTip()->isVisible());
        EXPECT_TRUE(GetDataTip()->GetText().startsWith(topic)) << qPrintable(GetDataTip()->GetText());
        // Closed so that the next round cannot pass with the tip of this one, and so that the
        // plain click at the end starts without a tip.
        CloseDataTip();
    }
    // Without the help pointer a click is a click.
    QTest::mouseClick(&Page(), Qt::LeftButton, {}, cases[0].point);
    EXPECT_FALSE(GetDataTip()->isVisible());
}

TEST_F(PageTest, TwoDigitsOfTheKeyboardWizardAreFunctionKeysOfAReport)
{
    CViewCutPage& report = m_desk.Show(ViewId::Report);
    report.OpenDefaultPage();
    Press(Qt::Key_F5);
    // The kind that the real key leads to is recorded first. The typed digits are measured against
    // it, so the test holds whatever page F5 opens on a report.
    const PageKind byKey = Kind();
    ASSERT_NE(byKey, PageKind::QuoteReport);

    m_desk.Show(ViewId::Report);
    EXPECT_TRUE(Type("05"));
    EXPECT_EQ(Kind(), byKey);
    m_desk.Show(ViewId::Report);
    // Taken, answered one less, and nothing comes of them.
    EXPECT_EQ(Page().OnCompileDragData(DragKind::Stock, DragDataInfo::ForText("07")), 6);
    EXPECT_EQ(Page().OnCompileDragData(DragKind::Stock, DragDataInfo::ForText("08")), 7);
    EXPECT_EQ(&Page(), &report);
    EXPECT_EQ(Kind(), PageKind::QuoteReport);
    // One digit is no function key.
    Type("5");
    EXPECT_NE(Kind(), byKey);

    // On the detail tables "03" to "05" are the keys pressed on their grid.
    ShowTrend(M::kPufa);
    Press(Qt::Key_F1);
    ASSERT_EQ(Page().GetViewId(), ViewId::Detail);
    Press(Qt::Key_F4);
    // The whole parameter is kept for the comparison, not the kind alone, so a difference in flags
    // or stock between the key and the typed form shows up too.
    const PageParam byF4 = Page().GetPageParam();
    ShowTrend(M::kPufa);
    // The detail page is opened afresh, since F4 has already changed the first one.
    Press(Qt::Key_F1);
    EXPECT_TRUE(Type("04"));
    EXPECT_EQ(Page().GetPageParam(), byF4);
}

TEST_F(PageTest, PanAndZoomLeaveTheStockCoded000001Alone)
{
    // The exception goes by the code: the second sample is a stock, not an index, but it carries
    // the code 000001 that the index of the other exchange also has.
    for (const auto& [stock, moves] : {std::pair{M::kPufa, true}, std::pair{M::kPingan, false}}) {
        ShowKLine(stock);
        ASSERT_TRUE(Page().GetTechAnalysis());
        const int before = Page().GetTechAnalysis()->GetZoomLevel();
        // The command is reported as taken for both stocks, so only the zoom level tells whether
        // anything was done.
        ASSERT_TRUE(Page().ExecuteCommand(Command::ShrinkChart));
        EXPECT_EQ(Page().GetTechAnalysis()->GetZoomLevel() != before, moves) << stock.GetCode().toStdString();
    }
}

TEST_F(PageTest, TheTickChartAndAHandedOverMultiDayTrendArePagesOfTheirOwnKinds)
{
    ShowTrend(M::kPufa);
    ASSERT_TRUE(Page().ExecuteCommand(Command::TickChart));
    EXPECT_EQ(Kind(), PageKind::StockTrendVariant1);
    // In place the multi-day trend stays the plain trend page.
    ShowTrend(M::kPufa);
    ASSERT_TRUE(Page().ExecuteCommand(Command::FirstMultiDayTrend));
    EXPECT_EQ(Kind(), PageKind::StockTrend);
    // From the report the chart page is given it.
    m_desk.Show(ViewId::Report).OpenDefaultPage();
    // The same command as just before, but the report is in front and cannot show the chart
    // itself. The trend goes to the chart page, which receives it under a kind of its own.
    ASSERT_TRUE(Page().ExecuteCommand(Command::FirstMultiDayTrend));
    EXPECT_EQ(Page().GetViewId(), ViewId::TechAnalysis);
    EXPECT_EQ(Kind(), PageKind::StockTrendVariant2);
}

TEST_F(PageTest, AKLineHandedToAnotherPageStartsAsCandlesAndOneInPlaceKeepsItsKind)
{
    ShowKLine(M::kPufa);
    // The command id doubles as the value of the chart kind: the commands follow on from
    // CandleChart, and the chart reports the same number back as its main kind.
    ASSERT_TRUE(Page().ExecuteCommand(Command::CandleChart + 2)); // 美国线
    const auto kind = [this] { return int(Page().GetTechAnalysis()->GetMainChartKind()); };
    ASSERT_EQ(kind(), Command::CandleChart + 2);
    ASSERT_TRUE(Page().ExecuteCommand(Command::TechPage));
    EXPECT_EQ(kind(), Command::CandleChart + 2) << "in place";

    m_desk.Show(ViewId::Report).OpenDefaultPage();
    // The chart page still holds the kind chosen above when it receives the stock from the report.
    // Being handed a page resets it to candles, which the same command in place did not do.
    ASSERT_TRUE(Page().ExecuteCommand(Command::TechPage));
    ASSERT_EQ(Page().GetViewId(), ViewId::TechAnalysis);
    ASSERT_TRUE(Page().GetTechAnalysis());
    EXPECT_EQ(kind(), Command::CandleChart) << "handed over";
}

TEST_F(PageTest, ATitledChartPageIsHandedOverEvenWhenItIsThePageAsking)
{
    // With the compact titles, 30012 leads to the user's page "技术分析图"; asked from that very page, the chart
    // still starts with the candles, as on any page it is handed to.
    IniFile(GetStyleFilePath()).SetInt("紧凑", "风格ID", 4);
    // The second condition covers a selection that reports no success because the style is already
    // the current one.
    ASSERT_TRUE(GetPublicData()->Style().SelectStyle("紧凑") || GetPublicData()->GetCurrentStyleName() == "紧凑");
    ASSERT_EQ(GetPageTitleByCommand(M::kPufa.marketType, Command::TechPage), "技术分析图");
    // The title lookup only gives a name. The page of that name must exist as well, or the command
    // would have nowhere to lead.
    m_desk.AddUserPage("技术分析图");
    CViewCutPage& titled = m_desk.ShowUserPage("技术分析图");
    titled.ShowPage(MakeKLinePage({}, M::kPufa));
    ASSERT_TRUE(titled.GetTechAnalysis());
    ASSERT_TRUE(titled.ExecuteCommand(Command::CandleChart + 2)); // 美国线
    ASSERT_EQ(int(titled.GetTechAnalysis()->GetMainChartKind()), Command::CandleChart + 2);
    ASSERT_TRUE(titled.ExecuteCommand(Command::TechPage));
    // The page asking and the page answering are one object, and still the kind is reset. Compare
    // the untitled chart page, where the same command in place keeps the kind.
    ASSERT_EQ(&Page(), &titled);
    ASSERT_TRUE(titled.GetTechAnalysis());
    EXPECT_EQ(int(titled.GetTechAnalysis()->GetMainChartKind()), Command::CandleChart);
}

// Enter on a report hands the row's stock to a page that keeps its sort of chart: an index to the chart page, a stock
// to the style's intraday page; Escape leads back to the report at that stock.
TEST_F(PageTest, AStockFromAReportKeepsTheChartOfThePageItGoesToAndLeadsBack)
{
    IniFile(GetStyleFilePath()).SetInt("平常", "风格ID", int(PageStyleFlag::UserPages));
    ASSERT_TRUE(GetPublicData()->Style().SelectStyle("平常") || GetPublicData()->GetCurrentStyleName() == "平常");
    const QString intraday = GetPageTitleByCommand(M::kPufa.marketType, Command::TrendPage);
    ASSERT_FALSE(intraday.isEmpty());
    // Indexes have no titled intraday page in this style, which is why they go to the plain chart
    // page while stocks go to the user's page.
    ASSERT_TRUE(GetPageTitleByCommand(M::kShanghaiIndex.marketType, Command::TrendPage).isEmpty());
    m_desk.AddUserPage(intraday);
    const struct {
        const char* what;
        StockCode stock;
        StockCode shown; ///< what the page shows before
        bool kline;
    } cases[] = {
        {"an index onto K-lines", M::kShanghaiIndex, M::kShenzhenIndex, true},
        {"an index onto an intraday chart", M::kShanghaiIndex, M::kShenzhenIndex, false},
        {"a stock onto K-lines", M::kPufa, M::kVanke, true},
        {"a stock onto an intraday chart", M::kPufa, M::kVanke, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        // Picks the page that the stock is expected to land on and fills it beforehand, so that
        // there is a chart whose sort can be kept.
        CViewCutPage& target = test.stock.IsIndex() ? m_desk.Show(ViewId::TechAnalysis) : m_desk.ShowUserPage(intraday);
        // The page shows a different stock first; otherwise the stock check after Enter could pass
        // without anything having been handed over.
        target.ShowPage(test.kline ? MakeKLinePage({}, test.shown) : MakeTrendPage({}, test.shown));
        ASSERT_EQ(IsKLinePage(target.GetPageParam().kind), test.kline);
        CViewCutPage& report = m_desk.Show(ViewId::Report);
        report.ShowPage(MakeMarketPage(test.stock.marketType));
        CQXGridTable& grid = *report.GetTableBaseWnd()->GetActiveGrid();
        const int row = grid.FindRowByStock(test.stock);
        // Rows below the fixed count are headings. The assertion also catches a stock that the
        // report does not list, for which no valid data row is found.
        ASSERT_GE(row, grid.GetFixedRowCount());
        grid.MoveFocusCell({row, grid.GetFixedColumnCount()});

        // Enter goes to the report's grid and Escape further down to the chart, as Press looks at
        // the page in front each time.
        Press(Qt::Key_Return);
        EXPECT_EQ(&Page(), &target);
        EXPECT_EQ(Stock(), test.stock);
        EXPECT_EQ(IsKLinePage(Kind()), test.kline) << int(Kind());
        EXPECT_EQ(Page().GetTechAnalysis() != nullptr, test.kline);

        Press(Qt::Key_Escape);
        EXPECT_EQ(&Page(), &report);
        EXPECT_EQ(Kind(), PageKind::QuoteReport);
        EXPECT_EQ(Stock(), test.stock);
    }
}

TEST_F(PageTest, TheMultiPeriodCommandAsksForThePeriodUnlessTheKeyboardWroteIt)
{
    int asked = 0;
    bool answer = false;
    // The setter returns the prompt that was in place, which is put back on the last line. The
    // replacement counts its calls and answers with a variable, so that the test can cancel first
    // and agree later.
    const CViewCutPage::MultiPeriodPrompt before = CViewCutPage::SetMultiPeriodPrompt([&](QWidget*) {
        ++asked;
        return answer;
    });
    ShowTrend(M::kPufa);
    ASSERT_TRUE(Page().ExecuteCommand(Command::MultiPeriod));
    EXPECT_EQ(asked, 1);
    EXPECT_NE(Kind(), PageKind::StockKLine) << "a cancelled prompt opens nothing";
    answer = true;
    // Agreeing now opens the chart with the same command. The counter shows that the cancelled
    // attempt was not remembered and that the question was asked a second time.
    ASSERT_TRUE(Page().ExecuteCommand(Command::MultiPeriod));
    EXPECT_EQ(asked, 2);
    ASSERT_TRUE(Page().GetTechAnalysis());
    EXPECT_EQ(Page().GetTechAnalysis()->GetPeriod(), Period::Multi);

    // The keyboard's "D5" has written its period, so the page opens without the prompt.
    ShowTrend(M::kPufa);
    // The count stays at 2: typing the period stores 5 in the profile and passes over the prompt
    // for this one opening only.
    EXPECT_TRUE(Page().OnCompileDragData(DragKind::Period, DragDataInfo::ForText("D5")));
    EXPECT_EQ(asked, 2);
    ASSERT_TRUE(Page().GetTechAnalysis());
    EXPECT_EQ(Page().GetTechAnalysis()->GetPeriod(), Period::Multi);
    EXPECT_EQ(GetProfileInt("多日线天数", "多日线天数"), 5);
    ASSERT_TRUE(Page().ExecuteCommand(Command::MultiPeriod));
    EXPECT_EQ(asked, 3) << "the prompt is asked again afterwards";
    CViewCutPage::SetMultiPeriodPrompt(before);
}

TEST_F(PageTest, ChartStepsThroughTheBlockItCameFromOneStockForEachNotch)
{
    BlockFileOp(kSelfBlockName, BlockOp::AddStockArray, {{M::kVanke, M::kMoutai, M::kPingan}});
    ShowTrend(M::kPufa);
    // F6 opens the custom block as a report, Enter takes a chart from it and F5 turns that into
    // K-lines. The wheel then has to walk through the block and not through the market.
    Press(Qt::Key_F6);
    Press(Qt::Key_Return);
    Press(Qt::Key_F5);
    const auto turn = [&](int delta) {
        QWheelEvent event({50, 50}, {}, {}, {0, delta}, {}, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&Page(), &event);
    };
    turn(-60);
    EXPECT_EQ(Stock(), M::kVanke);
    turn(-60);
    EXPECT_EQ(Stock(), M::kMoutai);
    // Twice the usual notch of 120 goes back two stocks, from kMoutai over kVanke to kPingan,
    // while the half notches of -60 above each moved one stock on.
    turn(240);
    EXPECT_EQ(Stock(), M::kPingan);
}

TEST_F(PageTest, APaneOfACutPageHandsTheWheelToItsPartnerOnly)
{
    ShowKLine(M::kPufa);
    ASSERT_TRUE(Page().CutPage(CutMode::Rows));
    // The panes belong to the cut, so these pointers hold only as long as the page stays cut.
    CViewCutPage* first = Page().GetCut()->Pane(0);
    CViewCutPage* second = Page().GetCut()->Pane(1);
    ASSERT_TRUE(first && second && first->GetCurrentStock() && second->GetCurrentStock());
    const auto turn = [](CViewCutPage& page, int delta) {
        QWheelEvent event({50, 50}, {}, {}, {0, delta}, {}, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&page, &event);
    };
    const StockCode shown = StockCode::FromRecord(first->GetCurrentStock());
    // Without a partner the wheel leaves the pane's stock alone, unlike the wheel on an uncut
    // chart page.
    turn(*first, -120);
    EXPECT_EQ(StockCode::FromRecord(first->GetCurrentStock()), shown) << "no partner";
    // With a partner the notch turns the partner, which takes it as its own and sends it back to no one.
    first->SetPartnerView(second);
    // Read after the partner is set and before the wheel turns, so the change below can only come
    // from the notch.
    const StockCode partnerShown = StockCode::FromRecord(second->GetCurrentStock());
    turn(*first, -120);
    EXPECT_EQ(StockCode::FromRecord(first->GetCurrentStock()), shown);
    EXPECT_NE(StockCode::FromRecord(second->GetCurrentStock()), partnerShown);
    // The link is taken away again before the test ends, so neither pane is left pointing at the
    // other while the pages are destroyed.
    first->SetPartnerView(nullptr);
}

TEST_F(PageTest, KLineFilesOfStocksPagedThroughAHundredTimesAreThoseOfTheFirstVisit)
{
    ShowKLine(M::kPufa);
    const std::vector<KLineRecord> bars = SampleDayBars(300);
    // Plays the server: the answer is addressed with the owner value of the chart now on show, a
    // request id and the stock now shown, so the chart takes the bars as its own. It has to be
    // called again after each change of stock.
    const auto answer = [&] {
        CCutTechAnalysis& chart = *Page().GetTechAnalysis();
        const RequestHead head{.type = RequestType::KLineHistory,
                               .requestId = NextRequestId(0),
                               .owner = chart.GetOwnerValue(),
                               .stock = Stock()};
        chart.OnAnswer(Answer(BuildKLineAnswer(head, bars)));
    };
    // A file that cannot be read gives an empty array, which the size check after the first visit
    // would catch.
    const auto file = [](const StockCode& stock) { return ReadFile(GetKLineFilePath({.code = stock})).ValueOr({}); };
    // Unchanged bars leave the file as it is, not replaced by a copy.
    const auto inode = [](const StockCode& stock) {
        // The inode number tells a file left alone from one written anew under the same name,
        // which equal contents cannot. A failed stat gives 0.
        struct stat status{};
        return ::stat(QFile::encodeName(GetKLineFilePath({.code = stock})).constData(), &status) == 0 ? status.st_ino
                                                                                                      : ino_t(0);
    };
    answer();
    Press(Qt::Key_PageDown);
    const StockCode next = Stock();
    ASSERT_NE(next, M::kPufa);
    answer();
    const QByteArray first = file(M::kPufa);
    const QByteArray nextFirst = file(next);
    // Checks that the file was written in full before it serves as the measure: 300 bars of one
    // record size each, with nothing before or after them.
    ASSERT_EQ(first.size(), qsizetype(bars.size()) * KLineRecord::kFileSize);
    const ino_t firstInode = inode(M::kPufa);

    // Fifty rounds of one step up and one step down make a hundred pages, and each is answered
    // with the same bars. A file that grew or was merged wrongly would differ at the end.
    for (int i = 0; i < 50; ++i) {
        Press(Qt::Key_PageUp);
        answer();
        Press(Qt::Key_PageDown);
        answer();
    }
    EXPECT_EQ(file(M::kPufa), first);
    EXPECT_EQ(file(next), nextFirst);
    EXPECT_EQ(inode(M::kPufa), firstInode);
}

TEST_F(PageTest, TypedStocksAndNumbersChooseTheKindOfPage)
{
    ShowTrend(M::kPufa);
    const struct {
        const char* typed;
        // The steps form a chain, each starting from the page that the one before left. "1A0001"
        // leads to the leading index from an intraday page but to the index K-line from a K-line
        // page, so the rows cannot be reordered.
        PageKind kind;
    } steps[] = {{"1A0001", PageKind::ShanghaiLead}, {"600519", PageKind::StockTrend}, {"05", PageKind::StockKLine},
                 {"1A0001", PageKind::IndexKLine},   {"04", PageKind::ShenzhenLead},   {"600519", PageKind::StockTrend},
                 {"02", PageKind::PriceVolume},      {"51", PageKind::QuoteReport}};
    for (const auto& [typed, kind] : steps) {
        EXPECT_TRUE(Type(typed)) << typed;
        EXPECT_EQ(Kind(), kind) << typed;
    }
    // The first number lies beyond the user's blocks in this home, and the second is no known
    // code. Both must be refused instead of opening an empty page.
    EXPECT_FALSE(Type("58"));
    EXPECT_FALSE(Type("999999"));
    // 51 and up name the user's blocks in their order.
    ASSERT_TRUE(BlockFileOp("银行", BlockOp::AddStockArray, {.stocks = {M::kPufa}}));
    ASSERT_TRUE(BlockFileOp("银行", BlockOp::Register, {.section = kUserBlockSection}));
    const QStringList blocks = BlockListOp(BlockListKind::User);
    // At least two blocks are needed, because "52" is the second: 52 less 51 gives index 1 in the
    // list.
    ASSERT_GE(blocks.size(), 2);
    ShowTrend(M::kPufa);
    EXPECT_TRUE(Type("52"));
    EXPECT_EQ(Page().GetPageParam().keyText, blocks[1]);

    // A page that takes another kind for the stock keeps none of the old page's flags.
    Page().ShowPage({PageKind::ShanghaiIndicator1, 0x01020330, M::kShanghaiIndex});
    Page().SetPageStock(*GetStockRecord(M::kPufa));
    EXPECT_EQ(Page().GetPageParam(), (PageParam{PageKind::StockTrend, 48, M::kPufa}));
}

TEST_F(PageTest, NewStockKeepsTheKindOfPagesThatNoStockChanges)
{
    const struct {
        PageParam from;
        StockCode stock;
        PageParam expected;
    } cases[] = {
        {{PageKind::StockKLine, 0x10006, M::kPufa}, M::kPingan, {PageKind::StockKLine, 0x10006, M::kPingan}},
        {{PageKind(117), 7, M::kPufa}, M::kPingan, {PageKind(117), 7, M::kPingan}},
        {{PageKind(160), 7, M::kPufa}, M::kShanghaiIndex, {PageKind(160), 7, M::kShanghaiIndex}},
        {{PageKind(163), 7, M::kPufa}, M::kPingan, {PageKind(163), 7, M::kPingan}},
        {{PageKind(-3), 7, M::kPufa}, M::kPingan, {PageKind(-3), 7, M::kPingan}},
        {{PageKind(164 + 10), 7, M::kPufa}, M::kPingan, {PageKind::StockTrend, 48, M::kPingan}},
        {{PageKind::None, 0, {}}, M::kPingan, {PageKind::StockTrend, 48, M::kPingan}},
    };
    for (const auto& [from, stock, expected] : cases)
        EXPECT_EQ(MakePageForStock(from, stock), expected) << int(from.kind);

    // Those beyond the charts' numbers keep their own stock when a linked unit passes one on.
    ShowTrend(M::kPufa);
    for (const PageKind kind : {PageKind(160), PageKind(163), PageKind(-3), PageKind::StockKLine}) {
        // Sets the parameter alone, without opening the page, so that kinds which the desk has no
        // chart for can be tried too.
        Page().SetPageParam({kind, 7, M::kPufa});
        const bool kept = kind != PageKind::StockKLine;
        // The return value is false when the page keeps its own stock, so a linked unit can tell
        // that the stock was not accepted.
        EXPECT_EQ(Page().SetLinkedStock(*GetStockRecord(M::kPingan)), !kept) << int(kind);
        EXPECT_EQ(Page().GetPageParam().stock, kept ? M::kPufa : M::kPingan) << int(kind);
    }
}

TEST_F(PageTest, ANewStockChangesThePageKindKindByKind)
{
    // The two values describe a change on the visible tab and one on a tab behind it; both ask for
    // data. Only some kinds treat them differently, as the rows on 160 to 163 and the negative
    // kinds show.
    constexpr quint32 kInFront = CViewCutPage::kStockRequestData;
    constexpr quint32 kBehind = kInFront + CViewCutPage::kStockOnInactiveTab;
    // Worked out by the function that chooses pages for stocks, so the expected rows follow it
    // instead of repeating a number.
    const PageKind shanghaiIndexPage = PageKind(GetStockPageKind(M::kShanghaiIndex));
    const struct {
        PageParam from;
        StockCode stock;
        quint32 flags;
        PageParam expected;
    } cases[] = {
        // 36, 105 and 117 stay what they are.
        {{PageKind::IndexKLine, 0x30006, M::kShanghaiIndex},
         M::kPufa,
         kInFront,
         {PageKind::IndexKLine, 0x30006, M::kPufa}},
        {{PageKind::StockKLine, 6, M::kPufa},
         M::kShanghaiIndex,
         kInFront,
         {PageKind::StockKLine, 6, M::kShanghaiIndex}},
        {{PageKind(117), 7, M::kPufa}, M::kShanghaiIndex, kInFront, {PageKind(117), 7, M::kShanghaiIndex}},
        // 96 turns to an index's page only for an index of the domestic market.
        {{PageKind::StockTrend, 0x10330, M::kPufa}, M::kPingan, kInFront, {PageKind::StockTrend, 0x10330, M::kPingan}},
        {{PageKind::StockTrend, 0x10330, M::kPufa},
         M::kHongKong,
         kInFront,
         {PageKind::StockTrend, 0x10330, M::kHongKong}},
        {{PageKind::StockTrend, 0x10330, M::kPufa},
         M::kShanghaiIndex,
         kInFront,
         {shanghaiIndexPage, 48, M::kShanghaiIndex}},
        // 16-34 and 40: an index takes its page, any other stock the intraday page.
        {{PageKind::IndexTrend, 0x330, M::kShanghaiIndex}, M::kPufa, kInFront, {PageKind::StockTrend, 48, M::kPufa}},
        {{PageKind::BothIndices, 0x330, M::kShanghaiIndex},
         M::kShanghaiIndex,
         kInFront,
         {shanghaiIndexPage, 48, M::kShanghaiIndex}},
        {{PageKind::OtherIndexTrend, 0x330, M::kShanghaiIndex},
         M::kPingan,
         kBehind,
         {PageKind::StockTrend, 48, M::kPingan}},
        // 160-163 and negative kinds stay, and keep their stock on a tab behind the one in front.
        {{PageKind(160), 7, M::kPufa}, M::kPingan, kInFront, {PageKind(160), 7, M::kPingan}},
        {{PageKind(163), 7, M::kPufa}, M::kPingan, kBehind, {PageKind(163), 7, M::kPufa}},
        {{PageKind(-3), 7, M::kPufa}, M::kPingan, kBehind, {PageKind(-3), 7, M::kPufa}},
        {{PageKind(-3), 7, M::kPufa}, M::kPingan, kInFront, {PageKind(-3), 7, M::kPingan}},
        // 0 takes the stock's own page, every other kind the intraday page, an index too.
        {{PageKind::None, 0, {}}, M::kShanghaiIndex, kInFront, {shanghaiIndexPage, 48, M::kShanghaiIndex}},
        {{PageKind::TradeDetail, 0, M::kPufa},
         M::kShanghaiIndex,
         kInFront,
         {PageKind::StockTrend, 48, M::kShanghaiIndex}},
        {{PageKind::StockTrendVariant1, 0x30, M::kPufa}, M::kPingan, kInFront, {PageKind::StockTrend, 48, M::kPingan}},
    };
    for (const auto& [from, stock, flags, expected] : cases)
        EXPECT_EQ(MakePageForStock(from, stock, flags), expected) << int(from.kind) << " " << flags;
}

TEST_F(PageTest, AStockChangeAsksForDataOnlyWithTheLowWordOfItsFlagsAndAReportOnlyMovesItsFocus)
{
    ShowTrend(M::kPufa);
    // With 0 as its argument the call only reads the counter. Two equal readings therefore mean
    // that no request was sent in between.
    const std::uint8_t before = NextRequestId(0);
    ASSERT_TRUE(Page().SetPageStock(*GetStockRecord(M::kPingan), CViewCutPage::kStockOnInactiveTab));
    EXPECT_EQ(Stock(), M::kPingan);
    EXPECT_EQ(NextRequestId(0), before);
    ASSERT_TRUE(Page().SetPageStock(*GetStockRecord(M::kVanke), CViewCutPage::kStockRequestData));
    // Only a difference is asked for: the counter is one byte and wraps round, so a test for a
    // greater value could fail.
    EXPECT_NE(NextRequestId(0), before);

    // A plain cut page that shows a report keeps it.
    ShowTrend(M::kPufa);
    // The chart page is made to show a report in place, which is not the same as going to the
    // report page.
    Page().ShowPage(MakeMarketPage(M::kPufa.marketType));
    ASSERT_TRUE(Page().HasReportHost());
    EXPECT_TRUE(Page().SetPageStock(*GetStockRecord(M::kBeer)));
    EXPECT_EQ(Kind(), PageKind::QuoteReport);
    // The grid's focus has followed the stock although the page's kind has not changed. On a chart
    // the same call would have brought up the stock.
    EXPECT_EQ(Page().GetTableBaseWnd()->GetCurrentStock()->stockCode, M::kBeer);
}

TEST_F(PageTest, AMarketReportAskedForByItsCodeOpensAndAnUnknownCodeAnswersMinusOne)
{
    m_desk.Show(ViewId::Report).OpenDefaultPage();
    ShowTrend(M::kPufa);
    // An unknown code must have no effect at all, so the kind of the page is checked after each
    // one as well as the answer.
    for (const int code : {0, 4, 8, 9, 11}) {
        EXPECT_EQ(Page().OnMarketReportCode(code), -1) << code;
        EXPECT_EQ(Kind(), PageKind::StockTrend) << code;
    }
    EXPECT_EQ(Page().OnMarketReportCode(1), 1);
    // Taken from the desk again, as the accepted code has put another page in front of the chart.
    CViewCutPage& report = m_desk.Active();
    ASSERT_TRUE(report.HasReportHost());
    EXPECT_EQ(report.GetPageParam().stock.marketType, 0x1101);
}

TEST_F(PageTest, AReportPageOpensItsReportAsKind130WithoutItsKeyTextAndHandsEventsToItsGrid)
{
    auto& report = static_cast<CViewReport&>(m_desk.Show(ViewId::Report));
    report.OpenDefaultPage();
    ASSERT_TRUE(report.HasReportHost());
    CQXGridCtrl& grid = *report.GetTableBaseWnd()->GetActiveGrid();
    EXPECT_EQ(report.GetReportGrid(), &grid);
    EXPECT_EQ(m_desk.Show(ViewId::TechAnalysis).GetReportGrid(), nullptr);
    // The line before has brought the chart page forward to ask for its grid, so the report is put
    // in front again for the rest.
    m_desk.Show(ViewId::Report);
    const int focus = grid.GetFocusDataIndex();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // Hands the event straight to the page instead of going through Press, which would address the
    // grid itself and prove nothing about the forwarding.
    EXPECT_TRUE(report.ForwardToGrid(down));
    EXPECT_EQ(grid.GetFocusDataIndex(), focus + 1);

    for (const int mode : {CViewReport::kReportInPlace, 0}) {
        // The parameter is given a key text first, so its absence after opening is the work of
        // OpenReport. Both ways of opening must drop it and stay on the same page.
        PageParam keyed = report.GetPageParam();
        keyed.SetKeyText("自选板块");
        report.OpenStock(keyed);
        ASSERT_TRUE(report.OpenReport(mode)) << mode;
        EXPECT_EQ(int(report.GetTableBaseWnd()->GetPageParam().kind), 130) << mode;
        EXPECT_TRUE(report.GetPageParam().GetKeyText().isEmpty()) << mode;
        EXPECT_EQ(&m_desk.Active(), &report) << mode;
    }
}

TEST_F(PageTest, TheComparisonShowsEveryStockAsKLinesTitledAsAGraphAnalysis)
{
    auto& compare = dynamic_cast<CViewCompare&>(m_desk.Show(ViewId::Compare));
    for (const auto& [stock, kind] :
         {std::pair{M::kPufa, PageKind::StockKLine}, std::pair{M::kShanghaiIndex, PageKind::IndexKLine}}) {
        // An intraday page is asked for on purpose. The comparison page turns it into K-lines and
        // picks the kind by whether the stock is an index.
        ASSERT_TRUE(compare.ShowPage(MakeTrendPage({}, stock)));
        EXPECT_EQ(compare.GetPageParam().kind, kind);
        // The cast fails when the figure under the main id is not a K-line, so it checks the type
        // as well as the presence.
        auto* main = dynamic_cast<CDrawTechKLine*>(compare.GetObjectById(FixedId::MainFigure));
        ASSERT_TRUE(main);
        EXPECT_EQ(main->GetIndicator()->Property().title, "[图形分析]");
    }
}

TEST_F(PageTest, TheGraphAnalysisShowsTheDaysKLinesTitledWithTheLastFinanceFormula)
{
    WriteProfileString("UserData", "LastFinFormula", "KDJ");
    // The name is held in a shared variable that outlives the pages. Emptying it makes the page
    // read the profile written just above, and the last line of the test finds it filled.
    CViewGraphAnalyse::LastFinanceFormula().clear();
    const std::unique_ptr<CViewCutPage> made(CreatePageView("CViewGraphAnalyse", nullptr));
    // A page made by its class name has no frame. It gets a size and the main host of a page on
    // the desk before it is opened.
    auto* page = qobject_cast<CViewGraphAnalyse*>(made.get());
    ASSERT_TRUE(page);
    page->resize(800, 600);
    page->SetMainHost(m_desk.Show(ViewId::TechAnalysis).GetMainHost());
    constexpr quint32 kFlags = 0x12345678;
    for (const auto& [stock, kind] :
         {std::pair{M::kPufa, PageKind::StockKLine}, std::pair{M::kShanghaiIndex, PageKind::IndexKLine}}) {
        ASSERT_TRUE(page->OpenStock({PageKind::StockTrend, kFlags, stock}));
        EXPECT_EQ(page->GetPageParam().kind, kind);
        // With 0x12345678 the second byte 0x56 stays, the low byte becomes 6, the third byte
        // becomes 1 and the high byte is 0x12, which makes 0x12015606.
        EXPECT_EQ(page->GetPageParam().flags, (kFlags & 0xFF00) | 6 | 0x10000 | 0x12000000);
        ASSERT_TRUE(page->GetTechAnalysis());
        auto* main = dynamic_cast<CDrawTechKLine*>(page->GetObjectById(FixedId::MainFigure));
        ASSERT_TRUE(main);
        EXPECT_EQ(main->GetIndicator()->Property().title, "[图形分析]");
        EXPECT_EQ(page->GetFormulaNames(), QStringList{"KDJ"});
        EXPECT_TRUE(page->GetTechAnalysis()->FindFigureByName("KDJ"));
    }
    EXPECT_EQ(CViewGraphAnalyse::LastFinanceFormula(), "KDJ");
}

TEST_F(PageTest, TheIndexTechnicalPageShowsTheIndexOfItsTabWithTheViewpointIndicatorOnly)
{
    const std::unique_ptr<CViewCutPage> made(CreatePageView("CViewIndexTech", nullptr));
    auto* page = qobject_cast<CViewIndexTech*>(made.get());
    ASSERT_TRUE(page);
    page->resize(800, 600);
    page->SetMainHost(m_desk.Show(ViewId::TechAnalysis).GetMainHost());
    // Without the indicator there is no chart; the page keeps what it was to show.
    page->OpenDefaultPage();
    // The stock is kept although no chart could be made, so the page can still draw the index once
    // the indicator exists.
    EXPECT_FALSE(page->GetTechAnalysis());
    EXPECT_EQ(page->GetPageParam().stock, M::kShanghaiIndex);
    EXPECT_EQ(page->GetTabStrip()->GetItemCount(), 4);
    EXPECT_EQ(page->GetTabStrip()->GetItemText(3), "创业板指");

    // An indicator of that name outside the viewpoint module's group is not the one.
    SampleFormulas::Add("VIEWPOINT_TECH", "V:CLOSE-MA(CLOSE,5);");
    page->ShowIndexTab(1);
    EXPECT_FALSE(page->GetTechAnalysis());
    // Now the same name stands in the group that the page looks in. The refusals before and the
    // success after differ in nothing but this group.
    SampleFormulas::AddToGroup("PYRA_OEM", "VIEWPOINT_TECH", "V:CLOSE-MA(CLOSE,5);");
    // Begins with the second tab, so that going back to the first has to change the index and not
    // merely leave the default in place.
    for (const auto& [tab, index] : {std::pair{1, M::kShenzhenIndex}, std::pair{0, M::kShanghaiIndex}}) {
        ASSERT_TRUE(page->ShowIndexTab(tab)) << tab;
        EXPECT_EQ(page->GetTabStrip()->GetCurSel(), tab);
        EXPECT_EQ(page->GetPageParam().kind, PageKind::IndexKLine);
        EXPECT_EQ(page->GetPageParam().flags, 0x30006u);
        EXPECT_EQ(StockCode::FromRecord(page->GetCurrentStock()), index) << tab;
        ASSERT_TRUE(page->GetTechAnalysis());
        EXPECT_TRUE(page->GetTechAnalysis()->FindFigureByName("VIEWPOINT_TECH")) << tab;
    }
    // Only Esc and the arrows reach the chart.
    EXPECT_FALSE(page->RouteKeyToFocusPage({VirtualKey::F5}));
    // Page Down would step to another stock on an ordinary chart page; here the index is chosen by
    // the tabs, and the key is not passed on.
    EXPECT_FALSE(page->RouteKeyToFocusPage({VirtualKey::PageDown}));
}

TEST_F(PageTest, WithTheHelpPointerOutAPageShowsItAndARightClickEndsTheHelpWithoutAMenu)
{
    ShowKLine(M::kPufa);
    GetPublicData()->SetOption(Option::HelpMode, true);
    // The cursor is changed as the mouse moves over the page, so setting the option alone would
    // not show it yet.
    QTest::mouseMove(&Page(), {300, 200});
    EXPECT_EQ(Page().cursor().shape(), Qt::WhatsThisCursor);
    QTest::mouseClick(&Page(), Qt::RightButton, {}, {300, 200});
    EXPECT_FALSE(HasOption(Option::HelpMode));
    EXPECT_FALSE(QApplication::activePopupWidget());
}

TEST_F(PageTest, TheMenuKeyOpensThePagesMenuAtTheMouse)
{
    ShowKLine(M::kPufa);
    QContextMenuEvent fromKeys(QContextMenuEvent::Keyboard, {10, 10});
    // Sent as an event rather than as a key press, since the window system, not the page, turns
    // the menu key into a context-menu event.
    QCoreApplication::sendEvent(&Page(), &fromKeys);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->actions().isEmpty());
    menu->close();
    // A right click comes as mouse events; its context-menu event opens nothing more.
    QContextMenuEvent fromMouse(QContextMenuEvent::Mouse, {10, 10});
    QCoreApplication::sendEvent(&Page(), &fromMouse);
    // The event is accepted although nothing opens. An ignored one would travel on to the parent
    // widget, which might open a menu of its own.
    EXPECT_TRUE(fromMouse.isAccepted());
    EXPECT_FALSE(QApplication::activePopupWidget());
}

TEST_F(PageTest, SlashAndDeleteStepThroughTheIndexViewsOfTheirExchangeRoundAndRound)
{
    const struct {
        PageKind from;
        StockCode index;
        Qt::Key key;
        PageKind to;
    } steps[] = {
        {PageKind::ShanghaiIndicator3, M::kShanghaiIndex, Qt::Key_Slash, PageKind::ShanghaiTrend},
        {PageKind::ShanghaiTrend, M::kShanghaiIndex, Qt::Key_Slash, PageKind::ShanghaiLead},
        {PageKind::ShanghaiTrend, M::kShanghaiIndex, Qt::Key_Delete, PageKind::ShanghaiIndicator3},
        {PageKind::ShenzhenTrend, M::kShenzhenIndex, Qt::Key_Delete, PageKind::ShenzhenIndicator3},
        {PageKind::ShenzhenIndicator3, M::kShenzhenIndex, Qt::Key_Slash, PageKind::ShenzhenTrend},
    };
    for (const auto& [from, index, key, to] : steps) {
        PageParam page = MakeTrendPage({}, index);
        page.kind = from;
        // The second argument is the direction, with slash as forward. From the last indicator
        // view forward leads to the trend, and from the trend backward to the last indicator,
        // within the same exchange.
        ASSERT_EQ(StepIndexView(page, key == Qt::Key_Slash), to) << int(from);
    }
    // On the page itself.
    ShowTrend(M::kShanghaiIndex);
    Page().ShowPage({PageKind::ShanghaiIndicator3, 0x30, M::kShanghaiIndex});
    ASSERT_EQ(Kind(), PageKind::ShanghaiIndicator3);
    Press(Qt::Key_Slash);
    EXPECT_EQ(Kind(), PageKind::ShanghaiTrend);
    // A stock's chart has no index views to step through.
    EXPECT_FALSE(StepIndexView(MakeTrendPage({}, M::kPufa), true));
}

TEST_F(PageTest, PageOfKindOneOffersNeitherLeadingIndexesNorTheCustomBlock)
{
    ShowTrend(M::kPufa);
    // Only the parameter is changed and no page is opened, which is enough because the actions
    // look at the kind. After the refusals it must still be kind 1.
    Page().SetPageParam({PageKind(1), 0, M::kPufa});
    for (const HotKeyAction action : {HotKeyAction::ShanghaiLead, HotKeyAction::ShenzhenLead, HotKeyAction::SelfBlock})
        EXPECT_FALSE(Page().Keys().RunAction(action)) << int(action);
    EXPECT_EQ(Kind(), PageKind(1));
    ShowTrend(M::kPufa);
    // The same action on an ordinary intraday page works, so the refusal above is due to the kind
    // and not to a block that is missing.
    EXPECT_TRUE(Page().Keys().RunAction(HotKeyAction::SelfBlock));
    EXPECT_EQ(Kind(), PageKind::QuoteReport);
}

/// Takes the commands that a page sends up to its frame.
class CommandRecorder : public QWidget, public CommandTarget {
public:
    bool ExecuteCommand(CommandId id) override
    {
        // Each command is noted and reported as handled, so it goes no further up and has no
        // effect on the desk.
        commands.push_back(id);
        return true;
    }
    bool UpdateCommand(CommandState&) override { return false; }

    std::vector<CommandId> commands;
};

TEST_F(PageTest, KeysThatAPageRefusesOrPassesUp)
{
    // The old code of the Shanghai composite, and a block index as the block lists name them.
    std::vector<MarketBlock> blocks = SampleMarkets::Blocks();
    // The old code is added to the first block and the block is then built and imported again,
    // because pages find stocks through the imported tables.
    blocks[0].records.push_back(SampleMarkets::Stock({0x1101, "000001"}, "上证老码"));
    blocks[0] = SampleMarkets::Block("上证", blocks[0].records);
    ImportMarketBlock(EncodeMarketBlock(blocks[0]));
    ImportMarketBlock(
        EncodeMarketBlock(SampleMarkets::Block("板块", {SampleMarkets::Stock({0x1401, "BK0001"}, "板块银行")})));

    ShowTrend(M::kPufa);
    // The block index is a known record, so the refusal comes from its sort and not from a failed
    // lookup.
    EXPECT_FALSE(Type("BK0001"));
    EXPECT_EQ(Stock(), M::kPufa);

    CommandRecorder frame;
    // While the recorder is the page's parent, commands the page does not handle end up there. The
    // page must be detached again before the recorder goes out of scope, since a widget deletes
    // its children.
    Page().setParent(&frame);
    Press(Qt::Key_F10);
    ShowTrend({0x1101, "000001"});
    Press(Qt::Key_F10);
    Page().setParent(nullptr);
    // F10 was pressed twice, on a stock and on the old index code. One entry in the list means
    // that the index passed nothing up.
    EXPECT_EQ(std::ranges::count(frame.commands, CommandId(Command::StockInfoPage)), 1);

    // F5 has no one K-line chart to turn to from a view of several indices.
    Page().ShowPage(MakeTrendPage({}, M::kShanghaiIndex));
    // The page with both indices is opened over an ordinary index trend, and its kind is confirmed
    // before the key, so that staying the same has a meaning.
    Page().ShowPage({PageKind::BothIndices, 0x30, M::kShanghaiIndex});
    ASSERT_EQ(Kind(), PageKind::BothIndices);
    Press(Qt::Key_F5);
    EXPECT_EQ(Kind(), PageKind::BothIndices);
    ShowTrend({0x1101, "000001"});

    // The frame's keys pass the chart by.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_F1, Qt::ControlModifier},
                                         {Qt::Key_F1, Qt::ShiftModifier},
                                         {Qt::Key_F2, Qt::ControlModifier}}) {
        // Built by hand because the accepted state has to be read afterwards. An event that is not
        // accepted is what lets the frame see the key.
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(&Page(), &event);
        EXPECT_FALSE(event.isAccepted()) << key;
        EXPECT_EQ(Kind(), PageKind::StockTrend);
    }

    // A chart of a past day takes only the keys that move about in it; Esc also puts away the floating quote.
    ShowKLine(M::kPufa);
    QWidget floating;
    floating.show();
    // Puts the test's widget in the place of the floating quote and restores the earlier one at
    // the end of the test, before the widget itself is destroyed.
    const ScopedHook<QWidget*> floatingWindow(SetFloatingStockWindow, &floating);
    // The style marks the chart as one of a past day. F5 would otherwise turn the page to the
    // intraday chart, as it does elsewhere in these tests.
    Page().AddPanelStyle(PanelStyle::History, true);
    Press(Qt::Key_F5);
    EXPECT_EQ(Kind(), PageKind::StockKLine);
    EXPECT_TRUE(floating.isVisible());
    Press(Qt::Key_Escape);
    EXPECT_FALSE(floating.isVisible());
}

TEST_F(PageTest, TheListButtonOfAChartsBandOpensTheFloatingList)
{
    ShowKLine(M::kPufa);
    int opened = 0;
    // The opener is replaced for this test only. It counts its calls, and the count is checked
    // again after another button to see that the value of the command tells the buttons apart.
    const ScopedHook<CViewCutPage::FloatingListOpener> opener(CViewCutPage::SetFloatingListOpener,
                                                              [&](CViewCutPage& page) {
                                                                  EXPECT_EQ(&page, &Page());
                                                                  ++opened;
                                                              });
    EXPECT_TRUE(Page().OnPanelCommand(Command::BandButton, {.value = BandButton::Block}));
    EXPECT_EQ(opened, 1);

    // The panel button switches the option of the right-hand column.
    const bool shown = GetPublicData()->HasOption(Option::RightPanelShown);
    EXPECT_TRUE(Page().OnPanelCommand(Command::BandButton, {.value = BandButton::RightPanel}));
    // Compared with the state read before the click, since the setting may be on or off to begin
    // with.
    EXPECT_EQ(GetPublicData()->HasOption(Option::RightPanelShown), !shown);
    EXPECT_EQ(opened, 1) << "another button of the band";

    // The indicator button offers the common indicators and the choice of another.
    ASSERT_TRUE(Page().OnPanelCommand(Command::BandButton, {.value = BandButton::IndicatorMenu}));
    // The menu opens without blocking, so it can be picked up as the active popup right after the
    // command.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << action->text();
    // "选择其他指标..." is the main window's, which this desk has not.
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.front().startsWith(GetCommonIndicators().value(0))) << qPrintable(texts.join(','));
    EXPECT_FALSE(texts.contains("设置常用指标"));
    menu->close();
}

TEST_F(PageTest, TheKLinesSubMenuCommandShowsTheSecondSubMenuOfItsMenuFilled)
{
    ShowKLine(M::kPufa);
    ASSERT_TRUE(Page().ExecuteCommand(Command::KLineSubMenu));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << action->text();
    // Closed before the second half of the test, which expects no popup at all and would find this
    // one.
    menu->close();
    // The moving-average groups, as "均线组切换" of the K-line menu has them.
    EXPECT_TRUE(texts.contains("均线组") || texts == QStringList{"无均线"}) << qPrintable(texts.join(','));

    // Not on an intraday chart, which has no such menu.
    ShowTrend(M::kPufa);
    Page().ExecuteCommand(Command::KLineSubMenu);
    EXPECT_FALSE(QApplication::activePopupWidget());
}

TEST_F(PageTest, LinkedViewsAreNumberedDepthFirstAndAgainFromOneAfterAnUnlink)
{
    ShowKLine(M::kPufa);
    ASSERT_TRUE(Page().CutPage(CutMode::Columns));
    PageCut* cut = Page().GetCut();
    ASSERT_TRUE(cut->Pane(1)->CutPage(CutMode::Rows));
    CViewCutPage* right = cut->Pane(1);
    // The list is given an entry beforehand. It is gone in the result, so the call replaces the
    // contents and does not add to them.
    std::vector<CViewCutPage*> pages{&Page()};
    // From any pane the walk starts at the outermost page: first pane, then the second with its own panes.
    EXPECT_EQ(right->GetCut()->Pane(1)->CollectLinkedViews(pages), cut->Pane(0));
    // A pane that is cut itself is listed before its own panes and takes a number too: pane 0 is
    // 1, the right half 2, and its two panes 3 and 4. The outermost page is not in the list.
    const std::vector<CViewCutPage*> order{cut->Pane(0), right, right->GetCut()->Pane(0), right->GetCut()->Pane(1)};
    EXPECT_EQ(pages, order);
    for (size_t index = 0; index < order.size(); ++index)
        EXPECT_EQ(order[index]->GetUnitNumber(), index + 1);

    // A page is found by its number, as a number or as text, unless it is locked.
    EXPECT_EQ(Page().FindPageByUnitNumber(2), right);
    // The text form allows a blank in front of the number, and text that is no number finds no
    // page.
    EXPECT_EQ(Page().FindPageByUnitNumber(QString(" 3")), right->GetCut()->Pane(0));
    EXPECT_EQ(Page().FindPageByUnitNumber(QString("x")), nullptr);
    right->AddViewStyle(ViewStyle::Locked);
    EXPECT_EQ(Page().FindPageByUnitNumber(2), nullptr);
    // The lock is lifted again, or the lookups and the numbering further on would be asked of a
    // locked page.
    right->RemoveViewStyle(ViewStyle::Locked);

    // The right half goes back to one pane; the two that are left are 1 and 2.
    cut->Pane(0)->SetUnitNumber(7);
    right->UnlinkPage();
    EXPECT_FALSE(right->IsCut());
    EXPECT_EQ(cut->Pane(0)->GetUnitNumber(), 1);
    EXPECT_EQ(right->GetUnitNumber(), 2);
    EXPECT_EQ(Page().CollectLinkedViews(pages), cut->Pane(0));
    EXPECT_EQ(pages.size(), 2U);

    // A page that is not cut lists nothing and becomes the frame's current view.
    Page().UnlinkPage();
    EXPECT_FALSE(Page().IsCut());
    // Null and an emptied list go together: the two panes collected before must not stay in the
    // list once the page is whole.
    EXPECT_EQ(Page().CollectLinkedViews(pages), nullptr);
    EXPECT_TRUE(pages.empty());
    EXPECT_EQ(Page().GetChildFrame()->GetCurrentView(), &Page());
}

TEST_F(PageTest, PartnersPointAtEachOtherAndContentTakesForwardedCommandsOnlyWhenSent)
{
    ShowKLine(M::kPufa);
    CViewCutPage other;
    // One call sets both ends, and the null below clears both ends. This keeps either page from
    // pointing at a partner that does not point back.
    Page().SetPartnerView(&other);
    EXPECT_EQ(Page().GetPartnerPage(), &other);
    EXPECT_EQ(other.GetPartnerPage(), &Page());
    EXPECT_EQ(Page().GetPartnerOrMainView(), &other);
    EXPECT_EQ(other.GetPartnerOrMainView(), &Page());
    // Also needed because the other page is a local object: without it the desk's page would keep
    // a pointer to it after the test.
    Page().SetPartnerView(nullptr);
    EXPECT_FALSE(other.GetPartnerPage());
    EXPECT_EQ(Page().GetPartnerOrMainView(), &Page());

    const CommandId closeLine = CommandId(ChartKind::CloseLine);
    // The last argument says whether the command is really sent. With 0 the chart is left alone
    // and the answer is 0; with 1 the same command changes the kind of chart and the answer is 1.
    EXPECT_EQ(Page().ForwardToContent(closeLine, 0, 0, 0), 0);
    EXPECT_NE(Page().GetTechAnalysis()->GetMainChartKind(), ChartKind::CloseLine);
    EXPECT_EQ(Page().ForwardToContent(closeLine, 0, 0, 1), 1);
    EXPECT_EQ(Page().GetTechAnalysis()->GetMainChartKind(), ChartKind::CloseLine);
    EXPECT_EQ(other.ForwardToContent(closeLine, 0, 0, 1), 0) << "a page with neither chart nor report";
}

TEST_F(PageTest, TheFloatingStockWindowTogglesFollowsTheChartAndTheChartAsksForTheAdvancedExRights)
{
    ShowKLine(M::kPufa);
    // Starts without a floating window, so the first toggle has to make one, and puts the earlier
    // window back at the end.
    const ScopedHook<QWidget*> noWindow(SetFloatingStockWindow, nullptr);
    ASSERT_TRUE(Page().ToggleSharedPopup());
    QPointer<QWidget> floating = GetFloatingStockWindow();
    ASSERT_TRUE(floating);
    // Declared after the hook, so it runs before it: the window is deleted first and the old
    // pointer restored then. It works through a guarded pointer and also when an assertion ends
    // the test early.
    const QScopeGuard gone([&] { delete floating.data(); });
    EXPECT_TRUE(floating->isVisible());
    EXPECT_FALSE(Page().ToggleSharedPopup());
    EXPECT_TRUE(floating->isHidden());
    EXPECT_TRUE(Page().ToggleSharedPopup());
    EXPECT_EQ(GetFloatingStockWindow(), floating) << "made once";

    // 30018 moves it over the rectangle of the page, and without one hides it.
    ASSERT_TRUE(Page().OnPanelCommand(Command::PlaceFloatingStock, {.rect = Rect(10, 20, 110, 60)}));
    EXPECT_EQ(floating->geometry(), QRect(Page().mapToGlobal(QPoint(10, 20)), QSize(100, 40)));
    ASSERT_TRUE(Page().OnPanelCommand(Command::PlaceFloatingStock, {}));
    EXPECT_TRUE(floating->isHidden());

    // 30019 from a chart is the modeless "高级复权" of the page's stock.
    std::vector<std::pair<bool, StockCode>> asked;
    const ScopedHook<CViewCutPage::ExRightsOpener> opener(CViewCutPage::SetExRightsOpener,
                                                          [&](CViewCutPage&, bool modal, const StockRecord* stock) {
                                                              // Notes how the opener was called instead of showing
                                                              // a dialog. The single pair expected below also
                                                              // shows that it was called only once.
                                                              asked.emplace_back(modal, StockCode::FromRecord(stock));
                                                          });
    ASSERT_TRUE(Page().OnPanelCommand(Command::FinanceData, {}));
    EXPECT_EQ(asked, (std::vector<std::pair<bool, StockCode>>{{false, M::kPufa}}));
}

TEST_F(PageTest, F5TurnsTheChartInPlaceAndAHongKongStockOnItsOwnPage)
{
    // Each kind turns to its other chart; the flags keep their high and second byte.
    const struct {
        PageParam from;
        bool partner;
        std::optional<PageParam> to;
    } turns[] = {
        {{PageKind::ShanghaiIndicator1, 0x01020330, M::kShanghaiIndex},
         false,
         PageParam{PageKind::IndexKLine, 0x01000306, M::kShanghaiIndex}},
        {{PageKind::IndexKLine, 0x01020306, M::kShanghaiIndex},
         false,
         PageParam{PageKind(GetStockPageKind(M::kShanghaiIndex)), 0x01000300, M::kShanghaiIndex}},
        {{PageKind::Gann, 0x01000373, M::kPufa}, false, PageParam{PageKind::StockTrend, 0x01000330, M::kPufa}},
        {{PageKind::StockTrend, 0x01040330, M::kPufa}, false, PageParam{PageKind::StockKLine, 0x01000306, M::kPufa}},
        {{PageKind::StockTrend, 0x01040330, M::kPufa}, true, PageParam{PageKind::StockKLine, 0x00020306, M::kPufa}},
        {{PageKind::ShanghaiMultiIndex, 0x30, M::kShanghaiIndex}, false, std::nullopt},
        {{PageKind::TradeDetail, 0, M::kPufa}, false, std::nullopt},
    };
    // In 0x01020330 the high byte 01 and the second byte 03 stay, 30 becomes 06 for K-lines and
    // the third byte is cleared: 0x01000306. With a partner 0x01040330 gives 0x00020306 instead.
    // No value means that the page has no other chart.
    for (const auto& [from, partner, to] : turns)
        EXPECT_EQ(ToggleKLineInPlace(from, from.stock, partner), to) << int(from.kind) << partner;

    // A Hong Kong stock goes to the Hong Kong page, which then turns its chart in place.
    m_desk.AddUserPage("港股大利市");
    ShowKLine(M::kHongKong);
    // Keeps the page that the key is pressed on, as the Hong Kong page is in front after it.
    CViewCutPage& own = Page();
    Press(Qt::Key_F5);
    CViewCutPage* hk = m_desk.UserPage("港股大利市");
    ASSERT_EQ(&Page(), hk);
    EXPECT_EQ(hk->GetPageParam().kind, PageKind::StockTrend);
    EXPECT_EQ(hk->GetPageParam().flags & 0xFF, 0x30U);
    EXPECT_TRUE(hk->Switcher().IsHongKongSwitched());
    EXPECT_EQ(own.GetPageParam().kind, PageKind::StockKLine) << "the page it came from stays";
    // The second F5 finds the page already on the Hong Kong side, so it only turns the chart there
    // and does not lead anywhere else.
    Press(Qt::Key_F5);
    EXPECT_EQ(&Page(), hk);
    EXPECT_EQ(Kind(), PageKind::StockKLine);
    EXPECT_EQ(Stock(), M::kHongKong);
    ShowTrend(M::kHongKong);
    Press(Qt::Key_F5);
    EXPECT_EQ(&Page(), hk);
    EXPECT_EQ(Kind(), PageKind::StockKLine);
    // The upper half of the flags is 2 here, as in the row with a partner in the table above.
    EXPECT_EQ(hk->GetPageParam().flags >> 16, 2U);

    // On a page of a built-in group, F5 leads to the group's chart pages rather than turning the page.
    m_desk.AddUserPage("我的K线", 1);
    CViewCutPage& grouped = m_desk.ShowUserPage("我的K线");
    grouped.ShowPage(MakeKLinePage({}, M::kPufa));
    Press(Qt::Key_F5);
    EXPECT_EQ(grouped.GetPageParam().kind, PageKind::StockKLine);
    // The grouped page itself is left as it was, and the chart that F5 leads to stands on another
    // page.
    EXPECT_NE(&Page(), &grouped);
    EXPECT_EQ(Page().GetTechAnalysis() != nullptr, true);
    EXPECT_EQ(Stock(), M::kPufa);
}

TEST_F(PageTest, TheBrokerMenuOfTheColumnNamesEachWayOnTheStatusLine)
{
    ShowTrend(M::kHongKong);
    ASSERT_TRUE(m_desk.Right());
    m_desk.Right()->ShowPanelType(RightTab::BuyBrokerNumbers);
    const CQXDrawObj* brokers = nullptr;
    // The figure is looked for among those drawn in the column. The visible one is wanted, because
    // its rectangle decides where the click has to go.
    m_desk.Right()->GetDrawList().ForEach([&](CQXBase& object) {
        if (auto* queue = dynamic_cast<CDrawRHKBrokerQueue*>(&object); queue && queue->IsVisible())
            brokers = queue;
    });
    ASSERT_TRUE(brokers);
    const QPoint inside = brokers->GetRect().Center();
    QTest::mouseClick(m_desk.Right(), Qt::RightButton, {}, inside);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    std::vector<std::pair<QString, QString>> entries;
    for (const QAction* action : menu->actions())
        entries.emplace_back(action->text(), action->statusTip());
    menu->close();
    // The second text of each pair is the status tip, which is what the frame writes on the status
    // line while the entry is pointed at.
    EXPECT_EQ(entries,
              (std::vector<std::pair<QString, QString>>{{"中文", "名称"}, {"English", "Name"}, {"代码", "代码"}}));
}

TEST_F(PageTest, TheRightColumnHandsItsKeysToTheChartUnlessItBelongsToALinkedGroup)
{
    ShowTrend(M::kPufa);
    ASSERT_TRUE(m_desk.Right());
    EXPECT_TRUE(m_desk.Right()->RouteKeyToFocusPage({VirtualKey::F5}));
    EXPECT_EQ(Kind(), PageKind::StockKLine);
    // A typed stock of the column's market group is the column's; one of another group is left to the page.
    EXPECT_FALSE(m_desk.Right()->OnCompileDragData(DragKind::Stock, DragDataInfo::ForStock(M::kHongKong)));
    EXPECT_EQ(m_desk.Right()->GetCurrentStock()->stockCode, M::kPufa);
    EXPECT_TRUE(m_desk.Right()->OnCompileDragData(DragKind::Stock, DragDataInfo::ForStock(M::kPingan)));
    // The column takes the stock without the page following: from here on the two show different
    // stocks.
    EXPECT_EQ(m_desk.Right()->GetCurrentStock()->stockCode, M::kPingan);
    EXPECT_EQ(Stock(), M::kPufa);
    // As a unit of a linked group the column keeps its keys. F5 would turn the K-line chart back
    // to the intraday one if it reached it, so an unchanged kind is the proof.
    m_desk.Right()->AddViewStyle(ViewStyle::Unit);
    m_desk.Right()->RouteKeyToFocusPage({VirtualKey::F5});
    EXPECT_EQ(Kind(), PageKind::StockKLine);
}

TEST_F(PageTest, TheColumnCommandsShowAndHideThePagesColumnWithItsStockAndLeaveTheOptionAlone)
{
    ShowKLine(M::kPufa);
    CViewRight& column = *m_desk.Right();
    ASSERT_TRUE(column.isVisible());
    // The wish stored for all pages is read first and compared at the end. The two commands act on
    // this page's column only.
    const bool option = GetPublicData()->HasOption(Option::RightPanelShown);
    ASSERT_TRUE(Page().ExecuteCommand(Command::ToggleRightPanel));
    EXPECT_TRUE(column.isHidden());
    // The stock is changed while the column is hidden, so that showing it again has to bring it up
    // to date with the page.
    Page().SetPageStock(*GetStockRecord(M::kVanke));
    ASSERT_TRUE(Page().ExecuteCommand(Command::ToggleTrendLink));
    EXPECT_TRUE(column.isVisible());
    EXPECT_EQ(column.GetCurrentStock()->stockCode, M::kVanke);
    EXPECT_EQ(GetPublicData()->HasOption(Option::RightPanelShown), option);
}

TEST_F(PageTest, StepsThroughThePagesStocksOntoAHongKongStockGoOnTheHongKongPage)
{
    m_desk.AddUserPage("港股大利市");
    ShowKLine(M::kPufa);
    CViewCutPage& own = Page();
    // The page gets a list of its own with stocks of several markets and stands on the first. The
    // next step therefore crosses into another market.
    ASSERT_GE(own.SetPageStockList(own.GetPageParam(), {M::kPufa, M::kHongKong, M::kVanke}, 0), 0);
    Press(Qt::Key_PageDown);
    CViewCutPage* hk = m_desk.UserPage("港股大利市");
    ASSERT_EQ(&Page(), hk);
    EXPECT_EQ(Stock(), M::kHongKong);
    // The kind of chart travels with the stock: the Hong Kong page opens K-lines because the page
    // left was showing K-lines.
    EXPECT_EQ(Kind(), PageKind::StockKLine);
    EXPECT_EQ(StockCode::FromRecord(own.GetCurrentStock()), M::kPufa) << "the page it came from stays";
}

namespace {

/// Where the figures of the column's bottom are and whether they show, one level into the charts among them.
std::vector<std::pair<Rect, bool>> PlacedFigures(const CCutRBottom& bottom)
{
    std::vector<std::pair<Rect, bool>> placed;
    for (const CQXDrawObj* figure : bottom.GetFigures()) {
        placed.emplace_back(figure->GetRect(), figure->IsVisible());
        if (const auto* chart = dynamic_cast<const CCutBase*>(figure)) {
            for (const CQXDrawObj* inner : chart->GetFigures())
                placed.emplace_back(inner->GetRect(), inner->IsVisible());
        }
    }
    return placed;
}

} // namespace

TEST_F(PageTest, ASwitchLaysTheBottomOfTheColumnOutOnceAndEachOfItsCausesAloneLaysItOut)
{
    for (const bool kline : {true, false}) {
        SCOPED_TRACE(kline ? "K-line page" : "intraday page");
        kline ? ShowKLine(M::kPufa) : ShowTrend(M::kPufa);
        CViewRight& column = *m_desk.Right();
        auto* manager = dynamic_cast<CCutRMainManager*>(column.GetRightMainManager());
        ASSERT_TRUE(manager && manager->GetBottomPanel());
        CCutRBottom& bottom = *manager->GetBottomPanel();
        // Lays the bottom out once more and compares. Equal places mean that the layout before was
        // already up to date. The extra layout also raises the count, so the count has to be read
        // anew before each step.
        const auto laidOutAfresh = [&] {
            const auto placed = PlacedFigures(bottom);
            bottom.SetLayoutRect(bottom.GetRect(), &column);
            return placed == PlacedFigures(bottom);
        };

        int before = bottom.GetLayoutCount();
        Press(Qt::Key_PageDown);
        ASSERT_EQ(column.GetCurrentStock()->stockCode, M::kBeer);
        // Exactly one layout for a step to the next stock: a second one would be wasted work, and
        // none would leave the old places.
        EXPECT_EQ(bottom.GetLayoutCount() - before, 1);
        EXPECT_TRUE(laidOutAfresh());

        // A stock of another market shows other tables and another tab, which is laid out before it asks for its
        // data; the layout at the end places them all.
        before = bottom.GetLayoutCount();
        Page().SetPageStock(*GetStockRecord(M::kHongKong));
        ASSERT_EQ(column.GetCurrentStock()->stockCode, M::kHongKong);
        EXPECT_LE(bottom.GetLayoutCount() - before, 2);
        EXPECT_TRUE(laidOutAfresh());

        // Each of these can happen alone, so each must lay the bottom out by itself and cannot
        // rely on another that usually comes with it. The panel switch goes to the opposite kind
        // of the one on show, so that there is something to switch.
        const std::pair<const char*, std::function<void()>> causes[] = {
            {"stock change", [&] { manager->OnStockChanged(*GetStockRecord(M::kVanke)); }},
            {"panel switch", [&] { manager->SwitchRightPanel(kline ? PanelKind::Trend : PanelKind::KLine); }},
            {"relayout", [&] { column.RelayoutAll(); }},
        };
        for (const auto& [name, cause] : causes) {
            SCOPED_TRACE(name);
            before = bottom.GetLayoutCount();
            cause();
            EXPECT_GE(bottom.GetLayoutCount() - before, 1);
            EXPECT_TRUE(laidOutAfresh());
        }
        // The stock set by the first cause must survive the panel switch and the relayout after
        // it.
        EXPECT_EQ(bottom.GetStockInfo()->stockCode, M::kVanke);
    }
}

TEST_F(PageTest, TheColumnsTabsAreOffOnAUnitOfAnotherPageAndTheHotBlocksHaveNoDetailTables)
{
    ShowKLine(M::kPufa);
    ASSERT_TRUE(m_desk.Right());
    // The command must be known to the page, which is the return value; whether it can be used is
    // a separate answer in the state. The checks below speak only of the second.
    const auto enabled = [this](CommandId id) {
        CommandState state{.id = id};
        EXPECT_TRUE(Page().UpdateCommand(state)) << id;
        return state.enabled;
    };
    const CommandId tradesTab = Command::FirstRightTab + 1;
    ASSERT_TRUE(enabled(tradesTab));
    Page().AddViewStyle(ViewStyle::Unit);
    EXPECT_FALSE(enabled(tradesTab));
    // The style is taken off again, since the commands after this line are asked of an ordinary
    // page.
    Page().RemoveViewStyle(ViewStyle::Unit);
    EXPECT_TRUE(enabled(Command::TradeDetail));
    EXPECT_TRUE(enabled(Command::ToggleTrendLink));
    for (const CommandId id : {Command::MultiStockChart, Command::MultiPeriodChart})
        EXPECT_TRUE(enabled(id)) << id;
    EXPECT_FALSE(enabled(Command::TechPage)); // a K-line chart is shown already
    // Changes the parameter and leaves the chart in place. The commands must go by the kind of
    // page and not by what happens to be drawn.
    Page().SetPageParam({PageKind::HotBlocks, 0, M::kPufa});
    EXPECT_FALSE(enabled(Command::TradeDetail));
    EXPECT_FALSE(enabled(Command::PriceTable));
    // The hot-block page's stock is a block, which has no chart.
    for (const CommandId id : {Command::TechPage, Command::MultiStockChart, Command::MultiPeriodChart})
        EXPECT_FALSE(enabled(id)) << id;
}

// A page's data is written out only from the kinds of page that have some.
TEST_F(PageTest, TheExportIsOfferedByKindOfPage)
{
    ShowKLine(M::kPufa);
    const auto enabled = [this](CommandId id) {
        CommandState state{.id = id};
        EXPECT_TRUE(Page().UpdateCommand(state)) << id;
        return state.enabled;
    };
    // Offered and refused kinds stand close together, such as 15 and 16 or 40 and 41, so a range
    // that is off by one at its edge is noticed.
    const std::pair<int, bool> kinds[] = {{16, true},   {40, true},   {96, true},  {105, true}, {117, true},
                                          {130, true},  {133, true},  {153, true}, {161, true}, {163, true},
                                          {15, false},  {41, false},  {80, false}, {97, false}, {134, false},
                                          {152, false}, {160, false}, {164, false}};
    const PageParam shown = Page().GetPageParam();
    for (const auto& [kind, offered] : kinds) {
        PageParam page = shown;
        page.kind = PageKind(kind);
        Page().SetPageParam(page);
        EXPECT_EQ(enabled(Command::ExportChart), offered) << kind;
    }
    // The page gets its real parameter back, which matches the chart that it still shows.
    Page().SetPageParam(shown);
}

TEST_F(PageTest, TheColumnsCostDistributionHasTheChartInFrontDrawItAgain)
{
    ShowKLine(M::kPufa);
    CViewRight* column = m_desk.Right();
    ASSERT_TRUE(column);
    // The panel has to be there before the paints are counted, as opening it may draw the chart as
    // well.
    column->ShowPanelType(RightTab::CostDistribution);
    QApplication::processEvents();
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // Counts and lets the event through: returning true would keep the page from being
            // painted at all.
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    Page().installEventFilter(&counter);
    // Another panel asks nothing of the chart; the cost distribution has it drawn with the distribution. On a loaded
    // machine a paint that something else asked for may come at any moment, so the other panel asks three times:
    // one round without a paint shows that it draws nothing, as a fault would draw in every round.
    int quietRounds = 0;
    for (int round = 0; round < 3; ++round) {
        Page().repaint();
        // Paints that are still waiting are worked off here, before the counter is set to zero, so
        // that they are not blamed on the request.
        QApplication::processEvents();
        counter.paints = 0;
        column->OnPanelRequest(RightTab::Trades, {});
        QApplication::processEvents();
        quietRounds += counter.paints == 0;
    }
    EXPECT_GT(quietRounds, 0);
    counter.paints = 0;
    column->OnPanelRequest(RightTab::CostDistribution, {});
    QApplication::processEvents();
    EXPECT_GT(counter.paints, 0);
    // The counter is a local object and must not go on listening to a page that outlives it.
    Page().removeEventFilter(&counter);
}

TEST_F(PageTest, TheColumnLeavesItsPanelsForAShanghaiOrShenzhenIndex)
{
    ShowTrend(M::kPufa);
    CViewRight* column = m_desk.Right();
    ASSERT_TRUE(column);
    const struct {
        StockCode stock;
        bool taken;
    } cases[] = {
        {M::kShanghaiIndex, false}, {M::kShenzhenIndex, false}, {M::kBeer, true},
        {M::kFund, true},           {M::kHongKong, true},
    };
    for (const auto& [stock, taken] : cases) {
        // Each case starts from the stock the column took last. A refused index must leave that
        // stock in place and not clear it.
        const StockCode before = column->GetCurrentStock()->stockCode;
        EXPECT_EQ(column->SetPageStock(*GetStockRecord(stock)), taken) << stock.GetCode().toStdString();
        // The answer alone is not enough: the column has to hold the new stock when it says yes
        // and the old one when it says no.
        EXPECT_EQ(column->GetCurrentStock()->stockCode, taken ? stock : before) << stock.GetCode().toStdString();
    }
}

TEST_F(PageTest, PlusAndMinusWalkTheColumnsTabsRound)
{
    ShowTrend(M::kPufa);
    CViewRight* column = m_desk.Right();
    ASSERT_TRUE(column);
    CWekCoolTab* tabs = column->GetTabStrip();
    ASSERT_TRUE(tabs && tabs->GetItemCount() > 1);
    const int last = tabs->GetItemCount() - 1;
    // Sets the starting tab first, so each case is independent of the one before. The last tab and
    // the first are the two edges where the walk has to go round.
    const auto selectedAfter = [&](int from, VirtualKey key) {
        tabs->SetCurSel(from);
        EXPECT_TRUE(column->RouteKeyToFocusPage({key}));
        return tabs->GetCurSel();
    };
    EXPECT_EQ(selectedAfter(last, VirtualKey::NumpadAdd), 0);
    EXPECT_EQ(selectedAfter(0, VirtualKey::NumpadSubtract), last);
    EXPECT_EQ(selectedAfter(0, VirtualKey::NumpadAdd), 1);
}

TEST_F(PageTest, TheColumnHasItsWebTabShowTheHomePageOrTheRankingThatItsStripAsksFor)
{
    std::vector<int> pages;
    SetTabWindowFactory(RightTab::Interactive, {.create = [](QWidget* parent) { return new QWidget(parent); },
                                                .follow = [](QWidget*, const StockRecord&) {},
                                                .showPage = [&](QWidget*, int page) { pages.push_back(page); }});
    // Takes the factory away when the test ends. It is declared after the list that the factory's
    // function writes to, so the factory is gone before the list is.
    struct Forget {
        ~Forget() { SetTabWindowFactory(RightTab::Interactive, {}); }
    } const forget;
    ShowTrend(M::kPufa);
    CViewRight* column = m_desk.Right();
    ASSERT_TRUE(column);
    // Before its panel is made the column has no web window to show them in.
    EXPECT_EQ(column->OnSideWebPage(0), 1);
    column->ShowPanelType(RightTab::Interactive);
    auto* manager = dynamic_cast<CCutRMainManager*>(column->GetRightMainManager());
    ASSERT_TRUE(manager && manager->GetBottomPanel());
    auto* strip = dynamic_cast<CDrawRPageTabs*>(manager->GetBottomPanel()->GetTabPanel());
    ASSERT_TRUE(strip && strip->Window());
    // Making the panel may already have asked for a page, so the record is emptied before the
    // strip is used.
    pages.clear();
    strip->SelectIndex(0);
    EXPECT_EQ(pages, std::vector{0});
    // The column finds its own panel 40035, whichever tab is current.
    column->ShowPanelType(RightTab::Trades);
    EXPECT_EQ(column->OnSideWebPage(1), 0);
    EXPECT_EQ(column->OnSideWebPage(2), 1);
    // Only 0 and 1 are pages of this window. The refused numbers leave no trace in the record
    // compared below.
    EXPECT_EQ(column->OnSideWebPage(-1), 1);
    EXPECT_EQ(pages, (std::vector{0, 1}));
    // The panel's window is found by its id, and no other window takes that id.
    EXPECT_EQ(column->FindPanelWindow(int(RightTab::Interactive)), strip->Window());
    QPointer<QWidget> offered = new QWidget(column);
    // The column takes charge of the window in any case: with a free id it keeps it, and with a
    // taken one it destroys it and answers 0. The guarded pointer turns null, and the caller must
    // not use the window after that.
    EXPECT_EQ(column->RegisterPanel(int(RightTab::Interactive), offered), 0);
    EXPECT_FALSE(offered);
    // A window registered twice under one id: the first stays, the second goes.
    QPointer<QWidget> first = new QWidget(column);
    QPointer<QWidget> second = new QWidget(column);
    EXPECT_EQ(column->RegisterPanel(40046, first), 1);
    EXPECT_EQ(column->RegisterPanel(40046, second), 0);
    EXPECT_FALSE(second);
    EXPECT_EQ(column->FindPanelWindow(40046), first.data());
    // Both the window and its entry go, so a later lookup gives null instead of a dead pointer.
    column->ReleasePanels();
    EXPECT_FALSE(first);
    EXPECT_EQ(column->FindPanelWindow(40046), nullptr);
}

// A panel of a window of its own that the stock's tabs lack, as a page file may name, gets its tab and its window from
// the strip; the column keeps the window under the tab's id and its panel shows it.
TEST_F(PageTest, TheStripMakesTheWindowOfAMissingOrderTabWhichTheColumnKeepsAndShows)
{
    // Counts the windows made. It must be 1 after the panel is shown and still 1 at the end, which
    // rules out a second window behind the first.
    int made = 0;
    SetTabWindowFactory(RightTab::BuySellOrders, {.create =
                                                      [&](QWidget* parent) {
                                                          ++made;
                                                          return new QWidget(parent);
                                                      },
                                                  .follow = [](QWidget*, const StockRecord&) {}});
    struct Forget {
        ~Forget() { SetTabWindowFactory(RightTab::BuySellOrders, {}); }
    } const forget;
    ShowTrend(M::kPufa);
    CViewRight* column = m_desk.Right();
    ASSERT_TRUE(column);
    // A negative index means that this stock's tabs lack the entry. Without this precondition the
    // test would only show an ordinary change of tabs.
    ASSERT_LT(column->GetTabStrip()->FindItemByData(int(RightTab::BuySellOrders)), 0);
    EXPECT_EQ(column->FindPanelWindow(int(RightTab::BuySellOrders)), nullptr);

    column->ShowPanelType(RightTab::BuySellOrders);
    EXPECT_GE(column->GetTabStrip()->FindItemByData(int(RightTab::BuySellOrders)), 0);
    ASSERT_EQ(made, 1);
    QPointer<QWidget> window = column->FindPanelWindow(int(RightTab::BuySellOrders));
    ASSERT_TRUE(window);
    // The column is the parent, so the window's life is tied to the column and not to the panel
    // that shows it.
    EXPECT_EQ(window->parentWidget(), column);
    auto* manager = dynamic_cast<CCutRMainManager*>(column->GetRightMainManager());
    ASSERT_TRUE(manager && manager->GetBottomPanel());
    auto* panel = dynamic_cast<CDrawRWindowPanel*>(manager->GetBottomPanel()->GetTabPanel());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->Window(), window.data()) << "the panel shows the kept window and makes none of its own";
    // The id is taken: another window offered for it goes.
    QPointer<QWidget> offered = new QWidget(column);
    EXPECT_EQ(column->RegisterPanel(int(RightTab::BuySellOrders), offered), 0);
    EXPECT_FALSE(offered);

    column->ShowPanelType(RightTab::Trades);
    // Another tab only hides the window. Destroying it would mean making a new one on each return
    // to the tab.
    EXPECT_TRUE(window && window->isHidden());
    column->ReleasePanels();
    EXPECT_FALSE(window);
    EXPECT_EQ(made, 1);
}

TEST_F(PageTest, TheValuesSheetOfAHongKongStockScrollsWithTheColumnKeys)
{
    ShowTrend(M::kHongKong);
    CViewRight* column = m_desk.Right();
    ASSERT_TRUE(column);
    column->ShowPanelType(RightTab::HkValues);
    auto* manager = dynamic_cast<CCutRMainManager*>(column->GetRightMainManager());
    ASSERT_TRUE(manager && manager->GetBottomPanel());
    auto* sheet = dynamic_cast<CDrawRHKDataSheet*>(manager->GetBottomPanel()->GetTabPanel());
    ASSERT_TRUE(sheet);
    // The sheet must have rows in use, as scrolling is tested by the first one that is visible.
    ASSERT_GT(sheet->GetRowsInUse(), 0);
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        // The keys are sent to the page and not to the column, so the test covers the way from the
        // page's keys to the column's panel.
        QTest::keyClick(&Page(), key, modifiers);
        return sheet->GetFirstVisibleRow();
    };
    // The chart keeps the plain arrows; with Ctrl the column's panel takes Up and Down.
    EXPECT_EQ(press(Qt::Key_Down, Qt::NoModifier), 0);
    EXPECT_EQ(press(Qt::Key_Down, Qt::ControlModifier), 1);
    EXPECT_EQ(press(Qt::Key_Down, Qt::ControlModifier), 2);
    // Goes back from 2 to 1, so both directions are covered and the position is a running one.
    EXPECT_EQ(press(Qt::Key_Up, Qt::ControlModifier), 1);
}

TEST_F(PageTest, MenuFollowsTheStock)
{
    BlockFileOp(kSelfBlockName, BlockOp::AddStockArray, {{M::kPufa, M::kBeer}});
    ShowTrend(M::kPufa);
    MenuItems menu = Page().Menus().BuildChartMenu({});
    EXPECT_EQ(menu.front().text, "删除自选股");
    EXPECT_TRUE(FindMenuItem(menu, "个股资料"));
    EXPECT_FALSE(FindMenuItem(menu, Command::AddCustomStock));
    // The intraday menu's own items, in their order.
    QStringList texts;
    // Separators are left out here, so the list is about the items and their order only.
    for (const MenuItem& item : menu)
        if (!item.text.isEmpty())
            texts << item.text;
    EXPECT_EQ(texts,
              (QStringList{"删除自选股", "返回\tEsc", "技术分析\tF5", "10%分时图坐标", "个股资料\tF10", "备忘录...",
                           "多股票组合\tCtrl+M", "多周期组合", "多日分时组合", "区间统计", "加入到板块...",
                           "所属板块...\tCtrl+R", "叠加股票\t键盘精灵+Ctrl", "删除叠加\tDel", "查看"}));
    EXPECT_EQ(FindMenuItem(menu, "多日分时组合")->children.back().text, "最近10日\tAlt+0");
    // Runs the command that the menu itself carries. One of the two stocks in the block is left
    // afterwards, which shows that the right one was removed.
    Page().ExecuteCommand(menu.front().command);
    EXPECT_EQ(ReadBlockCodes(kSelfBlockName), std::vector{M::kBeer});

    Press(Qt::Key_F3);
    menu = Page().Menus().BuildChartMenu({});
    EXPECT_FALSE(FindMenuItem(menu, "个股资料"));
    // The menu is resolved against the page before the mark is read, as the page is what knows the
    // view on show.
    menu = ResolveMenu(menu, &Page());
    EXPECT_EQ(FindMenuItem(menu, Command::ShanghaiLeadView)->checked, true);
}

TEST_F(PageTest, MovingAverageGroupsAndPeriodsAreChoicesOfOne)
{
    const SampleFormulas formulas;
    // A second group is needed for a choice. The sub-menu has exactly two entries below, one for
    // each of the two formulas.
    SampleFormulas::Add("MA2", "MA1:MA(CLOSE,20);", CExpression::MainChart);
    ShowKLine(M::kPufa);
    // Builds and resolves the menu anew at each call, since the marks depend on the chart at that
    // moment. The children are returned as a copy because the menu they come from is local.
    const auto submenu = [this](const QString& text) {
        MenuItems menu = ResolveMenu(Page().Menus().BuildChartMenu({}), &Page());
        const MenuItem* item = FindMenuItem(menu, text);
        return item ? item->children : MenuItems();
    };
    const auto chosen = [](const MenuItems& items) {
        QStringList texts;
        for (const MenuItem& item : items)
            if (item.checked == true)
                texts << item.text;
        return texts;
    };
    const MenuItems groups = submenu("均线组切换");
    ASSERT_EQ(groups.size(), 2u);
    // Choosing another group replaces the one before on the price chart.
    for (const MenuItem& pick : {groups[1], groups[0]}) {
        Page().ExecuteCommand(pick.command);
        EXPECT_EQ(chosen(submenu("均线组切换")), QStringList{pick.text});
    }

    // Drawn, each item of a choice of one is a checkable action of an exclusive group: a round mark, not a check box.
    // The periods come in the page's menu and in that of the date axis.
    MenuItems axisPeriods;
    // The axis menu has other entries besides the periods, and only those named as line charts
    // belong to the choice.
    for (const MenuItem& item : ResolveMenu(BuildFigurePeriodMenu(), &Page()))
        if (item.text.contains("线图"))
            axisPeriods.push_back(item);
    for (const auto& [name, items] : std::vector<std::pair<QString, MenuItems>>{
             {"均线组切换", groups}, {"分析周期", submenu("分析周期")}, {"date axis", axisPeriods}}) {
        ASSERT_GE(items.size(), 2u) << qPrintable(name);
        // One mark and no more: two would mean that the entries are not alternatives, and none
        // that the current state is lost.
        EXPECT_EQ(chosen(items).size(), 1) << qPrintable(name); // the daily chart, and its group
        QMenu shown;
        // The items become real menu actions here, since the round mark is a property of the
        // action group and cannot be seen in the items.
        FillMenu(shown, items, &Page());
        for (const QAction* action : shown.actions()) {
            EXPECT_TRUE(action->isCheckable()) << qPrintable(name + ' ' + action->text());
            EXPECT_TRUE(action->actionGroup() && action->actionGroup()->isExclusive())
                << qPrintable(name + ' ' + action->text());
        }
    }
}

TEST_F(PageTest, OnlyTheChartKindsOfThePriceChartMenuCarryAMark)
{
    ShowKLine(M::kPufa);
    // The price chart is found by the name of its formula, and its own menu is built from it
    // instead of the menu of the page.
    const CDrawTechKLine* price = Page().GetTechAnalysis()->FindFigureByName("KLINE");
    ASSERT_TRUE(price);
    QMenu shown;
    FillMenu(shown, ResolveMenu(BuildFigureMenu(*price), &Page()), &Page());
    QStringList plain, marked;
    for (const QAction* action : shown.actions()) {
        // Sorts the entries by whether they can carry a mark, which is what separates the choices
        // of chart kind from the plain commands.
        if (!action->isSeparator())
            (action->isCheckable() ? marked : plain) << action->text();
    }
    for (const QString& command : {"删除", "复制数据"})
        EXPECT_TRUE(plain.contains(command)) << qPrintable(command + " in " + marked.join(','));
    // Looked for on both sides, so the entry must be absent from the menu and not just sorted
    // differently.
    EXPECT_FALSE(plain.contains("修改数据") || marked.contains("修改数据"));
    EXPECT_TRUE(marked.contains("Ｋ线图") && marked.contains("圈叉线")) << qPrintable(marked.join(','));
    EXPECT_TRUE(shown.actions().front()->isChecked()); // the candles are drawn
}

TEST_F(PageTest, BottomTabsFollowTheProfileAndChangeTheIndicator)
{
    // A stored list begins with its own key, which is the strip's title.
    WriteProfileString("日线分析", "底部技术指标列表", "底部技术指标列表;KDJ;MACD;");
    ShowKLine(M::kPufa);
    CWekCoolTab& tabs = *Page().GetTabStrip();
    ASSERT_EQ(tabs.GetItemCount(), 3);
    EXPECT_EQ(tabs.GetItemText(2), "更多...");
    ASSERT_EQ(tabs.GetLeftItems().size(), 1u);
    EXPECT_EQ(tabs.GetLeftItems().front().text, "底部技术指标列表");
    // Checked before the click, so that the figure found afterwards can only come from the tab.
    EXPECT_FALSE(Page().GetTechAnalysis()->FindFigureByName("KDJ"));
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.GetItemRecord(0)->rect.ToQRect().center());
    EXPECT_TRUE(Page().GetTechAnalysis()->FindFigureByName("KDJ"));

    // Without a list the common indicators are the tabs.
    WriteProfileString("日线分析", "底部技术指标列表", "");
    // Another stock is shown so that the page reads the list again. The strip stays the same
    // object, which is why the reference from above is still used.
    ShowKLine(M::kVanke);
    ASSERT_GT(tabs.GetItemCount(), 1);
    EXPECT_TRUE(tabs.GetLeftItems().empty());
    EXPECT_EQ(tabs.GetItemText(tabs.GetItemCount() - 1), "其他指标...");
    EXPECT_EQ(Page().GetPageTabs().front().kind, PageTabKind::Formula);
}

TEST_F(PageTest, TheTabsOfAPageKindComeFromItsMenuOfTabs)
{
    const auto tabTexts = [&] {
        QStringList texts;
        // Read from the page in front at each call, so it can be used again after every change of
        // stock.
        const CWekCoolTab& tabs = *Page().GetTabStrip();
        for (int index = 0; index < tabs.GetItemCount(); ++index)
            texts << tabs.GetItemText(index);
        return texts;
    };
    // Every intraday chart of a stock has the same tabs, whatever its market.
    const QStringList trendTabs{"分时走势", "量比指标", "买卖力道", "大单净量", "大单金额", "散户数量"};
    for (const StockCode& stock : {M::kPufa, M::kForex, M::kFuture}) {
        ShowTrend(stock);
        EXPECT_EQ(tabTexts(), trendTabs) << stock.code.data();
        EXPECT_EQ(Page().GetPageTabs().at(1).value, Command::VolumeRatioTrend);
    }
    // The place of the caret is part of the meaning: the same two characters give 8203 with the
    // caret in front and 12299 with it between them.
    EXPECT_EQ(PageTabFlags("^买入"), 8203u);
    EXPECT_EQ(PageTabFlags("买^入"), 12299u);
}

TEST_F(PageTest, AGroupTabShowsTheFormulasOfItsGroup)
{
    // Formulas are separated by semicolons, and commas divide a formula's name from its
    // parameters. "KDJ,9,3,3;MACD" gives two entries, the first with the parameters 9, 3 and 3.
    WriteProfileString("Tab公式分组", "趋势组", "KDJ,9,3,3;MACD");
    std::vector<TechUnionItem> groups;
    ASSERT_EQ(CViewCutPage::ReadGroupedList(groups, "趋势组", "Tab公式分组"), 2);
    EXPECT_EQ(groups.front(), (TechUnionItem{"KDJ", {"9", "3", "3"}}));
    const QString ini = m_home.Path("groups.ini");
    IniFile(ini).Set("分组", "一组", "VOL");
    EXPECT_EQ(CViewCutPage::ReadGroupedList(groups, "一组", "分组", ini), 1);
    // A key that is not there gives 0 entries. The last argument names a file to read instead of
    // the one used by default.
    EXPECT_EQ(CViewCutPage::ReadGroupedList(groups, "没有", "分组", ini), 0);

    ShowKLine(M::kPufa);
    // The new tab is placed at the end of the strip, and the list of page tabs grows in step with
    // it, so one index serves for both.
    Page().AddPageTab("趋势组", 0, PageTabKind::ShowGroup, PageTabFlags("趋势组"));
    CWekCoolTab& tabs = *Page().GetTabStrip();
    const int last = tabs.GetItemCount() - 1;
    ASSERT_EQ(Page().GetPageTabs().at(size_t(last)).kind, PageTabKind::ShowGroup);
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.GetItemRecord(last)->rect.ToQRect().center());
    EXPECT_TRUE(Page().GetTechAnalysis()->FindFigureByName("KDJ"));
    EXPECT_TRUE(Page().GetTechAnalysis()->FindFigureByName("MACD"));

    // The companion under the strip shows the group's formulas with the last one chosen; a group tab of the hiding
    // kind takes it away.
    auto* companion = qobject_cast<CWekCoolTab*>(tabs.GetCompanion());
    ASSERT_TRUE(companion);
    EXPECT_TRUE(tabs.IsCompanionShown());
    ASSERT_EQ(companion->GetItemCount(), 2);
    EXPECT_EQ(companion->GetItemText(companion->GetCurSel()), "MACD");
    EXPECT_EQ(companion->geometry().bottom(), tabs.rect().bottom());
    EXPECT_GT(companion->height(), 0);
    // A formula of the companion is shown as a strip's formula tab would be.
    ASSERT_FALSE(Page().GetTechAnalysis()->FindFigureByName("VOL"));
    // The tab is put into the companion directly, behind the two of the group, and so has index 2.
    // The call after it stands in for the click.
    companion->InsertItem(TabFlag::NotifyWhenSelected, CWekCoolTab::kNoTab, "VOL");
    Page().OnCompanionTabClick(2);
    EXPECT_TRUE(Page().GetTechAnalysis()->FindFigureByName("VOL"));
    Page().AddPageTab("趋势组", 0, PageTabKind::HideGroup, PageTabFlags("趋势组"));
    // The hiding tab was added behind the group tab and therefore has the next index.
    Page().OnTabClick(last + 1);
    EXPECT_FALSE(tabs.IsCompanionShown());
    EXPECT_TRUE(companion->isHidden());
}

TEST_F(PageTest, TheChartMenusIndicatorSubMenusAreFilledWhereTheMenuNamesThem)
{
    const auto texts = [](const MenuItems* items) {
        QStringList answer;
        for (const MenuItem& item : *items)
            answer << item.text;
        return answer;
    };
    // Without the stored default, building the menu has to write it. Otherwise the test could not
    // tell a default that was stored from one that was there before.
    IniFile(GetAppProfilePath()).RemoveKey("我的收藏夹", "缺省");
    ShowKLine(M::kPufa);
    MenuItems menu = Page().Menus().BuildChartMenu({});
    // Points into the menu built above, so the menu must stay as it is while the sub-menu is being
    // read.
    const MenuItems* common = FindSubMenuByText(menu, "常用指标");
    ASSERT_TRUE(common && common->size() > 2);
    EXPECT_EQ(common->at(0).command, Command::CommonIndicatorSettings);
    EXPECT_TRUE(common->at(1).IsSeparator());
    EXPECT_EQ(common->at(2).command, Command::FirstCommonIndicator);
    // The default layout is stored before the menu lists it.
    const MenuItems* layouts = FindSubMenuByText(menu, "指标图选择");
    ASSERT_TRUE(layouts && !layouts->empty());
    EXPECT_TRUE(texts(layouts).contains("缺省"));
    EXPECT_EQ(layouts->front().command, Command::FirstIndicatorLayout);
    EXPECT_EQ(GetProfileString("我的收藏夹", "缺省"), "VOL;MACD");
    // From the sixteenth on, each fifteen stand in a column of their own.
    for (int index = 0; index < 16; ++index)
        WriteProfileString("我的收藏夹", QString("组合%1").arg(index), "KDJ");
    // Sixteen layouts are written besides the default one, which makes enough entries for a second
    // column but not for a third. The mark must therefore stand at index 15 alone.
    MenuItems many;
    AppendIndicatorLayouts(many);
    ASSERT_GE(many.size(), 16U);
    for (size_t index = 0; index < many.size(); ++index)
        EXPECT_EQ(many[index].columnBreak, index == 15) << index;
    QStringList groups;
    // The expected texts come from the groups that exist in the formula tables, so the list holds
    // with any set of formulas. Group 0 has no number in its text.
    for (int index = 0; index < 10; ++index) {
        if (FindMaGroup(index))
            groups << (index == 0 ? QString("均线组") : QString("均线组%1").arg(index));
    }
    ASSERT_FALSE(groups.isEmpty());
    EXPECT_EQ(texts(FindSubMenuByText(menu, "均线组切换")), groups);

    // Without any group the sub-menu says so alone.
    std::erase_if(GetHostTables().formulas, [](const auto& entry) {
        return entry.second.name.compare("MA", Qt::CaseInsensitive) == 0 ||
               QRegularExpression("^MA\\d$", QRegularExpression::CaseInsensitiveOption)
                   .match(entry.second.name)
                   .hasMatch();
    });
    MenuItems placeholder{{"无均线", Command::NoMaGroup}};
    AppendMaGroups(placeholder);
    EXPECT_EQ(texts(&placeholder), QStringList{"无均线"});

    const MenuItems small{{" 返回\tEsc", Command::Back},
                          {"分时走势\tF5", Command::TrendPage},
                          SubMenu("指标图选择", {{"KDJ组", Command::FirstIndicatorLayout}, {"缺省", 28859}})};
    // The first switch asks for the text at the start, where a leading blank is passed over.
    // Without the switch the text must stand further inside, as the next lines show.
    EXPECT_EQ(FindMenuItemByText(small, "返回", true, false), 0);
    EXPECT_EQ(FindMenuItemByText(small, "走势", false, false), 1);
    EXPECT_EQ(FindMenuItemByText(small, "走势", true, false), -1);
    EXPECT_EQ(FindMenuItemByText(small, "分时", false, false), -1); // not at the first character
    EXPECT_EQ(FindMenuItemByText(small, "缺省", true, false), -1);
    // The second switch also searches sub-menus. The answer 1 is the place within the sub-menu,
    // not 2, which is the place of the sub-menu in the menu.
    EXPECT_EQ(FindMenuItemByText(small, "缺省", true, true), 1);
}

TEST_F(PageTest, TheKLineMenuMovesTheChartAndHidesItsIndicators)
{
    ShowKLine(M::kPufa);
    const CDrawTechKLine& price = *Page().GetTechAnalysis()->FindFigureByName("KLINE");
    const auto menu = [this] { return ResolveMenu(Page().Menus().BuildChartMenu({}), &Page()); };
    // Goes the user's way: the item has to be in the menu and enabled, and only then is its
    // command run. The menu is rebuilt for each choice, so the state is current.
    const auto choose = [&](CommandId command) {
        MenuItems items = menu();
        const MenuItem* item = FindMenuItem(items, command);
        EXPECT_TRUE(item && item->enabled) << command;
        return item && item->enabled && Page().ExecuteCommand(item->command);
    };

    // 左移 and 右移 move the window by a quarter of the bars in view.
    CCutTechAnalysis& chart = *Page().GetTechAnalysis();
    const RequestHead head{.type = RequestType::KLineHistory,
                           .requestId = NextRequestId(0),
                           .owner = chart.GetOwnerValue(),
                           .stock = Stock()};
    // The chart needs enough bars to have room on its left. With only a screenful, a step to the
    // left would have nowhere to go.
    chart.OnAnswer(Answer(BuildKLineAnswer(head, SampleDayBars(400))));
    const int visible = price.GetVisibleCount();
    const int first = price.GetFirstVisible();
    ASSERT_GT(first, visible / 4) << "too few bars to move left";
    ASSERT_TRUE(choose(Command::MoveLeft));
    // The step is a quarter rounded down: with 90 bars in view, for example, the window moves by
    // 22, and the step to the right brings it back by the same number.
    EXPECT_EQ(price.GetFirstVisible(), first - visible / 4);
    ASSERT_TRUE(choose(Command::MoveRight));
    EXPECT_EQ(price.GetFirstVisible(), first);
    EXPECT_EQ(price.GetCursorIndex(), price.GetDataCount() - 1) << "the cursor goes with the window";
    // A quarter before the first bar is no bar: the window stays where it is.
    chart.FindFigureByName("KLINE")->MoveCursorTo(visible / 8, nullptr);
    ASSERT_EQ(price.GetFirstVisible(), visible / 8);
    ASSERT_TRUE(choose(Command::MoveLeft));
    EXPECT_EQ(price.GetFirstVisible(), visible / 8);

    // The indicator item says what it will do, and does it.
    MenuItems items = menu();
    EXPECT_EQ(FindMenuItem(items, Command::ToggleIndicators)->text, "隐藏指标");
    // No system indication is drawn, so there is none to delete.
    ASSERT_TRUE(FindMenuItem(items, "删除指示"));
    EXPECT_FALSE(FindMenuItem(items, "删除指示")->enabled);
    // The text of the item changes with the state, so the same command both hides and shows. The
    // kind of figure asked about below leaves the price chart out.
    ASSERT_TRUE(choose(Command::ToggleIndicators));
    EXPECT_FALSE(Page().GetTechAnalysis()->AnyFigureOfKind(IndicatorKind::Ordinary));
    items = menu();
    EXPECT_EQ(FindMenuItem(items, Command::ToggleIndicators)->text, "显示指标");

    // The hidden net value of a stock that has none is no indicator to show: without the averages the item is off.
    chart.ApplyLayout({});
    ASSERT_TRUE(chart.FindFigureByName("净值"));
    ASSERT_TRUE(chart.FindFigureByName("MA"));
    // Deletes the averages by id. What is left besides the price chart is a hidden figure without
    // data, which does not count as something to show.
    ASSERT_TRUE(chart.DeleteFigure(chart.FindFigureByName("MA")->GetId()));
    items = menu();
    EXPECT_FALSE(FindMenuItem(items, Command::ToggleIndicators)->enabled);
}

TEST_F(PageTest, TheKLinesCommandsTakeTheirStatesFromTheChart)
{
    // Returns the whole state, since text, mark and enabled flag are all looked at. A command that
    // the page does not know fails inside.
    const auto state = [&](CommandId id) {
        CommandState answer{.id = id};
        EXPECT_TRUE(Page().UpdateCommand(answer)) << id;
        return answer;
    };
    ShowKLine(M::kPufa);
    CCutTechAnalysis& chart = *Page().GetTechAnalysis();
    ASSERT_TRUE(chart.AnyFigureOfKind(IndicatorKind::Ordinary)); // the moving averages
    EXPECT_TRUE(state(Command::PhaseStatistics).enabled);
    EXPECT_EQ(state(Command::ToggleIndicators).text, "隐藏指标");
    EXPECT_TRUE(state(Command::ToggleIndicators).enabled);
    EXPECT_FALSE(state(Command::DeleteSystemIndication).enabled);
    EXPECT_EQ(state(Command::PlainSeries).checked, true);
    EXPECT_EQ(state(Command::CompressedSeries).checked, false);
    // 圈叉线 waits for a compressed series, and does nothing before it.
    EXPECT_FALSE(state(Command::LastChartKind).enabled);
    // The command is taken although it is disabled, so a caller cannot tell from the answer that
    // nothing happened. The kind of chart is compared for that reason.
    EXPECT_TRUE(Page().ExecuteCommand(Command::LastChartKind));
    EXPECT_NE(int(chart.GetMainChartKind()), Command::LastChartKind);

    // The chart answers 0 to its scale, series and indicator commands; the page has taken them all the same.
    EXPECT_FALSE(chart.OnCommand(Command::PlainSeries, 0));
    for (const CommandId id :
         {Command::PlainScale, Command::InverseRate, Command::GoldenSectionScale, Command::PlainSeries})
        EXPECT_TRUE(Page().ExecuteCommand(id)) << id;
    EXPECT_TRUE(Page().ExecuteCommand(Command::ToggleIndicators));
    EXPECT_EQ(state(Command::ToggleIndicators).text, "显示指标");
    EXPECT_TRUE(state(Command::ToggleIndicators).enabled);
    // The two series are alternatives: choosing one must move the mark and at the same time allow
    // the chart kind that depends on it.
    Page().ExecuteCommand(Command::CompressedSeries);
    EXPECT_EQ(state(Command::CompressedSeries).checked, true);
    EXPECT_EQ(state(Command::PlainSeries).checked, false);
    EXPECT_TRUE(state(Command::LastChartKind).enabled);
    EXPECT_TRUE(Page().ExecuteCommand(Command::LastChartKind));
    EXPECT_EQ(int(chart.GetMainChartKind()), Command::LastChartKind);
    Page().ExecuteCommand(Command::CandleChart);
    // The chart is put back to candles before the plain series returns, so the last check concerns
    // only whether the kind is on offer.
    Page().ExecuteCommand(Command::PlainSeries);
    EXPECT_FALSE(state(Command::LastChartKind).enabled);

    ShowTrend(M::kPufa);
    EXPECT_TRUE(state(Command::PhaseStatistics).enabled);
}

TEST_F(PageTest, TheBigOrderCommandsShowTheirIndicatorInPlaceOfTheChartsOwn)
{
    // The three formulas have to exist under exactly these names, because the commands look their
    // indicator up by name.
    for (const char* name : {"大单净量", "大单金额(亿)", "散户数量"})
        SampleFormulas::Add(name, "N:VOL;");
    ShowKLine(M::kPufa);
    for (const auto& [command, name] : {std::pair{Command::BigOrderNetIndicator, "大单净量"},
                                        std::pair{Command::BigOrderAmountIndicator, "大单金额(亿)"},
                                        std::pair{Command::RetailCountIndicator, "散户数量"}}) {
        ASSERT_TRUE(Page().ExecuteCommand(command));
        EXPECT_TRUE(Page().GetTechAnalysis()->FindFigureByName(name)) << name;
    }
    // One big-order figure at a time: each took the place of the one before.
    EXPECT_FALSE(Page().GetTechAnalysis()->FindFigureByName("大单净量"));
}

TEST_F(PageTest, NewsTakesTheBottomQuarterExceptForHongKong)
{
    ShowTrend(M::kPufa);
    // The button stands on the news panel, and the tab strip runs between it and a margin at the left.
    const QWidget* button = Page().findChild<CWekButton*>();
    const int newsTop = Page().height() - Page().height() / 4;
    ASSERT_TRUE(button && Page().GetTabStrip());
    // The button is 42 by 16 and stands on the upper edge of the news, so its bottom meets the top
    // of the panel.
    EXPECT_EQ(button->geometry(), QRect(Page().width() - 92, newsTop - 16, 42, 16));
    EXPECT_EQ(Page().GetTabStrip()->geometry().left(), 70);
    // The right edge of a QRect is its last pixel, so width - 93 ends the strip directly beside
    // the button, which begins at width - 92.
    EXPECT_EQ(Page().GetTabStrip()->geometry().right(), Page().width() - 93);
    const int withNews = Page().GetPageRect().Height();
    Page().ExecuteCommand(Command::ToggleNews);
    // Hiding the news gives the chart exactly the quarter back, and showing it takes the same
    // amount again. A rounding difference would add up with each toggle.
    EXPECT_EQ(Page().GetPageRect().Height(), withNews + Page().height() / 4);
    Page().ExecuteCommand(Command::ToggleNews);
    EXPECT_EQ(Page().GetPageRect().Height(), withNews);
    ShowTrend(M::kHongKong);
    // At least the height without news is expected, as other parts of a Hong Kong page may also
    // leave more room.
    EXPECT_GE(Page().GetPageRect().Height(), withNews + Page().height() / 4);
}

/// A page view with a tab strip of its own, as the chart pages have.
class StripView : public CQXBaseView {
public:
    // The strip is a child of the view and is deleted with it; the plain pointer is kept only for
    // the test. The size is fixed because the rectangles below are given in numbers.
    StripView() : strip(new CWekCoolTab(this, TabStyle::Bottom | TabStyle::Dark))
    {
        SetTabStrip(strip);
        resize(600, 400);
    }
    CWekCoolTab* strip;
};

TEST_F(PageTest, AStripOfOneTabIsHiddenButKeepsItsRoomWhileTheViewCountsIt)
{
    StripView view;
    view.show();
    ASSERT_TRUE(view.TestViewStyle(ViewStyle::TabStripShown));
    view.strip->InsertItem(0, CWekCoolTab::kNoTab, "日线");
    const int stripHeight = view.strip->sizeHint().height();
    ASSERT_GT(stripHeight, 0);
    view.RelayoutAll();
    EXPECT_FALSE(view.strip->isVisible());
    EXPECT_FALSE(view.strip->isEnabled());
    // The parts end above the strip although the strip cannot be seen, so a second tab does not
    // make the page jump.
    EXPECT_EQ(view.GetPageRect(), (Rect{0, 0, 600, 400 - stripHeight}));
    view.strip->InsertItem(0, CWekCoolTab::kNoTab, "周线");
    view.RelayoutAll();
    EXPECT_TRUE(view.strip->isVisible());
    EXPECT_TRUE(view.strip->isEnabled());
    EXPECT_EQ(view.strip->geometry(), QRect(0, 400 - stripHeight, 600, stripHeight));
    // Above the parts, and not counted at all.
    view.AddViewStyle(ViewStyle::TabStripOnTop);
    view.RelayoutAll();
    EXPECT_EQ(view.strip->geometry(), QRect(0, 0, 600, stripHeight));
    EXPECT_EQ(view.GetPageRect(), (Rect{0, stripHeight, 600, 400}));
    // Switching the strip off frees its room at once, without another layout call, unlike the
    // change of style above.
    view.ShowTabStrip(false);
    EXPECT_FALSE(view.strip->isVisible());
    EXPECT_EQ(view.GetPageRect(), (Rect{0, 0, 600, 400}));
}

TEST_F(PageTest, StoredPageComesBackAndAShortRecordIsRefused)
{
    ShowKLine(M::kPufa);
    Press(Qt::Key_F8);
    Press(Qt::Key_PageDown);
    ArchiveWriter out;
    Page().Serialize(out);
    const QByteArray record = out.Take();

    // The page is turned to another stock and another chart before it is read back, so nothing
    // that was merely left over can pass for a restored value.
    ShowTrend(M::kVanke);
    ArchiveReader in(record);
    ASSERT_TRUE(Page().Deserialize(in));
    EXPECT_EQ(Stock(), M::kBeer);
    ASSERT_TRUE(Page().GetTechAnalysis());
    EXPECT_EQ(Page().GetTechAnalysis()->GetPeriod(), Period::Week);

    // One missing byte at the end is enough to refuse the record. A reader that filled the gap
    // with zeros would go unnoticed without this case.
    ArchiveReader cut(QByteArrayView(record).chopped(1));
    EXPECT_FALSE(Page().Deserialize(cut));

    // A file of format 0 has no market list after the key text of a page's parameters.
    constexpr qsizetype kMarketList = 2 * 4 + 4 + 4 + 2 + 1 + 6 + 32;
    const QByteArray older = QByteArray(record).remove(kMarketList, 12 * 2);
    ShowTrend(M::kVanke);
    // The format has to be set before reading, since the record itself does not say whether the
    // list is there. Reading to the exact end shows that nothing was skipped or read twice.
    Page().SetFileFormat(0);
    ArchiveReader old(older);
    ASSERT_TRUE(Page().Deserialize(old));
    EXPECT_TRUE(old.AtEnd());
    EXPECT_EQ(Stock(), M::kBeer);
}

TEST_F(PageTest, CutPageKeepsItsPanesAndTheirSizesInItsRecord)
{
    ShowKLine(M::kPufa);
    ArchiveWriter uncut;
    // A record of the page before the cut is kept for the last part of the test, where it has to
    // bring the single chart back.
    Page().Serialize(uncut);

    ASSERT_TRUE(Page().CutPage(CutMode::Rows));
    // A page that is cut already cannot be cut a second time; only its panes can.
    EXPECT_FALSE(Page().CutPage(CutMode::Columns));
    PageCut* cut = Page().GetCut();
    ASSERT_TRUE(cut->Pane(0) && cut->Pane(1));
    EXPECT_EQ(StockCode::FromRecord(cut->Pane(1)->GetCurrentStock()), M::kPufa);
    EXPECT_TRUE(cut->Pane(1)->GetTechAnalysis());
    cut->Pane(1)->SetPageStock(*GetStockRecord(M::kBeer));
    // A pane asks with the other and the page's right-hand column, or one of their answers would come from a cycle
    // that is no longer current.
    EXPECT_EQ(cut->Pane(0)->GetLinkedParts(),
              (std::vector<CQXBase*>{m_desk.Right()->GetRightMainManager(), cut->Pane(1)->GetCurrentPanel()}));
    cut->Splitter()->setSizes({150, 400});
    // Read back because the splitter may adjust the sizes it is given to the room it has. The
    // record is compared with what was really shown.
    const QList<int> sizes = cut->Splitter()->sizes();
    ArchiveWriter out;
    Page().Serialize(out);
    const QByteArray record = out.Take();

    // The chart host's state, four size words with the rows in words 1 and 3, the unit number, then pane 1.
    ArchiveReader in(record);
    // Reads the state into an object that is thrown away, only to move the reader on to the words
    // that follow it.
    CQXView().DeserializeViewState(in);
    // The braces fix the order of the four reads from left to right, which the arguments of a
    // function call would not.
    const CutSizes words{in.U32(), in.U32(), in.U32(), in.U32()};
    EXPECT_EQ(words[1] & 0xFFFF, quint32(sizes[0]));
    EXPECT_EQ(words[3] & 0xFFFF, quint32(sizes[1]));
    // The first word holds the bits of a float, the share of the first pane. With rows of 150 and
    // 400 it would be about 0.273.
    EXPECT_NEAR(std::bit_cast<float>(words[0]), float(sizes[0]) / float(sizes[0] + sizes[1]), 1e-6);
    EXPECT_EQ(in.U16(), 0xFFFF);
    EXPECT_EQ(in.U8(), 1);

    // Both a stock and the sizes are changed before the record is read, so each of them has to be
    // restored.
    cut->Pane(0)->SetPageStock(*GetStockRecord(M::kVanke));
    cut->Splitter()->setSizes({400, 150});
    ArchiveReader back(record);
    ASSERT_TRUE(Page().Deserialize(back));
    EXPECT_TRUE(back.AtEnd());
    // Fetched again, because reading the record may have replaced the cut together with its panes.
    // The old pointer must not be used any more.
    cut = Page().GetCut();
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->Splitter()->sizes(), sizes);
    EXPECT_EQ(StockCode::FromRecord(cut->Pane(0)->GetCurrentStock()), M::kPufa);
    EXPECT_EQ(StockCode::FromRecord(cut->Pane(1)->GetCurrentStock()), M::kBeer);

    // Back to one chart, then cut into columns: the right one is 180 hundredths of an inch wide.
    ArchiveReader whole(uncut.Data());
    ASSERT_TRUE(Page().Deserialize(whole));
    EXPECT_FALSE(Page().IsCut());
    ASSERT_TRUE(Page().CutPage(CutMode::Columns));
    // The width follows the screen's resolution in whole numbers: at 96 dots per inch, 180 gives
    // 172 pixels.
    EXPECT_EQ(Page().GetCut()->Splitter()->sizes().value(1), PageCut::kRightColumnWidth * Page().logicalDpiX() / 100);
}

TEST_F(PageTest, CutPageIsNamedAfterThePaneTurnedToLast)
{
    ShowKLine(M::kPufa);
    ASSERT_TRUE(Page().CutPage(CutMode::Columns));
    PageCut* cut = Page().GetCut();
    ASSERT_TRUE(cut->Pane(1)->CutPage(CutMode::Rows));
    // Two levels down, so the test shows that the outermost page follows a pane within a pane and
    // not only its direct ones.
    CViewCutPage* inner = cut->Pane(1)->GetCut()->Pane(1);
    inner->SetPageStock(*GetStockRecord(M::kBeer));
    const QString beer = GetStockRecord(M::kBeer)->GetName();
    const QString pufa = GetStockRecord(M::kPufa)->GetName();

    // A click gives a widget the focus only in the active window, and the page in turn follows the
    // focus.
    QApplication::setActiveWindow(&Page());
    QTest::mouseClick(inner, Qt::LeftButton, {}, inner->rect().center());
    EXPECT_EQ(m_desk.Title(), beer);
    EXPECT_EQ(StockCode::FromRecord(Page().GetCurrentStock()), M::kBeer);
    // The right-hand column follows that pane too, and so do the commands of menus and bars.
    EXPECT_EQ(StockCode::FromRecord(m_desk.Right()->GetCurrentStock()), M::kBeer);
    // Commands from menus and bars are sent to the pane itself. Sent to the cut page they would
    // have no chart to act on.
    EXPECT_EQ(Page().GetCommandPage(), inner);
    CommandState exportChart{.id = Command::ExportChart};
    EXPECT_TRUE(QueryCommand(Page().GetCommandPage(), exportChart) && exportChart.enabled);
    // A period chosen there changes that pane's chart and leaves the page cut.
    ASSERT_TRUE(SendCommand(Page().GetCommandPage(), Command::FirstPeriod + static_cast<int>(Period::Week) - 1));
    EXPECT_EQ(inner->GetTechAnalysis()->GetPeriod(), Period::Week);
    EXPECT_EQ(cut->Pane(0)->GetTechAnalysis()->GetPeriod(), Period::Day);
    EXPECT_TRUE(Page().IsCut());
    // The cut page has no chart of its own, so code that wants one must ask a pane.
    EXPECT_FALSE(Page().GetCurrentPanel());
    // The focus leaves for a bar or a menu: the pane stays the page's, and so do its keys.
    inner->clearFocus();
    EXPECT_EQ(StockCode::FromRecord(Page().GetCurrentStock()), M::kBeer);

    // Clicking the other pane moves the title, the column and the page's stock over together,
    // which rules out that they were fixed at the first click.
    QTest::mouseClick(cut->Pane(0), Qt::LeftButton, {}, cut->Pane(0)->rect().center());
    EXPECT_EQ(m_desk.Title(), pufa);
    EXPECT_EQ(StockCode::FromRecord(m_desk.Right()->GetCurrentStock()), M::kPufa);
    EXPECT_EQ(StockCode::FromRecord(Page().GetCurrentStock()), M::kPufa);
}

TEST_F(PageTest, CutsNestedWithoutEndAreRefused)
{
    ShowKLine(M::kPufa);
    CQXView state;
    state.SetPageParam(MakeKLinePage({}, M::kPufa));
    state.SetModeValue(CutMode::Rows);
    ArchiveWriter out;
    // Writes the head of a cut page over and over, each announcing another page inside it. Three
    // times the allowed depth makes the reader give up by its limit and not by the end of the
    // data.
    for (int level = 0; level < 3 * PageCut::kMaxDepth; ++level) {
        state.SerializeViewState(out);
        // The same tail as in a real cut page: four size words, the unit number and one byte.
        out.U32(0).U32(0).U32(0).U32(0).U16(0xFFFF).U8(1);
    }
    ArchiveReader in(out.Data());
    EXPECT_FALSE(Page().Deserialize(in));
}

/// A chart that only knows its stock.
class StockOnlyPanel : public CQXBase {
public:
    StockOnlyPanel() : CQXBase(Rect{}) {}
    const StockRecord* GetStockInfo() const override { return m_stock; }
    // Only the address is kept, so the record must live longer than the panel. The records used
    // here come from the stock table.
    void SetStockInfo(const StockRecord& stock) override { m_stock = &stock; }
    bool OnCommand(CommandId id, int) override
    {
        commands.push_back(id);
        return true;
    }

    // Shared by all panels of this class, because the page makes and replaces them itself and the
    // test never holds one. It has to be cleared before a check.
    inline static std::vector<CommandId> commands;

private:
    const StockRecord* m_stock = nullptr;
};

TEST_F(PageTest, StarFieldAndGannChartsWaitForTheirPanels)
{
    ShowKLine(M::kPufa);
    // Needs both the page's answer and the visible flag. Before a factory is registered the
    // commands are hidden altogether, not just disabled.
    const auto shown = [&](CommandId id) {
        CommandState state{.id = id};
        return Page().UpdateCommand(state) && state.visible;
    };
    EXPECT_FALSE(shown(Command::StarField));
    EXPECT_FALSE(shown(Command::FirstGannChart));

    // Stands in for the real panels. It gives the page something that holds a stock and records
    // commands, which is what the test looks at.
    const auto factory = [](const PanelSetup& setup) {
        auto panel = std::make_unique<StockOnlyPanel>();
        panel->SetStockInfo(*GetStockRecord(setup.stock.stockCode));
        return panel;
    };
    // Registering returns the factory that was there before. Both are put back at the end, since
    // the slots are shared by every page.
    const PanelFactory starField = RegisterPanelFactory(PanelSlot::StarField, factory);
    const PanelFactory gann = RegisterPanelFactory(PanelSlot::Gann, factory);
    EXPECT_TRUE(shown(Command::StarField));
    const quint32 kept = Page().GetPageParam().flags & (page_flags::kSecondByteMask | page_flags::kHighByteMask);
    Page().ExecuteCommand(Command::FirstGannChart + 2);
    EXPECT_EQ(Kind(), PageKind::Gann);
    // The third byte is dropped and the low one is fixed at 114, which belongs to the third Gann
    // command used here.
    EXPECT_EQ(Page().GetPageParam().flags, (kept & page_flags::kHighByteMask) | 114);
    Page().ExecuteCommand(Command::StarField);
    EXPECT_EQ(Kind(), PageKind::StarField);
    EXPECT_EQ(Page().GetPageParam().stock, M::kPufa);
    // The star field takes its numbers up to 29238 but for the options, which are the frame's.
    StockOnlyPanel::commands.clear();
    for (const CommandId id :
         std::vector<CommandId>{Command::StarFieldPrice, 29231, Command::StarFieldOptions, 29238, 29239})
        Page().ExecuteCommand(id);
    EXPECT_EQ(StockOnlyPanel::commands, (std::vector<CommandId>{Command::StarFieldPrice, 29231, 29238}));
    // A double click turns the chart between K-lines and intraday, but for the star field, the Gann charts and the
    // second intraday variant.
    const auto doubleClick = [&] {
        QTest::mouseDClick(&Page(), Qt::LeftButton, {}, Page().GetPageRect().ToQRect().center());
        return Kind();
    };
    EXPECT_EQ(doubleClick(), PageKind::StarField);
    Page().ExecuteCommand(Command::FirstGannChart + 2);
    EXPECT_EQ(doubleClick(), PageKind::Gann);
    Page().ShowPage({PageKind::StockTrendVariant2, kPlainTrendDisplay, M::kPufa});
    ASSERT_EQ(Kind(), PageKind::StockTrendVariant2);
    EXPECT_EQ(doubleClick(), PageKind::StockTrendVariant2);
    // The ordinary intraday chart is the counter-check: the same double click does turn it, so the
    // cases above stay by rule and not because the click missed.
    ShowTrend(M::kPufa);
    EXPECT_EQ(doubleClick(), PageKind::StockKLine);
    // An index has no star field of its own.
    ShowKLine(M::kShanghaiIndex);
    Page().ExecuteCommand(Command::StarField);
    // The page does not keep the index but goes over to the code 000001.
    EXPECT_EQ(Page().GetPageParam().stock.GetTrimmedCode(), "000001");
    RegisterPanelFactory(PanelSlot::StarField, starField);
    RegisterPanelFactory(PanelSlot::Gann, gann);
}

/// What a report page shows of its tabs: every text, and the selected one.
struct ShownTabs {
    QStringList texts;
    int selected = -1;
    // Compares the texts and the selection in one go; the compiler writes it member by member.
    bool operator==(const ShownTabs&) const = default;
};

ShownTabs TabsOf(const CViewCutPage& page)
{
    ShownTabs shown;
    const auto* tabs = page.GetTableBaseWnd()->findChild<CWekCoolTab*>();
    // A page without a strip gives an empty list and -1, so it compares unequal to a page with
    // tabs instead of crashing.
    for (int i = 0; tabs && i < tabs->GetItemCount(); ++i)
        shown.texts << tabs->GetItemText(i);
    shown.selected = tabs ? tabs->GetCurSel() : -1;
    return shown;
}

TEST_F(PageTest, ReopenedReportHasItsTabsAndSelectionAndADamagedRecordOpensAllTheSame)
{
    m_desk.Show(ViewId::Report).OpenDefaultPage();
    ASSERT_TRUE(Page().HasReportHost());
    auto& tabs = *Page().GetTableBaseWnd()->findChild<CWekCoolTab*>();
    ASSERT_GT(tabs.GetItemCount(), 3);
    const int chosen = tabs.GetItemCount() - 1;
    ASSERT_NE(tabs.GetCurSel(), chosen);
    // The last tab may lie outside the visible part of the strip, where a click on its rectangle
    // would miss it.
    tabs.EnsureVisible(chosen);
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.GetItemRecord(chosen)->rect.ToQRect().center());
    ASSERT_EQ(tabs.GetCurSel(), chosen);
    // Taken after the click, so the saved state has a selection other than the one a new page
    // starts with.
    const ShownTabs saved = TabsOf(Page());
    const PageParam savedPage = Page().GetPageParam();

    ArchiveWriter out;
    Page().Serialize(out);
    const QByteArray record = out.Take();
    // The index is written into the page's record while it is being stored, so the record is
    // looked at after that and not before.
    EXPECT_EQ(Page().GetPageRecord().tabIndex, chosen);
    // The user's own set, made later, is for pages opened afresh; the saved page keeps its tabs.
    m_home.WriteText("Setting/ReportTabUsr.ini",
                     QString("[%1]\r\nOnly=82;100;1101\r\n").arg(GetReportTabTitle(savedPage)));

    // As the program reads a page file, into a new page; and into a page that shows a report already.
    const auto reopen = [&](QByteArrayView bytes) {
        m_desk.Close(ViewId::Report);
        ArchiveReader in(bytes);
        return m_desk.Show(ViewId::Report).Deserialize(in) && in.AtEnd();
    };
    // Reads into a page whose report already has other tabs, which must all be replaced and not
    // added to.
    const auto reopenShown = [&](QByteArrayView bytes) {
        m_desk.Show(ViewId::Report).ShowPage(MakeBlockPage(kSelfBlockName));
        ArchiveReader in(bytes);
        return Page().Deserialize(in) && in.AtEnd();
    };
    for (const std::function<bool(QByteArrayView)>& read :
         {std::function<bool(QByteArrayView)>(reopen), std::function<bool(QByteArrayView)>(reopenShown)}) {
        ASSERT_TRUE(read(record));
        EXPECT_EQ(TabsOf(Page()), saved);
        EXPECT_EQ(Page().GetPageParam(), savedPage);
        EXPECT_EQ(Page().GetTableBaseWnd()->GetTitle(), saved.texts.at(chosen));
    }
    // Back from a chart of one of its stocks, the report keeps the tabs it came with.
    Page().ShowPage(MakeTrendPage({}, M::kPufa));
    Page().ShowPage(savedPage);
    EXPECT_EQ(TabsOf(Page()), saved);

    // The page record: a flag, the tab index, the area of tab lines and a spare word; the tabs come after it.
    const qsizetype area = record.indexOf(Page().GetPageRecord().tabNames);
    // The flag and the tab index stand in the three bytes before the area, so there must be more
    // than three in front of it.
    ASSERT_GT(area, 3);
    QByteArray garbled = record;
    // Padded with zeros to the full size of the area, so everything behind it stays at its place
    // and only the tabs cannot be understood.
    garbled.replace(area, kTabNamesSize, QByteArray("no tab here\r\n").leftJustified(kTabNamesSize, '\0'));
    QByteArray farIndex = record;
    // Two bytes before the area is the low byte of the tab index. With 0xFF the index points far
    // beyond the tabs, and the first tab is selected instead.
    farIndex[area - 2] = char(0xFF);
    // A file of a report page from before tabs were kept: a zero flag and nothing in its place.
    const QByteArray older = record.first(area - 3) + QByteArray(1, '\0') + record.last(6);
    EXPECT_TRUE(reopen(farIndex));
    EXPECT_EQ(TabsOf(Page()).texts, saved.texts);
    EXPECT_EQ(TabsOf(Page()).selected, 0);
    for (const QByteArray& bytes : {garbled, older}) {
        EXPECT_TRUE(reopen(bytes));
        ASSERT_TRUE(Page().HasReportHost());
        EXPECT_GE(TabsOf(Page()).selected, 0);
        // With no readable tabs the page falls back to the set it would open with now. That is the
        // user's short set written above, hence fewer tabs than were saved.
        EXPECT_LT(TabsOf(Page()).texts.size(), saved.texts.size());
    }
    // Damage to the contents is tolerated, but missing bytes are not. The four lengths cut the
    // record at its end, within the tabs and around the start of the tab area.
    for (qsizetype cut : {qsizetype(1), qsizetype(10), record.size() - area, record.size() - area + 3})
        EXPECT_FALSE(reopen(QByteArrayView(record).chopped(cut)));
}

TEST_F(PageTest, PageIsSavedAsAPictureAndPrintedOnOneSheet)
{
    ShowKLine(M::kPufa);
    ASSERT_TRUE(Page().SavePicture(m_home.Path("page.bmp")));
    EXPECT_EQ(QImage(m_home.Path("page.bmp"), "BMP").width(), Page().width());
    // Bytes 28 and 29 of a BMP file hold the bits per pixel.
    EXPECT_EQ(ByteReader(m_home.Read("page.bmp")).At(28).U16(), 32) << "the screen's depth is kept";
    {
        // The writer lives in a block of its own, because the file is complete only once it has
        // been destroyed.
        QPdfWriter pdf(m_home.Path("page.pdf"));
        ASSERT_TRUE(Page().PrintTo(pdf));
    }
    // The page tree of a PDF gives its number of pages as /Count.
    EXPECT_TRUE(m_home.Read("page.pdf").contains("/Count 1"));

    // On paper the footer is black on white: a line across the sheet, the page number below it on the left.
    QImage sheet(1200, 900, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
        // The painter must be finished before the pixels are read, which the closing brace takes
        // care of.
        QPainter painter(&sheet);
        Page().DrawSheet(painter, Rect::From(sheet.rect()));
    }
    const auto dark = [&](int x, int y) { return qGray(sheet.pixel(x, y)) < 64; };
    const int footer = sheet.height() * 9 / 10;
    int lineRow = -1;
    // Looks for the footer line in the lowest tenth of the sheet, from row 810 of 900. A row
    // counts as the line when more than nine tenths of it, over 1080 of 1200 pixels, are dark.
    for (int y = footer; y < sheet.height() && lineRow < 0; ++y) {
        int across = 0;
        for (int x = 0; x < sheet.width(); ++x)
            across += dark(x, y) ? 1 : 0;
        lineRow = across > sheet.width() * 9 / 10 ? y : -1;
    }
    ASSERT_GE(lineRow, 0);
    int number = 0;
    // Counts dark pixels below the line in the left quarter. A handful could be stray marks, so
    // more than 20 are asked for before it passes as a printed number.
    for (int y = lineRow + 1; y < sheet.height(); ++y) {
        for (int x = 0; x < sheet.width() / 4; ++x)
            number += dark(x, y) ? 1 : 0;
    }
    EXPECT_GT(number, 20);
    EXPECT_EQ(sheet.pixelColor(sheet.width() - 1, sheet.height() - 1), Qt::white);
}

TEST_F(PageTest, PrintPreviewIsAWindowOfItsOwnWithMarginsAndPrintsOnRequest)
{
    ShowKLine(M::kPufa);
    // A title left from an earlier print. Opening the preview must clear it, as the margins are
    // shared and not made anew for each window.
    GetPrintMargins().title = "旧标题";
    Page().ExecuteCommand(Command::PrintPreview);
    // A guarded pointer, because the window deletes itself after it is closed and the test has to
    // see that happen.
    QPointer<CWekPrintWnd> frame = Page().GetPrintFrame();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->isWindow());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(GetPrintMargins().title.isEmpty());
    EXPECT_EQ(frame->Preview()->pageCount(), 1);
    ASSERT_TRUE(frame->LeftField()->isEnabled());

    frame->LeftField()->selectAll();
    // Typed and not set by code, so the way from the field to the shared margins is the one a user
    // takes.
    QTest::keyClicks(frame->LeftField(), "40");
    EXPECT_EQ(GetPrintMargins().left, 40);
    Page().ExecuteCommand(Command::PrintPreview);
    EXPECT_EQ(Page().GetPrintFrame(), frame.data()) << "an open preview is reused";

    QTest::keyClick(frame, Qt::Key_Escape);
    QCoreApplication::processEvents();
    // A deferred deletion is not carried out by processEvents alone, so it is asked for explicitly
    // here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frame);
    EXPECT_EQ(Page().GetPrintFrame(), nullptr);

    // "打印" closes the preview and asks for the printer.
    Page().ExecuteCommand(Command::PrintPreview);
    ASSERT_TRUE(Page().GetPrintFrame());
    // The new window starts with the margin typed into the one before: the value belongs to the
    // shared margins and not to the window.
    EXPECT_EQ(Page().GetPrintFrame()->LeftField()->text(), "40");
    bool asked = false;
    QTimer poll;
    // The print dialog is modal and would hold the test up. The timer runs on inside its event
    // loop, finds the dialog and cancels it.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            asked = true;
            dialog->reject();
        }
    });
    poll.start(20);
    Page().GetPrintFrame()->RunCommand(Command::PreviewPrint);
    // The preview is gone at once, before the dialog has been seen; the dialog itself is waited
    // for below.
    EXPECT_EQ(Page().GetPrintFrame(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked; }, 5000));
    // Resets the shared margins for the tests that follow.
    GetPrintMargins() = {};
}

TEST_F(PageTest, PartsShowTheirTipsInThePagesBalloon)
{
    ShowKLine(M::kPufa);
    StockToolTip& tip = Page().GetStockTip();
    const QPoint rest = QCursor::pos();
    // Replaces the real mouse with a fixed point, so the tip does not depend on somebody moving it
    // during the wait.
    tip.SetCursorSource([rest] { return rest; });
    Page().ShowTip({.title = "盘后信息地雷", .text = "一条资讯"});
    // The tip comes after a delay and not with the call. The first check would fail if it appeared
    // at once, the second if it never came.
    EXPECT_FALSE(tip.isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return tip.isVisible(); }, 2000));
    // The anchor is kept from becoming negative, which a mouse position on a screen left of or
    // above the main one would be.
    EXPECT_EQ(tip.Anchor(), QPoint(std::max(0, rest.x()), std::max(0, rest.y())));
    Page().ShowTip({});
    EXPECT_FALSE(tip.isVisible());
}

TEST_F(PageTest, AnalysisReportsOpenInTheirOwnPageOnceTheirGridsAreThere)
{
    /// An analysis grid without columns.
    struct EmptyGrid : CQXGridTable {
        void RefreshAfterUpdate(const PageParam& page) override { SetPageParam(page); }
        void SetupColumns(const QString&) override {}
    };
    const PageParam strength{PageKind::StrengthReport, 0, {}};
    m_desk.Show(ViewId::Report).OpenDefaultPage();
    // Without a grid for the kind the page refuses and stays where it is, instead of going over to
    // an empty page.
    EXPECT_FALSE(Page().OpenPage(strength));
    EXPECT_EQ(Page().GetViewId(), ViewId::Report);

    // Supplies a new grid for each request and is taken out again with the hook, so later tests
    // find the earlier factory.
    const ScopedHook grids(SetAnalysisGridFactory, [](const PageParam&) -> CQXGridTable* { return new EmptyGrid; });
    EXPECT_TRUE(Page().OpenPage(strength));
    EXPECT_TRUE(qobject_cast<CViewReportAnalysis*>(&Page()));
    ASSERT_TRUE(Page().HasReportHost());
    EXPECT_EQ(Page().GetTableBaseWnd()->GetTitle(), "强弱报表分析");
}

TEST_F(PageTest, AnAnalysisPageShowsItsRangeSpanAndResultInTheStripAboveTheReport)
{
    // The program's real factory is used here, because the strip shows texts that only the real
    // result grid produces.
    const ScopedHook grids(SetAnalysisGridFactory, AnalysisGridFactory(CreateAnalysisGrid));
    m_desk.Show(ViewId::Report).OpenDefaultPage();
    ASSERT_TRUE(Page().OpenPage({PageKind::SelectionResult, 0, {}}));
    auto* page = qobject_cast<CViewReportAnalysis*>(&Page());
    ASSERT_TRUE(page && page->HasReportHost());
    auto* grid = qobject_cast<CGridStockPickResult*>(page->GetTableBaseWnd()->GetActiveGrid());
    ASSERT_TRUE(grid);
    const CSuperTitle& caption = page->GetCaption();
    // Finds a label of the strip by its id. The strip is filled by the report, so the labels are
    // read anew at each check.
    const auto field = [&caption](int id) { return qobject_cast<QLabel*>(caption.Item(id))->text(); };
    EXPECT_TRUE(caption.isVisible());
    EXPECT_EQ(caption.GetTitle(), "条件选股结果");
    EXPECT_EQ(field(CViewReportAnalysis::RangeField), grid->GetRangeText());
    EXPECT_TRUE(grid->GetRangeText().startsWith("股票:")) << qPrintable(grid->GetRangeText());
    EXPECT_EQ(caption.geometry().top(), 0);
    EXPECT_EQ(page->GetTableBaseWnd()->geometry().top(), caption.height());
    // The buttons must be there but hidden, so that a page of another kind can show them without
    // rebuilding the strip.
    for (const int button : {10220, 10222, 10224, 10228, 10229, 10237, 10095})
        EXPECT_TRUE(caption.Item(button) && caption.Item(button)->isHidden()) << button;

    // The report's own changes reach the strip.
    ASSERT_TRUE(grid->OfferCalcRequest(
        29864, {.range = std::vector<NamedValue>{{"我的板块", NamedValue::kBlock}}, .endDate = 20121227}));
    EXPECT_EQ(field(CViewReportAnalysis::RangeField), "股票:我的板块");
    EXPECT_EQ(field(CViewReportAnalysis::SpanField), "时间：2012年12月27日");
    EXPECT_EQ(field(CViewReportAnalysis::SummaryField), "条件选股,共选中 0 个，选中率 0%。 ");
    grid->OnCalcNotStarted();
}

TEST_F(PageTest, ThePrintTitleNamesTheMarketOfAnIntradayChartButNotOfAKLine)
{
    ShowTrend(M::kPufa);
    const StockRecord& pufa = *GetStockRecord(M::kPufa);
    // Name and code form the part that both titles share; what follows is the market with the kind
    // of chart, or only the period.
    const QString head = QString(" %1-%2 ").arg(pufa.GetName(), pufa.stockCode.GetTrimmedCode());
    EXPECT_EQ(Page().GetPrintTitle(), head + GetInfoMarketName(M::kPufa.marketType) + "分时走势 ");
    ShowKLine(M::kPufa);
    EXPECT_EQ(Page().GetPrintTitle(), head + Page().GetTechAnalysis()->GetPeriodTitle() + " ");
}

TEST_F(PageTest, TheDetailCommandsAreOffOnTheHotBlockPage)
{
    ShowTrend(M::kPufa);
    const auto enabled = [&](CommandId id) {
        CommandState state{.id = id};
        return Page().UpdateCommand(state) && state.enabled;
    };
    for (const CommandId id : {Command::TradeDetail, Command::PriceTable}) {
        EXPECT_TRUE(enabled(id)) << id;
        Page().SetPageParam({PageKind::HotBlocks, 0, M::kPufa});
        EXPECT_FALSE(enabled(id)) << id;
        // The page is shown again, so that the second command also starts from an ordinary chart
        // and not from the hot blocks.
        ShowTrend(M::kPufa);
    }
}

TEST_F(PageTest, InformationPageOfF9IsRefusedOnlyForMarketsWithoutOne)
{
    QStringList told;
    QTimer poll;
    // The message box blocks the key press until it is closed. The timer reads its text and closes
    // it from inside the box's own event loop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = QApplication::activeModalWidget()) {
            told << box->findChild<QLabel*>()->text();
            box->close();
        }
    });
    poll.start(20);
    ShowTrend(M::kPufa); // no address is set: nothing opens, and nothing is said
    Press(Qt::Key_F9);
    ShowTrend(M::kFuture);
    Press(Qt::Key_F9);
    // Exactly one message in the list: the future caused it, and the stock before it caused none.
    EXPECT_EQ(told, QStringList{"该金融品种没有此类资讯！"});
}

TEST_F(PageTest, DetailPageNamesItsStockInAStripAboveTheTables)
{
    auto& detail = dynamic_cast<CViewDetail&>(m_desk.Show(ViewId::Detail));
    // The table window is made for the stock, so the strip and the tables exist only after this
    // call.
    ASSERT_TRUE(detail.SetPageStock(*GetStockRecord(M::kPufa)));
    ASSERT_TRUE(detail.HasReportHost());
    const CSuperTitle& caption = detail.GetCaption();
    EXPECT_TRUE(caption.isVisible());
    const QString name = GetStockRecord(M::kPufa)->GetName();
    EXPECT_TRUE(caption.GetTitle().startsWith(name + "[600000]-")) << qPrintable(caption.GetTitle());
    EXPECT_EQ(caption.GetTitle().count(name), 1);
    EXPECT_EQ(caption.geometry().top(), 0);
    EXPECT_EQ(detail.GetTableBaseWnd()->geometry().top(), caption.height());

    // Stepping to the next stock must rename the strip as well, not just refill the tables.
    ASSERT_TRUE(detail.StepStock(true));
    EXPECT_TRUE(caption.GetTitle().startsWith(detail.GetCurrentStock()->GetName() + "["));

    // The strip is the page's title bar, which the page's bars place at the bottom without TitleOnTop.
    EXPECT_EQ(detail.GetTitleBar(), &caption);
    detail.RemoveViewStyle(ViewStyle::TitleOnTop);
    // The change of style takes effect with the next layout, which is asked for here.
    detail.RelayoutAll();
    // QRect::bottom() is the last pixel inside, so one is added to compare it with a height or
    // with the top of the next part.
    EXPECT_EQ(caption.geometry().bottom() + 1, detail.height());
    EXPECT_EQ(detail.GetTableBaseWnd()->geometry().top(), 0);
    EXPECT_EQ(detail.GetTableBaseWnd()->geometry().bottom() + 1, caption.geometry().top());
    EXPECT_EQ(detail.GetPageRect().bottom, caption.geometry().top());
}

TEST_F(PageTest, APageKnowsItsPlaceAmongThePagesOfItsFrame)
{
    ShowKLine(M::kPufa);
    EXPECT_EQ(Page().GetRootPage(), &Page());
    EXPECT_EQ(Page().GetPartnerOrMainView(), &Page());
    EXPECT_FALSE(Page().GetSplitViewParent());
    EXPECT_FALSE(Page().IsFreePage());
    // The frame's own page leads nothing.
    EXPECT_TRUE(Page().IsPassivePage());

    ASSERT_TRUE(Page().CutPage(CutMode::Rows));
    PageCut& cut = *Page().GetCut();
    CViewCutPage* first = cut.Pane(0);
    CViewCutPage* second = cut.Pane(1);
    EXPECT_EQ(first->GetRootPage(), &Page());
    EXPECT_EQ(second->GetPartnerOrMainView(), &Page());
    const std::vector<CViewCutPage*> pages = Page().GetFramePageViews();
    // The cut page and its two panes: the page itself is part of the list and comes first.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages.front(), &Page());
    // A pane with its chart leads the frame, until it is pushed out of sight.
    EXPECT_FALSE(second->IsPassivePage());
    EXPECT_FALSE(Page().AreFramePagesPassive());
    // Gives the second pane no height at all. It still exists and keeps its stock, but it no
    // longer leads the frame.
    cut.Splitter()->setSizes({400, 0});
    EXPECT_TRUE(second->IsCollapsedPane());
    EXPECT_TRUE(second->IsPassivePage());
    EXPECT_FALSE(first->IsCollapsedPane());

    std::vector<CViewCutPage*> list = pages;
    // Removes the page from the list it is given and returns it. The second call finds nothing
    // left to take and answers null.
    EXPECT_EQ(CViewCutPage::TakePageByTarget(second, list), second);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_FALSE(CViewCutPage::TakePageByTarget(second, list));
}

TEST_F(PageTest, WhatAChartPageShowsAndThePictureOfItsKind)
{
    ShowTrend(M::kPufa);
    // The two questions have opposite answers on the plain intraday page and on the tick chart,
    // and both are answered yes on a K-line page.
    EXPECT_FALSE(Page().IsShowingTrend());
    EXPECT_TRUE(Page().IsShowingTick());
    ASSERT_TRUE(Page().ExecuteCommand(Command::TickChart));
    EXPECT_TRUE(Page().IsShowingTrend());
    EXPECT_FALSE(Page().IsShowingTick());
    ShowKLine(M::kPufa);
    EXPECT_TRUE(Page().IsShowingTrend());
    EXPECT_TRUE(Page().IsShowingTick());
    EXPECT_TRUE(Page().IsCurrentMarketGroup(M::kPufa.marketType));
    EXPECT_FALSE(Page().IsCurrentMarketGroup(kMarketHongKongMain));

    const std::pair<int, int> rows[] = {
        {36, 30863},  {105, 30863}, {96, 30864},  {113, 30864}, {115, 30864}, {130, 30862}, {131, 30862},
        {132, 30862}, {133, -1},    {134, 30862}, {135, 30862}, {136, 30862}, {137, 30862}, {144, 30862},
        {153, 30862}, {272, 30862}, {0, -1},      {17, -1},     {114, -1},    {138, -1},
    };
    // Kinds without a picture give -1, among them 133, which lies in the middle of a run of report
    // kinds that share one.
    for (const auto& [kind, picture] : rows)
        EXPECT_EQ(CViewCutPage::GetKindBitmapId(kind), picture) << kind;
}

TEST_F(PageTest, TheSmallIndexPageShowsTheIntradayChartOfTheIndexItIsGiven)
{
    ShowTrend(M::kPufa);
    const std::unique_ptr<CViewCutPage> page(CreatePageView("CViewKESHSmall", nullptr));
    ASSERT_TRUE(page);
    page->resize(400, 300);
    // The page gets its frame here. It makes its chart and chooses an index by itself, with no
    // stock given from outside.
    page->OnInitialUpdate(*Page().GetChildFrame());
    auto* chart = dynamic_cast<CCutMajorIndexTrend*>(page->GetCurrentPanel());
    ASSERT_TRUE(chart);
    const StockRecord* shanghai = GetIndexStockRecord(index_kind::kShanghaiComposite);
    const StockRecord* shenzhen = GetIndexStockRecord(index_kind::kShenzhenComponent);
    ASSERT_TRUE(shanghai && shenzhen);
    EXPECT_EQ(chart->GetTrendData().Stock().stockCode, shanghai->stockCode);

    // A page file's stock comes through the page's frame, and the same chart takes it.
    ASSERT_TRUE(page->OpenStock(MakeTrendPage({}, shenzhen->stockCode)));
    // The same chart object is asked to show the other index, so nothing that holds a pointer to
    // it is disturbed.
    EXPECT_EQ(page->GetCurrentPanel(), chart);
    EXPECT_EQ(page->GetPageParam().stock, shenzhen->stockCode);
    EXPECT_EQ(chart->GetTrendData().Stock().stockCode, shenzhen->stockCode);
    const std::unique_ptr<CViewCutPage> outside(CreatePageView("CViewKESHSmall", nullptr));
    // This page was never given a frame, so it has no way to pass the stock on and refuses it.
    EXPECT_FALSE(outside->OpenStock(MakeTrendPage({}, shenzhen->stockCode)));
}

TEST_F(PageTest, TheDaysOfTheIntradayChartAreMarkedInTheMenusOfThePage)
{
    const auto checked = [&](CommandId id) {
        CommandState state{.id = id};
        EXPECT_TRUE(Page().UpdateCommand(state)) << id;
        // Both are required, the mark and the round form, as the days are alternatives of which
        // one is chosen.
        return state.checked.value_or(false) && state.radio;
    };
    const auto checkedInChartMenu = [&] {
        MenuItems menu = Page().Menus().BuildChartMenu({});
        QStringList texts;
        // Reads the marks in the chart's menu, which is built separately from the command states,
        // so that the two can be compared.
        if (const MenuItem* days = FindMenuItem(menu, "多日分时组合"))
            for (const MenuItem& day : days->children)
                if (day.checked == true)
                    texts << day.text;
        return texts;
    };
    // A single day marks none of the days, in the page's menu and in the chart's.
    ShowTrend(M::kPufa);
    EXPECT_FALSE(checked(Command::SingleDayTrend));
    EXPECT_FALSE(checked(Command::FirstMultiDayTrend + 1));
    EXPECT_EQ(checkedInChartMenu(), QStringList());
    ASSERT_TRUE(Page().ExecuteCommand(Command::FirstMultiDayTrend + 1));
    EXPECT_FALSE(checked(Command::SingleDayTrend));
    // The commands start with two days: the first one plus 1 is the entry for three days, as the
    // text found in the menu confirms.
    EXPECT_TRUE(checked(Command::FirstMultiDayTrend + 1));
    EXPECT_EQ(checkedInChartMenu(), QStringList{"最近3日\tAlt+3"});
    ASSERT_TRUE(Page().ExecuteCommand(Command::SingleDayTrend));
    EXPECT_FALSE(checked(Command::SingleDayTrend));
    EXPECT_EQ(checkedInChartMenu(), QStringList());
}

TEST_F(PageTest, TheReportMenuOffersToAddItsStocksToABlockExceptOnADetailTable)
{
    const auto offers = [&] {
        const MenuItems menu = Page().Menus().BuildReportMenu();
        return std::ranges::any_of(menu, [](const MenuItem& item) { return item.command == Command::BatchAddToBlock; });
    };
    m_desk.Show(ViewId::Report).OpenDefaultPage();
    // A current stock is required too, since a report without one has nothing to add and would
    // leave the item out for another reason.
    ASSERT_TRUE(Page().HasReportHost() && Page().GetCurrentStock());
    EXPECT_TRUE(offers());
    auto& detail = dynamic_cast<CViewDetail&>(m_desk.Show(ViewId::Detail));
    ASSERT_TRUE(detail.SetPageStock(*GetStockRecord(M::kPufa)));
    ASSERT_TRUE(detail.HasReportHost() && detail.GetCurrentStock());
    EXPECT_FALSE(offers());
}

TEST_F(PageTest, AReportPageWithoutAChartOffersItsReportMenuWhereverTheClickLands)
{
    const auto shownMenus = [] {
        QStringList shown;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible()) {
                for (const QAction* action : menu->actions())
                    shown << action->text();
                // The menu is closed after it is read, so the chart page's menu in the second half
                // is not mixed with this one.
                menu->close();
            }
        }
        return shown;
    };
    m_desk.Show(ViewId::Report).OpenDefaultPage();
    ASSERT_FALSE(Page().GetCurrentPanel());
    // The position is in the page's corner on purpose. With no chart on the page, the place of the
    // click must not matter.
    Page().OnChartContextMenu({5, 5});
    const QStringList reportMenu = shownMenus();
    EXPECT_TRUE(reportMenu.contains("设置显示字段...")) << qPrintable(reportMenu.join(","));
    // A chart page keeps its chart menu.
    ShowTrend(M::kPufa);
    Page().OnChartContextMenu({200, 100});
    const QStringList chartMenu = shownMenus();
    EXPECT_TRUE(chartMenu.contains("多日分时组合")) << qPrintable(chartMenu.join(","));
    EXPECT_FALSE(chartMenu.contains("设置显示字段..."));
}

TEST_F(PageTest, TheReportMenuOffersTheFieldsOfAGridThatHasFieldSettingsOnly)
{
    const auto offers = [&] {
        const MenuItems menu = Page().Menus().BuildReportMenu();
        return std::ranges::any_of(menu, [](const MenuItem& item) {
            // The command and the wording are checked together, so the command under some other
            // text would not pass.
            return item.command == Command::ReportFieldSettings && item.text == "设置显示字段...";
        });
    };
    m_desk.Show(ViewId::Report).OpenDefaultPage();
    EXPECT_TRUE(offers());
    // As the menu shows it over the grid.
    const MenuItems shown = ResolveMenu(Page().Menus().BuildReportMenu(), Page().GetTableBaseWnd()->GetActiveGrid());
    EXPECT_TRUE(std::ranges::any_of(
        shown, [](const MenuItem& item) { return item.command == Command::ReportFieldSettings && item.enabled; }));
    auto& detail = dynamic_cast<CViewDetail&>(m_desk.Show(ViewId::Detail));
    ASSERT_TRUE(detail.SetPageStock(*GetStockRecord(M::kPufa)));
    EXPECT_FALSE(offers()) << "a detail table has its fields fixed";
}

TEST_F(PageTest, OrderBooksOfADayOpenFromAChartAndTheStripNamesTheirDate)
{
    ShowTrend(M::kPufa);
    ASSERT_TRUE(Page().ExecuteCommand(Command::OrderBookDetail));
    auto* detail = qobject_cast<CViewDetail*>(&Page());
    ASSERT_TRUE(detail && detail->HasReportHost());
    EXPECT_EQ(Kind(), PageKind::OrderHistory);
    EXPECT_EQ(Stock(), M::kPufa);
    const CSuperTitle& caption = detail->GetCaption();
    EXPECT_TRUE(caption.GetTitle().endsWith("-今日买卖盘明细")) << qPrintable(caption.GetTitle());

    auto* grid = qobject_cast<CGridHisBuySellOrder*>(detail->GetTableBaseWnd()->GetActiveGrid());
    ASSERT_TRUE(grid);
    const QDate today =
        QDate::fromString(QString::number(FindMarketTable(M::kPufa.marketType)->Head().date), "yyyyMMdd");
    grid->ShowDate(today.addDays(-1));
    EXPECT_TRUE(caption.GetTitle().endsWith(today.addDays(-1).toString("-yyyy年M月d日买卖盘明细")))
        << qPrintable(caption.GetTitle());
    // A day later than today is not taken, so the caption still names the day chosen before.
    grid->ShowDate(today.addDays(1));
    EXPECT_TRUE(caption.GetTitle().endsWith(today.addDays(-1).toString("-yyyy年M月d日买卖盘明细")));
    grid->ShowDate(today);
    EXPECT_TRUE(caption.GetTitle().endsWith("-今日买卖盘明细"));

    // The page's report menu offers the days from its fourth item; a later day only before today.
    const auto days = [&] {
        const MenuItems menu = detail->Menus().BuildReportMenu();
        QStringList texts;
        // Reads the four items from index 3 on, or fewer when the menu is shorter, with "-" for a
        // separator.
        for (std::size_t i = 3; i < std::min<std::size_t>(menu.size(), 7); ++i)
            texts << (menu[i].IsSeparator() ? "-" : menu[i].text);
        return texts.join(' ');
    };
    EXPECT_TRUE(days().startsWith("前一日 选择日期 -")) << qPrintable(days());
    grid->ShowDate(today.addDays(-1));
    // On an earlier day the entry for the next day comes in between the other two; on today it was
    // missing.
    EXPECT_EQ(days(), "前一日 后一日 选择日期 -");
}

TEST_F(PageTest, MultiStockPagingStepsByThePanesWithinTheList)
{
    const std::vector<StockCode> ten{M::kPufa, M::kBeer,   M::kMoutai, M::kShanghaiB, M::kBond,
                                     M::kFund, M::kPingan, M::kVanke,  M::kHongKong,  M::kFuture};
    m_desk.Show(ViewId::MultiChart);
    auto* multi = qobject_cast<CViewMulti*>(&Page());
    ASSERT_TRUE(multi);
    const auto shown = [&] {
        std::vector<StockCode> codes;
        for (const CViewCutPage* pane : multi->GetPanes())
            codes.push_back(pane->GetCurrentStock()->stockCode);
        return codes;
    };
    // Four panes over ten stocks: Page Down from the ninth wraps round to the third; End shows the last four.
    multi->CreateLayout(MultiMode::Stocks, *GetStockRecord(ten[8]), ten);
    ASSERT_EQ(multi->GetPanes().size(), 4u);
    Press(Qt::Key_PageDown);
    EXPECT_EQ(shown(), (std::vector<StockCode>{ten[2], ten[3], ten[4], ten[5]}));
    Press(Qt::Key_End);
    EXPECT_EQ(shown(), (std::vector<StockCode>{ten[6], ten[7], ten[8], ten[9]}));
    Press(Qt::Key_Home);
    EXPECT_EQ(shown().front(), ten[0]);
    // Fewer stocks than panes: there is nothing to page to.
    const std::vector<StockCode> three{M::kPufa, M::kBeer, M::kMoutai};
    // Three stocks do not fill four panes, so each stock is in view already and the key must
    // change nothing.
    multi->CreateLayout(MultiMode::Stocks, *GetStockRecord(three[0]), three);
    const std::vector<StockCode> before = shown();
    Press(Qt::Key_PageDown);
    EXPECT_EQ(shown(), before);
}

TEST_F(PageTest, MultiChartKeysReachEveryPaneOfSeveralStocksOnly)
{
    const std::vector<StockCode> list{M::kPufa, M::kBeer, M::kMoutai, M::kPingan, M::kVanke};
    m_desk.Show(ViewId::MultiChart);
    auto* multi = qobject_cast<CViewMulti*>(&Page());
    ASSERT_TRUE(multi);
    const auto zooms = [&] {
        std::vector<int> levels;
        for (const CViewCutPage* pane : multi->GetPanes())
            levels.push_back(pane->GetTechAnalysis() ? pane->GetTechAnalysis()->GetZoomLevel() : -1);
        return levels;
    };
    const auto kinds = [&] {
        std::vector<PageKind> shown;
        for (const CViewCutPage* pane : multi->GetPanes())
            shown.push_back(pane->GetPageParam().kind);
        return shown;
    };
    const struct {
        const char* layout;
        std::function<void()> build;
        bool follows; ///< Up zooms every K-line pane; F5 changes the kind of chart
    } cases[] = {
        {"several stocks", [&] { multi->CreateStockGrid(2, Period::Day, *GetStockRecord(list[0]), list); }, true},
        {"periods", [&] { multi->CreateLayout(MultiMode::Periods, *GetStockRecord(list[0]), list); }, false},
        {"two lists", [&] { multi->BuildPairGrid(list[0], {list[0], list[1]}, {list[3], list[4]}); }, false},
    };
    for (const auto& row : cases) {
        row.build();
        ASSERT_FALSE(multi->GetPanes().empty()) << row.layout;
        const std::vector<int> zoomed = zooms();
        // The key counts as handled in each layout, also where it has no effect, so the answer
        // alone does not show whether the panes followed.
        EXPECT_TRUE(multi->RouteKeyToFocusPage({VirtualKey::Up})) << row.layout;
        const std::vector<int> after = zooms();
        for (std::size_t pane = 0; pane < after.size(); ++pane) {
            if (zoomed[pane] >= 0)
                EXPECT_EQ(after[pane] != zoomed[pane], row.follows) << row.layout << ' ' << pane;
        }
        const std::vector<PageKind> before = kinds();
        EXPECT_TRUE(multi->RouteKeyToFocusPage({VirtualKey::F5})) << row.layout;
        EXPECT_EQ(kinds() != before, row.follows) << row.layout;
    }
}

TEST_F(PageTest, MultiChartPagesByItsPanes)
{
    const std::vector<StockCode> list{M::kPufa, M::kBeer, M::kMoutai, M::kPingan, M::kVanke, M::kFund};
    BlockFileOp(kSelfBlockName, BlockOp::AddStockArray, {list});
    m_desk.Show(ViewId::Report).ShowPage(MakeBlockPage(kSelfBlockName));
    // Run from the report, so the multi-chart page takes over the block as the list that it pages
    // through.
    Page().ExecuteCommand(Command::MultiStockChart);
    auto* multi = qobject_cast<CViewMulti*>(&Page());
    ASSERT_TRUE(multi);
    EXPECT_EQ(multi->GetGridSize(), QSize(2, 2));
    // The panes do not go onto one sheet.
    for (const CommandId print : {Command::PrintSetup, Command::Print, Command::PrintPreview}) {
        CommandState state{.id = print};
        EXPECT_TRUE(multi->UpdateCommand(state) && !state.enabled) << print;
    }
    const auto shown = [&](int pane) { return multi->GetPanes()[pane]->GetCurrentStock()->stockCode; };
    Press(Qt::Key_PageDown);
    // Six stocks in four panes: Page Down starts at index 4 and goes round, so the panes show 4,
    // 5, 0 and 1. End starts at 6 - 4 = 2.
    EXPECT_EQ(shown(0), list[4]);
    EXPECT_EQ(shown(3), list[1]);
    Press(Qt::Key_End);
    EXPECT_EQ(shown(0), list[2]);

    Page().ExecuteCommand(Command::MultiPeriodChart);
    EXPECT_EQ(multi->GetGridSize(), QSize(4, 2));
    // The periods are all drawn for one stock, the one that stood in the first pane before the
    // change.
    EXPECT_EQ(shown(7), list[2]);
    EXPECT_EQ(multi->GetPanes()[7]->GetTechAnalysis()->GetPeriod(), Period::Month);

    // Two lists page together, one stock of each at a time: intraday charts above, K-lines below.
    const std::vector<StockCode> first{M::kPufa, M::kBeer, M::kMoutai};
    const std::vector<StockCode> second{M::kVanke, M::kPingan, M::kFund};
    EXPECT_FALSE(multi->SetTwoLists(M::kPingan, first, second)); // not yet a pair grid
    // The lists must have the same length, since they are paged together by one index. The next
    // line is refused because the stock is in neither list.
    EXPECT_FALSE(multi->BuildPairGrid(M::kBeer, first, {M::kVanke}));
    EXPECT_FALSE(multi->BuildPairGrid(M::kHongKong, first, second));
    EXPECT_EQ(multi->GetGridSize(), QSize(4, 2)); // refused lists leave the panes
    ASSERT_TRUE(multi->BuildPairGrid(M::kPingan, first, second));
    EXPECT_EQ(multi->GetGridSize(), QSize(2, 2));
    EXPECT_EQ(multi->GetMultiMode(), MultiMode::TwoLists);
    // The stock is second in its list, so index 1 is shown in both: the first list on the left and
    // the second on the right, with each stock appearing twice, above and below.
    EXPECT_EQ(shown(0), M::kBeer);
    EXPECT_EQ(shown(1), M::kPingan);
    EXPECT_EQ(shown(2), M::kBeer);
    EXPECT_FALSE(multi->GetPanes()[0]->GetTechAnalysis());
    EXPECT_TRUE(multi->GetPanes()[3]->GetTechAnalysis());
    Press(Qt::Key_PageDown);
    EXPECT_EQ(shown(0), M::kMoutai);
    EXPECT_EQ(shown(3), M::kFund);
    // From the last index Page Down goes round to the first, in both lists at once.
    Press(Qt::Key_PageDown);
    EXPECT_EQ(shown(1), M::kVanke);
    Press(Qt::Key_End);
    EXPECT_EQ(shown(0), M::kMoutai);
    // A stock typed in goes to its place in either list; one of neither leaves the pair.
    ASSERT_TRUE(multi->SetPageStock(*GetStockRecord(M::kPingan)));
    EXPECT_EQ(multi->GetMultiMode(), MultiMode::TwoLists);
    EXPECT_EQ(shown(0), M::kBeer);
    EXPECT_EQ(shown(3), M::kPingan);
    // This stock is in neither list, so the pair is given up and the page becomes an ordinary grid
    // of several stocks.
    ASSERT_TRUE(multi->SetPageStock(*GetStockRecord(M::kHongKong)));
    EXPECT_EQ(multi->GetMultiMode(), MultiMode::Stocks);
    EXPECT_EQ(shown(0), M::kHongKong);

    Page().ExecuteCommand(Command::CompositeRanking);
    // The rankings are a table window and not chart panes, so the panes have to be gone when it is
    // there.
    EXPECT_TRUE(multi->GetPanes().empty());
    EXPECT_TRUE(multi->HasReportHost());
}

TEST_F(PageTest, TheRankingCommandsRankTheMarketThatTheReportShows)
{
    m_desk.Show(ViewId::Report).ShowPage(MakeMarketPage(0x1201));
    ASSERT_TRUE(Page().OnMarketCommand(27321));
    EXPECT_EQ(Kind(), PageKind::Ranking);
    EXPECT_EQ(Page().GetPageParam().flags, 64U | 0x100U);
    // The ranking has taken over the market of the report, which was not part of the command.
    EXPECT_EQ(Page().GetPageParam().stock.marketType, 0x1201);
    // The nine rankings of 27331 are the multi-chart page's.
    ASSERT_TRUE(Page().OpenKind272(74));
    EXPECT_EQ(Page().GetPageParam().flags, 74U | 0x100U);
    EXPECT_TRUE(qobject_cast<CViewMulti*>(&Page()));
}

TEST_F(PageTest, OnlyAQuoteReportTakesTheReportHostsCommands)
{
    m_desk.Show(ViewId::Report).ShowPage(MakeMarketPage(0x1201));
    ASSERT_TRUE(Page().HasReportHost());
    // The grid's own flag is checked besides the answer, as the answer only says that the command
    // was taken.
    CQXGridTable* grid = Page().GetTableBaseWnd()->GetActiveGrid();
    ASSERT_TRUE(grid && grid->IsQuoteReport());
    EXPECT_EQ(Page().ReportHostCommand(Command::BigReportFont), 1);
    EXPECT_TRUE(grid->HasFlag(GridFlag::BigFont));
    EXPECT_EQ(Page().ReportHostCommand(0), 0) << "nothing of the report's";
    // 29999 is the page's, which hands the report command 0.
    EXPECT_TRUE(Page().ExecuteCommand(Command::ReportHostCommand));
    EXPECT_TRUE(grid->HasFlag(GridFlag::BigFont));

    auto& detail = dynamic_cast<CViewDetail&>(m_desk.Show(ViewId::Detail));
    ASSERT_TRUE(detail.SetPageStock(*GetStockRecord(M::kPufa)));
    ASSERT_TRUE(detail.HasReportHost());
    // A table window alone is not enough: the grid must be a quote report as well.
    EXPECT_EQ(detail.ReportHostCommand(Command::BigReportFont), 0) << "a detail table";
    ShowKLine(M::kPufa);
    EXPECT_EQ(Page().ReportHostCommand(Command::BigReportFont), 0) << "a chart";
}

TEST_F(PageTest, ATableWindowThatCannotBeMadeIsWrittenToTheRunLog)
{
    // A chart page has no table window.
    const PageParam chart = MakeTrendPage({}, M::kPufa);
    // A page without a parent, so the log line names a null parent; the second failure below
    // happens on a page with a title and names that title.
    CViewCutPage loose;
    EXPECT_FALSE(loose.ShowReportHost(chart));
    EXPECT_TRUE(m_home.ReadText("Setting/runlog.dat").contains("模块：Corvel  文件：.\\ViewCutPageReport 行：326 "));
    EXPECT_TRUE(m_home.ReadText("Setting/runlog.dat").contains("创建TabBaseWnd失败！ -父窗口NULL-"));

    m_desk.Show(ViewId::Report).OpenDefaultPage();
    EXPECT_TRUE(Page().ShowReportHost(MakeMarketPage(0x1101)));
    EXPECT_TRUE(Page().HasReportHost());
    // The page can show table windows, as it just did. The failure comes from the parameter, which
    // describes a chart.
    EXPECT_FALSE(Page().ShowReportHost(chart));
    EXPECT_TRUE(m_home.ReadText("Setting/runlog.dat")
                    .contains(QString("创建TabBaseWnd失败！ -%1-").arg(Page().GetViewTitle())));
}

TEST_F(PageTest, TheAutomaticPageDownTakesItsIntervalFromTheSettingAtEveryPage)
{
    // The setting is shared by all pages, so a usable value is put back even when an assertion
    // leaves the test early.
    const auto off = qScopeGuard([] { GetPublicData()->GetSettingItem(SettingKey::AutoPageSeconds)->text = "5"; });
    ShowTrend(M::kPufa);
    SettingItem& seconds = *GetPublicData()->GetSettingItem(SettingKey::AutoPageSeconds);
    // Text that is no number and a zero both become one second, and the corrected value is written
    // back to the setting. Fractions are allowed: "0.5" makes 500 milliseconds.
    for (const auto& [text, interval, kept] :
         {std::tuple{"0.5", 500, "0.5"}, {"abc", 1000, "1"}, {"0", 1000, "1"}, {"2", 2000, "2"}}) {
        seconds.text = text;
        ASSERT_TRUE(Page().EnableAutoPageTimer(true));
        EXPECT_EQ(Page().GetAutoPageInterval(), interval) << text;
        EXPECT_EQ(seconds.text, kept) << text;
    }
    // A change of the setting counts from the next page on.
    seconds.text = "0.02";
    ASSERT_TRUE(Page().EnableAutoPageTimer(true));
    // Changed while the timer is already running with 20 milliseconds. The new interval appears
    // once the first page has been turned, so it is waited for.
    seconds.text = "0.5";
    EXPECT_TRUE(QTest::qWaitFor([&] { return Page().GetAutoPageInterval() == 500; }, 2000));
    EXPECT_TRUE(Page().IsAutoPageDown());
    // A page that is not in front when its time comes stops for good.
    seconds.text = "0.02";
    ASSERT_TRUE(Page().EnableAutoPageTimer(true));
    CViewCutPage& chart = Page();
    m_desk.Show(ViewId::Report);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !chart.IsAutoPageDown(); }, 2000));
    // Waits several intervals longer, so a timer that had merely paused would have started again
    // by then.
    QTest::qWait(60);
    EXPECT_FALSE(chart.IsAutoPageDown());
}

TEST_F(PageTest, APageShowsItsCursorFiguresInTheFramesDataBoxUnlessItBelongsToALinkedGroup)
{
    ShowKLine(M::kPufa);
    CViewCutPage& page = Page();
    // Nine texts as the box expects them from a K-line chart, with signs in front of most of the
    // values.
    const QStringList figures{"+20240105", "+10.00", "+10.50", "-9.80", "+10.20", "+1200", "+3.4万", "+1.2%", "0.5%"};
    // Draw code 8 only makes the box.
    page.ShowDataBox(figures, CCutPageBox::Kind::KLine, CViewCutPage::kDataBoxCreateOnly);
    // The argument says whether the box may be made. With false an existing one is only looked up,
    // which shows that the call before has made it.
    CCutPageBox* shared = page.EnsureDataBox(false);
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->objectName(), "CCutPageBox");
    // Made, it stands one line high over the frame, still without a kind.
    EXPECT_EQ(shared->GetKind(), CCutPageBox::Kind::None);
    page.ShowDataBox(figures, CCutPageBox::Kind::KLine);
    EXPECT_TRUE(shared->isVisible());
    EXPECT_EQ(page.EnsureDataBox(false), shared);
    EXPECT_EQ(page.findChildren<CCutPageBox*>(), QList{shared});

    // As a split unit the page no longer uses the frame's box and makes one of its own beside it,
    // so two are found below.
    page.AddViewStyle(ViewStyle::SplitUnit);
    page.ShowDataBox(figures, CCutPageBox::Kind::KLine);
    CCutPageBox* own = page.EnsureDataBox(true);
    ASSERT_TRUE(own);
    EXPECT_NE(own, shared);
    EXPECT_EQ(page.findChildren<CCutPageBox*>().size(), 2);
    EXPECT_TRUE(own->isVisible());
    // No figures: the box that shows is only painted again.
    page.ShowDataBox({}, CCutPageBox::Kind::KLine);
    EXPECT_TRUE(own->isVisible());
    // The style is removed so that the page goes back to the desk as an ordinary one.
    page.RemoveViewStyle(ViewStyle::SplitUnit);
}

TEST_F(PageTest, BackHidesAShownBarWindowBeforeItLeavesThePage)
{
    m_desk.Show(ViewId::Report).OpenDefaultPage();
    Press(Qt::Key_Return);
    ASSERT_EQ(Kind(), PageKind::StockTrend);
    CViewCutPage& page = Page();
    const QStringList figures{"+20240105", "+10.00", "+10.50", "-9.80", "+10.20", "+1200", "+3.4万", "+1.2%", "0.5%"};
    page.ShowDataBox(figures, CCutPageBox::Kind::KLine);
    CCutPageBox* bar = page.GetBarWindow();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar, page.EnsureDataBox(false));
    ASSERT_TRUE(bar->isVisible());

    // The first Escape is used up by the visible box and must not leave the page too; only the
    // second one goes back to the report.
    Press(Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(Kind(), PageKind::StockTrend);
    Press(Qt::Key_Escape);
    EXPECT_EQ(Kind(), PageKind::QuoteReport);

    // A page of a linked group has a bar window of its own.
    page.AddViewStyle(ViewStyle::SplitUnit);
    // Null although the frame's box still exists: a page of a linked group does not see it and has
    // none until it makes its own.
    EXPECT_EQ(page.GetBarWindow(), nullptr);
    CCutPageBox* own = page.EnsureDataBox(true);
    EXPECT_EQ(page.GetBarWindow(), own);
    page.RemoveViewStyle(ViewStyle::SplitUnit);
}

TEST_F(PageTest, TheMultiChartLayoutsAreGridsOfANestedSplitter)
{
    auto& multi = static_cast<CViewMulti&>(m_desk.Show(ViewId::MultiChart));
    const StockRecord& stock = *GetStockRecord(M::kPufa);
    // The setting is written as rows times columns, while the sizes below are columns by rows:
    // "3*4" becomes a width of 4 and a height of 3.
    SettingItem& grid = *GetPublicData()->GetSettingItem(SettingKey::MultiChartGrid);
    // Columns by rows.
    const struct {
        CommandId layout;
        const char* setting;
        QSize panes;
    } cases[] = {
        {Command::MultiStockChart, "3*4", {4, 3}},  {Command::MultiStockChart, "1*1", {2, 1}},
        {Command::MultiStockChart, "0*5", {2, 1}},  {Command::MultiStockChart, "abc", {3, 2}},
        {Command::MultiStockChart, "", {2, 2}},     {Command::MultiPeriodChart, "3*4", {4, 2}},
        {Command::MultiPeriodChart, "1*1", {4, 2}},
    };
    for (const auto& [layout, setting, panes] : cases) {
        grid.text = setting;
        ASSERT_TRUE(multi.CreateLayout(layout, stock)) << setting;
        const CNestedSplitterWnd* splitter = multi.GetSplitter();
        ASSERT_TRUE(splitter) << setting;
        EXPECT_EQ(QSize(splitter->GetColumnCount(), splitter->GetRowCount()), panes) << layout << setting;
        ASSERT_EQ(std::ssize(multi.GetPanes()), panes.width() * panes.height()) << setting;
        // The panes are listed row by row, so the last of the list must be the one in the lower
        // right corner.
        EXPECT_EQ(splitter->GetPaneAt(panes.height() - 1, panes.width() - 1), multi.GetPanes().back()) << setting;
    }
    // Any other command takes the grid away and builds none.
    EXPECT_FALSE(multi.CreateLayout(Command::MultiPeriodChart + 1, stock));
    EXPECT_FALSE(multi.GetSplitter());
    EXPECT_TRUE(multi.GetPanes().empty());
    // Both commands of the nine rankings show them in three rows of three panes.
    for (const CommandId layout : {Command::RankingGridLayout, Command::CompositeRanking}) {
        // Builds a grid of charts first, so that the change to the rankings has something to clear
        // away each time.
        multi.CreateLayout(Command::MultiStockChart, stock);
        multi.CreateLayout(layout, stock);
        EXPECT_EQ(multi.GetMultiMode(), MultiMode::Ranking) << layout;
        auto* ranking = qobject_cast<CompositeRankingWindow*>(multi.GetTableBaseWnd());
        ASSERT_TRUE(ranking) << layout;
        CNestedSplitterWnd* splitter = multi.GetSplitter();
        ASSERT_TRUE(splitter) << layout;
        EXPECT_EQ(QSize(splitter->GetColumnCount(), splitter->GetRowCount()), QSize(3, 3)) << layout;
        // The splitter's corners are compared with the first and last grid of the window, so the
        // nine tables fill it in their own order.
        EXPECT_EQ(splitter->GetPaneAt(0, 0), ranking->Grids().front()) << layout;
        EXPECT_EQ(splitter->GetPaneAt(2, 2), ranking->Grids().back()) << layout;
        EXPECT_TRUE(multi.GetPanes().empty()) << layout;
        // The rankings offer the stock menu of the figure page, with the user's blocks to add the stock to.
        MenuItems menu = multi.Menus().BuildReportMenu();
        EXPECT_TRUE(FindMenuItem(menu, Command::StockInfo)) << layout;
        EXPECT_FALSE(FindMenuItem(menu, Command::ReportFieldSettings)) << layout;
        const MenuItems* blocks = FindSubMenuByText(menu, "加入到板块");
        ASSERT_TRUE(blocks) << layout;
        EXPECT_FALSE(blocks->empty()) << layout;
    }
    // A stored ranking page comes back as the nine rankings.
    ArchiveWriter out;
    multi.Serialize(out);
    // The page is closed so that a new one reads the record and nothing of the old layout can
    // help.
    m_desk.Close(ViewId::MultiChart);
    auto& read = static_cast<CViewMulti&>(m_desk.Show(ViewId::MultiChart));
    ArchiveReader in(out.Data());
    ASSERT_TRUE(read.Deserialize(in));
    EXPECT_EQ(read.GetMultiMode(), MultiMode::Ranking);
    ASSERT_TRUE(qobject_cast<CompositeRankingWindow*>(read.GetTableBaseWnd()));
    ASSERT_TRUE(read.GetSplitter());
    EXPECT_EQ(QSize(read.GetSplitter()->GetColumnCount(), read.GetSplitter()->GetRowCount()), QSize(3, 3));
}

// Needs neither the desk nor a home, since the rule asks a frame for three things only; a frame
// made for the test can answer them.
TEST(MultiLayoutFrame, TheMultiChartAndChartPagesAndOwnMultiPageFramesLayOutSeveralPages)
{
    // Answers from the values it was made with. The other functions exist because the base class
    // requires them.
    class Frame : public PageFrame {
    public:
        Frame(int viewId, bool multiPage, int group) : m_entry{.viewId = viewId}, m_multiPage(multiPage)
        {
            // The group is written to the entry as well as returned by the frame, so both ways of
            // asking give the same answer.
            m_entry.group = group;
        }
        int GetFrameViewId() const override { return m_entry.viewId; }
        const CPageEntry& GetPageEntry() const override { return m_entry; }
        CViewCutPage* GetCurrentCutPage() const override { return nullptr; }
        bool IsActiveFrame() const override { return false; }
        void ActivateFrame() override {}
        PageFrame* GetViewById(int, bool) override { return nullptr; }
        bool IsMultiPageFrame() const override { return m_multiPage; }
        int GetPageGroup() const override { return m_entry.group; }

    private:
        CPageEntry m_entry;
        bool m_multiPage;
    };
    struct Case {
        int viewId;
        bool multiPage;
        int group;
        // A multi-page frame counts from group 1 to group 20, so 0 and 21 stand just outside. The
        // multi-chart and chart pages count without that flag, even in group 0, while a report
        // page without it does not.
        bool expected;
    } const cases[] = {
        {ViewId::MultiChart, false, 0, true}, {ViewId::TechAnalysis, false, 0, true},
        {ViewId::SplitPage, true, 1, true},   {ViewId::SplitPage, true, 20, true},
        {ViewId::SplitPage, true, 0, false},  {ViewId::SplitPage, true, 21, false},
        {ViewId::HotBlocks, true, 3, true},   {ViewId::Report, false, 3, false},
    };
    for (const Case& each : cases) {
        const Frame frame(each.viewId, each.multiPage, each.group);
        EXPECT_EQ(IsMultiLayoutFrame(&frame), each.expected) << each.viewId << " group " << each.group;
    }
    // A page that has no frame may pass null and gets a plain no.
    EXPECT_FALSE(IsMultiLayoutFrame(nullptr));
}

} // namespace
} // namespace kav
