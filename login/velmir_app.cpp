#include "login/velmir_app.h"

#include "login/login_protocol.h"
#include "login/login_settings.h"
#include "login/notices.h"
#include "platform/gbk.h"
#include "platform/machine.h"
#include "platform/nibble_text.h"
#include "platform/paths.h"
#include "platform/program_channel.h"

#include <QDateTime>
#include <QFile>

namespace kav {

namespace {

constexpr int kDefaultPort = 7778;
constexpr int kFirstNewsType = 46;
constexpr int kLastNewsType = 49;

enum ErrorNo {
    kNoPermission = -6,
    kNewsRefused = -80,
    kFirstOwnError = -103, ///< the library's own, -103 to -99
    kLastOwnError = -99,
    kLoggedInElsewhere = -600500,
};

bool HasLineBreak(const QString& text)
{
    return text.contains('\r') || text.contains('\n');
}

bool IsNewsKind(int kind)
{
    return kind >= kFirstNewsType && kind <= kLastNewsType;
}

QByteArray Bytes(const char* text)
{
    return text ? QByteArray(text) : QByteArray();
}

void AppendToErrorLog(const QString& message)
{
    // A line that cannot be written is lost; the answer is handled all the same.
    const QDateTime now = QDateTime::currentDateTime();
    AppendTextToFile(GetModuleFolder() + "Setting/login.dat",
                     ToGbk(now.toString("yyyy-MM-dd") + "-" + now.toString("HH:mm:ss") + message + "\r\n"));
}

/// Calls `then` once the notice has ended, or at once if there is none.
void ShowNotice(QDialog* notice, QObject* context, const std::function<void()>& then = [] {})
{
    if (!notice)
        return then();
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setWindowModality(Qt::ApplicationModal);
    QObject::connect(notice, &QDialog::finished, context, then);
    notice->show();
}

} // namespace

CVelmirApp::CVelmirApp(std::optional<CommLibrary> library, QObject* parent) : QObject(parent), m_client(*this, library)
{}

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
    m_systemProxy = systemProxy;
    m_proxy.reset();
    if (proxy)
        m_proxy = {Bytes(proxy->user), Bytes(proxy->password), Bytes(proxy->host), proxy->port, proxy->type};
}

void CVelmirApp::SetMainWindow(LoginListener* mainWindow, int (*onSuccess)())
{
    if (mainWindow && mainWindow != reinterpret_cast<LoginListener*>(quintptr(-1)))
        m_mainWindow = mainWindow;
    if (onSuccess)
        m_onSuccess = onSuccess;
}

bool CVelmirApp::SendRequest(int kind, bool reconnect)
{
    if (reconnect)
        m_client.Disconnect();
    m_pendingKind = kind;
    m_fromSite = FromGbk(DecodeNibbleText(LoginSetting("from_site").toLatin1())).trimmed().toLower();
    if (m_fromSite.isEmpty())
        return false;
    if (m_client.IsConnected())
        return m_client.SendText(BuildRequestText(kind));
    return m_client.Connect(m_server, quint16(LoginIni().Int("system", "Port", kDefaultPort)), m_systemProxy, m_proxy);
}

bool CVelmirApp::RequestAnalystsNews(const AnalystsNewsRequest& request)
{
    const QString user = FromGbk(Bytes(request.mobileCode));
    const QString rights = FromGbk(Bytes(request.qxString));
    if (request.volume < 0 || !request.notify || user.compare(m_user, Qt::CaseInsensitive) != 0 ||
        !IsNewsKind(request.type) || HasLineBreak(rights))
        return false;
    m_newsListener = request.notify;
    m_newsType = request.type;
    m_newsRequest = {"Action=80",
                     "ReqNO=" + QString::number(request.reqNo),
                     "MobileCode=" + user,
                     "QXString=" + rights,
                     "StartPos=" + QString::number(request.startPos),
                     "Volume=" + QString::number(request.volume)};
    SendRequest(request.type);
    return true;
}

