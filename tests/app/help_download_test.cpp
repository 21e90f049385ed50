#include "app/commands/help_download.h"
#include "platform/scoped_hook.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tests/uikit/support/modal_answerer.h"
#include "uikit/dialogs/progress_dialog.h"

#include <QDesktopServices>
#include <QDir>
#include <QPointer>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

namespace kav {
namespace {

using namespace std::chrono_literals;

/// Takes what the program would open with the desktop's viewer.
class OpenedFiles : public QObject {
    Q_OBJECT

public:
    OpenedFiles() { QDesktopServices::setUrlHandler("file", this, "Open"); }
    ~OpenedFiles() override { QDesktopServices::unsetUrlHandler("file"); }

    QStringList names;

public slots:
    void Open(const QUrl& url) { names << url.fileName(); }
};

class HelpDownload : public testing::Test {
protected:
    /// The progress window as the menu's 帮助主题 shows it after "是否下载？".
    QPointer<CProgressDlg> ShowProgress()
    {
        static DialogSlot<CProgressDlg> slot;
        CProgressDlg* dialog = slot.Reset(new CProgressDlg(&m_owner));
        dialog->show();
        WaitForHelpFile(m_owner, *dialog);
        return dialog;
    }
    static bool Gone(const QPointer<CProgressDlg>& dialog) { return !dialog || dialog->IsDestroyed(); }

    const TempHome m_home;
    QWidget m_owner;
    OpenedFiles m_opened;
};

TEST_F(HelpDownload, TheWindowGoesWhenTheFileArrivesAndTheFileIsOpened)
{
    const ScopedHook wait(SetHelpFileWait, 30s);
    m_home.Write("Setting/other.ini", "x"); // another file of the folder leaves the window waiting
    const QPointer<CProgressDlg> dialog = ShowProgress();
    m_home.Write("Setting/unrelated.txt", "x");
    EXPECT_FALSE(WaitFor([&] { return Gone(dialog); }, 300ms));
    m_home.Write("Setting/help.chm", "ITSF");
    ASSERT_TRUE(WaitFor([&] { return Gone(dialog); }, 5s));
    EXPECT_EQ(m_opened.names, QStringList{"help.chm"});
}

TEST_F(HelpDownload, AServerThatSendsNothingIsReportedAfterTheWait)
{
    const ScopedHook wait(SetHelpFileWait, 200ms);
    test::ModalAnswerer user(DialogResult::Ok);
    const QPointer<CProgressDlg> dialog = ShowProgress();
    EXPECT_FALSE(Gone(dialog));
    ASSERT_TRUE(WaitFor([&] { return Gone(dialog) && !user.Texts().isEmpty(); }, 5s));
    EXPECT_EQ(user.Texts(), QStringList{"帮助文件下载失败：服务器没有发来帮助文件。\n请稍后再试。"});
    EXPECT_TRUE(m_opened.names.isEmpty());
}

TEST_F(HelpDownload, AWindowClosedByTheUserIsNotReportedLater)
{
    const ScopedHook wait(SetHelpFileWait, 200ms);
    const test::ModalAnswerer user; // a message box would fail the test: nothing answers it
    const QPointer<CProgressDlg> dialog = ShowProgress();
    dialog->DestroyWindow(); // 停止
    QTest::qWait(400);
    m_home.Write("Setting/help.chm", "ITSF");
    QTest::qWait(200);
    EXPECT_TRUE(m_opened.names.isEmpty());
}

} // namespace
} // namespace kav

#include "help_download_test.moc"
