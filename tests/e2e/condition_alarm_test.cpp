#include "tests/e2e/condition_alarm.h"

namespace kav {
namespace {

// The list of hits, which shows itself when one arrives: its rows of codes and reasons, dark on white.
constexpr QRect kHitRows{324, 244, 700, 230};
constexpr QColor kListPaper{255, 255, 255};

using ConditionAlarm = ConditionAlarmSession;

TEST_F(ConditionAlarm, TheSignalFormulaFiresOnPushedQuotesOfTheMinuteBarsAndTheListShowsIt)
{
    ASSERT_TRUE(WaitFor([&] { return Connected(); })) << "the status bar does not say 已连接";
    SetConditionAlarm();

    // The settings are kept: the period first, then the count of stocks and the flags with the formula condition.
    QFile settings(ConditionFile());
    ASSERT_TRUE(WaitFor([&] { return settings.exists(); })) << "no HqConAlarm.Dat";
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray stored = settings.readAll();
    const QByteArray period = ToGbk(QStringLiteral("1分钟线"));
    ASSERT_GT(stored.size(), period.size() + 9);
    EXPECT_EQ(stored.mid(1, period.size()), period);
    EXPECT_NE(stored.at(1 + period.size() + 4 + 1) & 0x08, 0) << "the formula condition is not kept on";

    EXPECT_TRUE(desktop.FindWindow("条件预警列表").isEmpty()) << "the list shows before the alarm runs";
    SwitchConditionAlarm();
    ASSERT_TRUE(WaitFor([&] { return !desktop.FindWindow("条件预警列表").isEmpty(); }, 60s))
        << "no signal of the condition alarm shows its list";
    ShotWhen("condition-hits", [&](const QImage& now) {
        return CountPixels(now, kListPaper, kHitRows) > 20'000 && DarkPixels(now, kHitRows) > 1'000;
    });
    EXPECT_EQ(terminal.state(), QProcess::Running);
}

} // namespace
} // namespace kav
