#include "libs/download/fetcher.h"

#include "platform/files.h"
#include "platform/paths.h"

#include <QDir>

namespace kav {

int InfoFetcher::Fetch(const DownloadRequest& request)
{
    if (!m_sites.contains(request.siteName) || request.targetFolder.isEmpty())
        return 0;
    int started = 0;
    for (const DownloadItem& item : request.items) {
        const QUrl url(item.url);
        if (!IsSafeName(item.name) || !IsWebUrl(url))
            continue;
        // The request is the caller's: each transfer keeps what it needs.
        DownloadRequest kept{.targetFolder = request.targetFolder,
                             .noticeWindow = request.noticeWindow,
                             .notice = request.notice,
                             .siteName = request.siteName};
        ++m_running;
        ++started;
        HttpGet(
            url, this,
            [this, kept = std::move(kept), item](Result<QByteArray> answer) { Finish(kept, item, std::move(answer)); },
            m_limits);
    }
    return started;
}

void InfoFetcher::Finish(const DownloadRequest& request, const DownloadItem& item, Result<QByteArray> answer)
{
    --m_running;
    DownloadResult result{.name = item.name};
    if (!answer) {
        result.error = answer.Reason();
    } else {
        const QString path = QDir(request.targetFolder).filePath(item.name);
        MakeFolder(request.targetFolder);
        if (const Status saved = SaveFile(path, *answer))
            result.path = path;
        else
            result.error = saved.Reason();
    }
    if (request.notice && request.noticeWindow)
        request.notice(result);
}

} // namespace kav
