#include "tests/e2e/session.h"

#include <QTest>

namespace kav {
namespace {

constexpr QPoint kPageMenu{35, 9};
constexpr QPoint kTrendMenu{167, 9};
constexpr QPoint kScreeningMenu{287, 9};
constexpr QPoint kToolsMenu{564, 9};

// The quarters of a page of four units, the rows of the trades in the lower left and the prices of the report in the
// lower right.
constexpr QRect kUpperLeft{0, 88, 682, 322};
constexpr QRect kUpperRight{686, 88, 680, 322};
constexpr QRect kLowerLeft{0, 414, 682, 322};
constexpr QRect kLowerRight{686, 414, 680, 322};
constexpr QRect kLowerLeftRows{0, 456, 682, 280};
constexpr QRect kUnitPrices{960, 440, 70, 280};
// The main tool bar right of its handle, and how far a drawn pixel lies from its background.
constexpr QRect kMainToolBar{12, 26, 1354, 22};
constexpr int kDrawnDifference = 24;
// The two pairs of A and H shares of the sample market.
constexpr QRect kPairRows{0, 110, 880, 42};
// The rows of an analysis report below its title and header.
constexpr QRect kReportRowsOfAnalysis{0, 150, 880, 120};
// The plot of the star field and of the Gann square, left of the quote column.
constexpr QRect kStarField{0, 105, 1120, 600};
constexpr QColor kRisingStar{255, 60, 60};
constexpr QColor kFallingStar{0, 210, 90};
constexpr QColor kGannCross{0, 200, 200};
constexpr QColor kGannDiagonal{0, 0, 200};
// The ticker in the status bar.
constexpr QRect kTicker{786, 744, 380, 20};

using SessionPages = TerminalTest;

// The tool bar's AH, wherever the bar puts it, with its text beside the icon or not: the last thing drawn left of the
// bar's first separator, a line one pixel wide and half the bar high. Nothing when the picture has no such separator.
QPoint AHButton(const QImage& now)
{
    const QColor background = now.pixel(kMainToolBar.right(), kMainToolBar.center().y());
    int runStart = -1;
    bool runTall = true;
    int lastRun[2] = {-1, -1};
    for (int x = kMainToolBar.left(); x <= kMainToolBar.right(); ++x) {
        int drawn = 0;
        for (int y = kMainToolBar.top(); y <= kMainToolBar.bottom(); ++y) {
            const QColor pixel = now.pixel(x, y);
            if (std::max({std::abs(pixel.red() - background.red()), std::abs(pixel.green() - background.green()),
                          std::abs(pixel.blue() - background.blue())}) > kDrawnDifference) {
                ++drawn;
            }
        }
        if (drawn > 0) {
            if (runStart < 0)
                runStart = x, runTall = true;
            runTall = runTall && drawn >= kMainToolBar.height() / 2;
        } else if (runStart >= 0) {
            if (x - runStart == 1 && runTall && lastRun[0] >= 0)
                return {(lastRun[0] + lastRun[1]) / 2, kMainToolBar.center().y()};
            lastRun[0] = runStart;
            lastRun[1] = x - 1;
            runStart = -1;
        }
    }
    return {};
}

// A page of four units: an intraday chart, a K-line, the trades and a quote report, all of them filled and the report
// ticking, as one batch of the page asks for them all.
TEST_F(SessionPages, ASplitPageOfFourUnitsShowsItsChartsItsTradesAndItsReportTogether)
{
    ASSERT_TRUE(WaitFor([&] { return Connected(); })) << "the status bar does not say 已连接";
    ShotWhenFilled(kPriceColumn, "split-report");
    ChooseMenuItem(kPageMenu, {"Down", "Return"});
    ASSERT_TRUE(HasKeys("新建页面")) << "新建 opens no window";
    TypeIntoField("四格");
    Press("Return");
    ASSERT_TRUE(Goes("新建页面"));
    ASSERT_TRUE(TitleHas("四格")) << qPrintable(Title());

    // 单元操作: 右插入 cuts the page in two, 下插入 each half again.
    ChooseContextMenuItem({683, 300}, {"Down", "Down", "Right", "Down", "Return"});
    for (const int x : {340, 1020})
        ChooseContextMenuItem({x, 300}, {"Down", "Down", "Right", "Down", "Down", "Down", "Return"});
    // 插入内容: 走势图, 日线图, 成交明细表, and 行情报价表's 沪深报价.
    ChooseContextMenuItem(kUpperLeft.center(), {"Down", "Down", "Down", "Right", "Down", "Return"});
    ChooseContextMenuItem(kUpperRight.center(), {"Down", "Down", "Down", "Right", "Down", "Down", "Down", "Return"});
    ChooseContextMenuItem(kLowerLeft.center(),
                          {"Down", "Down", "Down", "Right", "Down", "Down", "Down", "Down", "Down", "Down", "Return"});
    ChooseContextMenuItem(kLowerRight.center(), {"Down", "Down", "Down", "Right", "Right", "Return"});

    const QImage split = ShotWhen("split-four", [](const QImage& now) {
        return CountPixels(now, kPriceLine, kUpperLeft) > 300 && CountPixels(now, kFallingBar, kUpperRight) > 200 &&
               CountPixels(now, kRisingBar, kUpperRight) > 200 && DrawnPixels(now, kLowerLeftRows) > 3'000 &&
               DrawnPixels(now, kUnitPrices) > 3'000;
    });
    // The report goes on with the pushed quotes.
    ShotWhenChanged(split, kLowerRight, "split-four-ticked", 300);
    EXPECT_EQ(terminal.state(), QProcess::Running);
}

// The star field of a market, a Gann square, the block report and the A/H report, then the short-term signals that the
// server pushes and the ticker of the status bar.
TEST_F(SessionPages, TheStarFieldTheGannSquareTheBlockAndAHReportsAndTheSignalsOfTheDay)
{
    ASSERT_TRUE(WaitFor([&] { return Connected(); })) << "the status bar does not say 已连接";
    QImage last = ShotWhenFilled(kPriceColumn, "pages-report");

    const QPoint ah = AHButton(last);
    ASSERT_FALSE(ah.isNull()) << "the tool bar shows no separator";
    Click(ah);
    ASSERT_TRUE(TitleHas("AH")) << qPrintable(Title());
    last = ShotWhen("pages-ah", [&](const QImage& now) {
        return ChangedPixels(last, now, kChart) > kOtherPage / 4 && DrawnPixels(now, kPairRows) > 2'000;
    });

    // Each star a stock of the market, red when it rises and green when it falls.
    ChooseMenuItem(kTrendMenu, {"Up", "Up", "Up", "Up", "Return"});
    ASSERT_TRUE(TitleHas("技术分析")) << qPrintable(Title());
    last = ShotWhen("pages-star-field", [](const QImage& now) {
        return CountPixels(now, kRisingStar, kStarField) + CountPixels(now, kFallingStar, kStarField) > 150;
    });

    // The square of prices around the stock's last close, its cross and diagonals marked.
    ChooseMenuItem(kTrendMenu, {"Up", "Up", "Up", "Return"});
    last = ShotWhen("pages-gann", [](const QImage& now) {
        return CountPixels(now, kGannCross, kStarField) > 50'000 &&
               CountPixels(now, kGannDiagonal, kStarField) > 50'000;
    });

    // The block report: a row for each block, with its change and its leading stocks.
    ChooseMenuItem(kScreeningMenu, {"Down", "Down", "Down", "Down", "Down", "Down", "Return"});
    ASSERT_TRUE(TitleHas("热门板块分析")) << qPrintable(Title());
    last = ShotWhen("pages-hot-blocks", [&](const QImage& now) {
        return ChangedPixels(last, now, kChart) > kOtherPage / 4 && DrawnPixels(now, kReportRowsOfAnalysis) > 3'000;
    });
    // Its rows come block by block, before its run is over. The run shows windows of progress, which take the keys and,
    // as each goes, hand them back to the main window a moment later: a menu that opens in between closes again at
    // once. The run ends by storing its result after its last window of progress has gone.
    EXPECT_TRUE(WaitFor([&] { return QFile::exists(Folder("terminal/Setting/BlockReport.dat")); }))
        << "the block report's run does not end";
    EXPECT_TRUE(Goes("请等待...")) << "a window of progress stays open";
    ASSERT_TRUE(WaitFor([&] { return desktop.FocusedWindow() == window; }))
        << "the main window does not get the keys back: " << qPrintable(desktop.FocusedWindow()) << " "
        << qPrintable(desktop.WindowTitle(desktop.FocusedWindow())) << " has them, not " << qPrintable(window) << " "
        << qPrintable(desktop.FindWindow(kTitle));

    // The signal monitor "rize" lists the signals of the whole market and adds those that are pushed.
    ChooseMenuItem(kToolsMenu, {"Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Return"});
    ASSERT_TRUE(Shows("rize")) << "rize opens no window";
    const QRect monitor = desktop.WindowGeometry(desktop.FindWindow("rize"));
    const QRect signalRows = monitor.adjusted(8, 50, -24, -12);
    const QImage listed =
        ShotWhen("pages-signals", [&](const QImage& now) { return DrawnPixels(now, signalRows) > 3'000; });
    ShotWhenChanged(listed, signalRows, "pages-signals-pushed", 500);
    Click(monitor.topRight() + QPoint(-14, 10));
    EXPECT_TRUE(Goes("rize")) << "its close box leaves the monitor open";

    // The ticker of the status bar runs through the news of the day.
    const QImage ticker = desktop.Shot();
    ShotWhenChanged(ticker, kTicker, "pages-ticker", 100);
    EXPECT_EQ(terminal.state(), QProcess::Running);
}

} // namespace
} // namespace kav
