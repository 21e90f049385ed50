#pragma once

#include "platform/export.h"

#include "platform/result.h"

#include <QByteArray>
#include <QUrl>

#include <chrono>
#include <functional>
#include <stop_token>

KAV_PLATFORM_BEGIN_EXPORTS
class QObject;

namespace kav {

struct HttpLimits {
    std::chrono::milliseconds timeout = std::chrono::seconds(15);
    qint64 maxBytes = 8 * 1024 * 1024;
    /// Off: a redirect is a failure, as a file that moved is not the one asked for.
    bool followRedirects = true;
    /// On: the time-out counts from the last data that came, so that a long transfer that keeps moving goes on.
    bool timeoutWithoutProgress = false;
    /// On: the request goes as a POST without a body, the query staying in the address.
    bool post = false;
    /// On: an answer that does not announce its length is refused, as a cut one could not be told from a whole one.
    bool needLength = false;
    /// Called on the calling thread as the answer comes: the bytes so far and the announced length (-1: none).
    std::function<void(qint64 received, qint64 total)> progress = {};
    /// A POST's header line "Name:value" sent as it stands, in the place of the usual header of that name.
    QByteArray headerLine = {};
};

/// An http or https address that names a host.
bool IsWebUrl(const QUrl& url);

/// Whether a failure of a fetch is the server's answer (a status other than success, or no length where one is
/// needed) rather than a transfer that could not be made.
bool IsHttpAnswerFailure(const QString& reason);

/// Fetches a page without blocking. `done` is called later, on the calling thread, unless the receiver is destroyed
/// first, which also ends the transfer.
void HttpGet(const QUrl& url, QObject* receiver, std::function<void(Result<QByteArray>)> done, HttpLimits limits = {});

/// The same for a worker, which waits for the answer.
Result<QByteArray> HttpGetBlocking(const QUrl& url, std::stop_token stop = {}, HttpLimits limits = {});

} // namespace kav
KAV_PLATFORM_END_EXPORTS
