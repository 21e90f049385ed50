/*
 * Reads the proxy settings from a fixed-layout record or the environment, and performs the opening
 * exchange with a proxy. ConnectThroughProxy first connects the socket to the proxy, then hands it
 * to the HTTP, SOCKS 4 or SOCKS 5 routine. On success each routine has consumed the proxy's whole
 * reply, so the next byte received belongs to the target server. Failures are told apart only as
 * far as the caller needs: a refused log-in or anything else.
 */
#include "updater/net/proxy.h"

#include "platform/gbk.h"
#include "platform/ini.h"
#include "platform/nibble_text.h"
#include "updater/download_log.h"
#include "updater/net/timeout_socket.h"
#include "updater/text_helpers.h"

#include <QHostInfo>
#include <QUrl>
#include <QtEndian>

namespace kav {

namespace {

constexpr int kSiteRecordSize = 1606;
constexpr int kUseBrowserProxyAt = 784;
constexpr int kUseProxyAt = 914;
constexpr int kLayoutFlagAt = 1210;
constexpr int kLoginFieldSize = 64;

/// Where the proxy's fields lie in the site record.
struct ProxyFields {
    // Byte offsets from the start of the record, apart from hostSize, which is a length.
    int user, password, host, hostSize, port, type;
};
// The fields adjoin: in the old layout 915 + 64 = 979 and 1043 + 17 = 1060. The last number of the
// new layout ends at 1478, inside the 1606 bytes of the record.
constexpr ProxyFields kOldLayout{915, 979, 1043, 17, 1060, 1064};
constexpr ProxyFields kNewLayout{1214, 1278, 1342, 128, 1470, 1474};

constexpr int kLongestSocksField = 255;
constexpr int kMostHeaderLines = 100;

ProxyProtocol KindOfType(int type)
{
    if (type == 0 || type == 5)
        return ProxyProtocol::Socks4;
    // Unknown makes ConnectThroughProxy fail before it opens a connection.
    return type == 1 ? ProxyProtocol::HttpTunnel : type == 2 ? ProxyProtocol::Socks5 : ProxyProtocol::Unknown;
}

// The order of the names is the order of the attempts. A proxy named by two variables is listed,
// and tried, twice.
std::vector<ProxyServer> ReadBrowserProxyList()
{
    std::vector<ProxyServer> servers;
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
        const QString value = qEnvironmentVariable(name);
        const QUrl url(value.contains("://") ? value : "http://" + value);
        if (url.host().isEmpty())
            continue;
        // A "socks" entry is tried with SOCKS 5 first, then with SOCKS 4; an entry without a port has none here.
        const bool socks = url.scheme().startsWith("socks");
        servers.push_back({socks ? ProxyProtocol::Socks5 : ProxyProtocol::HttpTunnel, url.host(), quint16(url.port(0)),
                           url.userName().toUtf8(), url.password().toUtf8()});
    }
    return servers;
}

// The width follows the argument's type, so a port must be passed as quint16: 1080 gives the two
// bytes 04 38.
template <typename Number>
QByteArray NetworkOrder(Number number)
{
    QByteArray bytes(sizeof number, 0);
    qToBigEndian(number, bytes.data());
    return bytes;
}

// The length has to fit in one byte: "abc" becomes 03 and three bytes, while a field of 300 bytes
// is cut to 255.
QByteArray WithLength(const QByteArray& field)
{
    const QByteArray cut = field.left(kLongestSocksField);
    return char(cut.size()) + cut;
}

// Takes the first IPv4 address and blocks during the lookup. With none, the SOCKS requests send
// the name for the proxy to resolve.
std::optional<quint32> ResolveIPv4(const QString& host)
{
    for (const QHostAddress& address : QHostInfo::fromName(host).addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address.toIPv4Address();
    }
    return std::nullopt;
}

constexpr char kSendFailed[] = "Send Authority negotiate command error!\n";
constexpr char kReceiveFailed[] = "Connection to remote host error!\n";

/// Sends the request and receives the reply, logging the failing half. Nothing when either failed.
std::optional<QByteArray> Exchange(CTimeoutSocket& socket, const QByteArray& request, int replySize,
                                   const char* sendFailed = kSendFailed, const char* receiveFailed = kReceiveFailed)
{
    if (!socket.SendAll(request)) {
        WriteDownloadLog(sendFailed);
        return std::nullopt;
    }
    std::optional<QByteArray> reply = socket.ReceiveExactly(replySize);
    // A null text means that the caller wants no log line for a missing reply.
    if (!reply && receiveFailed)
        WriteDownloadLog(receiveFailed);
    return reply;
}

ConnectResult Refused(int code)
{
    WriteDownloadLog(QString("Connect to remote address failed,error code:%1\n").arg(code));
    return ConnectResult::Failed;
}

ConnectResult HttpTunnel(CTimeoutSocket& socket, const ProxyServer& proxy, const QString& host, quint16 port)
{
    constexpr int kLoginWanted = 407;
    // toAce gives the ASCII form of an international host name, as the header needs.
    const QByteArray target = QUrl::toAce(host) + ':' + QByteArray::number(port);
    if (!socket.SendAll("CONNECT " + target + " HTTP/1.1\r\nHost:" + target +
                        "\r\nProxy-Connection: Keep-Alive\r\nProxy-Authorization: Basic " +
                        Base64Encode(proxy.user + ':' + proxy.password) + "\r\n\r\n")) {
        WriteDownloadLog(kSendFailed);
        return ConnectResult::Failed;
    }
    const std::optional<QByteArray> status = socket.ReceiveLine();
    if (!status) {
        WriteDownloadLog(kReceiveFailed);
        return ConnectResult::Failed;
    }
    // "HTTP/1.1 200 OK" yields "200". A line without a second word yields an empty code and so
    // counts as a failure.
    const QByteArray code = status->split(' ').value(1);
    if (code != "200")
        return code == QByteArray::number(kLoginWanted) ? ConnectResult::LoginRefused : ConnectResult::Failed;
    // The rest of the proxy's header goes, so that the tunnel starts clean.
    for (int count = 0; count < kMostHeaderLines; ++count) {
        // An empty line ends the header. One that is still going after 100 lines fails, so a proxy
        // cannot keep the thread here without end.
        if (const std::optional<QByteArray> line = socket.ReceiveLine(); !line || line->isEmpty())
            return line ? ConnectResult::Connected : ConnectResult::Failed;
    }
    return ConnectResult::Failed;
}

ConnectResult Socks4Request(CTimeoutSocket& socket, const QString& host, quint16 port)
{
    constexpr char kGranted = 0x5A;
    // The address 0.0.0.1 asks the proxy to resolve the name that follows.
    const std::optional<quint32> address = ResolveIPv4(host);
    // Version 4, command 1 (connect), port, address and an empty user name closed by a zero: 9
    // bytes for a resolved host. The zeros are added as single characters, since a string literal
    // would end at them.
    const QByteArray request = "\4\1" + NetworkOrder(port) + NetworkOrder(address.value_or(1)) + '\0' +
                               (address ? QByteArray() : QUrl::toAce(host) + '\0');
    const std::optional<QByteArray> reply = Exchange(socket, request, 8);
    if (!reply)
        return ConnectResult::Failed;
    // The cast keeps the logged code positive where char is signed.
    return reply->at(0) == 0 && reply->at(1) == kGranted ? ConnectResult::Connected : Refused(quint8(reply->at(1)));
}

ConnectResult Socks5Handshake(CTimeoutSocket& socket, const ProxyServer& proxy, const QString& host, quint16 port)
{
    // Offers one method, number 2, user name and password. A proxy that answers with method 0 is
    // accepted too and gets no log-in.
    const std::optional<QByteArray> method =
        Exchange(socket, QByteArray("\5\1\2", 3), 2, "Send negotiate command error!\n", nullptr);
    // A failed exchange compares unequal to both accepted answers and so ends in Failed.
    if (method == QByteArray("\5\2")) {
        if (!socket.SendAll('\1' + WithLength(proxy.user) + WithLength(proxy.password))) {
            WriteDownloadLog(kSendFailed);
            return ConnectResult::Failed;
        }
        const std::optional<QByteArray> verdict = socket.ReceiveExactly(2);
        if (!verdict) {
            WriteDownloadLog(QString("error:%1\n").arg(int(socket.Error())));
            return ConnectResult::Failed;
        }
        // The log-in exchange has its own version number, 1; a second byte of 0 means accepted.
        if (verdict->at(0) != 1 || verdict->at(1) != 0) {
            WriteDownloadLog("Your Username or Password is invalid!");
            return ConnectResult::LoginRefused;
        }
    } else if (method != QByteArray("\5\0", 2)) {
        return ConnectResult::Failed;
    }

    const std::optional<quint32> address = ResolveIPv4(host);
    // Type 1 is followed by the four address bytes, type 3 by a name with its length in front.
    const QByteArray target = address ? '\1' + NetworkOrder(*address) : '\3' + WithLength(QUrl::toAce(host));
    // The length 3 is given because the last byte is zero and would otherwise be dropped. Five
    // reply bytes reach just far enough to show how long the rest is.
    const std::optional<QByteArray> reply = Exchange(socket, QByteArray("\5\1\0", 3) + target + NetworkOrder(port), 5);
    if (!reply || reply->at(1) != 0)
        return reply ? Refused(quint8(reply->at(1))) : ConnectResult::Failed;
    // The reply ends with an address, whose first byte has been read, and a port.
    const int restOfAddress = reply->at(3) == 1 ? 3 : reply->at(3) == 4 ? 15 : quint8(reply->at(4));
    // One address byte is already read, so IPv4 leaves 3 + 2 = 5 bytes and IPv6 15 + 2 = 17. For a
    // name that byte was its length n, which leaves n + 2. Left unread, they would be taken for
    // the server's first data.
    return socket.ReceiveExactly(restOfAddress + 2) ? ConnectResult::Connected : ConnectResult::Failed;
}

} // namespace

