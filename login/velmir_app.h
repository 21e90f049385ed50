#pragma once

#include "login/info_item_store.h"

#include <QNetworkProxy>
#include <QTcpSocket>

namespace kav {

enum class RequestKind { None = 0, LogIn = 1, Heartbeat = 2, LogOut = 3, Information = 4, AnalystsNews = 46 };

/// The library's one conversation with the account service.
class CVelmirApp : public QObject {
public:
    explicit CVelmirApp(QObject* parent = nullptr);
    ~CVelmirApp() override;

    /// False for a text with a line break, which would add lines to the request.
    bool SetAccount(const QString& user, const QString& password);
    void SetRoute(LoginListener* notify, const QString& server, bool systemProxy, const ProxyRecord* proxy);
    void SetMainWindow(LoginListener* mainWindow, int (*onSuccess)());
    int RunSuccessCallback() const { return m_onSuccess ? m_onSuccess() : 0; }

    /// Without a connection the latest request waits for one. A log-in always gets a new connection.
    bool SendRequest(RequestKind kind);
    bool RequestAnalystsNews(const AnalystsNewsRequest& request);
    InfoItemStore& Items() { return m_items; }

private:
    QStringList BuildRequestText(RequestKind kind);
    void SendPending();
    void ReadAnswers();
    void OnSocketError();
    void HandleAnswer(RequestKind kind, const QString& answer);
    void HandleAccountAnswer(RequestKind kind, const QString& answer);
    void StoreLogin(RequestKind kind, const QString& answer);

    QTcpSocket m_socket;
    QByteArray m_received;
    int m_requestCount = 0;
    RequestKind m_pendingKind = RequestKind::None;
    bool m_awaitsAnswer = false;

    LoginListener* m_notify = nullptr;
    LoginListener* m_mainWindow = nullptr;
    int (*m_onSuccess)() = nullptr;
    QString m_user;
    QString m_password;
    QString m_server;
    QNetworkProxy m_proxy;
    QString m_fromSite;
    QString m_clientFrom;
    QString m_volume;

    LoginListener* m_newsListener = nullptr;
    int m_newsType = 0;
    QStringList m_newsRequest;
    InfoItemStore m_items;
};

} // namespace kav
