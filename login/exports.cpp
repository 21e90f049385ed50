/*
 * Turns the exported functions into calls on one shared CVelmirApp. A request first stores its
 * listener, server and proxy as the route and then sends one RequestKind; CheckUser and PcLogOut
 * store the account before that. The item functions hand out and delete entries of the store that
 * the same object holds.
 */
#include "login/velmir.h"
#include "login/velmir_app.h"
#include "platform/gbk.h"
#include "platform/module.h"
#include "platform/module_version_block.h"

#include <QCoreApplication>
#include <QPointer>

using namespace kav;

KAV_MODULE_VERSION_BLOCK("\xB5\xC7\xC2\xBC\xD7\xE9\xBC\xFE", KAV_VERSION) // "登录组件"

namespace {

CVelmirApp& App()
{
    // A child of the application, so that its socket goes while Qt still stands.
    static QPointer<CVelmirApp> app;
    // The QPointer turns null when the application deletes its child, so a later call meets no
    // dangling pointer.
    if (!app)
        app = new CVelmirApp(std::nullopt, QCoreApplication::instance());
    return *app;
}

int Send(RequestKind kind, LoginListener* notify, const char* server, int systemProxy, const ProxyRecord* proxy,
         bool reconnect = false)
{
    // SendRequest gets no route of its own, so the route has to be set first. A null server
    // becomes an empty text.
    App().SetRoute(notify, FromGbk(server ? server : ""), systemProxy != 0, proxy);
    return App().SendRequest(int(kind), reconnect);
}

} // namespace

KAV_EXPORT int CheckUser(LoginListener* notify, const char* user, const char* password, const char* server, int,
                         int systemProxy, const ProxyRecord* proxy)
{
    // When SetAccount refuses, && skips Send: the route stays as it was and the caller gets 0. It
    // also reduces the result of Send to 1 or 0, where PcLogIn passes the number on.
    return App().SetAccount(FromGbk(user ? user : ""), FromGbk(password ? password : "")) &&
           Send(RequestKind::LogIn, notify, server, systemProxy, proxy, true);
}

KAV_EXPORT int PcLogOut(LoginListener* notify, const char* user, const char* password, const char* server, int,
                        int systemProxy, const ProxyRecord* proxy)
{
    return App().SetAccount(FromGbk(user ? user : ""), FromGbk(password ? password : "")) &&
           Send(RequestKind::LogOut, notify, server, systemProxy, proxy);
}

KAV_EXPORT int PcLogIn(LoginListener* notify, const char*, const char* server, int, int systemProxy,
                       const ProxyRecord* proxy)
{
    // Sets no account and ignores the unnamed text; what goes out is a heartbeat.
    return Send(RequestKind::Heartbeat, notify, server, systemProxy, proxy);
}

KAV_EXPORT int GetInfoFromServer(LoginListener* notify, const char*, const char* server, int, int systemProxy,
                                 const ProxyRecord* proxy)
{
    return Send(RequestKind::Information, notify, server, systemProxy, proxy);
}

KAV_EXPORT int ReqAnalystsNews(const AnalystsNewsRequest* request)
{
    return request && App().RequestAnalystsNews(*request);
}

KAV_EXPORT const Grid0Item* KavGetInfo(int list)
{
    // The pointer leads into the store's own entry and holds until that entry is deleted.
    // KavDeleteInfo needs this same pointer, not a copy of the item.
    return App().Items().First(list);
}

KAV_EXPORT int KavDeleteInfo(int list, const Grid0Item* item)
{
    return App().Items().Delete(list, item);
}

KAV_EXPORT LoginListener* SetLoginSuccCallback(LoginListener* mainWindow, int (*callback)())
{
    App().SetMainWindow(mainWindow, callback);
    return mainWindow;
}

KAV_EXPORT int LoginSucc()
{
    return App().RunSuccessCallback();
}
