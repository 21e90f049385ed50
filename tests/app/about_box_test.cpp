/*
 * Opens the about dialog in a temporary home, first with no version or name written there, then
 * with both set in Kavfrom.ini, and checks the texts and the button.
 */
#include "app/windows/about_box.h"
#include "foundation/settings/data_paths.h"
#include "platform/ini.h"
#include "tests/support/temp_home.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(AboutBox, ShowsTheVersionAndTheNameOfTheSettingsAndClosesWithItsButton)
{
    // Declared first, so it outlives both boxes and the settings object.
    const TempHome home;
    {
        const CHelpAbout box;
        EXPECT_EQ(box.windowTitle(), "关于");
        ASSERT_TRUE(box.findChild<QLineEdit*>());
        EXPECT_FALSE(box.findChild<QLineEdit*>()->text().isEmpty()) << "the build's own version";
    }
    const IniFile settings(GetSettingFile("Kavfrom.ini"));
    ASSERT_TRUE(settings.Set("system", "sysver", "2.3.1"));
    ASSERT_TRUE(settings.Set("system", "sysname", "Kavlo行情终端"));
    // A second box, built only after both entries are written; the first ended with its block.
    CHelpAbout box;
    EXPECT_EQ(box.windowTitle(), "Kavlo行情终端");
    auto* version = box.findChild<QLineEdit*>();
    EXPECT_EQ(version->text(), "2.3.1");
    EXPECT_TRUE(version->isReadOnly());
    box.show();
    QPushButton* ok = box.findChild<QPushButton*>();
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->text(), "确定");
    ok->click();
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

} // namespace
} // namespace kav
