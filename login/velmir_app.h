#pragma once

#include "login/info_item_store.h"
#include "login/tcp_client.h"

#include <QObject>

namespace kav {

/// The pending request; analysts' news take the type of their request, 46 to 49.
enum class RequestKind { None = 0, LogIn = 1, Heartbeat = 2, LogOut = 3, Information = 4 };

/// The library's one conversation with the account service.
class CVelmirApp : public QObject, LoginTransportOwner {
public:
    explicit CVelmirApp(std::optional<CommLibrary> library = std::nullopt, QObject* parent = nullptr);

    /// False for a text with a line break, which would add lines to the request.
    bool SetAccount(const QString& user, const QString& password);
    void SetRoute(LoginListener* notify, const QString& server, bool systemProxy, const ProxyRecord* proxy);
    void SetMainWindow(LoginListener* mainWindow, int (*onSuccess)());
    int RunSuccessCallback() const { return m_onSuccess ? m_onSuccess() : 0; }

    /// Without a connection the request goes out once there is one. `reconnect` drops the present connection.
    bool SendRequest(int kind, bool reconnect = false);
    bool RequestAnalystsNews(const AnalystsNewsRequest& request);
    InfoItemStore& Items() { return m_items; }

private:
    QString BuildRequestText(int kind);
    QString BuildPendingRequest() override { return BuildRequestText(m_pendingKind); }
    void RouteAnswer(const QString& answer) override;
    void RouteError(const QString& text, bool withPendingKind) override;
    void HandleAnswer(int kind, const QString& answer);
    void HandleAccountAnswer(RequestKind kind, const QString& answer);
    void StoreLogin(RequestKind kind, const QString& answer);

    CKavTcpClient m_client;
    int m_pendingKind = int(RequestKind::None);

    LoginListener* m_notify = nullptr;
    LoginListener* m_mainWindow = nullptr;
    int (*m_onSuccess)() = nullptr;
    QString m_user;
    QString m_password;
    QString m_server;
    bool m_systemProxy = false;
    std::optional<LoginProxy> m_proxy;
    QString m_fromSite;
    QString m_clientFrom;
    QString m_volume;

    LoginListener* m_newsListener = nullptr;
    int m_newsType = 0;
    QStringList m_newsRequest;
    InfoItemStore m_items;
};

} // namespace kav
