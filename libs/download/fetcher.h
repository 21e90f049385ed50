#pragma once

#include "libs/download/export.h"

#include "comm/web/download_library.h"
#include "platform/http.h"

#include <QObject>
#include <QSet>

#include <deque>

KAV_DOWNLOAD_BEGIN_EXPORTS
namespace kav {

/// Fetches the items of a list over HTTP, one transfer for each, and keeps each file under its name in the target
/// folder. A few transfers run at once; the rest wait their turn. Main thread only.
class InfoFetcher : public QObject {
public:
    /// So many transfers at once: a list may name every stock of a market.
    static constexpr int kMaxRunning = 4;

    explicit InfoFetcher(QObject* parent = nullptr) : QObject(parent) {}

    /// Remembers a site whose lists may be fetched.
    void RegisterSite(const QString& name) { m_sites.insert(name); }
    /// Takes each item with a name that may stand in a path and an http or https address; the number taken. A site
    /// that was never registered gets nothing.
    int Fetch(const DownloadRequest& request);

    void SetLimits(HttpLimits limits) { m_limits = limits; }
    int Running() const { return m_running; }
    int Waiting() const { return int(m_waiting.size()); }

private:
    /// What one transfer keeps of the request that named it.
    struct Job {
        DownloadRequest request;
        DownloadFileItem item;
    };

    void StartWaiting();
    void Finish(const Job& job, Result<QByteArray> answer);

    QSet<QString> m_sites;
    HttpLimits m_limits;
    std::deque<Job> m_waiting;
    int m_running = 0;
};

} // namespace kav
KAV_DOWNLOAD_END_EXPORTS
