#pragma once

#include "login/comm_library.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace kav {

/// Where the transport sends what it has. Its own error texts, "errorno=...\r\nerrormessage=...\r\n", go with the
/// kind of the pending request or with none.
class LoginTransportOwner {
public:
    virtual QString BuildPendingRequest() = 0;
    virtual void RouteAnswer(const QString& answer) = 0;
    virtual void RouteError(const QString& text, bool withPendingKind) = 0;

protected:
    ~LoginTransportOwner() = default;
};

/// The proxy words as the caller gave them, copied.
struct LoginProxy {
    QByteArray user;
    QByteArray password;
    QByteArray host;
    int port = 0;
    int type = 0;
};

/// The connection to the account service, over a raw stream of "Communicate": requests go out enciphered in frames,
/// answers come back in frames, however the stream cuts them.
class CKavTcpClient : public RawStreamListener {
public:
    /// Binds "Communicate" itself unless it is given the library's exports.
    explicit CKavTcpClient(LoginTransportOwner& owner, std::optional<CommLibrary> library = std::nullopt);
    ~CKavTcpClient();
    Q_DISABLE_COPY_MOVE(CKavTcpClient)

    bool IsBound() const { return m_library.IsBound(); }
    /// Loads "Communicate" when it is not loaded and binds what is still unbound; true when all five are bound.
    bool BindLibrary();
    bool IsConnected() const;
    void Disconnect();
    /// Drops any earlier connection and what it left unread. Gives whether the stream is connected right after the
    /// call: the request then goes out when the connection is reported.
    bool Connect(const QString& server, quint16 port, bool systemProxy, const std::optional<LoginProxy>& proxy);
    bool SendText(const QString& text);

    void OnRawStreamEvent(CommLibraryHandle handle, RawStreamEvent event) override;
    /// An event of the stream: connected, data to read, or an error text to read.
    void OnCommData(RawStreamEvent event);

private:
    void ReadAnswers();
    void ReadError();

    LoginTransportOwner& m_owner;
    CommLibrary m_library;
    CommLibraryHandle m_handle = 0;
    int m_requestCount = 0;
    QByteArray m_received;
    /// An error after the answer has come is not the request's failure.
    bool m_awaitsAnswer = false;
};

} // namespace kav
