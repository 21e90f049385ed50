// A caller of the login library from outside the terminal, as a broker's log-in program would be: preloaded into the
// terminal's process, it logs the user of $KAV_LOGIN ("user:password:server") in once the terminal's event loop runs,
// on its main thread, and writes the library's reports to the error output.

#include "platform/gbk.h"
#include "platform/login_listener.h"
#include "platform/module.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

namespace {

using CheckUserFunction = int(kav::LoginListener*, const char*, const char*, const char*, int, int,
                              const kav::ProxyRecord*);

class Caller final : public kav::LoginListener {
public:
    void OnLoginReport(kav::LoginReport report, const char* summary) override
    {
        std::fprintf(stderr, "login report %d: %s\n", int(report), summary ? summary : "");
    }
};

Caller g_caller;

void LogIn(const QByteArray& account)
{
    const QList<QByteArray> parts = account.split(':');
    const kav::Result<kav::Module> library = kav::Module::Load("Velmir");
    auto* checkUser = library ? library->Find<CheckUserFunction>("CheckUser") : nullptr;
    if (parts.size() != 3 || !checkUser) {
        std::fprintf(stderr, "login caller: no login library, or KAV_LOGIN is not user:password:server\n");
        return;
    }
    const int sent =
        checkUser(&g_caller, parts[0].constData(), parts[1].constData(), parts[2].constData(), 0, 0, nullptr);
    std::fprintf(stderr, "login caller: CheckUser gave %d\n", sent);
}

void StartLogIn()
{
    const QByteArray account = qgetenv("KAV_LOGIN");
    // The programs that the terminal starts, the updater among them, are no callers.
    qunsetenv("LD_PRELOAD");
    if (account.isEmpty() || QFileInfo(QCoreApplication::applicationFilePath()).fileName() != "kav")
        return;
    // The terminal hands the library its callback while it starts; the log-in comes once it runs.
    QTimer::singleShot(1000, QCoreApplication::instance(), [account] { LogIn(account); });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartLogIn)
