#include "uikit/dialogs/progress_dialog.h"

#include "tests/support/wait.h"

#include <QTest>

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(ProgressDialog, StopsByItsKindAndKeepsItsLog)
{
    DialogSlot<CProgressDlg> closing;
    closing.Reset(new CProgressDlg(nullptr, true))->SetText("一");
    closing->SetText("二");
    closing->SetPos(0.25);
    EXPECT_EQ(closing->GetText(), "二");
    EXPECT_EQ(closing->GetLog(), "一\n二");
    EXPECT_EQ(closing->GetPos(), 0.25);
    closing->EnableStop(false);
    closing->ShowWindow();
    QTest::keyClick(closing.Get(), Qt::Key_Escape);
    ASSERT_TRUE(closing);
    closing->EnableStop(true);
    QTest::keyClick(closing.Get(), Qt::Key_Escape);
    EXPECT_FALSE(closing);

    DialogSlot<CProgressDlg> kept;
    kept.Reset(new CProgressDlg)->SetKind(CProgressDlg::KeepOpen);
    kept->ShowWindow();
    QTest::keyClick(kept.Get(), Qt::Key_Escape);
    ProcessEvents();
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->isVisible());
    kept.Reset();
}

} // namespace
} // namespace kav
