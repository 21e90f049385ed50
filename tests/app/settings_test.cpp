/*
 * Checks the small parts of the terminal that take their behaviour from the command line, the
 * profile or a setting file, along with the windows that show them. Most tests write a value into
 * a temporary folder, run the code that reads it and compare the result or what was written back.
 * The folder object comes first in such a test, since the profile and the setting files are looked
 * up there. Modal dialogs are answered by handlers queued before the dialog opens.
 */
#include "app/ex_rights_setting.h"
#include "app/frames/caption_buttons.h"
#include "app/frames/hide_hot_key.h"
#include "app/startup/command_line.h"
#include "app/windows/notice_window.h"
#include "app/windows/splash.h"
#include "app/windows/tip_dialog.h"
#include "foundation/blocks/block_files.h"
#include "foundation/settings/app_profile.h"
#include "platform/ini.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tests/uikit/support/modal_answerer.h"
#include "uikit/support/control_id.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(CommandLine, TheHiddenModeWordCountsAsFirstOrSecondSwitchOnly)
{
    EXPECT_TRUE(CommandLine::Parse({"-qantro"}).managerMode);
    // The page file is no switch, so "/QAntro" is the second one here and still counts; letter
    // case does not matter. In the next line it is the third and is ignored.
    EXPECT_TRUE(CommandLine::Parse({"a.qte", "-x", "/QAntro"}).managerMode);
    EXPECT_FALSE(CommandLine::Parse({"-x", "-y", "-qantro"}).managerMode);
    EXPECT_FALSE(CommandLine::Parse({"qantro"}).managerMode);
    // On this platform a path starts with a slash as a switch does, and must still be taken as the
    // page file.
    EXPECT_EQ(CommandLine::Parse({"/x", "/pages/a.qte"}).pageFile, "/pages/a.qte");
}

TEST(ExRights, TheStoredModeGivesForwardBackwardOrNoneAndIsWrittenBackAsANumber)
{
    const TempHome home;
    // A stored 5 is no known mode: it is read as None and written back as 0, so a save also
    // repairs the value.
    const struct {
        int stored;
        ExRightsMode mode;
        std::optional<QString> written;
    } cases[] = {{-1, ExRightsMode::Forward, "-1"},
                 {1, ExRightsMode::Backward, "1"},
                 {0, ExRightsMode::None, "0"},
                 {5, ExRightsMode::None, "0"}};
    for (const auto& test : cases) {
        WriteProfileInt("system", "除权设置", test.stored);
        LoadExRightsSetting();
        EXPECT_EQ(GetExRightsSetting(), test.mode) << test.stored;
        // The 99 makes sure that the value found afterwards comes from the save and not from the
        // setting written before the load.
        WriteProfileInt("system", "除权设置", 99);
        SaveExRightsSetting();
        EXPECT_EQ(IniFile(GetAppProfilePath()).Value("system", "除权设置"), test.written) << test.stored;
    }
}

TEST(Splash, ShowsOnlyOnceAllowedAndOneAtATime)
{
    const TempHome home;
    QPixmap picture(40, 30);
    picture.fill(Qt::blue);
    ASSERT_TRUE(QDir().mkpath(home.Path("Setting")));
    ASSERT_TRUE(picture.save(home.Path("Setting/Splash.bmp"), "BMP"));
    QWidget main;
    // The splash is a label under the main window, so the number of labels is the number of
    // splashes.
    const auto shown = [&main] { return main.findChildren<QLabel*>().size(); };
    EnableSplashScreen(false); // as before a start-up
    ShowSplashScreen(&main);
    EXPECT_EQ(shown(), 0);
    EnableSplashScreen(true);
    ShowSplashScreen(&main);
    ShowSplashScreen(&main);
    EXPECT_EQ(shown(), 1);
    // The permission belongs to the program and not to a window; it is withdrawn so that later
    // tests start without it.
    EnableSplashScreen(false);
}

