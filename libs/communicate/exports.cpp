#include "libs/communicate/link.h"
#include "libs/communicate/raw_stream.h"
#include "libs/communicate/settings_dialog.h"
#include "platform/gbk.h"
#include "platform/module.h"

#include <QHash>

using namespace kav;

namespace {

// Links and raw streams share one series of handles.
QHash<CommHandle, Link*> g_links;
QHash<CommHandle, RawStream*> g_streams;
CommHandle g_lastHandle = 0;
/// Why links that have been released failed: those of the latest handles only, since a lost server is tried again
/// and again, each time with a new handle.
QHash<CommHandle, QString> g_lastErrors;
constexpr CommHandle kRememberedErrors = 64;
/// The settings file whose proxy the links take.
QString g_iniPath;

QString Text(const char* text)
{
    return text ? FromGbk(text) : QString();
}

void KeepLastError(CommHandle handle, const Link& link)
{
    if (!link.LastError().isEmpty())
        g_lastErrors.insert(handle, link.LastError());
    g_lastErrors.removeIf([](const auto& entry) { return g_lastHandle - entry.key() >= kRememberedErrors; });
}

} // namespace

KAV_EXPORT bool WekCommInit(const QString& iniPath, const CommOptions* /*options*/)
{
    if (iniPath.isEmpty())
        return false;
    g_iniPath = iniPath;
    return true;
}

KAV_EXPORT bool WekConnect(const CommOptions* options, const CommListener* listener, CommHandle* handle)
{
    if (!options || !listener || !handle || !options->IsConfigured())
        return false;
    auto* link = new Link(*options, *listener, g_iniPath.isEmpty() ? CServerSiteList::GetIniPath() : g_iniPath);
    *handle = ++g_lastHandle;
    g_links.insert(*handle, link);
    link->Start();
    return true;
}

ConnectStatus StatusOf(CommHandle handle)
{
    if (const RawStream* stream = g_streams.value(handle))
        return stream->IsConnected() ? ConnectStatus::Up
               : stream->IsTrying()  ? ConnectStatus::Connecting
                                     : ConnectStatus::Down;
    const Link* link = g_links.value(handle);
    return link ? link->Status() : ConnectStatus::Down;
}

/// Query 0 is the only one: the state of the link.
KAV_EXPORT int WekGetConnectStatus(CommHandle handle, int query)
{
    return query == 0 ? int(StatusOf(handle)) : -1;
}

KAV_EXPORT bool WekIsConnect(CommHandle handle)
{
    if (const RawStream* stream = g_streams.value(handle))
        return stream->IsConnected();
    return StatusOf(handle) == ConnectStatus::Up;
}

KAV_EXPORT bool WekDisconnect(CommHandle handle)
{
    if (RawStream* stream = g_streams.take(handle)) {
        stream->Abandon();
        stream->deleteLater();
        return true;
    }
    Link* link = g_links.take(handle);
    if (!link)
        return false;
    KeepLastError(handle, *link);
    link->Abandon();
    link->deleteLater();
    return true;
}

/// A raw stream sends the bytes as they are; a link frames them.
KAV_EXPORT bool WekSendData(CommHandle handle, const char* data, qsizetype length)
{
    if (RawStream* stream = g_streams.value(handle))
        return data && length > 0 && stream->Send({data, length});
    Link* link = g_links.value(handle);
    return link && (length < 0 ? link->SendKeepAlive() : link->Send({data, length}));
}

/// A link that has ended is released; one that is still up stays.
KAV_EXPORT bool WekSendFile(CommHandle handle, int /*value*/)
{
    Link* link = g_links.value(handle);
    if (!link || link->Status() != ConnectStatus::Down)
        return false;
    g_links.remove(handle);
    KeepLastError(handle, *link);
    link->deleteLater();
    return true;
}

/// Why the link of the handle failed or closed, also after it was released; false when nothing went wrong.
KAV_EXPORT bool WekGetLastError(CommHandle handle, QString* reason)
{
    const Link* link = g_links.value(handle);
    const QString text = link ? link->LastError() : g_lastErrors.value(handle);
    if (reason)
        *reason = text;
    return !text.isEmpty();
}

/// Colours the settings window: item 0 its background, 1 its text; a colour is 0x00BBGGRR.
KAV_EXPORT bool SetControlColor(int item, quint32 colour)
{
    const QColor color(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
    switch (item) {
    case 0: GetCommWindowColors().background = color; return true;
    case 1: GetCommWindowColors().text = color; return true;
    default: return false;
    }
}

KAV_EXPORT bool WekSetCommOptions(int code, const CommOptions* options, QObject* window, quintptr value,
                                  const CommOptions* /*sameOptions*/)
{
    constexpr int kTakeOptions = 0;
    constexpr int kShowWindow = 2;
    constexpr int kTimingSwitch = 5;
    switch (code) {
    case kTakeOptions:
        return value != kShowWindow || CommSettingsDialog(qobject_cast<QWidget*>(window)).exec() == QDialog::Accepted;
    case kTimingSwitch: {
        // The switch belongs to the link of the connection that the options come from.
        auto* timing = reinterpret_cast<bool*>(value);
        if (!timing || !options || !options->owner || !g_links.contains(*options->owner))
            return false;
        *timing = !*timing;
        return true;
    }
    default: return false;
    }
}

/// Every connection goes ahead: the module needs nothing more before it connects.
KAV_EXPORT bool WekSrvTest(int, int, int)
{
    return true;
}

/// Opens a raw stream, whose events go to the listener; `options` are reserved. With `systemProxy` the desktop's
/// proxy is used and the five proxy words are ignored; a proxy without a host is none. Texts are GBK. The log gets a
/// line for each attempt, its success and its end, and is a path below the program folder.
KAV_EXPORT CommHandle KESHConnect(const char* address, int port, int /*options*/, RawStreamListener* listener,
                                  int systemProxy, const char* proxyUser, const char* proxyPassword,
                                  const char* proxyHost, int proxyPort, int proxyType, const char* logPath,
                                  int logPathSize)
{
    if (!listener)
        return 0;
    std::optional<RawStreamProxy> proxy;
    if (systemProxy) {
        if (const std::optional<ProxySettings> system = ReadSystemProxy(ProxyKind::Any)) {
            proxy = {system->user, system->password, system->host, system->port,
                     ProxyKind(system->type) == ProxyKind::Http ? RawStreamProxy::HttpTunnel : RawStreamProxy::Socks5};
        }
    } else {
        proxy = {Text(proxyUser), Text(proxyPassword), Text(proxyHost), proxyPort, proxyType};
    }
    const QString log =
        logPath && logPathSize > 0 ? FromGbk(QByteArray(logPath, qstrnlen(logPath, logPathSize))) : QString();
    const CommHandle handle = ++g_lastHandle;
    auto* stream = new RawStream(handle, listener, log);
    g_streams.insert(handle, stream);
    stream->Start(Text(address), quint16(port), proxy);
    return handle;
}

/// Copies what the stream holds, at most `size` bytes; once the data are read, the text of an error. Below 0 for a
/// handle that names no stream.
KAV_EXPORT int KESHReadRecvData(CommHandle handle, char* buffer, int size)
{
    RawStream* stream = g_streams.value(handle);
    return stream ? stream->Read(buffer, size) : -1;
}
