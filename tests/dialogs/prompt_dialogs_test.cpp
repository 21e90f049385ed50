/*
 * Exercises three small prompts: a countdown that accepts itself, an agreement shown modally and
 * the icon changer. The countdown is stepped by calling Tick, so no real time has to pass. The
 * modal calls are answered by a ModalAnswerer that must exist before the call, and the icon files
 * are written under a temporary home.
 */
#include "dialogs/small/prompt_dialogs.h"
#include "platform/files.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_home.h"
#include "tests/uikit/support/modal_answerer.h"

#include <QCheckBox>
#include <QFile>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(CountdownPrompt, CountsTheSecondsDownAndEndsAsWithOkWhenTheyRunOut)
{
    struct Case {
        int wait;
        QString first;
        bool endsOnFirstTick;
    };
    // The wait is in milliseconds and is cut to whole seconds: 999 gives 0 and 1000 gives 1. From
    // 1 the first tick reaches zero and accepts the dialog; from 0 it steps past zero, so the
    // dialog stays open and goes on counting.
    for (const Case& c : {Case{999, "等待时间: 0 秒", false}, Case{1000, "等待时间: 1 秒", true}}) {
        CCountdownPromptDlg dialog("程序有新版本。", c.wait);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "关闭提示");
        EXPECT_EQ(dialog.GetShownText(), "程序有新版本。" + c.first) << c.wait;
        EXPECT_TRUE(dialog.IsCounting());
        dialog.Tick();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.endsOnFirstTick) << c.wait;
        EXPECT_EQ(dialog.IsCounting(), !c.endsOnFirstTick) << c.wait;
        if (c.endsOnFirstTick)
            EXPECT_EQ(dialog.GetShownText(), "程序有新版本。等待时间: 0 秒");
        else
            EXPECT_EQ(dialog.GetShownText(), "程序有新版本。" + c.first) << "below zero nothing changes";
    }

    // Every click flips the flag.
    CCountdownPromptDlg dialog("", 5000);
    dialog.show();
    dialog.NoMoreBox().click();
    EXPECT_EQ(dialog.GetNoMorePrompt(), 1);
    dialog.NoMoreBox().click();
    EXPECT_EQ(dialog.GetNoMorePrompt(), 0);
}

TEST(Agreement, ShowsItsCaptionAndTextAndAgreesWithOk)
{
    CDlgAgreement dialog;
    {
        test::ModalAnswerer user;
        // The steps are registered first and run once the dialog is up, since ShowAgreement
        // returns only after the dialog has been ended by the accept call inside.
        user.Do<CDlgAgreement>([](CDlgAgreement& shown) {
            EXPECT_EQ(shown.windowTitle(), "资讯等级申请协议");
            EXPECT_EQ(shown.TextBox().toPlainText(), "第一条");
            EXPECT_TRUE(shown.TextBox().isReadOnly());
            Screenshot(shown, "agreement");
            shown.accept();
        });
        EXPECT_EQ(dialog.ShowAgreement("资讯等级申请协议", "第一条"), DialogResult::Ok);
    }
    test::ModalAnswerer user(DialogResult::Cancel);
    // The same dialog object can be shown a second time, here without a caption or text of its
    // own.
    EXPECT_EQ(dialog.ShowAgreement(), DialogResult::Cancel);
}

TEST(ChangeIcon, ExportsTheIconAndNeverWritesOverAnEarlierCopy)
{
    const TempHome home;
    // The terminal's windows show its icon; this program has no icon resources of its own.
    QPixmap picture(32, 32);
    picture.fill(Qt::red);
    // The window icon belongs to the whole application, so it is kept here and put back at the end
    // for the tests that follow.
    const QIcon before = QApplication::windowIcon();
    QApplication::setWindowIcon(QIcon(picture));
    CDlgChangeIcon dialog;
    EXPECT_EQ(dialog.windowTitle(), "更改图标");
    {
        test::ModalAnswerer user(DialogResult::Ok);
        EXPECT_TRUE(dialog.ExportIcon());
        EXPECT_EQ(user.Texts(), QStringList{"成功导出图标到文件：" + CDlgChangeIcon::ExportPath() + "!"});
    }
    const QByteArray icon = ReadFile(CDlgChangeIcon::ExportPath()).ValueOr({});
    // An icon file has a 6-byte header and 16 bytes for each directory entry, so 22 is the least
    // with one picture. A failed read gives an empty array and stops here.
    ASSERT_GE(icon.size(), 22);
    // The length is given because the signature contains zero bytes, at which a plain string would
    // end.
    EXPECT_EQ(icon.left(4), QByteArray("\0\0\1\0", 4)) << "an icon file";

    // This program has no icon resources to replace; the copy stays, and a second try refuses to overwrite it.
    dialog.SetIconPath(CDlgChangeIcon::ExportPath());
    {
        test::ModalAnswerer user(DialogResult::Ok);
        const QString text = dialog.ChangeIcon();
        EXPECT_EQ(text, CDlgChangeIcon::ChangeMessage(-3, CDlgChangeIcon::CopyPath(), {}));
    }
    ASSERT_TRUE(FileExists(CDlgChangeIcon::CopyPath()));
    {
        test::ModalAnswerer user(DialogResult::Ok);
        EXPECT_TRUE(dialog.ChangeIcon().startsWith("不能将文件"));
    }

    // The two names serve different results: success names the first, while -8 names the second. A
    // number outside the table falls back to a general text.
    EXPECT_EQ(CDlgChangeIcon::ChangeMessage(1, "a", "b"), "更改成功，更改后的文件是：a!");
    EXPECT_EQ(CDlgChangeIcon::ChangeMessage(-8, "a", "b"), "更改失败：b文件不合法(与要求的组图标分类数不一对)!");
    EXPECT_EQ(CDlgChangeIcon::ChangeMessage(7, "a", "b"), "未知的返回");
    QApplication::setWindowIcon(before);
}

} // namespace
} // namespace kav
