/*
 * Tests a dialog that lists large trades between a lower and an upper bound and passes block names
 * on to a page. The bounds are typed into two edits and reach the grid and the profile only after
 * the apply button has accepted them. Dropped data takes another path: the dialog reports whether
 * it handles the kind, and the page receives it.
 */
#include "dialogs/tools/mass_data_dialog.h"
#include "formula/records/channels.h"
#include "foundation/settings/app_profile.h"
#include "reports/right/mass_panel.h"
#include "tests/drawbase/support/settings_home.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"
#include "tests/uikit/support/modal_answerer.h"
#include "uikit/support/control_id.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kav {
namespace {

using M = SampleMarkets;

class MassDataDialog : public test::SettingsHome {
protected:
    // Built before the test body and destroyed after it, so the sample data outlives the dialogs,
    // which are locals of the tests.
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
    // A lower bound of 3 is refused and 4 is taken; a lower bound above the upper one is refused
    // too.
    const Case cases[] = {{"3", "100", false}, {"100", "50", false}, {"4", "30000", true}};
    for (const Case& c : cases) {
        const std::int16_t before = dialog.Grid().GetBand().upper;
        dialog.LowerEdit().setText(c.lower);
        dialog.UpperEdit().setText(c.upper);
        // A new answerer for each round keeps the message count to that round. In the accepted
        // case nothing is queued, so no message is expected.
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
            // A refusal also puts the old bound back into the edit, so the text and the grid agree
            // again.
            EXPECT_EQ(dialog.UpperEdit().text(), QString::number(before));
        }
    }

    // A key outside the two edits goes to the list, which takes the focus.
    auto* apply = FindControl<QPushButton>(&dialog, 10314);
    dialog.activateWindow();
    apply->setFocus();
    QTest::keyClick(apply, Qt::Key_PageDown);
    EXPECT_EQ(dialog.focusWidget(), &dialog.Grid());
}

// Stands in for the page and records what it is handed; returning 1 reports the data as taken.
class PageCatcher : public QWidget, public DragDataReceiver {
public:
    int OnCompileDragData(DragKind kind, const DragDataInfo& data) override
    {
        caught.emplace_back(kind, data.text);
        return 1;
    }
    std::vector<std::pair<DragKind, QString>> caught;
};

TEST_F(MassDataDialog, ABlockRowOpensItsBlockInThePage)
{
    PageCatcher page;
    CDlgMassData dialog(M::Stock(M::kPufa, "浦发银行"), &page);
    EXPECT_EQ(dialog.OnCompileDragData(DragKind::BlockName, DragDataInfo::ForText("煤炭开采")), 1);
    EXPECT_EQ(dialog.OnCompileDragData(DragKind::Formula, {}), 0);
    // Pending events are run before counting, so the page may get the block after the call has
    // returned. A count of one also shows that the refused formula was not passed on.
    ProcessEvents();
    ASSERT_EQ(page.caught.size(), 1u);
    EXPECT_EQ(page.caught[0].first, DragKind::BlockName);
    EXPECT_EQ(page.caught[0].second, "煤炭开采");
}

} // namespace
} // namespace kav
