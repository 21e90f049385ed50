#include "tests/e2e/session.h"

#include <QTest>

namespace kav {
namespace {

// The first item of 预警系统 switches the market radar on, its second opens the radar's settings.
constexpr int kSwitchItem = 1;
constexpr int kSettingsItem = 2;
// The radar's settings, in the middle of the window: the second page holds the stocks that the radar watches.
constexpr QPoint kOtherSettingsTab{593, 173};
constexpr QPoint kOwnStocksChoice{640, 237};
constexpr QPoint kAddStocks{803, 266};
constexpr QPoint kPopUpOnHit{497, 477};
constexpr QPoint kSettingsOk{740, 516};
// Shanghai A shares of the sample market, whose pushed quotes move.
const QStringList kWatchedShares{"600000", "600001", "600002", "603000", "603001", "603002"};
// The list of the radar's hits, which shows itself when a hit arrives: its rows of codes and reasons, dark on white.
constexpr QRect kHitRows{324, 244, 700, 230};
constexpr QColor kListPaper{255, 255, 255};

using Radar = TerminalTest;

TEST_F(Radar, WatchedStocksRaiseHitsOnPushedQuotesAndTheListShowsThem)
{
    ASSERT_TRUE(WaitFor([&] { return Connected(); })) << "the status bar does not say 已连接";

    // The user types Shanghai A shares into the keyboard wizard for the radar to watch, and asks for the list to show
    // itself on a hit.
    ChooseAlarmMenuItem(kSettingsItem);
    ASSERT_TRUE(Shows("市场雷达设置")) << "预警设置 opens no settings";
    for (const QPoint step : {kOtherSettingsTab, kOwnStocksChoice})
        Click(step);
    AddStocksByWizard(kAddStocks, kWatchedShares);
    Click(kPopUpOnHit);
    desktop.Shot("radar-settings");
    Click(kSettingsOk);
    ASSERT_TRUE(Goes("市场雷达设置"));

    // Nothing is raised while the radar is off; switched on, the pushed quotes of the watched stocks raise hits.
    EXPECT_TRUE(desktop.FindWindow("雷达列表").isEmpty()) << "the list shows before the radar runs";
    ChooseAlarmMenuItem(kSwitchItem);
    ASSERT_TRUE(WaitFor([&] { return !desktop.FindWindow("雷达列表").isEmpty(); }, 60s))
        << "no hit of the radar shows its list";
    ShotWhen("radar-hits", [&](const QImage& now) {
        return CountPixels(now, kListPaper, kHitRows) > 20'000 && DarkPixels(now, kHitRows) > 2'000;
    });
    EXPECT_EQ(terminal.state(), QProcess::Running);
}

} // namespace
} // namespace kav
