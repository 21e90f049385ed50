#include "app/windows/hide_box.h"
#include "drawbase/settings/public_data.h"
#include "tests/support/temp_home.h"

#include <QCheckBox>

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(HideHotKey, ItsPromptShowsTheSettingAndStoresItOnYesOnly)
{
    const TempHome home;
    GetPublicData()->InitDefaults();
    SettingItem& prompt = *GetPublicData()->GetSettingItem(SettingKey::PromptOnHide);
    struct Case {
        QString stored;
        bool tick;
        bool yes;
        QString after;
    };
    for (const Case& item : {Case{"0", true, true, "0"}, Case{"1", false, true, "1"}, Case{"1", true, true, "0"},
                             Case{"1", true, false, "1"}}) {
        prompt.text = item.stored;
        CDlgHideMsgBox box;
        auto* neverAgain = box.findChild<QCheckBox*>();
        ASSERT_TRUE(neverAgain);
        EXPECT_EQ(neverAgain->isChecked(), item.stored == "0");
        neverAgain->setChecked(item.tick);
        item.yes ? box.accept() : box.reject();
        EXPECT_EQ(box.result(), item.yes ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(prompt.text, item.after) << item.stored.toStdString() << item.tick << item.yes;
    }
}

} // namespace
} // namespace kav
