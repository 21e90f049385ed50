/*
 * Turns signals into a Qt signal by way of an eventfd: the handler just adds to its counter, and a
 * notifier in the event loop reads it and emits ExitRequested.
 */
#include "platform/exit_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/eventfd.h>
#include <unistd.h>

namespace kav {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

int g_event = -1;

void OnSignal(int)
{
    const int savedError = errno;
    eventfd_write(g_event, 1);
    errno = savedError;
}

void SetHandlers(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    for (int number : kSignals)
        sigaction(number, &action, nullptr);
}

} // namespace

ExitSignals::ExitSignals(QObject* parent) : QObject(parent)
{
    g_event = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (g_event < 0)
        return;
    // Reading sets the counter back to zero, so signals that arrive before the loop gets here give
    // one ExitRequested together.
    connect(new QSocketNotifier(g_event, QSocketNotifier::Read, this), &QSocketNotifier::activated, this, [this] {
        if (eventfd_t count = 0; eventfd_read(g_event, &count) == 0)
            emit ExitRequested();
    });
    SetHandlers(OnSignal);
}

ExitSignals::~ExitSignals()
{
    if (g_event < 0)
        return;
    // The handlers go first, then the notifier, and last the descriptor that both use.
    SetHandlers(SIG_DFL);
    delete findChild<QSocketNotifier*>();
    close(g_event);
    g_event = -1;
}

} // namespace kav
