#pragma once

#include "updater/export.h"

#include <QDateTime>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

KAV_UPDATER_BEGIN_EXPORTS
namespace kav {

class Connector;
class CTimeoutSocket;

inline constexpr qint64 kUnknownSize = -1;

struct RemoteFileInfo {
    qint64 size = kUnknownSize;
    QDateTime lastModified = {};
    bool servesRanges = false;
    /// The server says that there is no such file, so asking again is of no use.
    bool missing = false;
};

/// Takes the next bytes; answers false when it wants no more.
using DataSink = std::function<bool(QByteArrayView)>;

/// One remote file over one protocol. Each call is one attempt on a connection of its own, and blocks.
class CDownObjectBase {
public:
    /// The index names the worker in the download log; the probe has -1.
    CDownObjectBase(QUrl url, Connector& connector, std::stop_token stop, int index = -1);
    virtual ~CDownObjectBase() = default;

    virtual std::optional<RemoteFileInfo> QueryFileInfo() = 0;
    /// The bytes from `start` on; `length` may be kUnknownSize. True when the sink had enough or the file ended.
    virtual bool Download(qint64 start, qint64 length, const DataSink& sink) = 0;

protected:
    static bool ReceiveInto(CTimeoutSocket& socket, const DataSink& sink);

    QUrl m_url;
    Connector& m_connector;
    std::stop_token m_stop;
    int m_index;
};

/// Without a scheme the address is taken as http. Invalid without a host or a path.
QUrl SplitUrl(const QString& text);

/// Null for a scheme other than http and ftp.
std::unique_ptr<CDownObjectBase> CreateDownObject(const QUrl& url, Connector& connector, std::stop_token stop,
                                                  int index = -1);

} // namespace kav
KAV_UPDATER_END_EXPORTS
