#pragma once

#include "comm/export.h"

#include "comm/connection/server_sites.h"

#include <functional>
#include <memory>

KAV_COMM_BEGIN_EXPORTS
namespace kav {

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
/// Names the settings file whose proxy the links take.
using WekCommInitFunction = bool(const QString& iniPath, const CommOptions*);
/// Writes the handle before the first event; false, with no handle, for options that name no server.
using WekConnectFunction = bool(const CommOptions*, const CommListener*, CommHandle*);
using WekIsConnectFunction = bool(CommHandle);
/// Query 0 gives the state of the link, a `ConnectStatus`.
using WekGetConnectStatusFunction = int(CommHandle, int query);
/// No event follows.
using WekDisconnectFunction = bool(CommHandle);
/// No data and a length of -1 is a keep-alive, which fails when the server has gone quiet.
using WekSendDataFunction = bool(CommHandle, const char*, qsizetype);
/// Releases what the module holds of a link that has closed; the handle names nothing afterwards.
using WekSendFileFunction = bool(CommHandle, int);
/// Why the link of the handle failed or closed, also after it was released; false when nothing went wrong.
using WekGetLastErrorFunction = bool(CommHandle, QString* reason);
/// Code 0 takes the options; with the value 2 it shows the window for servers, account and proxy over `window`, and
/// is true when the user saved. Code 5 takes, as the value, the address of the batch timing switch (a bool), which
/// the module turns on or off for the link of the connection that the options belong to.
using WekSetCommOptionsFunction = bool(int code, const CommOptions*, QObject* window, quintptr value,
                                       const CommOptions*);
/// Colours the settings window: item 0 its background, 1 its text, as 0x00BBGGRR.
using CommSetControlColorFunction = bool(int item, quint32 colour);
/// Asked before the user's command to connect, with three zeros; false stops it.
using WekSrvTestFunction = bool(int, int, int);

/// The module's entry points. Each call gives the value of a missing entry point (0, and -1 for the status) when the
/// module or that one export is not there.
class CCommunicateDll {
public:
    static constexpr int kOptionsTakeOptions = 0;
    static constexpr int kOptionsTimingSwitch = 5;

    bool CommInit(const QString& iniPath, const CommOptions* options) const;
    bool Connect(const CommOptions* options, const CommListener* listener, CommHandle* handle) const;
    bool IsConnect(CommHandle handle) const;
    bool Disconnect(CommHandle handle) const;
    bool SendData(CommHandle handle, const char* data, qsizetype length) const;
    bool SendFile(CommHandle handle, int value) const;
    bool GetLastError(CommHandle handle, QString* reason) const;
    bool SetCommOptions(int code, const CommOptions* options, QObject* window, quintptr value,
                        const CommOptions* sameOptions) const;
    bool SetControlColor(int item, quint32 colour) const;
    int GetConnectStatus(CommHandle handle, int query) const;
};

/// One server connection. Without the module it simply never opens.
class CCommConnection {
public:
    explicit CCommConnection(CommListener listener);
    ~CCommConnection();
    Q_DISABLE_COPY_MOVE(CCommConnection)

    /// Hands the module the settings file.
    bool Init(const QString& iniPath);
    /// Drops any link and starts an attempt with the options and the log-in data, whose outcome comes as events.
    bool Connect();
    /// What the module answered to letting the link go; the handle is 0 afterwards.
    bool Disconnect();
    bool IsOpen() const { return m_handle != 0; }
    bool IsConnected() const;
    /// The module's answer to the query about the link; -1 without the module.
    int GetStatus(int query) const;
    /// Whether an attempt is still under way: status 1 or 2.
    bool IsTrying() const;
    /// The link's handle; 0 while there is none.
    CommHandle Handle() const { return m_handle; }
    bool HasHandle(CommHandle handle) const { return handle == m_handle; }
    bool IsMyEvent(const CommEvent* event) const { return event && event->handle == m_handle; }
    bool Send(QByteArrayView packet);
    bool SendKeepAlive();
    /// After the link has closed: lets the module forget it, and forgets its handle.
    bool SendFile(int value = 0);
    /// Why the last link failed or closed; empty without the module or when nothing went wrong.
    QString GetLastError() const;
    /// Hands the options to the module (code 0).
    bool SetOptions(quintptr value, QObject* window = nullptr);
    /// Keeps a copy of the extra log-in bytes, which the next `Connect` puts into the options; without bytes it
    /// keeps only the value.
    void SetLoginData(QByteArrayView data, qint32 value);
    QByteArrayView LoginData() const { return m_loginData; }
    qint32 LoginValue() const { return m_loginValue; }
    /// Null when the binder could not be made.
    const CCommunicateDll* Binder() const { return m_binder.get(); }

    CommOptions options;

private:
    CommListener m_listener;
    CommHandle m_handle = 0;
    /// The handle of the last link, which names it for its error after it has closed.
    CommHandle m_lastHandle = 0;
    std::unique_ptr<CCommunicateDll> m_binder;
    QByteArray m_loginData;
    qint32 m_loginValue = 0;
};

/// Whether the module lets a connection by the user's command go ahead; false without the module.
bool TestCommLibrary();

} // namespace kav
KAV_COMM_END_EXPORTS
