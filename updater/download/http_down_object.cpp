/*
 * Fetches a file, or just its size and time, over HTTP/1.1. Both public calls go through
 * RequestWithRedirects, which builds a request, connects, sends it, judges the status and goes
 * round again after a redirect or a first unusable answer. A redirect rewrites the object's own
 * address and referer, so later requests start from the place that was found. The body stays
 * unread in the socket until Download hands it to the sink, with chunk framing taken off and the
 * bytes ahead of the wanted start dropped.
 */
#include "updater/download/http_down_object.h"

#include "updater/download_log.h"
#include "updater/net/connector.h"
#include "updater/net/timeout_socket.h"
#include "updater/text_helpers.h"

namespace kav {

namespace {

constexpr int kDefaultPort = 80;
constexpr int kPartialContent = 206;
constexpr int kMostRedirects = 10;
constexpr int kMostHeaderLines = 100;
constexpr qint64 kLargestBlock = 1 << 16;

// Each chunk is a line with its size in hexadecimal, the data and a line end. "1a;name=x"
// announces 26 bytes, since whatever follows the semicolon is cut off. True at the closing chunk
// of size 0 or when the sink wants no more; false when the connection fails or the size is no
// number or negative.
bool ReceiveChunks(CTimeoutSocket& socket, const DataSink& sink)
{
    for (;;) {
        bool isNumber = false;
        qint64 left = socket.ReceiveLine().value_or("").split(';').front().toLongLong(&isNumber, 16);
        if (!isNumber || left <= 0)
            return isNumber && left == 0;
        while (left > 0) {
            // A large chunk is passed on in pieces of at most 64 KiB, so its announced size never
            // decides how much is held in memory.
            const std::optional<QByteArray> block = socket.ReceiveExactly(int(std::min(left, kLargestBlock)));
            if (!block || !sink(*block))
                return block.has_value();
            left -= block->size();
        }
        // The data is followed by a line end of its own; left unread, it would be taken for the
        // next size line and end the transfer as broken.
        socket.ReceiveLine();
    }
}

} // namespace

QDateTime ParseHttpDate(const QByteArray& value)
{
    // The zone is read as well, so that the time is the server's instant and not a local reading of it.
    const QString text = QString::fromLatin1(value).trimmed().replace("GMT", "+0000");
    // Only the form with a weekday and a comma is accepted; anything else gives an invalid time.
    const qsizetype comma = text.indexOf(',');
    if (comma < 0 || comma + 1 >= text.size())
        return {};
    return QDateTime::fromString(text, Qt::RFC2822Date);
}

QString ResolveRelativeLocation(const QString& address, QString location)
{
    int ups = 0;
    for (qsizetype at = location.indexOf("../"); at >= 0; at = location.indexOf("../")) {
        location.remove(0, at + 3);
        ++ups;
    }
    QString base = address;
    for (int cut = 0; cut <= ups && base.contains('/'); ++cut)
        base.truncate(base.lastIndexOf('/'));
    if (location.startsWith("./"))
        location.remove(0, 2);
    return base + '/' + location;
}

QByteArray CHttpDownObject::BuildRequest(qint64 start, qint64 length)
{
    // What remains is the path and the query, percent-encoded; the host travels in its own header.
    QByteArrayList lines{"GET " + m_url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment) +
                         " HTTP/1.1"};
    if (!m_url.userName().isEmpty())
        lines << "Authorization: Basic " + Base64Encode((m_url.userName() + ':' + m_url.password()).toUtf8());
    const int port = m_url.port(kDefaultPort);
    if (m_referer.isEmpty())
        m_referer = m_url.toString(QUrl::RemoveUserInfo | QUrl::RemoveFilename | QUrl::RemoveQuery).chopped(1);
    lines << "Host: " + QUrl::toAce(m_url.host()) + (port == kDefaultPort ? "" : ':' + QByteArray::number(port))
          << "Accept: */*"
          << "Pragma: no-cache"
          << "Cache-Control: no-cache"
          << "User-Agent: Norvik/1.0"
          << "Referer: " + m_referer.toUtf8() << "Connection: close";
    if (m_retry)
        lines << "Cookie: retry=1";
    // The last byte of a range is included, so start 100 and length 50 ask for "100-149". Without
    // a positive length the range stays open. It is sent even from 0, because a 206 in answer is
    // how QueryFileInfo learns that ranges are served.
    lines << "Range: bytes=" + QByteArray::number(start) + '-' +
                 (length > 0 ? QByteArray::number(start + length - 1) : "");
    return lines.join("\r\n") + "\r\n\r\n";
}

