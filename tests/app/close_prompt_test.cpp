/*
 * Drives ChooseCloseAction with a scripted user and checks both the action it returns and the
 * settings it leaves behind. The answerer and its step are set up before the call, because the
 * prompt is answered while the call is still running.
 */
#include "app/windows/close_box.h"
#include "tests/drawbase/support/settings_home.h"
#include "tests/uikit/support/modal_answerer.h"

#include <QCheckBox>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace kav {
namespace {

using CloseChoice = test::SettingsHome;

// Matches the whole label exactly; null when no radio button has it.
QRadioButton* RadioNamed(QWidget& box, const QString& text)
{
    for (auto* radio : box.findChildren<QRadioButton*>()) {
        if (radio->text() == text)
            return radio;
    }
    return nullptr;
}

TEST_F(CloseChoice, TheAnswerIsStoredInTheSchemeAndNotAskedForAgainAfterARestart)
{
    ASSERT_EQ(data.SettingInt(SettingKey::PromptCloseMode), 1);
    {
        test::ModalAnswerer user;
        user.Do<CDlgCloseMsgBox>([](CDlgCloseMsgBox& box) {
            EXPECT_EQ(box.windowTitle(), "请选择关闭方式");
            // The shipped choice is the tray.
            ASSERT_TRUE(RadioNamed(box, "最小化到系统托盘"));
            EXPECT_TRUE(RadioNamed(box, "最小化到系统托盘")->isChecked());
            RadioNamed(box, "退出程序")->click();
            box.findChild<QCheckBox*>()->click();
            box.accept();
        });
        EXPECT_EQ(ChooseCloseAction(nullptr, true), CloseAction::Exit);
    }
    // The last field of each entry carries the answer: 0 for the tray because exit was chosen, 0
    // for the prompt because the check box was ticked.
    EXPECT_EQ(ReadTemplateEntry("关闭程序，系统托盘-4053", {}, TemplateKind::Colors), "2;4053;2;0");
    EXPECT_EQ(ReadTemplateEntry("关闭程序，提示关闭方式-4052", {}, TemplateKind::Colors), "2;4052;2;0");

    Restart();
    EXPECT_EQ(data.SettingInt(SettingKey::PromptCloseMode, 1), 0);
    const test::ModalAnswerer nobody; // fails the test if the prompt comes again
    EXPECT_EQ(ChooseCloseAction(nullptr, true), CloseAction::Exit);
}

TEST_F(CloseChoice, ThePromptOpensOnTheStoredChoiceAndOnlyOkCloses)
{
    // Turns the shipped tray choice off before the prompt opens, so the exit button must come up
    // checked.
    data.GetSettingItem(SettingKey::CloseToTray)->text = "0";
    {
        test::ModalAnswerer user;
        user.Do<CDlgCloseMsgBox>([](CDlgCloseMsgBox& box) {
            EXPECT_TRUE(RadioNamed(box, "退出程序")->isChecked());
            EXPECT_FALSE(box.findChild<QCheckBox*>()->isChecked());
            box.reject(); // Esc keeps the window
        });
        EXPECT_EQ(ChooseCloseAction(nullptr, true), CloseAction::Stay);
    }
    {
        // The cancelled prompt above must not have switched asking off, or this step would find no
        // box to answer.
        test::ModalAnswerer user;
        user.Do<CDlgCloseMsgBox>([](CDlgCloseMsgBox& box) {
            RadioNamed(box, "最小化到系统托盘")->click();
            box.accept();
        });
        EXPECT_EQ(ChooseCloseAction(nullptr, true), CloseAction::HideToTray);
    }
    // The check box was left alone, so asking stays on, while OK turned the tray setting from 0
    // back to 1.
    EXPECT_EQ(data.SettingInt(SettingKey::PromptCloseMode), 1);
    EXPECT_EQ(data.SettingInt(SettingKey::CloseToTray), 1);
}

TEST_F(CloseChoice, WithoutATrayTheProgramEndsUnasked)
{
    const test::ModalAnswerer nobody;
    // False means no tray: the result is Exit although the shipped settings would ask and prefer
    // the tray.
    EXPECT_EQ(ChooseCloseAction(nullptr, false), CloseAction::Exit);
}

} // namespace
} // namespace kav
