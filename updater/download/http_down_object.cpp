#include "updater/download/http_down_object.h"

#include "updater/download_log.h"
#include "updater/net/connector.h"
#include "updater/net/timeout_socket.h"

namespace kav {

namespace {

constexpr int kDefaultPort = 80;
constexpr int kPartialContent = 206;
constexpr int kNotFound = 404;
constexpr int kMostRedirects = 10;
constexpr int kMostHeaderLines = 100;
constexpr qint64 kLargestBlock = 1 << 16;

bool ReceiveChunks(CTimeoutSocket& socket, const DataSink& sink)
{
    for (;;) {
        bool isNumber = false;
        qint64 left = socket.ReceiveLine().value_or("").split(';').front().toLongLong(&isNumber, 16);
        if (!isNumber || left <= 0)
            return isNumber && left == 0;
        while (left > 0) {
            const std::optional<QByteArray> block = socket.ReceiveExactly(int(std::min(left, kLargestBlock)));
            if (!block || !sink(*block))
                return block.has_value();
            left -= block->size();
        }
        socket.ReceiveLine();
    }
}

} // namespace

QByteArray CHttpDownObject::BuildRequest(const QUrl& url, qint64 start, qint64 length, bool retry) const
{
    QByteArrayList lines{"GET " + url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment) +
                         " HTTP/1.1"};
    if (!url.userName().isEmpty())
        lines << "Authorization: Basic " + (url.userName() + ':' + url.password()).toUtf8().toBase64();
    const int port = url.port(kDefaultPort);
    lines << "Host: " + QUrl::toAce(url.host()) + (port == kDefaultPort ? "" : ':' + QByteArray::number(port))
          << "Accept: */*"
          << "Pragma: no-cache"
          << "Cache-Control: no-cache"
          << "User-Agent: Norvik/1.0"
          << "Referer: " + m_url.toEncoded(QUrl::RemoveUserInfo | QUrl::RemoveFilename | QUrl::RemoveQuery).chopped(1)
          << "Connection: close";
    if (retry)
        lines << "Cookie: retry=1";
    lines << "Range: bytes=" + QByteArray::number(start) + '-' +
                 (length > 0 ? QByteArray::number(start + length - 1) : "");
    return lines.join("\r\n") + "\r\n\r\n";
}

CHttpDownObject::Response CHttpDownObject::SendAndReadHeader(CTimeoutSocket& socket, const QUrl& url,
                                                             const QByteArray& request)
{
    if (!m_connector.Connect(socket, url.host(), quint16(url.port(kDefaultPort)), m_stop) || !socket.SendAll(request))
        return {};
    Response response{socket.ReceiveLine().value_or("").split(' ').value(1).toInt()};
    for (int count = 0; count < kMostHeaderLines; ++count) {
        const std::optional<QByteArray> line = socket.ReceiveLine();
        if (!line)
            break;
        if (line->isEmpty())
            return response;
        const qsizetype colon = line->indexOf(':');
        response.headers.insert(line->left(colon).toLower(), line->mid(colon + 1).trimmed());
    }
    WriteDownloadLog(QString("(%1) Receive response data failed").arg(m_index));
    return {};
}

CHttpDownObject::Response CHttpDownObject::RequestWithRedirects(CTimeoutSocket& socket, qint64 start, qint64 length)
{
    QUrl url = m_url;
    bool retry = false;
    for (int count = 0; count <= kMostRedirects; ++count) {
        const Response response = SendAndReadHeader(socket, url, BuildRequest(url, start, length, retry));
        if (response.code / 100 == 3) {
            url = url.resolved(QUrl::fromEncoded(response.headers.value("location").replace('\\', '/')));
            if (url.scheme() != "http" || url.host().isEmpty()) {
                WriteDownloadLog(QString("(%1) Redirect media path [%2] invalid")
                                     .arg(m_index)
                                     .arg(url.toString(QUrl::RemoveUserInfo)));
                break;
            }
        } else if (response.IsSuccess() || response.code == 0 || std::exchange(retry, true)) {
            return response;
        }
    }
    return {};
}

std::optional<RemoteFileInfo> CHttpDownObject::QueryFileInfo()
{
    CTimeoutSocket socket(m_stop, m_index);
    const Response response = RequestWithRedirects(socket, 0, kUnknownSize);
    if (!response.IsSuccess())
        return response.code == kNotFound ? std::optional(RemoteFileInfo{.missing = true}) : std::nullopt;
    bool known = false;
    const qint64 size = response.headers.value("content-length").toLongLong(&known);
    const QString modified = QString::fromLatin1(response.headers.value("last-modified")).replace("GMT", "+0000");
    return RemoteFileInfo{known && size >= 0 ? size : kUnknownSize, QDateTime::fromString(modified, Qt::RFC2822Date),
                          response.code == kPartialContent};
}

bool CHttpDownObject::Download(qint64 start, qint64 length, const DataSink& sink)
{
    CTimeoutSocket socket(m_stop, m_index);
    const Response response = RequestWithRedirects(socket, start, length);
    if (!response.IsSuccess())
        return false;
    // A server that ignores the range sends the file from its start.
    qint64 skip = response.code == kPartialContent ? 0 : start;
    const DataSink fromStart = [&](QByteArrayView block) {
        const qint64 skipped = std::min<qint64>(skip, block.size());
        skip -= skipped;
        return skipped == block.size() || sink(block.sliced(skipped));
    };
    return response.headers.value("transfer-encoding").toLower() == "chunked" ? ReceiveChunks(socket, fromStart)
                                                                              : ReceiveInto(socket, fromStart);
}

} // namespace kav
