#pragma once

#include "tests/e2e/session.h"

#include <QTest>

// The condition alarm's settings, as a user fills them in: the signal formula on the one-minute bars, funds and bonds
// typed into the keyboard wizard as its stocks, and its list shown when a hit comes.

namespace kav {

namespace condition_alarm {
// The fourth item of 预警系统 switches the condition alarm on, its fifth opens its settings.
constexpr int kSwitchItem = 4;
constexpr int kSettingsItem = 5;
// The settings sheet in the middle of the window: the formula condition and its period on the first page, the stocks
// and the pop-up choice on the second.
constexpr QPoint kFormulaBox{486, 272};
constexpr QPoint kPeriodList{568, 313};
constexpr QPoint kStocksTab{570, 208};
constexpr QRect kStockRows{470, 252, 320, 170};
constexpr QPoint kAddStocks{838, 243};
constexpr QPoint kPopUpOnHit{474, 442};
constexpr QPoint kSettingsOk{763, 482};
// The listed funds and bonds of the sample market, whose quotes carry a net value or an accrued interest, as the
// signal formula needs: a share's quote carries 0 there.
const QStringList kStocks{"510050", "159901", "010107", "101213"};
} // namespace condition_alarm

class ConditionAlarmSession : public TerminalTest {
protected:
    QString ConditionFile() const { return Folder("terminal/User/HqConAlarm.Dat"); }
    void OpenConditionSettings() const
    {
        ChooseAlarmMenuItem(condition_alarm::kSettingsItem);
        ASSERT_TRUE(HasKeys("条件预警设置")) << "条件预警设置 opens no settings";
    }
    void SetConditionAlarm() const
    {
        using namespace condition_alarm;
        OpenConditionSettings();
        Click(kFormulaBox);
        Click(kPeriodList);
        Press("Return"); // the first period, 1分钟线
        Click(kStocksTab);
        AddStocksByWizard(kAddStocks, kStocks);
        Click(kPopUpOnHit);
        desktop.Shot("condition-settings");
        Click(kSettingsOk);
        ASSERT_TRUE(Goes("条件预警设置"));
    }
    void SwitchConditionAlarm() const { ChooseAlarmMenuItem(condition_alarm::kSwitchItem); }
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
