#pragma once

// The face of the login library. Call it on the main thread; answers come later, through the event loop.
// Texts are GBK. A listener has to outlive the requests that name it.

#include "platform/login_listener.h"

namespace kav {

struct AnalystsNewsRequest {
    int reqNo;
    LoginListener* notify;
    int type; ///< 46 to 49
    int startPos;
    int volume;
    const char* qxString;
    const char* mobileCode; ///< the user who has logged in
};

/// An item of list 1.
struct Grid0Item {
    int id;
    const char* text1;
    const char* text2;
};

/// An item of list 2.
struct Grid1Item : Grid0Item {
    const char* text3;
};

} // namespace kav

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
