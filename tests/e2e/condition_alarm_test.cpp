#include "tests/e2e/session.h"

#include <QTest>

namespace kav {
namespace {

// The menu "预警系统": its fifth item opens the condition alarm's settings, its fourth switches the alarm on.
constexpr QPoint kAlarmMenu{340, 9};
// The settings sheet in the middle of the window: the formula condition and its period on the first page, the stocks
// and the pop-up choice on the second.
constexpr QPoint kFormulaBox{486, 272};
constexpr QPoint kPeriodList{568, 313};
constexpr QPoint kStocksTab{570, 208};
constexpr QPoint kAddStocks{838, 243};
constexpr QPoint kPopUpOnHit{474, 442};
constexpr QPoint kSettingsOk{763, 482};
// The stock picker over the settings: the group 上证债券 on the left, its stocks on the right.
constexpr QPoint kShanghaiBondGroup{470, 204};
constexpr QPoint kFirstStockOfGroup{700, 156};
constexpr QPoint kPickerOk{755, 481};
// The list of hits, which shows itself when one arrives: its rows of codes and reasons, dark on white.
constexpr QRect kHitRows{324, 244, 700, 230};
constexpr QColor kListPaper{255, 255, 255};

using ConditionAlarm = TerminalTest;

// The formula condition reads the record's fund value or accrued interest, which shares do not have: a bond is what
// it can signal on.
TEST_F(ConditionAlarm, TheSignalFormulaFiresOnPushedQuotesOfTheMinuteBarsAndTheListShowsIt)
{
    ASSERT_TRUE(WaitFor([&] { return Connected(); })) << "the status bar does not say 已连接";
    const auto shows = [&](const char* title) { return WaitFor([&] { return !desktop.FindWindow(title).isEmpty(); }); };
    const auto goes = [&](const char* title) { return WaitFor([&] { return desktop.FindWindow(title).isEmpty(); }); };

    Click(kAlarmMenu);
    QTest::qWait(500);
    ASSERT_TRUE(desktop.Run({"key", "--delay", "50", "Down", "Down", "Down", "Down", "Down", "Return"}));
    ASSERT_TRUE(shows("条件预警设置")) << "条件预警设置 opens no settings";
    // XQ-信号参照 on the one-minute bars, the first period of the list.
    QTest::qWait(500);
    Click(kFormulaBox);
    QTest::qWait(300);
    Click(kPeriodList);
    QTest::qWait(300);
    Press("Return");
    QTest::qWait(300);
    Click(kStocksTab);
    QTest::qWait(500);
    Click(kAddStocks);
    ASSERT_TRUE(shows("选择股票")) << "增加 opens no stock picker";
    QTest::qWait(300);
    Click(kShanghaiBondGroup);
    QTest::qWait(300);
    Click(kFirstStockOfGroup);
    ASSERT_TRUE(desktop.Run({"key", "ctrl+a"}));
    Click(kPickerOk);
    ASSERT_TRUE(goes("选择股票"));
    QTest::qWait(300);
    Click(kPopUpOnHit);
    desktop.Shot("condition-settings");
    Click(kSettingsOk);
    ASSERT_TRUE(goes("条件预警设置"));

    // The settings are kept: the period first, then the count of stocks and the flags with the formula condition.
    QFile settings(Folder("terminal/User/HqConAlarm.Dat"));
    ASSERT_TRUE(WaitFor([&] { return settings.exists(); })) << "no HqConAlarm.Dat";
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray stored = settings.readAll();
    const QByteArray period = ToGbk(QStringLiteral("1分钟线"));
    ASSERT_GT(stored.size(), period.size() + 9);
    EXPECT_EQ(stored.mid(1, period.size()), period);
    EXPECT_NE(stored.at(1 + period.size() + 4 + 1) & 0x08, 0) << "the formula condition is not kept on";

    EXPECT_TRUE(desktop.FindWindow("条件预警列表").isEmpty()) << "the list shows before the alarm runs";
    Click(kAlarmMenu);
    QTest::qWait(500);
    ASSERT_TRUE(desktop.Run({"key", "--delay", "50", "Down", "Down", "Down", "Down", "Return"}));
    ASSERT_TRUE(WaitFor([&] { return !desktop.FindWindow("条件预警列表").isEmpty(); }, 60s))
        << "no signal of the condition alarm shows its list";
    ShotWhen("condition-hits", [&](const QImage& now) {
        return CountPixels(now, kListPaper, kHitRows) > 20'000 && DarkPixels(now, kHitRows) > 1'000;
    });
    EXPECT_EQ(terminal.state(), QProcess::Running);
}

} // namespace
} // namespace kav
