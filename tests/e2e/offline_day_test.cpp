#include "tests/e2e/session.h"

namespace kav {
namespace {

// On a screen of 1920x1080: the rows of the trade list in the right column, below its header and above its tabs,
// and the table of all trades that F1 opens.
constexpr QSize kLargeScreen{1920, 1080};
constexpr QRect kTradeRows{1682, 506, 238, 526};
constexpr QRect kAllTrades{0, 100, 1920, 940};
constexpr QRect kStatusBarEnd{1600, 1048, 320, 32};
// Without its server the terminal says so in a prompt at the bottom right, over the end of both lists; the parts
// above and beside it.
constexpr QRect kAbovePrompt{1682, 506, 238, 430};
constexpr QRect kBesidePrompt{0, 100, 1530, 940};
constexpr QRect kOverPrompt{1530, 100, 390, 840};

/// The lines of text of the area, from the top: each run of rows with something drawn on them.
std::vector<QImage> TextLines(const QImage& image, const QRect& area)
{
    const QImage part = image.copy(area);
    const QRgb background = part.pixel(0, 0);
    std::vector<QImage> lines;
    int first = -1;
    for (int y = 0; y <= part.height(); ++y) {
        bool drawn = false;
        for (int x = 0; y < part.height() && x < part.width() && !drawn; ++x)
            drawn = part.pixel(x, y) != background;
        if (drawn && first < 0)
            first = y;
        if (!drawn && first >= 0) {
            lines.push_back(part.copy(0, first, part.width(), y - first));
            first = -1;
        }
    }
    return lines;
}

/// A market that stands still, so that what the terminal stored is the whole day that it was shown.
class OfflineDay : public TerminalTest {
protected:
    void SetUp() override { Begin({.screen = kLargeScreen, .serverArguments = {"--rate", "0"}}); }

    /// The stock's intraday chart, once its trade list is filled, and then its table of all trades.
    std::pair<QImage, QImage> ShowTheDay(const QString& name)
    {
        Type("600000");
        EXPECT_TRUE(TitleHas("技术分析-样甲银行")) << qPrintable(Title());
        ShotWhen(name + "-intraday-first", [](const QImage& now) { return TextLines(now, kTradeRows).size() >= 15; });
        QTest::qWait(1'000); // for the answers that come after the first ones to be shown
        const QImage settled = desktop.Shot();
        KeepScreenshot(settled, name + "-intraday");
        Press("F1");
        EXPECT_TRUE(TitleHas("[F1")) << qPrintable(Title());
        QTest::qWait(1'000);
        const QImage trades =
            ShotWhen(name + "-trades", [](const QImage& now) { return DrawnPixels(now, kAllTrades) > 20'000; });
        Press("Escape");
        return {settled, trades};
    }

    /// The day shown online, then again after the terminal has ended, by `end`, and started without its server.
    template <typename End>
    void ExpectTheDayAfterAnOfflineRestart(const QString& name, End end)
    {
        const auto connected = [&] { return CountPixels(desktop.Shot(), kConnectedColour, kStatusBarEnd) > 10; };
        ASSERT_TRUE(WaitFor(connected, 45s)) << "the status bar does not say 已连接";
        const auto [onlineChart, onlineTrades] = ShowTheDay(name + "-online");

        end();
        StopServer();
        StartTerminal();
        const auto [offlineChart, offlineTrades] = ShowTheDay(name + "-offline");
        ExpectSameTrades(onlineChart, onlineTrades, offlineChart, offlineTrades);
    }
    static void ExpectSameTrades(const QImage& onlineChart, const QImage& onlineTrades, const QImage& offlineChart,
                                 const QImage& offlineTrades)
    {
        // The table of all trades is the one that the server gave.
        EXPECT_EQ(ChangedPixels(onlineTrades, offlineTrades, kBesidePrompt), 0);
        EXPECT_EQ(ChangedPixels(onlineTrades, offlineTrades, kOverPrompt), 0);
        // The store keeps only the latest trades for the list: each one that it shows is listed online as well, with
        // the same time, price and volume, and none of them carries the day's volume.
        const std::vector<QImage> online = TextLines(onlineChart, kTradeRows);
        const std::vector<QImage> offline = TextLines(offlineChart, kAbovePrompt);
        ASSERT_GE(online.size(), 18u) << "the list shows fewer trades than the store keeps";
        ASSERT_GE(offline.size(), 10u);
        for (std::size_t line = 0; line < offline.size(); ++line)
            EXPECT_TRUE(std::ranges::count(online, offline[line]) > 0) << "trade " << line << " of the offline list";
    }
};

TEST_F(OfflineDay, AfterAnOfflineRestartTheDaysTradesAreThoseSeenOnline)
{
    ExpectTheDayAfterAnOfflineRestart("offline-day", [&] { ExitTerminal(); });
}

// Killed once the day is shown, the terminal has kept the trades that it was given all the same.
TEST_F(OfflineDay, AfterAKillTheDaysTradesAreThoseSeenOnline)
{
    ExpectTheDayAfterAnOfflineRestart("killed-day", [&] {
        terminal.kill();
        ASSERT_TRUE(terminal.waitForFinished(20'000)) << "the terminal does not end";
    });
}

} // namespace
} // namespace kav
