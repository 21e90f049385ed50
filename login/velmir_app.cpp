#include "login/velmir_app.h"

#include "login/login_protocol.h"
#include "login/notices.h"
#include "platform/gbk.h"
#include "platform/ini.h"
#include "platform/machine.h"
#include "platform/nibble_text.h"
#include "platform/paths.h"
#include "platform/program_channel.h"

#include <QDateTime>
#include <QFile>

namespace kav {

namespace {

constexpr int kDefaultPort = 7778;
constexpr char kDefaultCipherKey[] = "53406928";
constexpr int kFirstNewsType = 46;
constexpr int kLastNewsType = 49;

enum ErrorNo {
    kNoPermission = -6,
    kNewsRefused = -80,
    kNetworkError = -103,
    kLoggedInElsewhere = -600500,
};

IniFile LoginIni()
{
    return IniFile(ProgramPath("Setting/Kavfrom.ini"), {.ownerOnly = true});
}

QString Setting(const QString& key, const QString& fallback = {})
{
    return LoginIni().String("system", key, fallback);
}

bool HasLineBreak(const QString& text)
{
    return text.contains('\r') || text.contains('\n');
}

RequestKind KindOfAction(const QString& action)
{
    static const QHash<QString, RequestKind> kKinds{{"acct_login", RequestKind::LogIn},
                                                    {"acct_keepalive", RequestKind::Heartbeat},
                                                    {"acct_logout", RequestKind::LogOut},
                                                    {"20110", RequestKind::Information},
                                                    {"analyst_news", RequestKind::AnalystsNews}};
    return kKinds.value(action.toLower(), RequestKind::None);
}

void AppendToErrorLog(const QString& message)
{
    QFile log(ProgramPath("Setting/login.dat"));
    if (log.open(QIODevice::Append))
        log.write(ToGbk(QString(QDateTime::currentDateTime().toString("yyyy-MM-dd-HH:mm:ss") + message + "\r\n")));
}

/// Calls `then` once the notice has ended, or at once if there is none.
void ShowNotice(
    QDialog* notice, QObject* context, const std::function<void()>& then = [] {})
{
    if (!notice)
        return then();
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setWindowModality(Qt::ApplicationModal);
    QObject::connect(notice, &QDialog::finished, context, then);
    notice->show();
}

} // namespace

CVelmirApp::CVelmirApp(QObject* parent) : QObject(parent)
{
    connect(&m_socket, &QTcpSocket::connected, this, &CVelmirApp::SendPending);
    connect(&m_socket, &QTcpSocket::readyRead, this, &CVelmirApp::ReadAnswers);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &CVelmirApp::OnSocketError);
}

CVelmirApp::~CVelmirApp()
{
    m_socket.disconnect(this);
}

bool CVelmirApp::SetAccount(const QString& user, const QString& password)
{
    if (HasLineBreak(user + password))
        return false;
    m_user = user;
    m_password = password;
    return true;
}

void CVelmirApp::SetRoute(LoginListener* notify, const QString& server, bool systemProxy, const ProxyRecord* proxy)
{
    m_notify = notify;
    m_server = server;
    m_proxy = systemProxy ? QNetworkProxy::DefaultProxy : QNetworkProxy::NoProxy;
    if (!systemProxy && proxy && proxy->host && *proxy->host) {
        m_proxy = {proxy->type == 1 ? QNetworkProxy::HttpProxy : QNetworkProxy::Socks5Proxy, FromGbk(proxy->host),
                   quint16(proxy->port), FromGbk(proxy->user), FromGbk(proxy->password)};
    }
}

void CVelmirApp::SetMainWindow(LoginListener* mainWindow, int (*onSuccess)())
{
    m_mainWindow = mainWindow ? mainWindow : m_mainWindow;
    m_onSuccess = onSuccess ? onSuccess : m_onSuccess;
}

