/*
 * Starts the updater's window and runs the event loop until something asks it to end. The channel
 * is claimed before the arguments are checked, so a second instance leaves silently with success,
 * whatever its arguments.
 */
#include "platform/exit_signals.h"
#include "platform/module_version_block.h"
#include "platform/program_channel.h"
#include "updater/window/update_dialog.h"

#include <QApplication>
#include <QMessageBox>

KAV_MODULE_VERSION_BLOCK("\xC9\xFD\xBC\xB6\xB3\xCC\xD0\xF2", KAV_VERSION) // "升级程序"

namespace {

/// Another updater of this program folder holds the channel; one of another folder is no obstacle.
bool IsAnotherUpdaterRunning(kav::ProgramChannel& channel)
{
    return !channel.Listen(kav::ProgramChannel::kUpdater);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Closing a window does not end the program; the connections below do, on the dialog's Closed,
    // an exit signal or an Exit command.
    QApplication::setQuitOnLastWindowClosed(false);

    kav::ProgramChannel channel;
    if (IsAnotherUpdaterRunning(channel))
        return EXIT_SUCCESS;
    // Exactly one argument is accepted; an extra one is refused as well.
    if (QApplication::arguments().mid(1) != QStringList{"StartUpdate"}) {
        QMessageBox::warning(nullptr, "Kavlo", "请从程序菜单中启动");
        return EXIT_FAILURE;
    }

    const kav::ExitSignals exitSignals;
    kav::CUpdateDlg window;
    const auto exit = [] { QApplication::exit(); };
    QObject::connect(&window, &kav::CUpdateDlg::Closed, exit);
    QObject::connect(&exitSignals, &kav::ExitSignals::ExitRequested, exit);
    QObject::connect(&channel, &kav::ProgramChannel::CommandReceived, [exit](kav::ProgramCommand command) {
        if (command == kav::ProgramCommand::Exit)
            exit();
    });
    return QApplication::exec();
}
