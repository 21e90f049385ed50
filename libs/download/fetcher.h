#pragma once

#include "comm/web/download_library.h"
#include "platform/http.h"

#include <QObject>
#include <QSet>

namespace kav {

/// Fetches the items of a list over HTTP, one transfer for each, and keeps each file under its name in the target
/// folder. Main thread only.
class InfoFetcher : public QObject {
public:
    explicit InfoFetcher(QObject* parent = nullptr) : QObject(parent) {}

    /// Remembers a site whose lists may be fetched.
    void RegisterSite(const QString& name) { m_sites.insert(name); }
    /// Starts a transfer for each item with a name that may stand in a path and an http or https address; the
    /// number started. A site that was never registered gets nothing.
    int Fetch(const DownloadRequest& request);

    void SetLimits(HttpLimits limits) { m_limits = limits; }
    int Running() const { return m_running; }

private:
    void Finish(const DownloadRequest& request, const DownloadItem& item, Result<QByteArray> answer);

    QSet<QString> m_sites;
    HttpLimits m_limits;
    int m_running = 0;
};

} // namespace kav
