// KavSetup /kav --pid=N: installs what the terminal's update prompt left in "SelfTemp" once the terminal N has
// ended, and starts the terminal again.
#include "installer/self_install.h"

#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/processes.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

// Takes the program name and process id from the arguments, waits up to 60 seconds for that
// process, installs the waiting files and starts the program. A rejected name or a process that
// stays ends the run before anything is installed. Refused files are only reported; the program is
// started all the same.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QString program;
    qint64 pid = 0;
    for (const QString& argument : QCoreApplication::arguments().mid(1)) {
        // "--pid=1234" gives 1234; without the option, or with text that is no number, pid is 0
        // and the wait returns at once.
        if (argument.startsWith("--pid="))
            pid = argument.mid(6).toLongLong();
        else if (argument.startsWith('/'))
            program = argument.mid(1);
    }
    if (!kav::IsSafeName(program)) {
        std::fprintf(stderr, "usage: KavSetup /PROGRAM [--pid=N]\n");
        return EXIT_FAILURE;
    }
    constexpr int kWaitSeconds = 60;
    if (!kav::WaitForProcessEnd(pid, kWaitSeconds)) {
        std::fprintf(stderr, "The terminal did not end; nothing was installed.\n");
        return EXIT_FAILURE;
    }
    const QString home = kav::ProgramFolder();
    const kav::SelfInstallFolders folders{
        .selfTemp = home + "SelfTemp/",
        .programs = kav::ExecutableFolder(),
        .publicKey = kav::IniFile(home + "Setting/Kavfrom.ini").String("URL", "PublicKey"),
    };
    const kav::SelfInstallReport report = kav::InstallSelfTempFiles(folders);
    for (const QString& name : report.refused)
        std::fprintf(stderr, "Not installed: %s\n", qPrintable(name));
    return kav::StartProgram(kav::ExecutableFolder() + program, {}, home) ? EXIT_SUCCESS : EXIT_FAILURE;
}
