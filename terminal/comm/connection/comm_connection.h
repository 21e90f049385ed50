#pragma once

#include "comm/connection/server_sites.h"

#include <functional>

class QWidget;

namespace kav {

/// Names a link of the module "Communicate"; 0 is none.
using CommHandle = quint32;

enum class CommEventCode {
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
};

using CommListener = std::function<void(const CommEvent&)>;

enum class ConnectStatus { Down = 0, Connecting = 1, LoggingIn = 2, Up = 4 };

// The exports of the module.
/// Writes the handle before the first event.
using WekConnectFunction = bool(const CommOptions*, const CommListener*, CommHandle*);
using WekIsConnectFunction = bool(CommHandle);
using WekGetConnectStatusFunction = ConnectStatus(CommHandle);
/// No event follows.
using WekDisconnectFunction = bool(CommHandle);
/// No data and a length of -1 is a keep-alive, which fails when the server has gone quiet.
using WekSendDataFunction = bool(CommHandle, const char*, qsizetype);
/// Shows the window for servers, account and proxy; true when the user saved.
using WekSetCommOptionsFunction = bool(QWidget*);

/// One server connection. Without the module it simply never opens.
class CCommConnection {
public:
    explicit CCommConnection(CommListener listener) : m_listener(std::move(listener)) {}
    ~CCommConnection() { Disconnect(); }
    Q_DISABLE_COPY_MOVE(CCommConnection)

    /// Drops any link and starts an attempt, whose outcome comes as events.
    bool Connect();
    void Disconnect();
    bool IsConnected() const;
    bool IsTrying() const;
    bool Send(QByteArrayView packet);
    bool SendKeepAlive();

    CommOptions options;

private:
    CommListener m_listener;
    CommHandle m_handle = 0;
};

/// Lets the user edit "Communication.ini"; true when it was saved.
bool EditCommSettings(QWidget* owner);

} // namespace kav
