#include "dialogs/tools/mass_data_dialog.h"
#include "foundation/settings/app_profile.h"
#include "reports/right/mass_panel.h"
#include "tests/drawbase/support/settings_home.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/screenshot.h"
#include "tests/uikit/support/modal_answerer.h"
#include "uikit/support/control_id.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace kav {
namespace {

using M = SampleMarkets;

class MassDataDialog : public test::SettingsHome {
protected:
    SampleMarkets markets;
};

TEST_F(MassDataDialog, TheBandUnderTheListIsCheckedBeforeItIsKept)
{
    CDlgMassData dialog(M::Stock(M::kPufa, "浦发银行"));
    dialog.ShowWindow();
    EXPECT_EQ(dialog.windowTitle(), "大单");
    EXPECT_EQ(dialog.LowerEdit().text(), QString::number(dialog.Grid().GetBand().lower));
    Screenshot(dialog, "mass-data");

    struct Case {
        const char* lower;
        const char* upper;
        bool accepted;
    };
    const Case cases[] = {{"3", "100", false}, {"100", "50", false}, {"4", "30000", true}};
    for (const Case& c : cases) {
        const std::int16_t before = dialog.Grid().GetBand().upper;
        dialog.LowerEdit().setText(c.lower);
        dialog.UpperEdit().setText(c.upper);
        test::ModalAnswerer user;
        if (!c.accepted) {
            user.Do<QDialog>([](QDialog& box) {
                EXPECT_EQ(box.windowTitle(), "错误");
                box.accept();
            });
        }
        FindControl<QPushButton>(&dialog, 10314)->click();
        if (c.accepted) {
            EXPECT_EQ(dialog.Grid().GetBand().upper, 30000);
            EXPECT_EQ(GetProfileInt("UserData", "MassClassEnd"), 30000);
        } else {
            EXPECT_EQ(user.Texts().size(), 1) << c.lower;
            EXPECT_EQ(dialog.Grid().GetBand().upper, before);
            EXPECT_EQ(dialog.UpperEdit().text(), QString::number(before));
        }
    }
}

} // namespace
} // namespace kav
