#include "platform/http.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace kav {

bool IsWebUrl(const QUrl& url)
{
    return url.isValid() && !url.host().isEmpty() && (url.scheme() == "http" || url.scheme() == "https");
}

void HttpGet(const QUrl& url, QObject* receiver, std::function<void(Result<QByteArray>)> done, HttpLimits limits)
{
    if (!IsWebUrl(url)) {
        QTimer::singleShot(0, receiver, [done] { done(Failure{"not a web address"}); });
        return;
    }
    // The manager does the transfer on a thread of its own.
    auto* manager = new QNetworkAccessManager(receiver);
    QNetworkReply* reply = manager->get(QNetworkRequest(url));
    QTimer::singleShot(limits.timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, limits] {
        if (reply->bytesAvailable() > limits.maxBytes)
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, receiver, [manager, reply, done] {
        manager->deleteLater();
        if (reply->error() == QNetworkReply::NoError)
            done(reply->readAll());
        else
            done(Failure{reply->errorString()});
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
    const std::stop_callback onStop(
        stop, [&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
    loop.exec();
    return answer;
}

} // namespace kav
