#include "app/startup/login_library.h"

#include "comm/connection/server_sites.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "foundation/settings/ini_helpers.h"
#include "foundation/system/damaged_files.h"
#include "foundation/system/system_settings.h"
#include "platform/gbk.h"
#include "platform/ini.h"
#include "platform/login_listener.h"
#include "platform/module.h"

#include <QPointer>

#include <algorithm>
#include <limits>

namespace kav {
namespace {

constexpr char kLoginFile[] = "Kavfrom.ini";
constexpr char kSection[] = "system";
constexpr int kBarCommand = 1; ///< the fourth argument of the library's requests

using SetLoginSuccCallbackFunction = LoginListener*(LoginListener*, int (*)());
using PcLogInFunction = int(LoginListener*, const char*, const char*, int, int, const ProxyRecord*);
using GetInfoFromServerFunction = PcLogInFunction;
using PcLogOutFunction = int(LoginListener*, const char*, const char*, const char*, int, int, const ProxyRecord*);

QPointer<LoginLibrary> g_listener;
std::function<void()> g_onSuccess;

/// Hands the library's calls to the binder that is current. The library keeps the listener that it is handed, so it
/// is one that lives as long as the process.
class Forwarder final : public LoginListener {
public:
    void OnLoginCommand(int command) override
    {
        if (command == Command::Exit && g_listener)
            QMetaObject::invokeMethod(g_listener, &LoginLibrary::ExitRequested, Qt::QueuedConnection);
    }
};

Forwarder g_forwarder;

int OnLoginSucceeded()
{
    if (g_listener && g_onSuccess)
        g_onSuccess();
    return 1;
}

QString LoginFile()
{
    return GetSettingFile(kLoginFile);
}

QString ReadDecoded(const IniFile& file, const char* key)
{
    return FromGbkField(DecodeProfileString(file.String(kSection, key)));
}

/// The proxy of "Communication.ini": the desktop's, the site's own, or none.
struct ProxyChoice {
    bool useSystem = false;
    std::optional<ProxySettings> own{};
    QByteArray user{}, password{}, host{};
    ProxyRecord record{};

    ProxyChoice()
    {
        useSystem = UseSystemProxySettings();
        if (useSystem)
            return;
        const SiteConfig site = CServerSiteList::ReadSiteInfo();
        if (!site.useProxy || site.proxy.host.isEmpty())
            return;
        own = site.proxy;
        user = ToGbk(own->user);
        password = ToGbk(own->password);
        host = ToGbk(own->host);
        record = {user.constData(), password.constData(), host.constData(), own->port, own->type};
    }
    const ProxyRecord* Record() const { return own ? &record : nullptr; }
};

} // namespace

struct LoginLibrary::Exports {
    std::optional<Module> module;
};

LoginAccount LoginAccount::Read()
{
    const IniFile file(LoginFile());
    return {.user = ReadDecoded(file, "username"),
            .password = ReadDecoded(file, "password"),
            .server = ReadDecoded(file, "ip").trimmed()};
}

LoginLibrary::LoginLibrary(QObject* parent) : QObject(parent), m_exports(std::make_unique<Exports>())
{
    if (Result<Module> module = Module::Load("Velmir"))
        m_exports->module = *module;
    IniFile(LoginFile()).Set(kSection, "ip", {});
}

LoginLibrary::~LoginLibrary()
{
    if (g_listener == this || !g_listener)
        g_onSuccess = nullptr;
}

bool LoginLibrary::IsLoaded() const
{
    return m_exports->module.has_value();
}

void LoginLibrary::SetLoginSucceeded(std::function<void()> onSuccess)
{
    auto* hand = IsLoaded() ? m_exports->module->Find<SetLoginSuccCallbackFunction>("SetLoginSuccCallback") : nullptr;
    if (!hand)
        return;
    g_listener = this;
    g_onSuccess = std::move(onSuccess);
    hand(&g_forwarder, &OnLoginSucceeded);
}

bool LoginLibrary::ReportPresence()
{
    const LoginAccount account = LoginAccount::Read();
    auto* report = IsLoaded() ? m_exports->module->Find<PcLogInFunction>("PcLogIn") : nullptr;
    if (!report || account.server.isEmpty())
        return false;
    const ProxyChoice proxy;
    report(&g_forwarder, ToGbk(account.user).constData(), ToGbk(account.server).constData(), kBarCommand,
           proxy.useSystem, proxy.Record());
    return true;
}

bool LoginLibrary::RequestInfo()
{
    const LoginAccount account = LoginAccount::Read();
    auto* request = IsLoaded() ? m_exports->module->Find<GetInfoFromServerFunction>("GetInfoFromServer") : nullptr;
    if (!request || account.server.isEmpty() || account.user.isEmpty())
        return false;
    const ProxyChoice proxy;
    request(&g_forwarder, ToGbk(account.user).constData(), ToGbk(account.server).constData(), kBarCommand,
            proxy.useSystem, proxy.Record());
    return true;
}

bool LoginLibrary::LogOut()
{
    if (!IsLoaded())
        return false;
    // The library hears of the log-out whenever it has the export; its answer does not hold the exit up.
    if (auto* logOut = m_exports->module->Find<PcLogOutFunction>("PcLogOut")) {
        const LoginAccount account = LoginAccount::Read();
        const ProxyChoice proxy;
        logOut(&g_forwarder, ToGbk(account.user).constData(), ToGbk(account.password).constData(),
               ToGbk(account.server).constData(), kBarCommand, proxy.useSystem, proxy.Record());
    }
    const IniFile login(LoginFile());
    if (const Status saved = login.Edit([](IniDocument& file) {
            file.Set(kSection, "product", {});
            file.Set(kSection, "ip", {});
        });
        !saved)
        ReportUnsavedFile(login.Path(), saved.Reason());
    return true;
}

QUrl WebLogoutAddress()
{
    QString site = GetProfileString(kSection, "WebSite").trimmed();
    if (site.isEmpty())
        return {};
    while (site.endsWith('/'))
        site.chop(1);
    return QUrl(site + "/batch.login.php?action=logout");
}

int InfoRequestInterval()
{
    constexpr int kDefault = 300;
    constexpr int kShortest = 60;
    const IniFile config(GetSettingFile("PopupInfo/config.ini"));
    const QString value = config.String("config", "getinfo_interval").trimmed();
    if (value.isEmpty())
        return kDefault;
    // The leading digits count, as with any number of the settings; a value without them is no interval at all.
    qsizetype digits = value.startsWith('-') || value.startsWith('+') ? 1 : 0;
    while (digits < value.size() && value[digits].isDigit())
        ++digits;
    bool number = false;
    const qint64 seconds = value.left(digits).toLongLong(&number);
    if (!number)
        return kShortest;
    // The file's value counts as unsigned: a negative one is no short interval but one longer than any run, and is
    // given back as it is; 0 to 59 become a minute.
    constexpr qint64 kLongest = std::numeric_limits<int>::max() / 1000;
    if (seconds < 0)
        return int(std::max<qint64>(seconds, -kLongest));
    return int(std::clamp<qint64>(seconds, kShortest, kLongest));
}

} // namespace kav
