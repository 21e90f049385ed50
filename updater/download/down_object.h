#pragma once

#include "updater/export.h"

#include <QDateTime>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

KAV_UPDATER_BEGIN_EXPORTS
namespace kav {

class CDownloadManager;
class Connector;
class CTimeoutSocket;

inline constexpr qint64 kUnknownSize = -1;

enum class DownloadEventKind {
    FileName = 0,     ///< a redirect gave a new path on the same server; the text holds it
    FileSize = 1,     ///< the probe learnt the size
    Started = 2,      ///< the manager begins its preparation
    Finished = 3,     ///< the value is the `DownloadStatus`; not raised by a silent download
    PartLength = 4,   ///< an object's part has a new length
    PartProgress = 5, ///< bytes of the object's part written so far
};

/// What a download reports to the listener. The index is the worker's, or -1 for the probe and the manager.
struct DownloadEvent {
    int index = -1;
    DownloadEventKind kind = DownloadEventKind::Started;
    qint64 value = 0;
    CDownloadManager* manager = nullptr;
    /// The new file name of a FileName event; valid only during the call.
    QString text = {};
};

/// Called on the thread that raises the event: the manager's or a worker's. It must be quick.
using DownloadListener = void (*)(const DownloadEvent& event, void* context);

/// The process-wide listener; a null one clears it. `CDownloadManager::RegisterListener` is the way to it.
void SetDownloadListener(DownloadListener listener, void* context);

/// Hands the event to the process-wide listener, if one is registered.
void RaiseDownloadEvent(const DownloadEvent& event);

struct RemoteFileInfo {
    qint64 size = kUnknownSize;
    QDateTime lastModified = {};
    bool servesRanges = false;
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
    /// Asks again after a pause until an attempt succeeds, the attempts are used up or a stop comes.
    std::optional<RemoteFileInfo> QueryFileInfoWithRetries(int attempts, std::chrono::milliseconds pause);
    /// The bytes from `start` on; `length` may be kUnknownSize. True when the sink had enough or the file ended.
    virtual bool Download(qint64 start, qint64 length, const DataSink& sink) = 0;

    int Index() const { return m_index; }
    /// Trims and splits the address; false when that gives none.
    bool SetUrl(const QString& text);
    /// The manager named in the events that this object raises.
    void SetOwner(CDownloadManager* owner) { m_owner = owner; }

protected:
    void Raise(DownloadEventKind kind, qint64 value, const QString& text = {}) const;
    /// Opens the connection to the host of the address, directly or through the proxy.
    virtual bool Connect(CTimeoutSocket& socket);
    static bool ReceiveToFile(CTimeoutSocket& socket, const DataSink& sink);

    QUrl m_url;
    Connector& m_connector;
    std::stop_token m_stop;
    int m_index;
    CDownloadManager* m_owner = nullptr;
};

/// Without a scheme the address is taken as http. Invalid without a host or a path.
QUrl SplitUrl(const QString& text);

/// The text with the characters that no file name may hold made "_". A name (the flag set) loses its separators
/// too; a folder keeps them, and a leading drive letter with its colon.
QString MakeSafePathPart(const QString& text, bool name);

/// Null for a scheme other than http and ftp.
std::unique_ptr<CDownObjectBase> CreateDownObject(const QUrl& url, Connector& connector, std::stop_token stop,
                                                  int index = -1);

} // namespace kav
KAV_UPDATER_END_EXPORTS