bool CVelmirApp::SendRequest(RequestKind kind)
{
    if (kind == RequestKind::LogIn)
        m_socket.abort();
    m_pendingKind = kind;
    m_fromSite = FromGbk(DecodeNibbleText(Setting("from_site").toLatin1())).trimmed().toLower();
    if (m_fromSite.isEmpty() || m_server.isEmpty())
        return false;

    m_awaitsAnswer = true;
    if (m_socket.state() == QAbstractSocket::ConnectedState) {
        SendPending();
    } else if (m_socket.state() == QAbstractSocket::UnconnectedState) {
        m_received.clear();
        m_socket.setProxy(m_proxy);
        m_socket.connectToHost(m_server, quint16(LoginIni().Int("system", "Port", kDefaultPort)));
    }
    return true;
}

bool CVelmirApp::RequestAnalystsNews(const AnalystsNewsRequest& request)
{
    const QString user = FromGbk(request.mobileCode);
    const QString rights = FromGbk(request.qxString);
    if (request.volume < 0 || !request.notify || user.compare(m_user, Qt::CaseInsensitive) != 0 ||
        request.type < kFirstNewsType || request.type > kLastNewsType || HasLineBreak(rights))
        return false;
    m_newsListener = request.notify;
    m_newsType = request.type;
    m_newsRequest = {"Action=80",
                     "ReqNO=" + QString::number(request.reqNo),
                     "MobileCode=" + user,
                     "QXString=" + rights,
                     "StartPos=" + QString::number(request.startPos),
                     "Volume=" + QString::number(request.volume)};
    SendRequest(RequestKind::AnalystsNews);
    return true;
}

QStringList CVelmirApp::BuildRequestText(RequestKind kind)
{
    const auto accountLines = [this](const QString& action) {
        m_clientFrom = Setting("CFrom", "KAV");
        return QStringList{"Action=" + action,
                           "MobileType=TERMINAL",
                           "UserName=" + m_user,
                           "PassWord=" + m_password,
                           "TFrom=TERMINAL",
                           "CFrom=" + m_clientFrom,
                           "Version=" + Setting("Version", "1.00.001"),
                           "ComCode=" + GetDiskSerialNumber()};
    };
    switch (kind) {
    case RequestKind::LogIn: return accountLines("acct_login") << "from_site=" + m_fromSite;
    case RequestKind::LogOut: return accountLines("acct_logout") << "Volume=" + m_volume << "op_type=2";
    case RequestKind::Heartbeat:
        return {"Action=acct_keepalive",
                "UserName=" + m_user,
                "ComCode=" + GetDiskSerialNumber(),
                "TFrom=TERMINAL",
                "CFrom=" + m_clientFrom,
                "Volume=" + m_volume,
                "op_type=2"};
    case RequestKind::Information:
        // The service expects the second list's highest id under this key.
        return {"Action=20110", "Level=" + m_fromSite, "Volume=" + QString::number(m_items.HighestId(1)),
                "ErrorNo=" + QString::number(m_items.HighestId(2))};
    case RequestKind::AnalystsNews: return m_newsRequest;
    case RequestKind::None: break;
    }
    return {};
}

void CVelmirApp::SendPending()
{
    const QString text =
        BuildRequestText(m_pendingKind).join("\r\n") + QString("\r\nReqno=%1\r\nZLib=0\r\n").arg(++m_requestCount);
    m_socket.write(BuildLoginFrame(LoginStreamCipher(ToGbk(text), Setting("CipherKey", kDefaultCipherKey).toLatin1())));
    // A log-out is the last thing that a program does, and its event loop may not run again.
    m_socket.flush();
}

void CVelmirApp::ReadAnswers()
{
    m_received += m_socket.readAll();
    while (const std::optional<QByteArray> payload = TakeLoginFrame(m_received)) {
        const QString answer = FromGbk(*payload);
        m_awaitsAnswer = false;
        HandleAnswer(KindOfAction(AnswerValue(answer, "Action")), answer);
    }
}

