/*
 * Checks the text, bar, placement and stopping of CProgressDlg, with each dialog held in a
 * DialogSlot that tests false once the dialog is destroyed. The kind is set before the window is
 * shown and decides whether Escape closes it, hides it or asks first. A question runs its own
 * event loop inside the key click, so a ModalAnswerer must stand ready before the key is sent. A
 * running job reports through OnProgress, whose result turns false when the window has been
 * closed.
 */
#include "uikit/dialogs/progress_dialog.h"

#include "drawbase/view/main_host.h"
#include "uikit/support/window_helpers.h"

#include "tests/support/wait.h"
#include "tests/uikit/support/modal_answerer.h"

#include <QPointer>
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
    // SetText replaces the line on show but adds to the log, with a line break between entries.
    EXPECT_EQ(closing->GetLog(), "一\n二");
    EXPECT_EQ(closing->GetPos(), 0.25);
    closing->EnableStop(false);
    closing->ShowWindow();
    // With stopping disabled Escape must do nothing; the same key closes and destroys the dialog
    // once it is enabled again.
    QTest::keyClick(closing.Get(), Qt::Key_Escape);
    ASSERT_TRUE(closing);
    closing->EnableStop(true);
    QTest::keyClick(closing.Get(), Qt::Key_Escape);
    EXPECT_FALSE(closing);

    DialogSlot<CProgressDlg> kept;
    kept.Reset(new CProgressDlg)->SetKind(CProgressDlg::KeepOpen);
    kept->ShowWindow();
    QTest::keyClick(kept.Get(), Qt::Key_Escape);
    // Queued events run first, so the dialog is checked for survival after any delayed work:
    // KeepOpen hides it and leaves the slot filled.
    ProcessEvents();
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->isVisible());
    kept.Reset();
}

TEST(ProgressDialog, ComesOverTheMainWindowWhereItIsPlaced)
{
    // The host hands out a child page, yet the places below are measured from the window around
    // it, so placing has to go from the page up to its top-level window.
    struct Host : CWekMainHost {
        QWidget* GetFrameWindow() override { return &page; }
        // Declared before its child so that the page is destroyed first and leaves its parent; in
        // the other order the parent would delete a member.
        QWidget main;
        QWidget page{&main};
    } host;
    host.main.setGeometry(100, 80, 800, 600);
    host.main.show();
    DialogSlot<CProgressDlg> progress;
    progress.Reset(new CProgressDlg)->ShowWindow();
    const QSize size = progress->frameSize();
    const QRect main = host.main.frameGeometry();
    const struct {
        MainFramePlace place;
        QPoint topLeft;
    } places[] = {{MainFramePlace::TopLeft, main.topLeft()},
                  {MainFramePlace::Centre,
                   main.topLeft() + QPoint(main.width() / 2 - size.width() / 2, main.height() / 2 - size.height() / 2)},
                  {MainFramePlace::BottomRight, main.topLeft() + QPoint(main.width(), main.height())}};
    for (const auto& [place, topLeft] : places) {
        ASSERT_TRUE(PlaceWindowOnMainFrame(progress.Get(), place));
        EXPECT_EQ(progress->frameGeometry().topLeft(), topLeft) << int(place);
        EXPECT_EQ(progress->frameSize(), size);
    }
    // A value that names no handled place and a null window are both answered with false.
    EXPECT_FALSE(PlaceWindowOnMainFrame(progress.Get(), MainFramePlace(3)));
    EXPECT_FALSE(PlaceWindowOnMainFrame(nullptr, MainFramePlace::Centre));
    progress.Reset();
}

