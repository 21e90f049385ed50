/*
 * Fetches a web page, waiting for it or with a callback, and passes the result of either way
 * through one helper that decodes it and removes its line breaks.
 */
#include "foundation/system/http_text.h"

#include "platform/gbk.h"
#include "platform/http.h"
#include <QUrl>

namespace kav {

namespace {

QString PageText(const Result<QByteArray>& page, PageEncoding encoding)
{
    // A failed request becomes an empty body here, so callers cannot tell it from an empty page.
    const QByteArray body = page.ValueOr({});
    QString text = encoding == PageEncoding::Utf8 ? QString::fromUtf8(body) : FromGbk(body);
    // Nothing replaces the breaks: "a\r\nb" becomes "ab".
    return text.remove('\r').remove('\n');
}

} // namespace

QString HttpGetText(const QString& url, PageEncoding encoding, std::stop_token stop)
{
    return PageText(HttpGetBlocking(QUrl(url), stop), encoding);
}

void HttpGetText(const QString& url, PageEncoding encoding, QObject* receiver, std::function<void(QString)> done,
                 HttpLimits limits)
{
    HttpGet(
        QUrl(url), receiver,
        [encoding, done = std::move(done)](const Result<QByteArray>& page) { done(PageText(page, encoding)); }, limits);
}

QByteArray Utf8ToAnsi(QByteArrayView utf8)
{
    return ToGbk(QString::fromUtf8(utf8));
}

} // namespace kav
