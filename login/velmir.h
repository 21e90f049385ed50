#pragma once

// The face of the login library. Call it on the main thread; answers come later, through the event loop.
// Texts are GBK. A listener has to outlive the requests that name it.

#include "platform/login_listener.h"

// The four requests answer 1 when the request is on its way. With `systemProxy` the desktop's proxy is used instead of
// the record, which may be null.
extern "C" {
int CheckUser(kav::LoginListener* notify, const char* user, const char* password, const char* server, int,
              int systemProxy, const kav::ProxyRecord* proxy);
int PcLogOut(kav::LoginListener* notify, const char* user, const char* password, const char* server, int,
             int systemProxy, const kav::ProxyRecord* proxy);
/// The heartbeat.
int PcLogIn(kav::LoginListener* notify, const char*, const char* server, int, int systemProxy,
            const kav::ProxyRecord* proxy);
int GetInfoFromServer(kav::LoginListener* notify, const char*, const char* server, int, int systemProxy,
                      const kav::ProxyRecord* proxy);
int ReqAnalystsNews(const kav::AnalystsNewsRequest* request);

/// The first item of list 1 or 2, which stays valid until it is deleted; null when there is none.
const kav::Grid0Item* KavGetInfo(int list);
int KavDeleteInfo(int list, const kav::Grid0Item* item);

/// A null argument, and a main window of -1, leaves what was set before.
kav::LoginListener* SetLoginSuccCallback(kav::LoginListener* mainWindow, int (*callback)());
int LoginSucc();
}
