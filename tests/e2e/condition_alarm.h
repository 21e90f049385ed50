#pragma once

#include "tests/e2e/session.h"

#include <QTest>

// The condition alarm's settings, as a user fills them in: the signal formula on the one-minute bars, the Shanghai
// bonds as its stocks, and its list shown when a hit comes.

namespace kav {

namespace condition_alarm {
// The menu "预警系统": its fourth item switches the condition alarm on, its fifth opens its settings.
constexpr QPoint kAlarmMenu{340, 9};
// The settings sheet in the middle of the window: the formula condition and its period on the first page, the stocks
// and the pop-up choice on the second.
constexpr QPoint kFormulaBox{486, 272};
constexpr QPoint kPeriodList{568, 313};
constexpr QPoint kStocksTab{570, 208};
constexpr QRect kStockRows{470, 252, 320, 170};
constexpr QPoint kAddStocks{838, 243};
constexpr QPoint kPopUpOnHit{474, 442};
constexpr QPoint kSettingsOk{763, 482};
// The stock picker over the settings: the group 上证债券 on the left, its stocks on the right.
constexpr QPoint kShanghaiBondGroup{470, 204};
constexpr QPoint kFirstStockOfGroup{700, 156};
constexpr QPoint kPickerOk{755, 481};
} // namespace condition_alarm

class ConditionAlarmSession : public TerminalTest {
protected:
    QString ConditionFile() const { return Folder("terminal/User/HqConAlarm.Dat"); }
    bool Shows(const char* title) const
    {
        return WaitFor([&] { return !desktop.FindWindow(title).isEmpty(); });
    }
    bool Goes(const char* title) const
    {
        return WaitFor([&] { return desktop.FindWindow(title).isEmpty(); });
    }
    void OpenConditionSettings() const
    {
        Click(condition_alarm::kAlarmMenu);
        QTest::qWait(500);
        ASSERT_TRUE(desktop.Run({"key", "--delay", "50", "Down", "Down", "Down", "Down", "Down", "Return"}));
        ASSERT_TRUE(Shows("条件预警设置")) << "条件预警设置 opens no settings";
        QTest::qWait(500);
    }
    void SetConditionAlarm() const
    {
        using namespace condition_alarm;
        OpenConditionSettings();
        Click(kFormulaBox);
        QTest::qWait(300);
        Click(kPeriodList);
        QTest::qWait(300);
        Press("Return"); // the first period, 1分钟线
        QTest::qWait(300);
        Click(kStocksTab);
        QTest::qWait(500);
        Click(kAddStocks);
        ASSERT_TRUE(Shows("选择股票")) << "增加 opens no stock picker";
        QTest::qWait(300);
        Click(kShanghaiBondGroup);
        QTest::qWait(300);
        Click(kFirstStockOfGroup);
        ASSERT_TRUE(desktop.Run({"key", "ctrl+a"}));
        Click(kPickerOk);
        ASSERT_TRUE(Goes("选择股票"));
        QTest::qWait(300);
        Click(kPopUpOnHit);
        desktop.Shot("condition-settings");
        Click(kSettingsOk);
        ASSERT_TRUE(Goes("条件预警设置"));
    }
    void SwitchConditionAlarm() const
    {
        Click(condition_alarm::kAlarmMenu);
        QTest::qWait(500);
        ASSERT_TRUE(desktop.Run({"key", "--delay", "50", "Down", "Down", "Down", "Down", "Return"}));
    }
    /// The settings sheet lists the alarm's stocks again, and goes without a change.
    void ExpectConditionStocksListed(const QString& name) const
    {
        OpenConditionSettings();
        Click(condition_alarm::kStocksTab);
        ShotWhen(name + "-condition-stocks",
                 [](const QImage& now) { return DrawnPixels(now, condition_alarm::kStockRows) > 300; });
        Press("Escape");
        EXPECT_TRUE(Goes("条件预警设置"));
    }
};

} // namespace kav
