#include "platform/gbk.h"
#include "platform/paths.h"
#include "tests/e2e/desktop.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The real terminal and quote server on a screen of their own, driven by keys and mouse and judged by what they show
// and the files that they write.

namespace kav {
namespace {

using namespace std::chrono_literals;

constexpr char kTitle[] = "Kavlo行情终端";
// Where things stand on the maximised main window at 1366x768.
constexpr QRect kCodeColumn{60, 108, 76, 400};
constexpr QRect kReportRows{210, 108, 1156, 400};
constexpr QRect kConnection{1256, 744, 56, 22};
constexpr QRect kPriceColumn{282, 108, 60, 400};
// Left of the keyboard wizard, which opens at the bottom right.
constexpr QRect kChart{0, 88, 1040, 440};
// A column of twenty codes has some 9,000 pixels of text, an empty one some 2,000 of its selected row.
constexpr int kFilledColumn = 5'000;
constexpr QRect kPageTabs{0, 58, 400, 26};
constexpr QRect kPriceChart{60, 100, 1000, 300};
// Of the 450,000 pixels of the chart area, a second of ticks changes some hundreds on a chart and up to 100,000 on a
// sorted report; another page changes more than 150,000, and another period of the K-line some 7,000 to 18,000.
constexpr int kOtherPage = 120'000;
constexpr int kOtherPeriod = 4'000;
// The intraday price line, and the bars of the K-line.
constexpr QColor kPriceLine{255, 255, 255};
constexpr QColor kFallingBar{0, 255, 230};
constexpr QColor kRisingBar{255, 60, 60};
constexpr QPoint kChangeHeader{246, 94};
constexpr QPoint kShanghaiTab{294, 729};
constexpr QPoint kShenzhenTab{348, 729};
// The colour of "已连接".
constexpr QColor kConnectedColour{18, 186, 18};

class TradingDay : public testing::Test {
protected:
    void SetUp() override
    {
        if (const QString missing = Desktop::Missing(); !missing.isEmpty())
            GTEST_SKIP() << qPrintable(missing);
        const QString bin = ExecutableFolder();
        ASSERT_TRUE(QFile::exists(bin + "kav")) << "the terminal is not built";
        ASSERT_TRUE(desktop.Start()) << "Xvfb did not start";

        // The server keeps a market of its own, as the terminal writes what it receives into its folder.
        ASSERT_EQ(QProcess::execute(bin + "kav-sample", {Folder("server"), "--stocks=50", "--days=60"}), 0);
        server.start(bin + "kav-quotesim", {"--home", Folder("server"), "--port", "0"});
        const QString listening = server.FirstLine();
        ASSERT_TRUE(listening.startsWith("Listening on port ")) << qPrintable(listening);
        port = listening.section(' ', -1);
        ASSERT_EQ(
            QProcess::execute(bin + "kav-sample", {Folder("terminal"), "--stocks=50", "--days=60", "--port", port}), 0);
        StartTerminal();
    }

    QString Folder(const QString& name) const { return folder.filePath(name); }
    QString ReadSetting(const QString& name) const
    {
        QFile file(Folder("terminal/Setting/" + name));
        return file.open(QIODevice::ReadOnly) ? FromGbk(file.readAll()) : QString();
    }

    void StartTerminal()
    {
        QProcessEnvironment environment = desktop.Environment();
        environment.insert("KAV_HOME", Folder("terminal"));
        terminal.setProcessEnvironment(environment);
        terminal.setWorkingDirectory(folder.path());
        terminal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        terminal.start(ExecutableFolder() + "kav", {});
        ASSERT_TRUE(WaitFor([&] { return !(window = desktop.FindWindow(kTitle)).isEmpty(); })) << "no main window";
        // The splash stands until the local data is loaded.
        ASSERT_TRUE(WaitFor([&] { return desktop.FindWindow("请等待...").isEmpty(); })) << "the splash stays";
        // A fresh folder shows a tip at start; it goes with Escape like any dialog.
        QString tip;
        if (WaitFor([&] { return !(tip = desktop.FindWindow("每日提示")).isEmpty(); }, 5s)) {
            ASSERT_TRUE(desktop.Run({"windowfocus", "--sync", tip, "key", "Escape"}));
            ASSERT_TRUE(WaitFor([&] { return desktop.FindWindow("每日提示").isEmpty(); }, 5s));
        }
        ASSERT_TRUE(desktop.Run({"windowfocus", "--sync", window}));
    }

