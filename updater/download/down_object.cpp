#include "updater/download/down_object.h"

#include "updater/download/ftp_down_object.h"
#include "updater/download/http_down_object.h"
#include "updater/net/timeout_socket.h"

namespace kav {

CDownObjectBase::CDownObjectBase(QUrl url, Connector& connector, std::stop_token stop, int index)
    : m_url(std::move(url)), m_connector(connector), m_stop(std::move(stop)), m_index(index)
{}

bool CDownObjectBase::ReceiveInto(CTimeoutSocket& socket, const DataSink& sink)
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
