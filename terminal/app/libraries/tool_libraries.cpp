#include "app/libraries/tool_libraries.h"

#include "comm/connection/server_sites.h"
#include "platform/gbk.h"
#include "platform/module.h"

namespace kav {
namespace {

constexpr char kChatMissing[] = "装载失败,文件qxwin.dll不存在或者已损坏!   ";
constexpr char kChatMismatch[] = "加载接口函数失败,可能使用了不匹配版本的qxwin.dll文件!   ";
constexpr char kChatFault[] = "运行聊天精灵时出现无法预知的错误,请检查文件qxwin.dll的完整性!   ";

template <typename Function>
Function* FindExport(const ExportLookup& find, const char* name)
{
    return reinterpret_cast<Function*>(find(name));
}

/// The lookup of a library, or nothing when it cannot be loaded.
std::optional<ExportLookup> LoadLibrary(const char* name)
{
    const Result<Module> module = Module::Load(name);
    if (!module)
        return std::nullopt;
    return [module = *module](const char* exportName) { return module.Find<void>(exportName); };
}

} // namespace

CChatDll::~CChatDll()
{
    Unload();
}

bool CChatDll::Load()
{
    if (m_loaded)
        return true;
    const std::optional<ExportLookup> find = LoadLibrary("qxwin.dll");
    if (!find) {
        m_message = kChatMissing;
        return false;
    }
    return Bind(*find);
}

bool CChatDll::Bind(const ExportLookup& find)
{
    m_registerDialog = FindExport<QwRegisterDialogFunction>(find, "QwRegisterDialog");
    m_autoLogin = FindExport<QwAutoLogginFunction>(find, "QwAutoLoggin");
    m_unregister = FindExport<QwUnRegisterFunction>(find, "QwUnRegister");
    m_channelRoom = FindExport<QwChannalRoomFunction>(find, "QwChannalRoom");
    m_loaded = m_autoLogin && m_unregister;
    if (!m_loaded) {
        m_message = kChatMismatch;
        Release();
    }
    return m_loaded;
}

int ChatProxyKind(const std::optional<ProxySettings>& proxy)
{
    if (!proxy)
        return 0;
    switch (ProxyKind(proxy->type)) {
    case ProxyKind::Socket: return 1;
    case ProxyKind::Http: return 3;
    default: return 2;
    }
}

bool CChatDll::Start()
{
    if (!m_loaded)
        return false;
    try {
        // The saved account and the proxy of the quote servers' text-form section.
        constexpr char kSection[] = "行情站点信息";
        const AccountEntry account = ReadAccount(kSection, -1).value_or(AccountEntry{});
        if (m_registerDialog && (account.userId.isEmpty() || account.password.isEmpty())) {
            m_registerDialog();
        } else {
            const std::optional<ProxySettings> proxy = CServerSiteList::ReadProxySettings(kSection);
            const ProxySettings settings = proxy.value_or(ProxySettings{});
            m_autoLogin(ToGbk(account.userId).constData(), ToGbk(account.password).constData(), ChatProxyKind(proxy),
                        ToGbk(settings.host).constData(), QByteArray::number(settings.port).constData(),
                        ToGbk(settings.user).constData(), ToGbk(settings.password).constData());
        }
        if (m_channelRoom)
            m_channelRoom(1);
        return true;
    } catch (...) {
        m_message = kChatFault;
        Release();
        return false;
    }
}

void CChatDll::Unload()
{
    if (m_loaded && m_unregister)
        m_unregister();
    Release();
}

/// A library stays mapped until the process ends; letting it go forgets its entry points.
void CChatDll::Release()
{
    m_loaded = false;
    m_registerDialog = nullptr;
    m_autoLogin = nullptr;
    m_unregister = nullptr;
    m_channelRoom = nullptr;
}

bool CTradeWindowDll::LoadDll()
{
    if (!m_loaded) {
        if (const std::optional<ExportLookup> find = LoadLibrary("qxjy.dll"))
            Bind(*find);
    }
    return m_loaded;
}

void CTradeWindowDll::Bind(const ExportLookup& find)
{
    m_createWindow = FindExport<CreateJyWindowFunction>(find, "CreateJyWindow");
    m_loaded = true;
}

QWidget* CTradeWindowDll::CreateJyWindow(QWidget* parent)
{
    if (!m_window && m_createWindow)
        m_window = m_createWindow(parent, 0);
    return m_window;
}

} // namespace kav