void CVelmirApp::OnSocketError()
{
    if (!std::exchange(m_awaitsAnswer, false))
        return;
    // Queued, because a listener may well answer a failure with a new request.
    const QString text = QString("errorno=%1\r\nerrormessage=%2.\r\n").arg(kNetworkError).arg(m_socket.errorString());
    QMetaObject::invokeMethod(
        this, [this, kind = m_pendingKind, text] { HandleAnswer(kind, text); }, Qt::QueuedConnection);
}

void CVelmirApp::HandleAnswer(RequestKind kind, const QString& answer)
{
    switch (kind) {
    case RequestKind::LogIn:
    case RequestKind::Heartbeat:
    case RequestKind::LogOut: HandleAccountAnswer(kind, answer); break;
    case RequestKind::Information:
        m_items.ParseGrid(1, ExtractBetween(answer, "<Grid0>", "</Grid0>"));
        m_items.ParseGrid(2, ExtractBetween(answer, "<Grid1>", "</Grid1>"));
        break;
    case RequestKind::AnalystsNews:
        if (const int error = AnswerValue(answer, "ErrorNO").toInt();
            m_newsListener && (error >= 0 || error == kNewsRefused))
            m_newsListener->OnAnalystsNews(m_newsType, ToGbk(answer).constData());
        break;
    case RequestKind::None: ShowNotice(CreateMessageBox(AnswerValue(answer, "ErrorMessage")), this); break;
    }
}

void CVelmirApp::HandleAccountAnswer(RequestKind kind, const QString& answer)
{
    const QString errorText = AnswerValue(answer, "ErrorNo");
    const QString message = AnswerValue(answer, "ErrorMessage");
    bool isNumber = false;
    const int error = errorText.toInt(&isNumber);
    const bool succeeded = isNumber && error >= 0;
    const QByteArray summary =
        ToGbk(QString("ErrorNo=%1\r\nErrorMessage=%2\r\n")
                  .arg(kind == RequestKind::LogIn && isNumber ? QString::number(error) : errorText, message));
    const auto report = [this, succeeded, summary] {
        if (m_notify)
            m_notify->OnLoginReport(succeeded ? LoginReport::Success : LoginReport::Failure, summary.constData());
    };

    if (errorText == "0" && kind != RequestKind::Heartbeat)
        StoreLogin(kind, answer);
    if (succeeded) {
        report();
        if (kind == RequestKind::LogIn)
            RunSuccessCallback();
    } else if (kind == RequestKind::Heartbeat && error == kLoggedInElsewhere) {
        ShowNotice(new CTimerDlg(message), this, [this] {
            if (m_mainWindow)
                m_mainWindow->OnLoginCommand(int(ProgramCommand::Exit));
        });
    } else if (kind == RequestKind::Heartbeat) {
        report();
    } else if (kind == RequestKind::LogIn && error == kNoPermission) {
        ShowNotice(new CPerMissionDlg(message, Setting("http")), this, report);
    } else if (error == kNetworkError) {
        AppendToErrorLog(message);
        report();
        ShowNotice(CreateMessageBox(message), this);
    } else {
        ShowNotice(CreateMessageBox(message), this, report);
    }
}

void CVelmirApp::StoreLogin(RequestKind kind, const QString& answer)
{
    if (kind == RequestKind::LogIn)
        m_volume = AnswerValue(answer, "Volume");
    LoginIni().Edit([&](IniDocument& ini) {
        const auto store = [&ini](const char* key, const QString& value) {
            ini.Set("system", key, QString::fromLatin1(EncodeNibbleText(ToGbk(value))));
        };
        store("password", AnswerValue(answer, "password"));
        if (kind == RequestKind::LogIn) {
            store("product", AnswerValue(answer, "products"));
            store("ip", m_server);
            store("username", m_user);
        }
    });
}

} // namespace kav
