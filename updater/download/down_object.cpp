#include "updater/download/down_object.h"

#include "platform/worker.h"
#include "updater/download/ftp_down_object.h"
#include "updater/download/http_down_object.h"
#include "updater/download_log.h"
#include "updater/net/connector.h"
#include "updater/net/timeout_socket.h"

#include <mutex>

namespace kav {

namespace {

struct ListenerSlot {
    // Recursive, so that a listener may clear itself.
    std::recursive_mutex mutex;
    DownloadListener listener = nullptr;
    void* context = nullptr;
};

ListenerSlot& Slot()
{
    static ListenerSlot slot;
    return slot;
}

} // namespace

void SetDownloadListener(DownloadListener listener, void* context)
{
    ListenerSlot& slot = Slot();
    const std::scoped_lock lock(slot.mutex);
    slot.listener = listener;
    slot.context = listener ? context : nullptr;
}

void RaiseDownloadEvent(const DownloadEvent& event)
{
    ListenerSlot& slot = Slot();
    const std::scoped_lock lock(slot.mutex);
    if (slot.listener)
        slot.listener(event, slot.context);
}

void CDownObjectBase::Raise(DownloadEventKind kind, qint64 value, const QString& text) const
{
    RaiseDownloadEvent({m_index, kind, value, m_owner, text});
}

CDownObjectBase::CDownObjectBase(QUrl url, Connector& connector, std::stop_token stop, int index)
    : m_url(std::move(url)), m_connector(connector), m_stop(std::move(stop)), m_index(index)
{}

bool CDownObjectBase::SetUrl(const QString& text)
{
    const QUrl url = SplitUrl(text);
    if (!url.isValid() || url.isEmpty())
        return false;
    m_url = url;
    return true;
}

bool CDownObjectBase::Connect(CTimeoutSocket& socket)
{
    if (m_url.host().isEmpty()) {
        LogMessage(LogLevel::Warning, QString("(%1) Please set download URL").arg(m_index));
        return false;
    }
    const quint16 port = quint16(m_url.port(m_url.scheme() == "ftp" ? 21 : 80));
    return m_connector.Connect(socket, m_url.host(), port, m_stop);
}

std::optional<RemoteFileInfo> CDownObjectBase::QueryFileInfoWithRetries(int attempts, std::chrono::milliseconds pause)
{
    for (int attempt = 1;; ++attempt) {
        std::optional<RemoteFileInfo> info = QueryFileInfo();
        if (info || attempt >= attempts || !SleepFor(pause, m_stop))
            return info;
    }
}

bool CDownObjectBase::ReceiveToFile(CTimeoutSocket& socket, const DataSink& sink)
{
    for (QByteArray block = socket.Receive(); !block.isEmpty(); block = socket.Receive()) {
        if (!sink(block))
            return true;
    }
    return socket.WasClosedByPeer();
}

QUrl SplitUrl(const QString& text)
{
    const QString address = text.trimmed().replace('\\', '/');
    const QUrl url(address.contains("://") ? address : "http://" + address);
    return url.host().isEmpty() || url.path().isEmpty() ? QUrl() : url;
}

QString MakeSafePathPart(const QString& text, bool name)
{
    QString body = text;
    QString head;
    QString tail;
    if (name) {
        body.replace('\\', '_').replace('/', '_');
    } else {
        if (body.endsWith('\\') || body.endsWith('/'))
            tail = body.right(1);
        body.chop(tail.size());
        if (body.size() >= 2 && body[0].isLetter() && body[1] == ':')
            head = body.left(2);
        if (body.mid(head.size(), 1) == "\\" || body.mid(head.size(), 1) == "/")
            head = body.left(head.size() + 1);
        body.remove(0, head.size());
    }
    for (const QChar unusable : QStringView(u":*?\"<>|"))
        body.replace(unusable, '_');
    return head + body + tail;
}

std::unique_ptr<CDownObjectBase> CreateDownObject(const QUrl& url, Connector& connector, std::stop_token stop,
                                                  int index)
{
    if (url.scheme() == "http")
        return std::make_unique<CHttpDownObject>(url, connector, std::move(stop), index);
    if (url.scheme() == "ftp")
        return std::make_unique<CFtpDownObject>(url, connector, std::move(stop), index);
    return nullptr;
}

} // namespace kav
