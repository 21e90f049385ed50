#include "tests/e2e/session.h"

#include <QTest>

namespace kav {
namespace {

// The menu "系统工具": with the server connected its first item is greyed, and 数据下载 is the fourth of the others.
constexpr QPoint kToolsMenu{564, 9};
// The download window over the report: the tree of markets with its root "所有品种", the start button, the status line
// and the two progress bars below. The kind of data (日线) and 全部补充 are its first choices.
constexpr QPoint kAllMarkets{452, 140};
constexpr QPoint kStartStop{796, 262};
constexpr QRect kMarketTree{424, 132, 250, 240};
constexpr QRect kStartStopCaption{778, 256, 36, 13};
constexpr QRect kStatus{424, 442, 498, 52};
constexpr QRect kProgress{424, 506, 498, 50};

// The company information page of F10: its tabs of sections, and the text of the section shown below them.
constexpr QPoint kCapitalTab{107, 97};
constexpr QPoint kFinanceTab{169, 97};
constexpr QRect kSectionText{0, 112, 1366, 600};

class BeforeTheOpen : public TerminalTest {
protected:
    /// 数据下载 from the tools menu, with 所有品种 ticked in its tree: the picture once the window is drawn and the
    /// tick shown, with the pointer away from the start button.
    QImage OpenDownloadOfAllMarkets(const QString& name) const
    {
        ChooseMenuItem(kToolsMenu, {"Down", "Down", "Down", "Down", "Return"});
        EXPECT_TRUE(HasKeys("下载")) << "数据下载 opens no window";
        const QImage drawn = ShotWhen(name + "-shown", [](const QImage& now) {
            return DrawnPixels(now, kMarketTree) > 300 && DrawnPixels(now, kStartStopCaption) > 20;
        });
        Click(kAllMarkets);
        EXPECT_TRUE(desktop.Run({"mousemove", "550", "420"}));
        return ShotWhenChanged(drawn, kMarketTree, name);
    }
    /// The day history of the Shanghai and Shenzhen markets has never been downloaded here.
    void PrepareTerminal() override
    {
        for (const char* market : kMarkets)
            ASSERT_TRUE(QDir(DayFolder("terminal", market)).removeRecursively());
    }
    QString DayFolder(const QString& side, const QString& market) const
    {
        return Folder(side + "/data/" + market + "/day");
    }
    /// The day files of both markets, each with its size.
    QStringList DayFiles(const QString& side) const
    {
        QStringList files;
        for (const char* market : kMarkets) {
            for (const QFileInfo& file : QDir(DayFolder(side, market)).entryInfoList({"*.day"}, QDir::Files))
                files << QString("%1/%2 %3").arg(market, file.fileName()).arg(file.size());
        }
        return files;
    }
    static constexpr const char* kMarkets[] = {"国内股票-上证证券", "国内股票-深证证券"};
};

TEST_F(BeforeTheOpen, TheDownloadFillsTheHistoryOfTheWholeMarketWithProgress)
{
    ASSERT_TRUE(WaitFor([&] { return Connected(); })) << "the status bar does not say 已连接";
    const QStringList served = DayFiles("server");
    ASSERT_GT(served.size(), 40);
    ASSERT_TRUE(DayFiles("terminal").isEmpty());

    // The day bars of every market, the whole history: the window's first choices.
    const QImage ready = OpenDownloadOfAllMarkets("download-ready");
    Click(kStartStop);
    ShotWhen("download-progress", [&](const QImage& now) { return ChangedPixels(ready, now, kProgress) > 500; });
    // Every stock's whole history is stored, as long as the server's.
    EXPECT_TRUE(WaitFor([&] { return DayFiles("terminal") == served; }, 60s))
        << qPrintable(DayFiles("terminal").join(' ')) << " against " << qPrintable(served.join(' '));
    // The status line says that it is done.
    ShotWhen("download-done", [&](const QImage& now) { return ChangedPixels(ready, now, kStatus) > 100; });
    ASSERT_TRUE(desktop.Run({"key", "Escape"}));
    EXPECT_TRUE(WaitFor([&] { return desktop.FindWindow("下载").isEmpty(); })) << "Escape leaves the window open";

    EXPECT_EQ(terminal.state(), QProcess::Running);
}

// A server on a slow line, whose download takes long enough for the user to stop it halfway. The day files of every
// market count here, none of which the terminal has before.
class StoppedDownload : public BeforeTheOpen {
protected:
    void SetUp() override { Begin({.serverArguments = {"--download-rate", "20"}}); }
    void PrepareTerminal() override
    {
        for (const QString& market : Markets("terminal"))
            ASSERT_TRUE(QDir(DayFolder("terminal", market)).removeRecursively());
    }
    QStringList Markets(const QString& side) const
    {
        return QDir(Folder(side + "/data")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }
    QStringList AllDayFiles(const QString& side) const
    {
        QStringList files;
        for (const QString& market : Markets("server")) {
            for (const QFileInfo& file : QDir(DayFolder(side, market)).entryInfoList({"*.day"}, QDir::Files))
                files << QString("%1/%2 %3").arg(market, file.fileName()).arg(file.size());
        }
        return files;
    }
    int DayFileCount() const { return int(AllDayFiles("terminal").size()); }
};

// 终止 stops the download before its end with the files so far kept; a second 开始 brings the rest.
TEST_F(StoppedDownload, StopsHalfwayAndASecondStartCompletesTheHistory)
{
    ASSERT_TRUE(WaitFor([&] { return Connected(); }, 30s)) << "the status bar does not say 已连接";
    const QStringList served = AllDayFiles("server");
    ASSERT_GT(served.size(), 60);
    ASSERT_EQ(DayFileCount(), 0);

    // The pointer rests away from the button, whose caption the test reads.
    const auto clickStartStop = [&] {
        Click(kStartStop);
        ASSERT_TRUE(desktop.Run({"mousemove", "550", "420"}));
    };
    const QImage ready = OpenDownloadOfAllMarkets("stop-ready");
    clickStartStop();
    const QImage downloading = ShotWhen(
        "stop-downloading", [&](const QImage& now) { return ChangedPixels(ready, now, kStartStopCaption) > 50; });
    // The same button, now 终止, stops it once the first files are there.
    ASSERT_TRUE(WaitFor([&] { return DayFileCount() >= 10; }, 30s)) << "nothing is downloaded";
    clickStartStop();
    // The button says 开始 again, and the status line tells of the stop.
    const QImage stopped = ShotWhen("stop-stopped", [&](const QImage& now) {
        return ChangedPixels(downloading, now, kStartStopCaption) > 50 &&
               ChangedPixels(downloading, now, kStatus) > 100 && ChangedPixels(ready, now, kStatus) > 100;
    });
    // It writes no more: the files stay as many as when it said so, fewer than the server's.
    const int kept = DayFileCount();
    EXPECT_LT(kept, served.size());
    const QImage later = desktop.Shot();
    EXPECT_EQ(DayFileCount(), kept) << "files are still written after the stop";
    EXPECT_LT(ChangedPixels(stopped, later, kProgress), 50) << "the progress still moves after the stop";

    clickStartStop();
    EXPECT_TRUE(WaitFor([&] { return AllDayFiles("terminal") == served; }, 120s))
        << DayFileCount() << " files against " << served.size();
    // The status line tells the end apart from the stop, and the choices can be made again.
    ShotWhen(
        "stop-completed",
        [&](const QImage& now) {
            return ChangedPixels(stopped, now, kStartStopCaption) < 20 && ChangedPixels(stopped, now, kStatus) > 100 &&
                   ChangedPixels(ready, now, kStatus) > 100 && ChangedPixels(ready, now, kMarketTree) < 50;
        },
        60s);
    EXPECT_EQ(terminal.state(), QProcess::Running);
}

using CompanyInformation = TerminalTest;

// F10 on a chart shows the company's sections from the server: the overview first, then its capital and its finance
// figures, each a page of text of its own.
TEST_F(CompanyInformation, F10ShowsTheOverviewTheCapitalAndTheFinanceFiguresOfTheStock)
{
    ASSERT_TRUE(WaitFor([&] { return Connected(); })) << "the status bar does not say 已连接";
    ShotWhenFilled(kPriceColumn, "f10-report");
    Type("600000");
    ASSERT_TRUE(TitleHas("技术分析-样甲银行")) << qPrintable(Title());
    Press("F10");
    ASSERT_TRUE(TitleHas("资料浏览")) << qPrintable(Title());
    const QImage overview =
        ShotWhen("f10-overview", [](const QImage& now) { return DrawnPixels(now, kSectionText) > 1'000; });
    Click(kCapitalTab);
    const QImage capital = ShotWhen("f10-capital", [&](const QImage& now) {
        return ChangedPixels(overview, now, kSectionText) > 1'000 && DrawnPixels(now, kSectionText) > 1'000;
    });
    Click(kFinanceTab);
    ShotWhen("f10-finance", [&](const QImage& now) {
        return ChangedPixels(capital, now, kSectionText) > 1'000 && DrawnPixels(now, kSectionText) > 1'000;
    });
    Press("Escape");
    EXPECT_TRUE(TitleHas("技术分析-样甲银行")) << "Escape after F10: " << qPrintable(Title());
}

} // namespace
} // namespace kav
