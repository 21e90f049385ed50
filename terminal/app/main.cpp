#include "app/application.h"
#include "app/startup/look.h"
#include "drawbase/settings/shared_objects.h"
#include "platform/exit_signals.h"
#include "platform/module_version_block.h"

#include <QApplication>

KAV_MODULE_VERSION_BLOCK("\xBF\xCD\xBB\xA7\xB6\xCB\xD6\xF7\xB3\xCC\xD0\xF2", KAV_VERSION) // "客户端主程序"

int main(int argc, char** argv)
{
    // No shared graphics context at start: making one maps the software renderer (some 55 MB) for windows that
    // never use it. The web module makes it with the first web page.
    const QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false); // the main window may be hidden in the tray
    kav::ApplyProgramLook();

    const kav::ExitSignals exitSignals;
    int result = EXIT_FAILURE;
    {
        kav::CCorvelApp terminal;
        QObject::connect(&exitSignals, &kav::ExitSignals::ExitRequested, &terminal, &kav::CCorvelApp::Exit);
        QObject::connect(&terminal, &kav::CCorvelApp::Exited, &application, [] { QApplication::exit(); });
        if (terminal.InitInstance(kav::CommandLine::Parse(QApplication::arguments().mid(1))))
            result = terminal.Run();
    }
    // The frames, the workers and everything else that looked stocks up have gone with the program object.
    kav::ReleaseCodeTables();
    return result;
}
