/*
 * Runs the real updater program as a process on a virtual X display and drives its windows with
 * simulated key presses. The fixture copies the program into a temporary folder and gives it an
 * environment that leads to that folder, to the display and to the built libraries. The terminal
 * that the updater has to close is played by FakeTerminal.Run, started from this same test binary.
 * The processes are kept in step through files in the program folder, which the tests wait for
 * instead of sleeping.
 */
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/program_channel.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tests/updater/support/update_site.h"
#include "updater/version_list.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

namespace kav {
namespace {

using namespace std::chrono_literals;

// Names the environment variable that holds the program folder for the fake terminal; without it
// that test is skipped.
constexpr char kFakeTerminal[] = "KAV_FAKE_TERMINAL";

/// Stands for the terminal: it notes the commands that it gets and ends on the exit command.
TEST(FakeTerminal, Run)
{
    const QString home = qEnvironmentVariable(kFakeTerminal);
    if (home.isEmpty())
        GTEST_SKIP() << "only run by the tests of the real updater";
    SetProgramFolder(home);
    ProgramChannel channel;
    ASSERT_TRUE(channel.Listen(ProgramChannel::kTerminal));
    QStringList received;
    bool exit = false;
    QObject::connect(&channel, &ProgramChannel::CommandReceived, [&](ProgramCommand command) {
        // The command is noted before the end is checked, so the exit command itself is in the
        // list too.
        received << QString::number(int(command));
        exit = command == ProgramCommand::Exit;
    });
    // Written only once the channel listens, so that the updater is not started before its
    // commands can be received.
    ASSERT_TRUE(SaveFile(home + "/terminal-ready", ""));
    ASSERT_TRUE(WaitFor([&] { return exit; }, 60s));
    // Holds the received command numbers, separated by spaces, for the parent test to compare.
    ASSERT_TRUE(SaveFile(home + "/terminal-closed", received.join(' ').toUtf8()));
}

/// The real `Norvik`, beside a copy of which the test's program folder stands, on a display of its own. The user's
/// key presses come from xdotool.
class NorvikProgram : public UpdateSiteFixture {
protected:
    void SetUp() override
    {
        UpdateSiteFixture::SetUp();
        for (const char* program : {"/usr/bin/Xvfb", "/usr/bin/xdotool"}) {
            if (!QFile::exists(program))
                GTEST_SKIP() << program << " is not installed";
        }
        m_display.setProcessChannelMode(QProcess::SeparateChannels);
        // With -displayfd, Xvfb picks a free display and writes its number to the given
        // descriptor, here the standard output: "99" becomes ":99" below. With -noreset it does
        // not start over when its last client leaves, as happens after each short xdotool run.
        m_display.start("/usr/bin/Xvfb",
                        {"-displayfd", "1", "-noreset", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        ASSERT_TRUE(WaitFor([&] { return m_display.canReadLine(); }));
        m_environment.insert("DISPLAY", ':' + QString(m_display.readLine()).trimmed());
        m_environment.insert("QT_QPA_PLATFORM", "xcb");
        // The copy no longer stands next to the built libraries, so it has to be told where they
        // are.
        m_environment.insert("LD_LIBRARY_PATH", QCoreApplication::applicationDirPath() + "/../lib");
        // A value from the caller's environment could lead the program to another folder than the
        // one of this test.
        m_environment.remove("KAV_HOME");
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/Norvik", m_home.Path("Norvik")));
    }

    void TearDown() override
    {
        // The display goes last, because the other two may still have windows on it. A process
        // that ignores the request for five seconds is killed, so that none outlives the test.
        for (QProcess* process : {&m_norvik, &m_terminal, &m_display}) {
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
            process->waitForFinished();
        }
        UpdateSiteFixture::TearDown();
    }

    void Start(QProcess& process, const QString& program, const QStringList& arguments)
    {
        process.setProcessEnvironment(m_environment);
        process.setWorkingDirectory(m_home.Path());
        process.start(program, arguments);
        ASSERT_TRUE(process.waitForStarted());
    }

    QStringList VisibleWindows(const QString& title)
    {
        QProcess xdotool;
        // The anchors make the title match as a whole: "Kavlo" alone would otherwise also find the
        // longer title of the update window. The title is still a pattern, so a caller can pass
        // "Kavlo.*".
        Start(xdotool, "/usr/bin/xdotool", {"search", "--onlyvisible", "--name", '^' + title + '$'});
        xdotool.waitForFinished();
        return QString(xdotool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }

    /// Waits for the window and presses Enter in it.
    bool Confirm(const QString& title)
    {
        QStringList windows;
        // The assignment within the condition keeps the windows that ended the wait, so the first
        // of them can be used below.
        if (!WaitFor([&] { return !(windows = VisibleWindows(title)).isEmpty(); }))
            return false;
        QProcess xdotool;
        // With --sync the key is sent only after the window has the focus; otherwise Enter could
        // go nowhere.
        Start(xdotool, "/usr/bin/xdotool", {"windowfocus", "--sync", windows.front(), "key", "Return"});
        return xdotool.waitForFinished() && xdotool.exitCode() == 0;
    }

    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
    QProcess m_display;
    QProcess m_norvik;
    QProcess m_terminal;
};

TEST_F(NorvikProgram, RefusesAnyOtherCommandLine)
{
    // No argument, the wrong case and one argument too many: only the exact single word is
    // accepted.
    for (const QStringList& arguments : {QStringList(), {"startupdate"}, {"StartUpdate", "x"}}) {
        Start(m_norvik, m_home.Path("Norvik"), arguments);
        // The program stays open until its message is confirmed, so this has to come before the
        // wait for its end.
        EXPECT_TRUE(Confirm("Kavlo"));
        EXPECT_TRUE(m_norvik.waitForFinished());
        EXPECT_EQ(m_norvik.exitCode(), EXIT_FAILURE);
    }
}

TEST_F(NorvikProgram, StaysHiddenWithNothingNewer)
{
    Publish(Http({}), {{"new", "1"}});
    // The recorded version leaves the site nothing newer to offer.
    IniFile(m_home.Path(kLoginIni)).Set("system", "formver", "1.0.0.10");
    Start(m_norvik, m_home.Path("Norvik"), {"StartUpdate"});
    // This file shows that the check has been made. Looking for windows any earlier would prove
    // nothing, as the program might just not have got that far.
    ASSERT_TRUE(WaitFor([&] { return FileExists(m_home.Path("Setting/update.ini")); }));
    EXPECT_EQ(IniFile(m_home.Path("Setting/update.ini")).String("更新设置", "是否更新"), "0");
    EXPECT_TRUE(VisibleWindows("Kavlo.*").isEmpty());
    EXPECT_EQ(m_norvik.state(), QProcess::Running);
    EXPECT_FALSE(FileExists(m_home.Path("new")));

    // A second one for the same folder ends at once and quietly; one for another folder stays.
    QProcess second, elsewhere;
    Start(second, m_home.Path("Norvik"), {"StartUpdate"});
    EXPECT_TRUE(second.waitForFinished(30'000));
    EXPECT_EQ(second.exitCode(), EXIT_SUCCESS);
    ASSERT_TRUE(MakeFolder(m_home.Path("other")) && QFile::copy(m_home.Path("Norvik"), m_home.Path("other/Norvik")));
    Start(elsewhere, m_home.Path("other/Norvik"), {"StartUpdate"});
    // False means that the two seconds ran out with the process still alive, which is what is
    // wanted here. Its QProcess ends it when the test returns.
    EXPECT_FALSE(elsewhere.waitForFinished(2000));
    EXPECT_EQ(m_norvik.state(), QProcess::Running);
}

TEST_F(NorvikProgram, ClosesTheTerminalInstallsAndStartsItAgain)
{
    for (const QString& site : {Http({}), Ftp({})}) {
        SCOPED_TRACE(site.toStdString());
        // Put back for each site, since the previous round has already merged the new values into
        // it.
        m_home.WriteText("Setting/SollenStar.ini", "[A]\r\nmine=1\r\nboth=old\r\n");
        // The published program is a script that creates "started", so that file proves that the
        // new version was not only installed but run.
        Publish(site, {{"kav", "#!/bin/sh\ntouch started\n"},
                       {"Setting/SollenStar.ini", "[A]\r\nboth=new\r\nadded=2\r\n"},
                       {"Setting/Kavfrom.ini", "[system]\r\nformver=1.0.0.10\r\n"}});
        m_environment.insert(kFakeTerminal, QDir::cleanPath(m_home.Path()));
        Start(m_terminal, QCoreApplication::applicationFilePath(), {"--gtest_filter=FakeTerminal.Run"});
        ASSERT_TRUE(WaitFor([&] { return FileExists(m_home.Path("terminal-ready")); }));

        Start(m_norvik, m_home.Path("Norvik"), {"StartUpdate"});
        ASSERT_TRUE(Confirm("Kavlo在线升级"));
        ASSERT_TRUE(WaitFor([&] { return FileExists(m_home.Path("started")); }, 60s));
        // The fake terminal ends on the exit command, so the last number is that one; the other
        // has to come before it.
        EXPECT_EQ(m_home.ReadText("terminal-closed"), "1034 1032");
        EXPECT_EQ(IniFile(m_home.Path(kLoginIni)).String("system", "formver"), "1.0.0.10");
        EXPECT_EQ(m_home.ReadText("Setting/SollenStar.ini"), "[A]\r\nmine=1\r\nboth=new\r\nadded=2\r\n");
        EXPECT_TRUE(QFileInfo(m_home.Path("kav")).isExecutable());
        // The window has to go away by itself once the new program runs.
        EXPECT_TRUE(WaitFor([&] { return VisibleWindows("Kavlo在线升级").isEmpty(); }));

        // Both processes have to be finished before the next round, which starts the same QProcess
        // objects again.
        m_norvik.terminate();
        m_norvik.waitForFinished();
        m_terminal.waitForFinished();
        // Markers left behind would satisfy the waits of the next round before anything had
        // happened.
        for (const char* name : {"started", "terminal-ready", "terminal-closed"})
            RemoveFile(m_home.Path(name));
        m_environment.remove(kFakeTerminal);
    }
}

} // namespace
} // namespace kav