TEST(AboutPicture, IsExactlyThePictureCentredOrAnEmptyBoxOfItsTemplateAndAClickCancelsIt)
{
    const TempHome home;
    {
        CVerInfoDlg empty;
        empty.show();
        EXPECT_EQ(empty.size(), empty.TemplateSize()) << "no Splash.bmp: the template's size";
        EXPECT_GT(empty.TemplateSize().width(), 294);
        EXPECT_EQ(empty.font().family(), "宋体") << "the units are those of the template's font";
        EXPECT_EQ(empty.font().pointSize(), 9);
        EXPECT_TRUE(empty.windowFlags() & Qt::FramelessWindowHint) << "the template has no caption";
        // The template's controls are there, and hidden; its static text would be blue.
        for (const int id : {10111, 26107, 26108, 26109, 26110, 26112}) {
            // The controls are looked up although hidden: they must exist with their ids and
            // colours, as the picture or the empty box is all that shows.
            const QWidget* control = FindControl(&empty, id);
            ASSERT_TRUE(control) << id;
            EXPECT_FALSE(control->isVisible()) << id;
        }
        EXPECT_EQ(FindControl(&empty, 26110)->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QTest::mouseClick(&empty, Qt::LeftButton);
        EXPECT_FALSE(empty.isVisible());
        EXPECT_EQ(empty.result(), QDialog::Rejected);
    }
    QPixmap picture(400, 300);
    picture.fill(Qt::blue);
    ASSERT_TRUE(QDir().mkpath(home.Path("Setting")));
    ASSERT_TRUE(picture.save(home.Path("Setting/Splash.bmp"), "BMP"));
    // A new dialog is made after the picture is saved; the one above was built without the file
    // and took the template's size.
    CVerInfoDlg box;
    box.show();
    EXPECT_EQ(box.frameGeometry().size(), QSize(400, 300)) << "the window is the picture";
    EXPECT_EQ(box.geometry().center(), box.screen()->geometry().center());
    EXPECT_EQ(box.grab().toImage().pixelColor(200, 150), QColor(Qt::blue));
    QTest::mouseClick(&box, Qt::RightButton, {}, {10, 10});
    EXPECT_FALSE(box.isVisible()) << "a right click closes it too";
    EXPECT_EQ(box.result(), QDialog::Rejected);
}

TEST(Tips, GoOnAcrossRunsAndWrapRound)
{
    const TempHome home;
    EXPECT_EQ(TipFile().ReadNext().header, "Oops!");

    home.WriteText("Setting/tips.txt", "一\r\n二\t标题\r\n三\t\t 脚注 \t尾");
    // This reader is a temporary, yet the next one goes on with the second line: the position is
    // kept in the profile and not in the object.
    EXPECT_EQ(TipFile().ReadNext().text, "一");
    TipFile tips;
    EXPECT_EQ(tips.ReadNext().header, "标题");
    const Tip third = tips.ReadNext();
    // Tabs part the text, the header and the footer. The third line has nothing between its first
    // two tabs, so the header falls back to the standard one, and everything after the second tab
    // is the footer, trimmed at its ends but with its inner tab kept.
    EXPECT_EQ(QStringList({third.text, third.header, third.footer}), QStringList({"三", "您是否知道...", "脚注 \t尾"}));
    EXPECT_EQ(tips.ReadNext().text, "一");

    // A header alone after the only tab, however empty; an empty file has no tip at all.
    // Another file (its time is not the one kept) starts at its first line, wherever the last one stopped.
    home.WriteText("Setting/tips.txt", "四\t\r\n五\t头");
    // A false time makes the file count as another one, so reading starts at its first line; the
    // true time is stored again by then, as checked below.
    WriteProfileString("Tip", "TimeStamp", "Thu Jan  1 00:00:00 1970");
    TipFile again;
    const Tip fourth = again.ReadNext();
    EXPECT_EQ(QStringList({fourth.text, fourth.header}), QStringList({"四", ""}));
    EXPECT_EQ(again.ReadNext().header, "头");
    EXPECT_NE(GetProfileString("Tip", "TimeStamp"), "Thu Jan  1 00:00:00 1970");
    home.WriteText("Setting/tips.txt", "");
    const Tip none = TipFile().ReadNext();
    EXPECT_EQ(QStringList({none.text, none.header, none.footer}), QStringList({"", "", ""}));
}

TEST(Tips, OnlyOkWithAClearedBoxSwitchesThemOff)
{
    const TempHome home;
    // Both answers clear the box and differ in how the dialog closes, which is passed as a pointer
    // to QDialog::reject or QDialog::accept.
    const auto clearBoxAnd = [](void (QDialog::*close)()) {
        return [close](QDialog& dialog) {
            dialog.findChild<QCheckBox*>()->setChecked(false);
            (dialog.*close)();
        };
    };
    test::ModalAnswerer user;
    // The first start is cancelled, so the tips stay on and the second start shows them again; OK
    // then stores 1, which means off. The third start finds them off, which is why two answers
    // serve three starts.
    user.Do<QDialog>(clearBoxAnd(&QDialog::reject)).Do<QDialog>(clearBoxAnd(&QDialog::accept));
    for (int start = 0; start < 3; ++start)
        ShowTipAtStartup(nullptr);
    EXPECT_EQ(GetProfileInt("Tip", "StartUp"), 1);
}

TEST(Notices, ALaterOneReplacesTheTextAndTheFirstShowsAfterAMoment)
{
    NoticeWindow window;
    window.PostPromptText("一");
    // The second text arrives while the window still waits to show; it takes the place of the
    // first and shows the window at once.
    window.PostPromptText("二"); // before the window has shown: the first is never seen
    EXPECT_EQ(window.Text(), "二");
    EXPECT_TRUE(window.isVisible()); // a later notice does not wait

    NoticeWindow first;
    first.PostPromptText("一");
    EXPECT_FALSE(first.isVisible());
    // The first notice shows from a timer, so the event loop has to run before the window is
    // visible.
    EXPECT_TRUE(WaitFor([&] { return first.isVisible(); }));
    EXPECT_EQ(first.Text(), "一");
    first.accept();
    first.PostPromptText("三"); // closed, it comes back with the new text
    EXPECT_TRUE(first.isVisible());
    EXPECT_EQ(first.Text(), "三");
}

TEST(CaptionButtons, ComeFromTheProfile)
{
    // The two digits of each colour pair stand in reverse order: "12" is 0x21, "34" is 0x43 and
    // "56" is 0x65. Pairs of equal digits such as "FF" hide this. A text that is not six
    // hexadecimal digits gives no colour.
    EXPECT_EQ(ParseColourText("123456"), Rgb(0x21, 0x43, 0x65));
    EXPECT_EQ(ParseColourText("FF0000"), Rgb(0xFF, 0, 0));
    EXPECT_EQ(ParseColourText("00ff00"), Rgb(0, 0xFF, 0));
    EXPECT_FALSE(ParseColourText("12345"));
    EXPECT_FALSE(ParseColourText("12345g"));

    const TempHome home;
    // The first entry lacks its fields and makes no button. In the second, 30448 is the command
    // that a click sends and the last field, FF0000, is the colour of the text.
    home.WriteText("Setting/SollenStar.ini", "[标题按钮]\r\n坏=2\r\n帮助=2;30448;000000;FF0000\r\n");
    int command = 0;
    // The row is made without a parent, so the test owns it and the pointer deletes it with its
    // buttons.
    const std::unique_ptr<QWidget> row(CreateCaptionButtons(nullptr, [&](int id) { command = id; }));
    const QList<QToolButton*> buttons = row->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->palette().color(QPalette::ButtonText), QColor(Qt::red));
    buttons[0]->click();
    EXPECT_EQ(command, 30448);
}

TEST(HideHotKey, ComesFromItsSettingWithControlF11InPlaceOfF11Alone)
{
    // The low 16 bits hold the key and the bits above them the modifiers: 1 is Alt, 2 Ctrl and 4
    // Shift. 0x50048 is thus key 0x48, the letter H, with 5, Shift and Alt. 0x7A, F11 without a
    // modifier, and an empty 0 both become Ctrl+F11, while 0x79 stays F10 alone.
    struct Case {
        int stored;
        QKeyCombination key;
    };
    for (const Case& item :
         {Case{0x2007A, Qt::CTRL | Qt::Key_F11}, Case{0x7A, Qt::CTRL | Qt::Key_F11}, Case{0, Qt::CTRL | Qt::Key_F11},
          Case{0x79, QKeyCombination(Qt::Key_F10)}, Case{0x50048, Qt::SHIFT | Qt::ALT | Qt::Key_H}})
        EXPECT_EQ(DecodeHotKey(item.stored), item.key) << std::hex << item.stored;
}

} // namespace
} // namespace kav