QString CVelmirApp::BuildRequestText(int kind)
{
    const auto accountLines = [this](const QString& action) {
        m_clientFrom = LoginSetting("CFrom", "KAV");
        return QStringList{"Action=" + action,
                           "MobileType=TERMINAL",
                           "UserName=" + m_user,
                           "PassWord=" + m_password,
                           "TFrom=TERMINAL",
                           "CFrom=" + m_clientFrom,
                           "Version=" + LoginSetting("Version", "1.00.001"),
                           "ComCode=" + GetDiskSerialNumber()};
    };
    if (IsNewsKind(kind))
        return m_newsRequest.join("\r\n");
    switch (RequestKind(kind)) {
    case RequestKind::LogIn: return (accountLines("acct_login") << "from_site=" + m_fromSite).join("\r\n");
    case RequestKind::LogOut: return (accountLines("acct_logout") << "Volume=" + m_volume << "op_type=2").join("\r\n");
    case RequestKind::Heartbeat:
        return QStringList{"Action=acct_keepalive",
                           "UserName=" + m_user,
                           "ComCode=" + GetDiskSerialNumber(),
                           "TFrom=TERMINAL",
                           "CFrom=" + m_clientFrom,
                           "Volume=" + m_volume,
                           "op_type=2"}
            .join("\r\n");
    case RequestKind::Information:
        // The service expects the second list's highest id under this key.
        return QStringList{"Action=20110", "Level=" + m_fromSite, "Volume=" + QString::number(m_items.HighestId(1)),
                           "ErrorNo=" + QString::number(m_items.HighestId(2))}
            .join("\r\n");
    case RequestKind::None: break;
    }
    return {};
}

void CVelmirApp::RouteAnswer(const QString& answer)
{
    static const QHash<QString, RequestKind> kKinds{{"acct_login", RequestKind::LogIn},
                                                    {"acct_keepalive", RequestKind::Heartbeat},
                                                    {"acct_logout", RequestKind::LogOut},
                                                    {"20110", RequestKind::Information}};
    const QString action = AnswerValue(answer, "Action").toLower();
    HandleAnswer(action == "analyst_news" ? m_newsType : int(kKinds.value(action, RequestKind::None)), answer);
}

void CVelmirApp::RouteError(const QString& text, bool withPendingKind)
{
    // Queued, because a listener may well answer a failure with a new request.
    QMetaObject::invokeMethod(
        this, [this, kind = withPendingKind ? m_pendingKind : 0, text] { HandleAnswer(kind, text); },
        Qt::QueuedConnection);
}

void CVelmirApp::HandleAnswer(int kind, const QString& answer)
{
    if (IsNewsKind(kind)) {
        if (const int error = LeadingInteger(AnswerValue(answer, "ErrorNO")).value_or(0);
            m_newsListener && (error >= 0 || error == kNewsRefused)) {
            const QByteArray text = ToGbk(answer);
            const AnalystsNewsAnswer delivered{kind, text.constData()};
            m_newsListener->OnAnalystsNews(&delivered);
        }
        return;
    }
    switch (RequestKind(kind)) {
    case RequestKind::LogIn:
    case RequestKind::Heartbeat:
    case RequestKind::LogOut: return HandleAccountAnswer(RequestKind(kind), answer);
    case RequestKind::Information:
        m_items.ParseGrid(1, ExtractBetween(answer, "<Grid0>", "</Grid0>"));
        m_items.ParseGrid(2, ExtractBetween(answer, "<Grid1>", "</Grid1>"));
        return;
    case RequestKind::None: break;
    }
    ShowNotice(CreateMessageBox(AnswerValue(answer, "ErrorMessage")), this);
}

void CVelmirApp::HandleAccountAnswer(RequestKind kind, const QString& answer)
{
    const QString errorText = AnswerValue(answer, "ErrorNo");
    const QString message = AnswerValue(answer, "ErrorMessage");
    // A text without digits reads as 0.
    const int error = LeadingInteger(errorText).value_or(0);
    const bool succeeded = error >= 0;
    const QByteArray summary =
        ToGbk(QString("ErrorNo=%1\r\nErrorMessage=%2\r\n")
                  .arg(kind == RequestKind::LogIn ? QString::number(error) : errorText, message));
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
        ShowNotice(new CPerMissionDlg(), this, report);
    } else if (error >= kFirstOwnError && error <= kLastOwnError) {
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
    const Status saved = LoginIni().Edit([&](IniDocument& ini) {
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
    // The terminal reads the login from this file: without it, it sees nobody logged in.
    if (!saved)
        AppendToErrorLog("登录信息未能保存：" + saved.Reason());
}

} // namespace kav