SiteRecord ReadSiteRecord(const QString& iniPath)
{
    // Padding with zeros, or cutting, to the full size keeps every fixed offset below in range,
    // even when the setting is missing or short.
    const QByteArray record = DecodeNibbleText(IniFile(iniPath).String("站点公共信息", "站点公共信息").toLatin1())
                                  .leftJustified(kSiteRecordSize, '\0', true);
    // Tested first, so the browser's proxies win when both flags are set.
    if (record[kUseBrowserProxyAt] != 0)
        return {SiteRecord::Mode::Environment, ReadBrowserProxyList()};
    if (record[kUseProxyAt] == 0)
        return {};

    // Four bytes, lowest first, on any machine: 38 04 00 00 is 1080.
    const auto number = [&](int at) { return qFromLittleEndian<qint32>(record.constData() + at); };
    // Ends at the first zero byte; a field filled to its last byte has none and is taken whole.
    const auto field = [&](int at, int size) { return record.mid(at, size).split('\0').front(); };
    const ProxyFields& at = number(kLayoutFlagAt) == 0 ? kOldLayout : kNewLayout;
    // Only the host is decoded from GBK; the user name and password go to the proxy as the bytes
    // that were stored.
    return {SiteRecord::Mode::Configured,
            {{KindOfType(number(at.type)), FromGbk(field(at.host, at.hostSize)), quint16(number(at.port)),
              field(at.user, kLoginFieldSize), field(at.password, kLoginFieldSize)}}};
}

ConnectResult ConnectThroughProxy(CTimeoutSocket& socket, const ProxyServer& proxy, const QString& host, quint16 port)
{
    // The kind is tested first, so an unknown one never touches the socket.
    if (proxy.kind == ProxyProtocol::Unknown || !socket.ConnectDirect(proxy.host, proxy.port)) {
        WriteDownloadLog("Cann't connect to the proxy server!\n");
        return ConnectResult::Failed;
    }
    if (proxy.kind == ProxyProtocol::HttpTunnel)
        return HttpTunnel(socket, proxy, host, port);
    // The SOCKS 4 request is not given the proxy record, as it sends no user name or password.
    return proxy.kind == ProxyProtocol::Socks4 ? Socks4Request(socket, host, port)
                                               : Socks5Handshake(socket, proxy, host, port);
}

} // namespace kav