TEST(ProgressDialog, AsksBeforeStoppingACalculationOrABusyJob)
{
    DialogSlot<CProgressDlg> calc;
    calc.Reset(new CProgressDlg)->SetKind(CProgressDlg::ConfirmedCalculation);
    int stops = 0;
    QObject::connect(calc.Get(), &CProgressDlg::StopRequested, [&] { ++stops; });
    calc->ShowWindow();
    {
        // Each answerer lives in its own block, so it is gone before the next one with another
        // answer takes over.
        test::ModalAnswerer user(DialogResult::No);
        QTest::keyClick(calc.Get(), Qt::Key_Escape);
        EXPECT_EQ(user.Texts(), QStringList{"这将导致计算结果不完整甚至错误!\n确实要停止吗?"});
    }
    ASSERT_TRUE(calc) << "No leaves the job running";
    EXPECT_EQ(stops, 0);
    {
        test::ModalAnswerer user(DialogResult::Yes);
        QTest::keyClick(calc.Get(), Qt::Key_Escape);
    }
    EXPECT_FALSE(calc);
    EXPECT_EQ(stops, 1);

    // A busy block refresh asks; "否" leaves the window and lets the job go on.
    bool busy = true;
    DialogSlot<CProgressDlg> block;
    block.Reset(new CProgressDlg)->SetKind(CProgressDlg::BlockRefresh);
    block->SetBusyQuery([&] { return busy; });
    // Rejecting the dialog is what ends the job here, so busy also shows whether the stop went
    // through. It is declared before the slot because two lambdas hold a reference to it.
    QObject::connect(block.Get(), &QDialog::rejected, [&] { busy = false; });
    block->ShowWindow();
    {
        test::ModalAnswerer user(DialogResult::No);
        QTest::keyClick(block.Get(), Qt::Key_Escape);
        EXPECT_EQ(user.Texts(), QStringList{"当前正在处理，是否终止？"});
    }
    ProcessEvents();
    ASSERT_TRUE(block);
    EXPECT_TRUE(block->isVisible());
    EXPECT_TRUE(busy);
    {
        test::ModalAnswerer user(DialogResult::Yes);
        QTest::keyClick(block.Get(), Qt::Key_Escape);
    }
    EXPECT_FALSE(block);
    EXPECT_FALSE(busy);
    // Not busy: it closes at once, without a question.
    block.Reset(new CProgressDlg)->SetKind(CProgressDlg::BlockRefresh);
    block->SetBusyQuery([] { return false; });
    block->ShowWindow();
    QTest::keyClick(block.Get(), Qt::Key_Escape);
    EXPECT_FALSE(block);

    // The window of the initialisation data knows its answer while it waits for one.
    DialogSlot<CProgressDlg> init;
    init.Reset(new CProgressDlg);
    // The explicit length keeps the zero bytes, at which a plain string would end. The two arrays
    // differ in the first byte alone, which is enough for a refusal.
    const QByteArray answer("\x01\x02\x00\x00", 4), other("\x02\x02\x00\x00", 4);
    // Even the right answer is refused until the dialog has been told to wait.
    EXPECT_FALSE(init->IsWaitingFor(&answer));
    init->SetWaitingForAnswer(true);
    EXPECT_TRUE(init->IsWaitingFor(&answer));
    EXPECT_FALSE(init->IsWaitingFor(&other));
    EXPECT_FALSE(init->IsWaitingFor(nullptr));
    init.Reset();

    // The job ends while its question is open, and its owner destroys the window: the answer touches nothing of it.
    for (const DialogResult answer : {DialogResult::Yes, DialogResult::No}) {
        for (const CProgressDlg::Kind kind : {CProgressDlg::ConfirmedCalculation, CProgressDlg::BlockRefresh}) {
            DialogSlot<CProgressDlg> ending;
            ending.Reset(new CProgressDlg)->SetKind(kind);
            ending->SetBusyQuery([] { return true; });
            // Fails the test if the dialog still asks for a stop, even when the answer is Yes.
            QObject::connect(ending.Get(), &CProgressDlg::StopRequested, [&] { ADD_FAILURE() << "a stop is sent"; });
            ending->ShowWindow();
            test::ModalAnswerer user;
            user.Do<QDialog>([&](QDialog& question) {
                // A question that the window owns goes with it.
                const QPointer<QDialog> asked(&question);
                delete ending.Get();
                // If the question outlived the dialog, its button is pressed to end the modal
                // loop; if it was deleted along with it, the QPointer is null and nothing is left
                // to press.
                if (auto* button = asked ? FindControl<QAbstractButton>(asked, static_cast<int>(answer)) : nullptr)
                    button->click();
            });
            QTest::keyClick(ending.Get(), Qt::Key_Escape);
            EXPECT_FALSE(ending);
        }
    }
}

TEST(ProgressDialog, ReportsAnswerFalseOnceClosed)
{
    DialogSlot<CProgressDlg> slot;
    slot.Reset(new CProgressDlg);
    CProgressDlg* dialog = slot.Get();
    EXPECT_TRUE(dialog->OnProgress(1, 4, false, "计算中"));
    EXPECT_EQ(dialog->GetPos(), 0.25);
    EXPECT_TRUE(dialog->OnProgress(3, 0, false, {}));
    EXPECT_EQ(dialog->GetPos(), 0.25) << "a total of 0 leaves the bar";
    // The call before passed an empty text, which leaves the last one standing.
    EXPECT_EQ(dialog->GetText(), "计算中");
    // With the third argument true the bar goes back to 0, although the total is 0 here too.
    EXPECT_TRUE(dialog->OnProgress(0, 0, true, {}));
    EXPECT_EQ(dialog->GetPos(), 0.0);
    dialog->DestroyWindow();
    EXPECT_FALSE(dialog->OnProgress(1, 2, false, {}));
}

} // namespace
} // namespace kav
