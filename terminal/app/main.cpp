#include "app/application.h"
#include "app/startup/look.h"
#include "platform/exit_signals.h"

#include <QApplication>

int main(int argc, char** argv)
{
    const QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false); // the main window may be hidden in the tray
    kav::ApplyProgramLook();

    const kav::ExitSignals exitSignals;
    kav::CCorvelApp terminal;
    QObject::connect(&exitSignals, &kav::ExitSignals::ExitRequested, &terminal, &kav::CCorvelApp::Exit);
    QObject::connect(&terminal, &kav::CCorvelApp::Exited, &application, [] { QApplication::exit(); });
    if (!terminal.InitInstance(kav::CommandLine::Parse(QApplication::arguments().mid(1))))
        return EXIT_FAILURE;
    return terminal.Run();
}
