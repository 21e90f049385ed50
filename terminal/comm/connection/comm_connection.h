#pragma once

#include "comm/export.h"

#include "comm/connection/server_sites.h"

#include <functional>

KAV_COMM_BEGIN_EXPORTS
namespace kav {

/// Names a link of the module "Communicate"; 0 is none.
using CommHandle = quint32;

enum class CommEventCode {
    Opening = 256, ///< a link is made and about to try its server
    Connecting = 1,
    Failed = 2,
    Connected = 4,
    Closed = 8,
    Data = 32,
};

/// "WEK Comm Data": what happened on a link. Delivered on the main thread, and valid during the call only.
struct CommEvent {
    CommEventCode code = CommEventCode::Data;
    QByteArrayView data{}; ///< one whole answer; when connected, the server's connection answer
    QString reason{};      ///< of a failure
    bool isFinal = false;  ///< a failure that another attempt cannot mend
    bool isLocal = false;  ///< an answer of the local store, on its way to the pages
    /// While a long answer is arriving, a data event without data tells how much of it is there.
    qsizetype received = 0;
    qsizetype total = 0;
    /// The link's; its connection stamps it before the event goes on.
    CommHandle handle = 0;

    bool IsPartial() const { return total > 0; }
};

using CommListener = std::function<void(const CommEvent&)>;

enum class ConnectStatus { Down = 0, Connecting = 1, LoggingIn = 2, Up = 4 };

// The exports of the module.
/// Names the settings file whose proxy the links take; false leaves the connection unusable.
using WekCommInitFunction = bool(const QString& iniPath, const CommOptions*);
/// Writes the handle before the first event.
using WekConnectFunction = bool(const CommOptions*, const CommListener*, CommHandle*);
using WekIsConnectFunction = bool(CommHandle);
using WekGetConnectStatusFunction = ConnectStatus(CommHandle);
/// No event follows.
using WekDisconnectFunction = bool(CommHandle);
/// No data and a length of -1 is a keep-alive, which fails when the server has gone quiet.
using WekSendDataFunction = bool(CommHandle, const char*, qsizetype);
/// Releases what the module holds of a link that has closed; the handle names nothing afterwards.
using WekSendFileFunction = bool(CommHandle, int);
// "WekSetCommOptions", which shows the module's window for servers, account and proxy, takes a widget: the window
// layers bind it themselves, through `FindCommExport` (uikit/library/comm_settings.h).
/// Why the link of the handle failed or closed, also after it was released; false when nothing went wrong.
using WekGetLastErrorFunction = bool(CommHandle, QString* reason);
/// Colours the settings window: item 0 its background, 1 its text, as 0x00BBGGRR.
using CommSetControlColorFunction = bool(int item, quint32 colour);
/// Asked before the user's command to connect, with three zeros; false stops it.
using WekSrvTestFunction = bool(int, int, int);

/// One server connection. Without the module it simply never opens.
class CCommConnection {
public:
    explicit CCommConnection(CommListener listener);
    ~CCommConnection() { Disconnect(); }
    Q_DISABLE_COPY_MOVE(CCommConnection)

    /// Hands the module the settings file; without it the connection never opens.
    bool Init(const QString& iniPath);
    /// Drops any link and starts an attempt, whose outcome comes as events.
    bool Connect();
    /// What the module answered to letting the link go; false when there was no link.
    bool Disconnect();
    bool IsConnected() const;
    /// The link's handle; 0 while there is none.
    CommHandle Handle() const { return m_handle; }
    bool IsTrying() const;
    bool Send(QByteArrayView packet);
    bool SendKeepAlive();
    /// After the link has closed: lets the module forget it, and forgets its handle.
    bool SendFile(int value = 0);
    /// Why the last link failed or closed; empty without the module or when nothing went wrong.
    QString GetLastError() const;

    CommOptions options;

private:
    CommListener m_listener;
    CommHandle m_handle = 0;
    /// The handle of the last link, which names it for its error after it has closed.
    CommHandle m_lastHandle = 0;
    bool m_initialised = false;
};

/// An entry point of the module by its name; null without the module, or when the module has not all that a
/// connection needs.
void* FindCommExportAddress(const char* exportName);
template <typename Function>
Function* FindCommExport(const char* exportName)
{
    return reinterpret_cast<Function*>(FindCommExportAddress(exportName));
}
/// Whether the module lets a connection by the user's command go ahead; false without the module.
bool TestCommLibrary();

} // namespace kav
KAV_COMM_END_EXPORTS
