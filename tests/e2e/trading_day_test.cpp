#include "tests/e2e/session.h"

namespace kav {
namespace {

using TradingDay = TerminalTest;

TEST_F(TradingDay, TheReportTicksSortsAndFollowsTheKeysAndTheServer)
{
    EXPECT_TRUE(TitleHas("动态显示牌-上证A股")) << qPrintable(Title());
    ASSERT_TRUE(WaitFor([&] { return Connected(); })) << "the status bar does not say 已连接";
    // The box that follows the code tables goes a moment after they are in.
    EXPECT_TRUE(WaitFor([&] { return desktop.FindWindow("请等待...").isEmpty(); })) << "the progress box stays";
    // The codes come from the local files, the prices from the server.
    EXPECT_GT(DrawnPixels(desktop.Shot(), kCodeColumn), kFilledColumn);
    const QImage first = ShotWhenFilled(kPriceColumn, "report");
    ShotWhenChanged(first, kReportRows, "report-ticked");

    // The keyboard order is kept per style, the connection is in the run log.
    EXPECT_TRUE(ReadSetting("KeyboardOrder.ini").contains("[标准风格]"));
    EXPECT_TRUE(ReadSetting("KeyboardOrder.ini").contains("1101=上证A股"));
    EXPECT_TRUE(ReadSetting("runlog.dat").contains("请求初始化包"));

    Click(kShenzhenTab);
    EXPECT_TRUE(TitleHas("深证A股")) << qPrintable(Title());
    ShotWhen("report-shenzhen", [&](const QImage& now) {
        return ChangedPixels(first, now, kCodeColumn) > 40 && DrawnPixels(now, kCodeColumn) > kFilledColumn;
    });
    Click(kShanghaiTab);
    EXPECT_TRUE(TitleHas("上证A股")) << qPrintable(Title());
    const QImage unsorted = ShotWhenFilled(kCodeColumn, "report-shanghai");

    // The codes stand in their own order until a header sorts the rows, and the second click turns the order round.
    Click(kChangeHeader);
    const auto sortedAfter = [&](const QImage& before) {
        return [&](const QImage& now) {
            return ChangedPixels(before, now, kCodeColumn) > 40 && DrawnPixels(now, kCodeColumn) > kFilledColumn;
        };
    };
    const QImage sorted = ShotWhen("report-sorted", sortedAfter(unsorted));
    Click(kChangeHeader);
    ShotWhen("report-sorted-back", sortedAfter(sorted));

    Type("81");
    EXPECT_TRUE(TitleHas("上证A股综合排名")) << qPrintable(Title());
    // The ranking opens on a tab of its own, and its tables differ from the report's rows.
    ShotWhen("ranking", [&](const QImage& now) {
        return ChangedPixels(unsorted, now, kPageTabs) > 300 && ChangedPixels(unsorted, now, kChart) > kOtherPage;
    });
    Type("61");
    EXPECT_TRUE(TitleHas("动态显示牌-上证A股")) << qPrintable(Title());
    ShotWhenFilled(kCodeColumn, "report-61");
    // A report with a selected row can open its stock's charts from the tool bar.
    ShotWhen("report-61-buttons", [](const QImage& now) { return ColouredPixels(now, kTrendButtonIcon) > 30; });

    // Without its server the terminal says so and goes on showing the report, from its own data too.
    const QString lostPort = port;
    StopServer();
    EXPECT_TRUE(WaitFor([&] { return !Connected(); })) << "the status bar still says 已连接";
    desktop.Shot("report-offline");
    Type("600001");
    EXPECT_TRUE(TitleHas("技术分析")) << qPrintable(Title());
    ShotWhen("offline-chart", [](const QImage& now) { return HasPriceLine(now) || HasBars(now); });
    Press("Escape");
    EXPECT_TRUE(TitleHas("动态显示牌")) << qPrintable(Title());

    // Back on its port, the server is found again by itself, and the prices move again.
    StartServer(lostPort);
    EXPECT_TRUE(WaitFor([&] { return Connected(); }, 40s)) << "the terminal does not find its server again";
    const QImage again = ShotWhenFilled(kPriceColumn, "report-reconnected");
    ShotWhenChanged(again, kReportRows, "report-reconnected-ticked");
    EXPECT_EQ(terminal.state(), QProcess::Running);
}

TEST_F(TradingDay, AStockOpensItsChartsAndTheKeysOfTheDayWork)
{
    ASSERT_TRUE(WaitFor([&] { return Connected(); })) << "the status bar does not say 已连接";
    const QImage report = ShotWhenFilled(kPriceColumn, "report-before");

    // A code, then a name's initials: the intraday chart with its order book and trades.
    Type("600001");
    EXPECT_TRUE(TitleHas("技术分析-例己汽车")) << qPrintable(Title());
    Type("yjyh");
    EXPECT_TRUE(TitleHas("技术分析-样甲银行")) << qPrintable(Title());
    ShotWhen("intraday", [&](const QImage& now) {
        return ChangedPixels(report, now, kChart) > kOtherPage && HasPriceLine(now) &&
               DrawnPixels(now, kOrderBook) > 2'000 && DrawnPixels(now, kTrades) > 2'000;
    });

    // F5 the K-line with its sub-charts of volume and MACD below.
    Press("F5");
    const QImage daily = ShotWhen("kline", [&](const QImage& now) {
        return HasBars(now) && CountPixels(now, kFallingBar, kSubCharts) > 500 && DrawnPixels(now, kSubCharts) > 8'000;
    });

    Press("F8");
    const QImage period = ShotWhen("kline-period", [&](const QImage& now) {
        return ChangedPixels(daily, now, kChart) > kOtherPeriod && CountPixels(now, kFallingBar, kPriceChart) > 300;
    });

    // Down shows more bars, each narrower; Left puts the cursor on the last bar and draws its cross.
    Press("Down");
    const QImage zoomed = ShotWhenChanged(period, kChart, "kline-zoomed", kOtherPeriod);
    Press("Left");
    const QImage cursor = ShotWhenChanged(zoomed, kChart, "kline-cursor", 500);

    // The first Escape takes the cursor away.
    Press("Escape");
    const QImage plain = ShotWhenChanged(cursor, kChart, "kline-no-cursor", 500);

    // F11 adjusts the prices for ex-rights; this young market has no events, so the bars stay.
    Press("F11");
    EXPECT_TRUE(TitleHas("技术分析-样甲银行")) << qPrintable(Title());
    ShotWhen("kline-adjusted", [](const QImage& now) { return CountPixels(now, kFallingBar, kChart) > 200; });

    // An indicator's name typed on the chart puts it into the sub-chart in focus.
    Type("kdj");
    ShotWhenChanged(plain, kSubCharts, "kline-kdj", 2'000);

    // F1 and F2 open the trades and the volume by price; F3 and F4 the two leading indexes; Escape comes back.
    for (const auto& [key, title] : {std::pair("F1", "明细表-样甲银行 [F1"),
                                     {"F2", "明细表-样甲银行 [F2"},
                                     {"F3", "技术分析-模拟沪指"},
                                     {"F4", "技术分析-模拟深指"}}) {
        Press(key);
        EXPECT_TRUE(TitleHas(title)) << key << ": " << qPrintable(Title());
        desktop.Shot(QString("key-%1").arg(key));
        Press("Escape");
        EXPECT_TRUE(TitleHas("技术分析-样甲银行")) << "Escape after " << key << ": " << qPrintable(Title());
    }

    // One Escape closes a menu of the bar, and the chart has its keys again at once: F10 opens the company
    // information, and Escape there leads back to the chart.
    Click(kQuoteMenuTitle);
    desktop.Shot("menu-open");
    Press("Escape");
    Press("F10");
    EXPECT_TRUE(TitleHas("资料浏览")) << "F10 after a menu: " << qPrintable(Title());
    Press("Escape");
    EXPECT_TRUE(TitleHas("技术分析-样甲银行")) << "Escape after F10: " << qPrintable(Title());

    // PageDown takes the next stock of the report, PageUp the one before again.
    Press("Next");
    EXPECT_TRUE(TitleHas("技术分析-例己汽车")) << qPrintable(Title());
    Press("Prior");
    EXPECT_TRUE(TitleHas("技术分析-样甲银行")) << qPrintable(Title());
    const QImage chart =
        ShotWhen("kline-again", [](const QImage& now) { return CountPixels(now, kFallingBar, kChart) > 200; });

    Press("Escape");
    EXPECT_TRUE(TitleHas("动态显示牌-上证A股")) << qPrintable(Title());
    // The report shows its quotes with its codes, those that it showed before, and asks for them again.
    const QImage back = ShotWhen("back-at-once", [&](const QImage& now) {
        return ChangedPixels(chart, now, kChart) > kOtherPage && DrawnPixels(now, kCodeColumn) > kFilledColumn;
    });
    // The prices, without their sign, are drawn in the lighter link font: a filled column has fewer pixels than codes.
    constexpr int kFilledPriceColumn = 4'000;
    EXPECT_GT(DrawnPixels(back, kPriceColumn), kFilledPriceColumn);
    ShotWhenFilled(kPriceColumn, "back");
    EXPECT_EQ(terminal.state(), QProcess::Running);
}

} // namespace
} // namespace kav
