#include "libs/download/fetcher.h"
#include "platform/module.h"

#include <QCoreApplication>

#include <utility>

using namespace kav;

// The download library. Its options: 1 the time that one transfer may take, in seconds; 2 the largest file that it
// keeps, in KiB.

namespace {

// A plain pointer, so that nothing of it is left to destroy when the program ends; the application owns the object,
// and its end clears the pointer.
InfoFetcher* g_fetcher = nullptr;

InfoFetcher& Fetcher()
{
    if (!g_fetcher) {
        g_fetcher = new InfoFetcher(QCoreApplication::instance());
        QObject::connect(g_fetcher, &QObject::destroyed, [] { g_fetcher = nullptr; });
    }
    return *g_fetcher;
}

HttpLimits g_limits;

} // namespace

KAV_EXPORT int WekStart()
{
    Fetcher();
    return 1;
}

/// Ends every transfer that is still running.
KAV_EXPORT int WekEnd()
{
    delete std::exchange(g_fetcher, nullptr);
    return 1;
}

KAV_EXPORT int WekSetOption(int option, int value)
{
    if (value <= 0)
        return 0;
    if (option == 1)
        g_limits.timeout = std::chrono::seconds(value);
    else if (option == 2)
        g_limits.maxBytes = qint64(value) * 1024;
    else
        return 0;
    Fetcher().SetLimits(g_limits);
    return 1;
}

/// 1 for a site that was registered, the number of items taken from a list, 0 for anything else.
KAV_EXPORT int OperatorA(const DownloadRequest* request)
{
    if (!request)
        return 0;
    switch (request->operation) {
    case DownloadLibraryOperation::RegisterSite:
        if (request->siteName.isEmpty())
            return 0;
        Fetcher().RegisterSite(request->siteName);
        return 1;
    case DownloadLibraryOperation::FetchList: return Fetcher().Fetch(*request);
    default: return 0;
    }
}