    QString Title() const { return desktop.WindowTitle(window); }
    bool TitleHas(const QString& text, std::chrono::milliseconds timeout = 10s) const
    {
        return WaitFor([&] { return Title().contains(text); }, timeout);
    }
    void Type(const QString& keys) const
    {
        ASSERT_TRUE(desktop.Run({"type", "--delay", "30", keys}));
        ASSERT_TRUE(desktop.Run({"key", "Return"}));
    }
    void Press(const QString& key) const { ASSERT_TRUE(desktop.Run({"key", key})); }
    void Click(QPoint point) const
    {
        // Without --sync: that waits for a move, and none comes when the pointer is there already.
        ASSERT_TRUE(desktop.Run({"mousemove", QString::number(point.x()), QString::number(point.y()), "click", "1"}));
    }

    bool Connected() const { return CountPixels(desktop.Shot(), kConnectedColour, kConnection) > 10; }
    /// Takes pictures of the screen until one meets the condition, and gives that one.
    template <typename Condition>
    QImage ShotWhen(const QString& name, Condition condition) const
    {
        QImage now;
        EXPECT_TRUE(WaitFor([&] { return condition(now = desktop.Shot()); }, 10s)) << qPrintable(name);
        KeepScreenshot(now, name);
        return now;
    }
    QImage ShotWhenChanged(const QImage& before, const QRect& area, const QString& name, int least = 40) const
    {
        return ShotWhen(name, [&](const QImage& now) { return ChangedPixels(before, now, area) > least; });
    }
    QImage ShotWhenFilled(const QRect& area, const QString& name) const
    {
        return ShotWhen(name, [&](const QImage& now) { return DrawnPixels(now, area) > kFilledColumn; });
    }

    QTemporaryDir folder;
    Desktop desktop;
    Program server;
    Program terminal;
    QString port;
    QString window;
};

TEST_F(TradingDay, TheReportTicksSortsAndFollowsTheKeysAndTheServer)
{
    EXPECT_TRUE(TitleHas("动态显示牌-上证A股")) << qPrintable(Title());
    ASSERT_TRUE(WaitFor([&] { return Connected(); })) << "the status bar does not say 已连接";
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

    // Without its server the terminal says so and goes on showing the report.
    server.kill();
    server.waitForFinished();
    EXPECT_TRUE(WaitFor([&] { return !Connected(); })) << "the status bar still says 已连接";
    desktop.Shot("report-offline");
    EXPECT_EQ(terminal.state(), QProcess::Running);
}

TEST_F(TradingDay, AStockOpensItsChartsAndEscapeGoesBack)
{
    ASSERT_TRUE(WaitFor([&] { return Connected(); })) << "the status bar does not say 已连接";
    const QImage report = desktop.Shot();

    Type("600000");
    EXPECT_TRUE(TitleHas("技术分析")) << qPrintable(Title());
    ShotWhen("intraday", [&](const QImage& now) {
        return ChangedPixels(report, now, kChart) > kOtherPage && CountPixels(now, kPriceLine, kPriceChart) > 300;
    });

    Press("F5");
    const QImage daily = ShotWhen("kline", [&](const QImage& now) {
        return CountPixels(now, kFallingBar, kPriceChart) > 500 && CountPixels(now, kRisingBar, kPriceChart) > 300;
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

    // The first Escape takes the cursor away, the second goes back to the report.
    Press("Escape");
    ShotWhenChanged(cursor, kChart, "kline-no-cursor", 500);

    Press("Escape");
    EXPECT_TRUE(TitleHas("动态显示牌-上证A股")) << qPrintable(Title());
    // The report asks for its quotes again: the price column fills.
    ShotWhenFilled(kPriceColumn, "back");
    EXPECT_EQ(terminal.state(), QProcess::Running);
}

} // namespace
} // namespace kav
