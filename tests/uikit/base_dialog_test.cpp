/*
 * Drives the kit's dialogs, shade buttons and message boxes with real windows and made-up input,
 * and checks their results, their looks and the files they leave behind. A modal call blocks its
 * caller, so what is to happen during it is set up first: a timer, or a ModalAnswerer that works
 * the box from inside the call. Tests that read or write settings create a TempHome before their
 * dialogs. CountingDialog passes its calls on to the base class, so its counters do not change
 * what is tested.
 */
#include "platform/gui/font.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tests/uikit/support/modal_answerer.h"
#include "uikit/buttons/shade_button.h"
#include "uikit/dialogs/base_dialog.h"
#include "uikit/dialogs/date_dialog.h"
#include "uikit/dialogs/focus_return.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/support/control_id.h"
#include "uikit/support/gdi_set.h"
#include "uikit/tips/data_tip.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace kav {
namespace {

// Help and initialisation are counted in the dialog; deletions are counted outside it, since its
// own members are gone by then.
class CountingDialog : public CWekBaseDialog {
public:
    explicit CountingDialog(int helpId = 0, int* deletions = nullptr) : CWekBaseDialog(helpId), m_deletions(deletions)
    {}
    ~CountingDialog() override
    {
        if (m_deletions)
            ++*m_deletions;
    }
    void ShowHelp() override
    {
        ++helps;
        CWekBaseDialog::ShowHelp();
    }
    void OnInitDialog() override
    {
        ++inits;
        CWekBaseDialog::OnInitDialog();
    }
    int helps = 0;
    int inits = 0;

private:
    // Borrowed, and null when nobody counts; the number it points to must outlive the dialog.
    int* m_deletions;
};

TEST(BaseDialogTest, SkinsOnlyPlainPushButtonsAndLeavesF1Alone)
{
    CountingDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* plain = new QPushButton("确定");
    auto* byDefault = new QPushButton("取消");
    // A default button is skinned like the other plain one.
    byDefault->setDefault(true);
    auto* flat = new QPushButton("平");
    flat->setFlat(true);
    auto* check = new QCheckBox("下次不再提示!");
    auto* radio = new QRadioButton("单选");
    // Qt::Widget embeds this dialog as an ordinary child. The button in it belongs to the nested
    // dialog and is left alone.
    auto* nested = new QDialog(&dialog, Qt::Widget);
    auto* inner = new QPushButton("里面", nested);
    for (QWidget* child : std::initializer_list<QWidget*>{plain, byDefault, flat, check, radio, nested})
        layout->addWidget(child);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    EXPECT_TRUE(ControlSkinner::IsSkinned(plain));
    EXPECT_TRUE(ControlSkinner::IsSkinned(byDefault));
    for (const QWidget* kept : std::initializer_list<const QWidget*>{flat, check, radio, inner})
        EXPECT_FALSE(ControlSkinner::IsSkinned(kept)) << qPrintable(kept->property("text").toString());

    // Given back, the plain buttons have their own look again; the kit's shade buttons keep theirs.
    auto* shade = new CWekShadeButton("阴影", &dialog, 1);
    ControlSkinner::RestoreChildren(&dialog);
    EXPECT_FALSE(ControlSkinner::IsSkinned(plain) || ControlSkinner::IsSkinned(byDefault));
    EXPECT_TRUE(ControlSkinner::IsSkinned(shade));
    ControlSkinner::SkinChildren(&dialog);
    EXPECT_TRUE(ControlSkinner::IsSkinned(plain));

    QTest::keyClick(&dialog, Qt::Key_F1);
    EXPECT_EQ(dialog.helps, 0) << "F1 alone does nothing";
    QTest::keyClick(&dialog, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(dialog.helps, 0) << "Shift+F1 asks for help, and the dialog swallows the request";
}

TEST(BaseDialogTest, OkOrEscapeOnAModelessDialogEmptiesTheSlotAndFreesItOnce)
{
    for (const bool escape : {false, true}) {
        int deletions = 0;
        DialogSlot<CountingDialog> slot;
        auto* dialog = slot.Reset(new CountingDialog(0, &deletions));
        // Becomes null by itself once the dialog is deleted, so it can still be asked after that.
        QPointer<CountingDialog> watch = dialog;
        dialog->ShowWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        if (escape)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->accept();
        // The dialog itself is still there and is deleted later from the event loop, which is why
        // it can be used below.
        EXPECT_FALSE(slot) << "the owner's handle is empty at once";
        dialog->accept(); // a second close of the same window changes nothing
        EXPECT_TRUE(WaitFor([&] { return watch.isNull(); }));
        // Runs deletions that are still queued, so that the count is final.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(deletions, 1) << (escape ? "Escape" : "OK");
    }
}

TEST(BaseDialogTest, AMadeDialogIsInitialisedOnceAndHiddenUntilItsFirstShow)
{
    CountingDialog made;
    made.Create();
    EXPECT_EQ(made.inits, 1);
    EXPECT_FALSE(made.isVisible());
    // Neither a second Create nor the show after it may run the initialisation again.
    made.Create();
    made.ShowWindow();
    EXPECT_TRUE(made.isVisible());
    EXPECT_EQ(made.inits, 1);
    // A dialog shown without being made first is initialised at its show.
    CountingDialog shown;
    shown.show();
    EXPECT_EQ(shown.inits, 1);
}

TEST(BaseDialogTest, ShowCommandsRunEndAndHideTheDialog)
{
    CountingDialog dialog;
    // Queued first, because ShowDialog(5) does not return until command 273 ends the run with Ok.
    QTimer::singleShot(0, &dialog, [&] { dialog.ShowDialog(273); });
    EXPECT_EQ(dialog.ShowDialog(5), static_cast<int>(DialogResult::Ok)) << "a dialog never shown runs modally";
    EXPECT_FALSE(dialog.isVisible());

    // Command 18 ends the run with Cancel and itself returns 0.
    QTimer::singleShot(0, &dialog, [&] { EXPECT_EQ(dialog.ShowDialog(18), 0); });
    EXPECT_EQ(dialog.RunModalLoop(), DialogResult::Cancel);

    // Show commands 1 to 5 start a modal run on the shown dialog; StopModal ends it with its result as it is.
    bool ran = false;
    QTimer::singleShot(0, &dialog, [&] {
        dialog.ShowDialog(1);
        EXPECT_FALSE(dialog.isVisible()) << "a dialog once ended by a command is closed again at once";
        ran = true;
    });
    dialog.RunModalLoop();
    // Without this a callback that never ran would go unnoticed, and its own check with it.
    EXPECT_TRUE(ran);

    CountingDialog fresh;
    fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
    bool stopped = false;
    // Returns before the modal run begins, so the end has to be asked for from the event loop.
    EXPECT_EQ(fresh.ShowDialog(4), 0);
    // With an interval of 0 it fires again and again until the run is there.
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, &fresh, [&] {
        if (QApplication::activeModalWidget() != &fresh)
            return; // the run of command 4 has not started yet
        // Stopped first, so that StopModal is asked for once.
        stopper.stop();
        fresh.StopModal();
        stopped = true;
    });
    stopper.start(0);
    EXPECT_TRUE(WaitFor([&] { return stopped && !fresh.isVisible(); })) << "StopModal ended the run";
    fresh.ShowWindow();
    EXPECT_EQ(fresh.ShowDialog(0), 0);
    EXPECT_FALSE(fresh.isVisible()) << "command 0 hides";
}

TEST(BaseDialogTest, HelpWithoutAnEntryShowsTheQuestionAndAppendsTheMarkerOnce)
{
    TempHome home;
    CountingDialog dialog(10263);
    // The form in which a dialog's section heading stands in the help file.
    const QString marker = '[' + dialog.GetHelpKey() + ']';
    EXPECT_TRUE(dialog.GetHelpKey().endsWith("-10263"));

    // Without the file nothing is made.
    dialog.ShowHelp();
    EXPECT_EQ(GetDataTip()->GetText(), "这是什么?");
    EXPECT_FALSE(QFile::exists(home.Path("Setting/HelpID.cfg")));

    home.WriteText("Setting/HelpID.cfg", "[其他]\r\n别的对话框\r\n");
    dialog.ShowHelp();
    EXPECT_EQ(GetDataTip()->GetText(), "这是什么?");
    // Asked twice with no entry in the file, so a marker written each time would be counted twice.
    dialog.ShowHelp();
    const QString file = home.ReadText("Setting/HelpID.cfg");
    EXPECT_EQ(file.count(marker), 1) << qPrintable(file);
    // What was in the file before stays in front of the marker.
    EXPECT_TRUE(file.startsWith("[其他]\r\n别的对话框\r\n"));

    // Text under the marker makes it a real entry, shown in place of the question.
    home.WriteText("Setting/HelpID.cfg", "[其他]\r\n别的\r\n" + marker + "\r\n这个对话框设置颜色。\r\n");
    dialog.ShowHelp();
    EXPECT_EQ(GetDataTip()->GetText().trimmed(), "这个对话框设置颜色。");
    // GetDataTip gives a tip that tests share, so it must not stay open for the next one.
    CloseDataTip();
}

TEST(BaseDialogTest, HoveringAButtonRecordsItsCaptionAndAnEditedTipShowsAfterTheDelay)
{
    TempHome home;
    CountingDialog dialog(10166);
    auto* layout = new QVBoxLayout(&dialog);
    auto* button = SetControlId(new QPushButton("添加"), 10066);
    layout->addWidget(button);
    layout->addWidget(new QCheckBox("显示"));
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ASSERT_TRUE(ControlSkinner::IsSkinned(button));

    const QPoint middle = button->rect().center();
    QTest::mouseMove(button, middle);
    // A second point, so that a move inside the button follows the one that enters it.
    QTest::mouseMove(button, middle + QPoint(1, 0));
    // The hover itself writes the line: the control's id, an equals sign and the caption.
    EXPECT_TRUE(WaitFor([&] { return home.ReadText("Setting/DialogTip.cfg").contains("10066=添加"); }));
    EXPECT_FALSE(GetDataTip()->isVisible()) << "a caption alone is no tip";
    auto* edit = SetControlId(new QLineEdit, 10070);
    layout->addWidget(edit);
    // Asked for directly, without a hover, the tip still records the control by its id.
    EXPECT_EQ(ShowDataTipAt({}, {}, {}, TipFlag::DialogTip, edit), GetDataTip());
    EXPECT_TRUE(home.ReadText("Setting/DialogTip.cfg").contains("10070="))
        << "a control without a caption gets its entry too";

    const QString section = '[' + dialog.GetHelpKey() + ']';
    // Stands for an edit by the user: the text now differs from the caption, so it counts as a
    // tip.
    home.WriteText("Setting/DialogTip.cfg", section + "\r\n10066=把股票加入当前列表\r\n");
    QTest::mouseMove(button, middle + QPoint(2, 0));
    QTest::mouseMove(button, middle + QPoint(3, 0));
    // Pending means that the delay is running and the tip is not on the screen yet.
    EXPECT_TRUE(GetDataTip()->IsPending());
    // 500 ms lies well inside the delay of 800 ms, which leaves room for a slow machine.
    QTest::qWait(500);
    EXPECT_FALSE(GetDataTip()->isVisible()) << "not before 800 ms";
    EXPECT_TRUE(WaitFor([&] { return GetDataTip()->isVisible(); }));
    EXPECT_EQ(GetDataTip()->GetText(), "把股票加入当前列表");
    QTest::keyClick(&dialog, Qt::Key_A);
    EXPECT_FALSE(GetDataTip()->isVisible()) << "a key hides it";
}

TEST(ShadeButtonTest, LooksFollowFocusPressAndState)
{
    const GlobalGdiSet& gdi = GetGdiSet();
    QWidget window;
    auto* button = new CWekShadeButton("确定", &window, 1);
    button->setGeometry(10, 10, 75, 23);
    auto* other = new QLineEdit(&window);
    other->setGeometry(10, 40, 75, 23);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Takes the focus away from the button, so that its normal look can be read first.
    other->setFocus();
    // Each call grabs the button anew, so it shows the present state. (5, 5) lies in the face and
    // (0, 0) on the frame.
    const auto face = [&] { return button->grab().toImage().pixelColor(5, 5); };
    const auto frame = [&] { return button->grab().toImage().pixelColor(0, 0); };

    EXPECT_EQ(face(), gdi.face.ToQColor()) << "normal";
    EXPECT_EQ(frame(), QColor(Qt::black));
    button->setFocus();
    EXPECT_EQ(face(), gdi.tipBackground.ToQColor()) << "focused and not held by the mouse";
    // The press takes the focus colour away, and the face is normal for as long as the mouse holds
    // the button.
    QTest::mousePress(button, Qt::LeftButton, {}, {20, 10});
    EXPECT_EQ(face(), gdi.face.ToQColor()) << "held by the mouse";
    QTest::mouseRelease(button, Qt::LeftButton, {}, {20, 10});
    // Disabled after it had the focus, which must not leave the focus colour behind.
    button->setEnabled(false);
    EXPECT_EQ(face(), gdi.face.ToQColor()) << "disabled";
    EXPECT_EQ(frame(), QColor(Qt::black));
}

TEST(ShadeButtonTest, ADoubleClickIsTwoClicksAndAMadeUpPressAtTheCornerIsOneMore)
{
    QWidget window;
    auto* button = new CWekShadeButton("确定", &window, 1);
    button->resize(75, 23);
    window.show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    QTest::mouseClick(button, Qt::LeftButton, {}, {20, 10});
    // The double-click event counts as the second press, which the release then completes; with
    // the click before it that makes 2.
    QTest::mouseDClick(button, Qt::LeftButton, {}, {20, 10});
    QTest::mouseRelease(button, Qt::LeftButton, {}, {20, 10});
    EXPECT_EQ(clicks, 2);

    clicks = 0;
    // A press at (0, 0) whose button state holds no button. It must click at once, with no release
    // sent yet.
    QMouseEvent made(QEvent::MouseButtonPress, QPointF(0, 0), button->mapToGlobal(QPointF(0, 0)), Qt::LeftButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &made);
    EXPECT_EQ(clicks, 1) << "the dialog hears of it at once";
    QTest::mouseRelease(button, Qt::LeftButton, {}, {0, 0});
}

TEST(MessageBoxTest, ATickedShowAgainBoxIsRememberedAndTheNextCallAnswersCancelUnseen)
{
    TempHome home;
    const MessageStyle style{.buttons = MessageButtons::YesNo, .again = MessageAgain::Ask, .section = "下载"};
    {
        // Made before the call, which blocks until the box is answered.
        test::ModalAnswerer user;
        user.Do<CMessageBox>([](CMessageBox& box) {
            QCheckBox* again = box.findChild<QCheckBox*>();
            ASSERT_TRUE(again);
            again->setChecked(true);
            FindControl<QAbstractButton>(&box, int(DialogResult::Yes))->click();
        });
        const MessageAnswer first = ShowMessageBoxEx(nullptr, "是否下载今天的数据?", "提示", style);
        EXPECT_EQ(first.button, DialogResult::Yes);
        EXPECT_TRUE(first.ticked);
    }
    // The tick is kept in this file, which the next call relies on.
    EXPECT_FALSE(home.ReadText("Setting/again.ini").isEmpty());
    test::ModalAnswerer nobody; // a box that appeared would fail here
    const MessageAnswer second = ShowMessageBoxEx(nullptr, "是否下载今天的数据?", "提示", style);
    // 2 is Cancel, although this box has no such button and the first answer was Yes.
    EXPECT_EQ(int(second.button), 2);
}

TEST(MessageBoxTest, ABoxWithoutCancelIgnoresEscAndHasNoCloseBox)
{
    // The box of ShowMessageBoxEx closes by Esc only when its buttons hold Cancel; the everyday OK box does.
    struct Row {
        MessageButtons buttons;
        bool ex;
        bool closes;
    };
    // Two rows have the same single OK button and still differ, so the kind of box decides there,
    // not its buttons.
    for (const Row row : {Row{MessageButtons::YesNo, true, false}, Row{MessageButtons::Ok, true, false},
                          Row{MessageButtons::YesNoCancel, true, true}, Row{MessageButtons::Ok, false, true}}) {
        // The wording tells the two kinds apart: English for the box of ShowMessageBoxEx, Chinese
        // for the everyday one.
        CMessageBox box(nullptr, "文字", "标题", {.buttons = row.buttons},
                        row.ex ? CMessageBox::Wording::English : CMessageBox::Wording::Chinese);
        // Shown without a modal loop, so the key press and the checks can follow directly.
        box.show();
        QTest::keyClick(&box, Qt::Key_Escape);
        EXPECT_EQ(box.isVisible(), !row.closes) << int(row.buttons) << row.ex;
        // A window without CustomizeWindowHint gets the platform's usual frame, which counts as
        // having a close box even when the hint is not set.
        EXPECT_EQ(bool(box.windowFlags() & Qt::WindowCloseButtonHint) || !(box.windowFlags() & Qt::CustomizeWindowHint),
                  row.closes)
            << int(row.buttons) << row.ex;
    }
}

TEST(MessageBoxTest, TheDefaultButtonIsTheFirstWhenTheIndexIsTooLarge)
{
    // Index 3 is past the two buttons, so Yes, the first, becomes the default.
    CMessageBox box(nullptr, "文字", {}, {.buttons = MessageButtons::YesNo, .defaultButton = 3},
                    CMessageBox::Wording::English);
    EXPECT_TRUE(FindControl<QPushButton>(&box, int(DialogResult::Yes))->isDefault());
    EXPECT_FALSE(FindControl<QPushButton>(&box, int(DialogResult::No))->isDefault());
    EXPECT_EQ(FindControl<QPushButton>(&box, int(DialogResult::No))->text(), "&No");
    EXPECT_FALSE(box.windowTitle().isEmpty()) << "without a caption the program's title, else \"Error\"";
}

TEST(MessageBoxTest, TheLayoutPlacesTextIconButtonsAndCheckBoxByTheirRules)
{
    const QFontMetrics metrics(Font().ToQFont());
    const QString text = "是否下载今天的数据?";
    // 1050 is the widest a text may be on a screen 2000 wide: 2000 / 2 + 50.
    const QRect measured = metrics.boundingRect(QRect(0, 0, 1050, 1050), Qt::TextWordWrap, text);
    // An id that the template lacks gives a null rectangle, which equals none of the expected
    // places.
    const auto place = [](const MessageBoxTemplate& box, int id) {
        for (const MessageBoxItem& item : box.items)
            if (item.id == id)
                return item.place;
        return QRect();
    };

    // Two buttons, no icon: the text at (16, 16), the row 8 below it, centred in a box 32 wider than the row.
    MessageBoxTemplate plain = MessageBoxTemplate::Layout(text, {.buttons = MessageButtons::YesNo},
                                                          CMessageBox::Wording::English, metrics, 2000);
    const QRect textPlace = place(plain, 1001);
    EXPECT_EQ(textPlace, QRect(16, 16, measured.width() + 12, measured.height() + 5));
    // QRect::bottom is the last pixel row inside the rectangle, hence the + 1; the 8 is the gap
    // above the buttons.
    const int rowTop = textPlace.bottom() + 1 + 8;
    // Buttons are 75 wide with 6 between them, so two take 2 * 81 - 6 = 156. The box is at least
    // 156 + 32 = 188 wide, which puts the first button at 16.
    const int width = std::max(16 + measured.width() + 12, 2 * 81 - 6 + 32);
    const int left = (width - (2 * 81 - 6)) / 2;
    EXPECT_EQ(place(plain, 6), QRect(left, rowTop, 75, 23));
    EXPECT_EQ(place(plain, 7), QRect(left + 81, rowTop, 75, 23));
    EXPECT_EQ(plain.size, QSize(std::max(width, left + 156 + 16), rowTop + 23 + 10));
    EXPECT_EQ(plain.focusId, 6);

    // An icon moves the text right by 40 and widens the box by 48; the row goes below the icon's 42.
    MessageBoxTemplate icon = MessageBoxTemplate::Layout(
        "短",
        {.buttons = MessageButtons::Ok, .icon = MessageIcon::Warning, .again = MessageAgain::Show, .helpContext = 0},
        CMessageBox::Wording::English, metrics, 2000);
    EXPECT_EQ(place(icon, 1000), QRect(8, 8, 34, 34));
    EXPECT_EQ(place(icon, 1001).left(), 56);
    // The icon reaches down to 8 + 34 = 42, so a short text that ends above that does not pull the
    // row up.
    const int iconRow = std::max(place(icon, 1001).bottom() + 1, 42) + 8;
    EXPECT_EQ(place(icon, 1).top(), iconRow);
    // A help context of 0 still brings the Help button.
    EXPECT_EQ(place(icon, 300).left(), place(icon, 1).left() + 81) << "Help follows the last button";
    // Given by two corners that both lie inside, so it is 120 wide and 16 high. It starts 12 below
    // the buttons, which are 23 high.
    EXPECT_EQ(place(icon, 5555), QRect(QPoint(17, iconRow + 35), QPoint(136, iconRow + 50)));
    EXPECT_EQ(icon.size.height(), iconRow + 59);
    // The box must reach past the check box, whose last column is 136.
    EXPECT_GE(icon.size.width(), 137);

    // A long text wraps inside half the screen width plus 50 pixels.
    const MessageBoxTemplate wrapped =
        MessageBoxTemplate::Layout(QString(400, QChar(u'长')), {}, CMessageBox::Wording::English, metrics, 1000);
    // 1000 / 2 + 50 = 550, and 12 more as for the text above.
    EXPECT_LE(place(wrapped, 1001).width(), 550 + 12);
    EXPECT_GT(place(wrapped, 1001).height(), 2 * metrics.height());

    // A real box is built as well, to show that its buttons stand 81 apart as the template says.
    CMessageBox box(nullptr, text, "提示", {.buttons = MessageButtons::YesNoCancel, .icon = MessageIcon::Question},
                    CMessageBox::Wording::English);
    box.show();
    (void)Screenshot(box, "message-box");
    EXPECT_EQ(FindControl<QPushButton>(&box, 2)->text(), "Cancel");
    EXPECT_EQ(FindControl<QPushButton>(&box, 7)->geometry().left() -
                  FindControl<QPushButton>(&box, 6)->geometry().left(),
              81);
}

TEST(MessageBoxTest, ASystemModalErrorIsThePlatformsOwnBoxWithoutCheckBox)
{
    TempHome home;
    test::ModalAnswerer user;
    user.Do<QMessageBox>([](QMessageBox& box) {
        EXPECT_FALSE(box.findChild<QCheckBox*>());
        EXPECT_EQ(box.windowModality(), Qt::ApplicationModal);
        box.button(QMessageBox::Retry)->click();
    });
    // The check box is asked for here, but the platform's box leaves it out: nothing comes back as
    // ticked and nothing is stored.
    const MessageAnswer answer = ShowMessageBoxEx(nullptr, "磁盘已满", "错误",
                                                  {.buttons = MessageButtons::RetryCancel,
                                                   .icon = MessageIcon::Error,
                                                   .again = MessageAgain::Show,
                                                   .section = "磁盘",
                                                   .systemModal = true});
    EXPECT_EQ(answer.button, DialogResult::Retry);
    EXPECT_FALSE(answer.ticked);
    EXPECT_TRUE(home.ReadText("Setting/again.ini").isEmpty());
}

TEST(MessageBoxTest, AnAnswerWaitsForABoxThatComesAfterItsCallerReturned)
{
    // The timer's context object. It lives outside the block, since the callback would not run
    // once it was gone.
    const QObject caller;
    bool yes = false;
    {
        // Its destructor has to wait for the box, because the block ends long before the 100 ms
        // are over.
        test::ModalAnswerer user(DialogResult::Yes);
        // As a queued call on a busy machine: the box comes only once the answerer is going.
        QTimer::singleShot(100, &caller, [&yes] { yes = AskYesNo(nullptr, "确实要停止吗?"); });
    }
    EXPECT_TRUE(yes);
}

TEST(MessageBoxTest, ATextPromptHasTheFlatButtonsOfTheKit)
{
    QWidget owner;
    // The test owns the prompt. Declared after its parent, it is destroyed first, so the parent
    // does not delete it a second time.
    const std::unique_ptr<QInputDialog> prompt(CreateTextPrompt(&owner, "添加", "代码或名称:", "600000"));
    EXPECT_EQ(prompt->windowTitle(), "添加");
    EXPECT_EQ(prompt->textValue(), "600000");
    QStringList texts;
    for (QPushButton* button : prompt->findChildren<QPushButton*>()) {
        texts << button->text();
        EXPECT_TRUE(ControlSkinner::IsSkinned(button)) << qPrintable(button->text());
    }
    // findChildren follows the object tree, not the places on the screen, so the texts are sorted
    // before they are compared.
    texts.sort();
    EXPECT_EQ(texts, QStringList({"取消", "确定"}));
}

TEST(BaseDialogTest, TheWindowBelowTakesTheKeysAgainOnceADialogHasGone)
{
    // Called before the dialogs appear, so that it covers both passes below.
    ReturnFocusAfterDialogs();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QLineEdit;
    // Second in the layout, so that focus falling back to the first field would be noticed.
    auto* typed = new QLineEdit;
    layout->addWidget(first);
    layout->addWidget(typed);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    typed->setFocus();
    for (const bool box : {false, true}) {
        if (box) {
            test::ModalAnswerer user(DialogResult::Ok);
            ShowMessageBox(&window, "已经保存", "提示");
        } else {
            CountingDialog dialog(0);
            // Qt::Dialog keeps it a window of its own although it now has a parent; without the
            // flag it would be embedded.
            dialog.setParent(&window, Qt::Dialog);
            // Ends the modal loop from inside, 50 ms on; DoModal would not return otherwise.
            QTimer::singleShot(50, &dialog, [&dialog] { dialog.done(QDialog::Accepted); });
            dialog.DoModal();
        }
        EXPECT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &window; })) << box;
        EXPECT_EQ(QApplication::focusWidget(), typed) << box;
        // Typed into whatever has the focus, not straight into the field, so the two digits at the
        // end prove both passes.
        QTest::keyClicks(QApplication::focusWidget(), "6");
    }
    EXPECT_EQ(typed->text(), "66");
}

} // namespace

TEST(DateDialog, ADayIsPickedBetween1978And2038AndShownWithItsWeekday)
{
    CDlgHisBuySellSetDate dialog(QDate(2024, 1, 5), nullptr);
    QDateEdit* field = FindControl<QDateEdit>(&dialog, 10268);
    ASSERT_EQ(field, dialog.DateField());
    EXPECT_EQ(dialog.windowTitle(), "选择日期");
    EXPECT_EQ(field->minimumDate(), QDate(1978, 1, 1));
    EXPECT_EQ(field->maximumDate(), QDate(2038, 1, 1));
    EXPECT_EQ(field->text(), "2024-01-05 星期五");
    // Earlier than the minimum, so the field moves up to 1978-01-01 and does not keep its old day.
    field->setDate(QDate(1970, 6, 1));
    EXPECT_EQ(dialog.GetDate(), QDate(1978, 1, 1));
}

} // namespace kav
