/*
 * Follows a hot key from the key press that captures it to the template file that keeps it. A key
 * dialog edits one entry, the keyboard page lists the entries and saves them under a template
 * name, and the hot key table answers which action a key has. Edits stay in the page until it
 * saves, while choosing a template loads it into the table at once. The modal dialogs block their
 * caller, so their answers are queued before the call that opens them.
 */
#include "dialogs/keyboard/keyboard_page.h"
#include "dialogs/small/public_input.h"
#include "drawbase/hotkeys/hot_key_table.h"
#include "drawbase/settings/public_data.h"
#include "tests/drawbase/support/settings_home.h"
#include "tests/uikit/support/modal_answerer.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace kav {
namespace {

// The hot key table is shared by the whole process, so each test loads it afresh and empties it
// afterwards; otherwise keys of one test would be found in the next.
class KeyboardPage : public test::SettingsHome {
protected:
    void SetUp() override
    {
        test::SettingsHome::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on an
        // empty table.
        ASSERT_TRUE(LoadHotKeyTemplate());
    }
    void TearDown() override
    {
        // Cleared before the base class takes its settings down, the reverse of the order in
        // SetUp.
        GetHotKeyTable().ClearHotKeyMap();
        test::SettingsHome::TearDown();
    }
};

TEST_F(KeyboardPage, TheKeyFieldTakesAKeyWithCtrlOrShift)
{
    // The dialog writes its result back into this entry on accept, so the entry is declared first
    // and outlives it.
    HotKeyEntry entry{.name = "K线图"};
    CKeySet dialog(entry);
    QLineEdit& key = dialog.KeyEdit();
    key.setFocus();
    QTest::keyClick(&key, Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(key.text(), "Ctrl+F5");
    QTest::keyClick(&key, Qt::Key_F7, Qt::AltModifier); // Alt alone is not taken
    EXPECT_EQ(key.text(), "Ctrl+F5");
    QTest::keyClick(&key, Qt::Key_F8, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(key.text(), "Shift+Alt+F8");
    QTest::keyClick(&key, Qt::Key_F5); // a key alone goes to the field as usual
    EXPECT_EQ(key.text(), "Shift+Alt+F8");
    key.clear();
    QTest::keyClicks(&key, "f9"); // plain typing edits the field
    EXPECT_EQ(key.text(), "f9");
    dialog.WordEdit().setText("88");
    dialog.accept();
    // The field holds "f9" in lower case, yet the key equals the one parsed from "F9": case makes
    // no difference.
    EXPECT_EQ(entry.key, HotKeyKey::Parse("F9"));
    EXPECT_EQ(entry.typedText, "88");
}

TEST_F(KeyboardPage, SavingWithoutANameAsksForOneAndRefusesAnExistingOne)
{
    CKeyboardSet page;
    // With no template chosen there is no name to save under, which is what makes SaveTemplate ask
    // for one.
    page.Templates().setCurrentIndex(-1);
    ASSERT_TRUE(page.Templates().currentText().isEmpty());
    test::ModalAnswerer user;
    QString caption;
    bool refusedStaysOpen = false;
    // The first accept opens the refusal message while this function is still running, so the
    // answer queued after it is used up in the middle. Visibility is read between the two accepts,
    // since the second one closes the dialog.
    user.Do<CDlgPublicInput>([&](CDlgPublicInput& input) {
        caption = input.windowTitle();
        input.Edit().setText(kDefaultHotKeyTemplate); // a name the combo has
        input.accept();
        refusedStaysOpen = input.isVisible();
        input.Edit().setText("新键盘");
        input.accept();
    });
    user.Press(DialogResult::Ok); // the refusal's message
    EXPECT_TRUE(page.SaveTemplate());
    EXPECT_EQ(caption, "请输入名称...");
    EXPECT_TRUE(refusedStaysOpen);
    EXPECT_EQ(page.Templates().currentText(), "新键盘");
    EXPECT_TRUE(QFileInfo::exists(GetHotKeyTemplatePath("新键盘")));
    EXPECT_EQ(GetPublicData()->Style().LoadStyleTemplates().hotKeys, "新键盘");
}

TEST_F(KeyboardPage, ACapturedKeySavedAsATemplateWorksAfterARestart)
{
    {
        CKeyboardSet page;
        EXPECT_EQ(page.Templates().currentText(), kDefaultHotKeyTemplate);
        ASSERT_GT(page.List().topLevelItemCount(), 0);
        EXPECT_FALSE(page.List().topLevelItem(0)->icon(0).isNull()) << "every line has the key mark";
        // The column widths are compared with the viewport's, so the page is shown first to be
        // laid out. For a viewport of 520 the base is 500 and the columns are 200 and 150 wide.
        page.show();
        const int width = page.List().viewport()->width() - 20;
        EXPECT_EQ(page.List().columnWidth(0), width * 4 / 10);
        EXPECT_EQ(page.List().columnWidth(1), width * 3 / 10);
        page.hide();
        // EditSelected works on the current line, so one has to be chosen first.
        page.List().setCurrentItem(page.List().topLevelItem(0));
        test::ModalAnswerer user;
        user.Do<CKeySet>([](CKeySet& dialog) {
            dialog.KeyEdit().setFocus();
            QTest::keyClick(&dialog.KeyEdit(), Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
            dialog.accept();
        });
        page.EditSelected();
        EXPECT_EQ(page.List().topLevelItem(0)->text(1), "Ctrl+Shift+F11");
        // Not in the table before the page saves.
        EXPECT_EQ(GetHotKeyTable().FindKeyAction(HotKeyKey::Parse("Ctrl+Shift+F11")), std::nullopt);

        // Save as: a name that is no plain file name is refused, a good one is saved and chosen.
        user.Do<CDlgPublicInput>([](CDlgPublicInput& input) {
            // Joined to a folder, this name would lead out of it, so the file is looked for
            // outside the template folder as well.
            input.Edit().setText("../x");
            input.accept();
        });
        user.Press(DialogResult::Ok);
        EXPECT_FALSE(page.SaveTemplate(true));
        EXPECT_FALSE(QFileInfo::exists(home.Path("x")));
        user.Do<CDlgPublicInput>([](CDlgPublicInput& input) {
            input.Edit().setText("我的键盘");
            input.accept();
        });
        // Passing true asks for a name although a template is already chosen.
        EXPECT_TRUE(page.SaveTemplate(true));
        EXPECT_EQ(page.Templates().currentText(), "我的键盘");
    }
    // The first action is remembered before the table is emptied. After that the key can come back
    // only from the saved file, and it must lead to the same action.
    const HotKeyAction action = GetHotKeyTable().FillHotKeyList().front().action;
    GetHotKeyTable().ClearHotKeyMap();
    Restart();
    ASSERT_TRUE(LoadHotKeyTemplate());
    EXPECT_EQ(GetHotKeyTable().FindKeyAction(HotKeyKey::Parse("Ctrl+Shift+F11")), action);

    // Choosing the shipped template again loads it; deleting a template removes its file.
    CKeyboardSet page;
    EXPECT_EQ(page.Templates().currentText(), "我的键盘");
    EXPECT_EQ(page.List().topLevelItem(0)->text(1), "Ctrl+Shift+F11");
    page.Templates().setCurrentIndex(page.Templates().findText(kDefaultHotKeyTemplate));
    EXPECT_EQ(GetHotKeyTable().FindKeyAction(HotKeyKey::Parse("Ctrl+Shift+F11")), std::nullopt);
    EXPECT_NE(page.List().topLevelItem(0)->text(1), "Ctrl+Shift+F11") << "the list is the loaded file's";
    EXPECT_EQ(GetPublicData()->Style().LoadStyleTemplates().hotKeys, kDefaultHotKeyTemplate);
    // DeleteTemplate removes the chosen template, so it is chosen again first.
    page.Templates().setCurrentIndex(page.Templates().findText("我的键盘"));
    page.DeleteTemplate();
    EXPECT_FALSE(QFileInfo::exists(GetHotKeyTemplatePath("我的键盘")));
    EXPECT_EQ(page.Templates().findText("我的键盘"), -1);
}

} // namespace
} // namespace kav
