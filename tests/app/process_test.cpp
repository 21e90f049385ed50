/*
 * Starts real processes to check that one terminal runs per program folder and that a process can
 * be ended by request or by force. RunningTerminal and the test share the folder through KAV_HOME,
 * so each sees the profile that the other writes. The kav program has to lie beside the test
 * program.
 */
#include "app/startup/single_instance.h"
#include "foundation/settings/app_profile.h"
#include "platform/paths.h"
#include "platform/processes.h"
#include "platform/program_channel.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace kav {
namespace {

/// The program itself, started on the folder and showing its tip of the day.
class RunningTerminal : public QProcess {
public:
    explicit RunningTerminal(const TempHome& home)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KAV_HOME", home.Path());
        setProcessEnvironment(environment);
        // Read before the start, because the new tip position is the sign that the program is up;
        // read afterwards, it could already be the changed one.
        const QString lastTip = GetProfileString("Tip", "FilePos");
        start(ExecutableFolder() + "kav", QStringList());
        EXPECT_TRUE(WaitFor([&] { return GetProfileString("Tip", "FilePos") != lastTip; }));
    }

    bool EndsNormally()
    {
        return WaitFor([this] { return state() == NotRunning; }) && exitStatus() == NormalExit && exitCode() == 0;
    }
};

TEST(Process, ASecondStartReplacesTheFirstAndEitherEndsInGoodOrder)
{
    const TempHome home;
    RunningTerminal first(home);
    // Only an orderly exit puts the mode that the program runs with in the place of this.
    WriteProfileInt("system", "除权设置", 5);

    RunningTerminal second(home);
    EXPECT_TRUE(first.EndsNormally());
    // The orderly exit replaced the 5 with 0, so the first program wrote its settings before it
    // went.
    EXPECT_EQ(GetProfileInt("system", "除权设置"), 0);
    EXPECT_EQ(ProgramChannel::Find(ProgramChannel::kTerminal), second.processId());

    second.terminate();
    EXPECT_TRUE(second.EndsNormally());
}

TEST(Process, OnlyTheCopyOnThisFolderIsEnded)
{
    const TempHome other;
    RunningTerminal copy(other);
    {
        // A second folder becomes the current one for this block, where no terminal runs; the call
        // with 0 finds nothing and the copy lives on. After the block the copy's folder is current
        // again.
        const TempHome mine;
        EXPECT_FALSE(TerminateProgramProcess(0));
        EXPECT_EQ(copy.state(), QProcess::Running);
    }
    EXPECT_TRUE(TerminateProgramProcess(0));
    EXPECT_TRUE(copy.EndsNormally());
    EXPECT_FALSE(TerminateProgramProcess(0));
}

TEST(Process, AProcessThatIgnoresTheRequestIsKilled)
{
    // The first shell dies of the polite request; the second ignores TERM and ends only when
    // killed. Each prints "ready" after its trap is set, so the request cannot come too early.
    for (const QString& script : {QString("echo ready; sleep 30"), QString("trap '' TERM; echo ready; sleep 30")}) {
        QProcess process;
        process.start("/bin/sh", {"-c", script});
        ASSERT_TRUE(process.waitForReadyRead());
        EXPECT_TRUE(TerminateProgramProcess(process.processId())) << script.toStdString();
        EXPECT_TRUE(process.waitForFinished());
    }
    // The calling process itself is refused, or the test would end here.
    EXPECT_FALSE(TerminateProgramProcess(QCoreApplication::applicationPid()));
}

} // namespace
} // namespace kav
