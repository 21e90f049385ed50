/*
 * Fetches web addresses through Qt's network manager and hands over either the whole body or a
 * failure with its reason. HttpGet starts the transfer and leaves signal handlers on the reply;
 * those that see a limit passed note the reason and abort, and the handler of the finished signal
 * alone turns the outcome into a result. HttpGetBlocking runs the same transfer inside an event
 * loop of its own.
 */
#include "platform/http.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <memory>

namespace kav {
namespace {

constexpr char kStatusFailure[] = "HTTP status ";
constexpr char kNoLengthFailure[] = "no length announced";

} // namespace

bool IsHttpAnswerFailure(const QString& reason)
{
    // Failures are told apart by their text, so HttpGet must build them from these same constants:
    // "HTTP status 404" counts, "no answer within 15000 ms" does not.
    return reason.startsWith(kStatusFailure) || reason == kNoLengthFailure;
}

bool IsWebUrl(const QUrl& url)
{
    return url.isValid() && !url.host().isEmpty() && (url.scheme() == "http" || url.scheme() == "https");
}

void HttpGet(const QUrl& url, QObject* receiver, std::function<void(Result<QByteArray>)> done, HttpLimits limits)
{
    if (!IsWebUrl(url)) {
        // Even this failure waits for the event loop, so `done` never runs before HttpGet has
        // returned.
        QTimer::singleShot(0, receiver, [done] { done(Failure{"not a web address"}); });
        return;
    }
    // The manager does the transfer on a thread of its own. Redirects keep to http and https and never step down
    // from https, which is the manager's own rule.
    auto* manager = new QNetworkAccessManager(receiver);
    QNetworkRequest request(url);
    // A redirect then ends as its own status, for instance "HTTP status 302".
    if (!limits.followRedirects)
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = nullptr;
    if (limits.post) {
        if (const qsizetype colon = limits.headerLine.indexOf(':'); colon > 0) {
            // The line goes out as "Name: value": the one blank after the colon is that of the line itself.
            QByteArray value = limits.headerLine.mid(colon + 1);
            if (value.startsWith(' '))
                value.remove(0, 1);
            request.setRawHeader(limits.headerLine.left(colon), value);
        } else {
            request.setRawHeader("Accept", "*/*");
        }
        request.setHeader(QNetworkRequest::UserAgentHeader, "HttpClient");
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        reply = manager->post(request, QByteArray());
    } else {
        reply = manager->get(request);
    }
    // Why the transfer was cut short by us; the reply itself only says that it was cancelled.
    auto cut = std::make_shared<QString>();
    // The reason is stored before abort(), because that emits finished() and the handler below
    // reads it. The first reason stays.
    const auto cutShort = [reply, cut](QString reason) {
        if (cut->isEmpty())
            *cut = std::move(reason);
        reply->abort();
    };
    const QString tooLarge = QString("larger than %1 bytes").arg(limits.maxBytes);
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply,
                     [cutShort, limits] { cutShort(QString("no answer within %1 ms").arg(limits.timeout.count())); });
    timer->start(limits.timeout);
    // Each start() begins the time anew: with 15 s, a transfer of a minute survives if data comes
    // every 5 s.
    if (limits.timeoutWithoutProgress)
        QObject::connect(reply, &QNetworkReply::downloadProgress, timer,
                         [timer, limits] { timer->start(limits.timeout); });
    if (limits.progress)
        QObject::connect(reply, &QNetworkReply::downloadProgress, receiver, limits.progress);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limits, cutShort, tooLarge] {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (announced.isValid() && announced.toLongLong() > limits.maxBytes)
            cutShort(tooLarge);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Only a success is refused for its missing length; any other status goes on to be
        // reported as that status.
        if (limits.needLength && !announced.isValid() && status >= 200 && status < 300)
            cutShort(kNoLengthFailure);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, limits, cutShort, tooLarge] {
        // Nothing is read before the end, so the bytes available are all that came so far. This
        // also stops an answer that announced no length or a wrong one.
        if (reply->bytesAvailable() > limits.maxBytes)
            cutShort(tooLarge);
    });
    QObject::connect(reply, &QNetworkReply::finished, receiver, [manager, reply, done, cut, limits, tooLarge] {
        // Deletion is deferred because the reply, a child of the manager, is still emitting this
        // signal and is read below.
        manager->deleteLater();
        // The server's own answer is told as its status, also where the transfer reports it as an error.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The order matters: an aborted reply also carries an error of its own, and Qt reports a
        // 404 as an error too. Status 0 means that no HTTP answer came, which leaves Qt's error
        // text.
        if (!cut->isEmpty())
            done(Failure{*cut});
        else if (status != 0 && (status < 200 || status >= 300))
            done(Failure{kStatusFailure + QString::number(status)});
        else if (reply->error() != QNetworkReply::NoError)
            done(Failure{reply->errorString()});
        else if (reply->bytesAvailable() > limits.maxBytes)
            done(Failure{tooLarge});
        else if (limits.needLength && !reply->header(QNetworkRequest::ContentLengthHeader).isValid())
            done(Failure{kNoLengthFailure});
        else
            done(reply->readAll());
    });
}

Result<QByteArray> HttpGetBlocking(const QUrl& url, std::stop_token stop, HttpLimits limits)
{
    Result<QByteArray> answer = Failure{"stopped"};
    QEventLoop loop;
    const auto finish = [&](Result<QByteArray> result) {
        answer = std::move(result);
        loop.quit();
    };
    HttpGet(url, &loop, finish, limits);
    // The quit is queued because a stop requested already calls this at once, and a direct quit()
    // before exec() would be lost. Being declared after the loop, the callback is gone before the
    // loop is destroyed, which in turn ends an unfinished transfer.
    const std::stop_callback onStop(
        stop, [&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
    loop.exec();
    return answer;
}

} // namespace kav
