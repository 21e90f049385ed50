/*
 * Downloads the files of a request into its folder, with a limited number of transfers at a time.
 * Fetch queues the accepted items, StartWaiting moves them from m_waiting into free places, and
 * Finish saves the answer, reports it and calls StartWaiting again, which keeps the queue moving.
 */
#include "libs/download/fetcher.h"

#include "platform/files.h"
#include "platform/paths.h"

#include <QDir>

namespace kav {

// Returns the number of items queued, not of files saved; how each one ended is told later through
// the notice.
int InfoFetcher::Fetch(const DownloadRequest& request)
{
    if (!m_sites.contains(request.siteName) || request.targetFolder.isEmpty())
        return 0;
    int taken = 0;
    for (const DownloadFileItem& item : request.items) {
        // The name is joined to the target folder in Finish, so it is checked here, before
        // anything is queued. Refused items are skipped without a notice.
        if (!IsSafeName(item.name) || !IsWebUrl(QUrl(item.url)))
            continue;
        // The request is the caller's: each transfer keeps what it needs.
        m_waiting.push_back({.request = {.targetFolder = request.targetFolder,
                                         .noticeWindow = request.noticeWindow,
                                         .notice = request.notice,
                                         .siteName = request.siteName},
                             .item = item});
        ++taken;
    }
    StartWaiting();
    return taken;
}

void InfoFetcher::StartWaiting()
{
    while (m_running < kMaxRunning && !m_waiting.empty()) {
        Job job = std::move(m_waiting.front());
        m_waiting.pop_front();
        // Counted before the transfer starts; Finish takes it off again, after a failure as well.
        ++m_running;
        // The address is read out before the job moves into the callback.
        const QUrl url(job.item.url);
        HttpGet(
            url, this, [this, job = std::move(job)](Result<QByteArray> answer) { Finish(job, std::move(answer)); },
            m_limits);
    }
}

void InfoFetcher::Finish(const Job& job, Result<QByteArray> answer)
{
    // The place must be free before StartWaiting runs below, or the next job would not start.
    --m_running;
    DownloadResult result{.name = job.item.name};
    if (!answer) {
        result.error = answer.Reason();
    } else {
        // Written whole or not at all, so that a reader never finds half a file.
        const QString path = QDir(job.request.targetFolder).filePath(job.item.name);
        MakeFolder(job.request.targetFolder);
        if (const Status saved = SaveFile(path, *answer))
            result.path = path;
        else
            result.error = saved.Reason();
    }
    // A failed transfer is reported too, with the error set and no path.
    if (job.request.notice && job.request.noticeWindow)
        job.request.notice(result);
    StartWaiting();
}

} // namespace kav