// Connects for every request, then reads up to the empty line that ends the header, which must
// come within kMostHeaderLines lines. The body is left in the socket for the caller.
std::optional<CHttpDownObject::Response> CHttpDownObject::SendAndReadHeader(CTimeoutSocket& socket,
                                                                            const QByteArray& request)
{
    // The log shows the request without the log-in.
    QByteArray shown = request;
    if (const qsizetype at = shown.indexOf("Authorization: Basic "); at >= 0)
        shown.replace(at, shown.indexOf("\r\n", at) - at, "Authorization: Basic ******");
    if (!Connect(socket) || !socket.SendText(request, shown))
        return std::nullopt;
    std::optional<QByteArray> statusLine = socket.ReceiveLine();
    // "HTTP/1.1 206 Partial Content" gives 206. A line without a number there gives 0, which
    // ParseResponse refuses.
    Response response{statusLine.value_or(""), statusLine.value_or("").split(' ').value(1).toInt()};
    for (int count = 0; statusLine && count < kMostHeaderLines; ++count) {
        const std::optional<QByteArray> line = socket.ReceiveLine();
        if (!line)
            break;
        if (line->isEmpty())
            return response;
        const qsizetype colon = line->indexOf(':');
        // Names are stored in lower case because servers differ in their spelling and the lookups
        // are exact. A repeated header replaces the earlier one.
        response.headers.insert(line->left(colon).toLower(), line->mid(colon + 1).trimmed());
    }
    LogMessage(LogLevel::Warning, QString("(%1) Receive response data failed").arg(m_index));
    return std::nullopt;
}

bool CHttpDownObject::ParseResponse(const Response& response, bool& redirect)
{
    redirect = false;
    if (response.code == 0) {
        LogMessage(LogLevel::Warning, QString("(%1) Received error response code : %2")
                                          .arg(m_index)
                                          .arg(QString::fromLatin1(response.statusLine)));
        return false;
    }
    if (response.code / 100 == 2)
        return true;
    if (response.code / 100 != 3)
        return false;
    redirect = true;
    const QString location = QString::fromLatin1(response.headers.value("location")).replace('\\', '/');
    const QString address = m_url.toString();
    // The referer is the page that redirected us, so it has to be taken before the address changes
    // below.
    m_referer = address.left(address.lastIndexOf('/'));
    if (location.startsWith('/')) {
        // A location that starts at the root keeps the scheme, host, port and log-in, and replaces
        // only path and query.
        QUrl url = m_url;
        url.setPath(location.section('?', 0, 0));
        url.setQuery(location.contains('?') ? location.section('?', 1) : QString());
        Raise(DownloadEventKind::FileName, 0, url.fileName());
        m_url = url;
        return true;
    }
    if (!SetUrl(location.contains("://") ? location : ResolveRelativeLocation(address, location))) {
        LogMessage(LogLevel::Warning, QString("(%1) Redirect media path [%2] invalid").arg(m_index).arg(location));
        return false;
    }
    return true;
}

std::optional<CHttpDownObject::Response> CHttpDownObject::RequestWithRedirects(CTimeoutSocket& socket, qint64 start,
                                                                               qint64 length)
{
    // Ten redirects allow eleven requests, and the repeat after an unusable answer uses up one of
    // them as well.
    for (int count = 0; count <= kMostRedirects; ++count) {
        const std::optional<Response> response = SendAndReadHeader(socket, BuildRequest(start, length));
        if (!response)
            return std::nullopt;
        // Copied after the request, since BuildRequest may just have filled in the referer, and
        // before ParseResponse, which moves the referer even when the new address then proves
        // invalid.
        const QUrl kept = m_url;
        const QString keptReferer = m_referer;
        bool redirect = false;
        if (!ParseResponse(*response, redirect)) {
            // Once more, saying that it is a retry; a second failure ends the attempt.
            if (std::exchange(m_retry, !m_retry))
                return std::nullopt;
            m_url = kept;
            m_referer = keptReferer;
        } else if (!redirect) {
            return response;
        }
    }
    return std::nullopt;
}

// Only the header is read; the socket closes with the body unread. A missing date gives an invalid
// time.
std::optional<RemoteFileInfo> CHttpDownObject::QueryFileInfo()
{
    CTimeoutSocket socket(m_stop, m_index);
    const std::optional<Response> response = RequestWithRedirects(socket, 0, kUnknownSize);
    if (!response)
        return std::nullopt;
    // A server that gives no length leaves the size at 0, which counts as unknown.
    return RemoteFileInfo{response->headers.value("content-length").toLongLong(),
                          ParseHttpDate(response->headers.value("last-modified")), response->code == kPartialContent};
}

bool CHttpDownObject::Download(qint64 start, qint64 length, const DataSink& sink)
{
    CTimeoutSocket socket(m_stop, m_index);
    const std::optional<Response> response = RequestWithRedirects(socket, start, length);
    if (!response)
        return false;
    // A server that ignores the range sends the file from its start.
    qint64 skip = response->code == kPartialContent ? 0 : start;
    const DataSink fromStart = [&](QByteArrayView block) {
        // The count carries over from block to block. With start 1000 and blocks of 600, the first
        // is dropped whole, and the second loses 400 bytes and passes on 200. A dropped block
        // reports true, so that the transfer goes on.
        const qint64 skipped = std::min<qint64>(skip, block.size());
        skip -= skipped;
        return skipped == block.size() || sink(block.sliced(skipped));
    };
    return response->headers.value("transfer-encoding").toLower() == "chunked" ? ReceiveChunks(socket, fromStart)
                                                                               : ReceiveToFile(socket, fromStart);
}

} // namespace kav
