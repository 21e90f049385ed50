#pragma once

#include "platform/export.h"

// What the login library and the programs that bind it share: the listener that it calls back and the proxy record
// that its requests take, and the items that it hands out. The order of the listener's functions is part of the
// library's face.
KAV_PLATFORM_BEGIN_EXPORTS
namespace kav {

enum class LoginReport { Success = 0, Failure = 100 };

/// An answer to analysts' news: the type of its request, 46 to 49, and the whole answer text.
struct AnalystsNewsAnswer {
    int type;
    const char* text;
};

class LoginListener {
public:
    /// `summary` is "ErrorNo=...\r\nErrorMessage=...\r\n", and valid during the call only.
    virtual void OnLoginReport(LoginReport, const char* /*summary*/) {}
    /// The answer is valid during the call only.
    virtual void OnAnalystsNews(const AnalystsNewsAnswer* /*answer*/) {}
    /// To the main window's listener: 1032 asks the program to end.
    virtual void OnLoginCommand(int /*command*/) {}

protected:
    ~LoginListener() = default;
};

/// The proxy of the terminal's settings. The record is copied by the call that takes it.
struct ProxyRecord {
    const char* user;
    const char* password;
    const char* host; ///< null or empty: no proxy
    int port;
    int type; ///< 0 and 5 SOCKS 4, 1 an HTTP tunnel, 2 SOCKS 5
};

struct AnalystsNewsRequest {
    int reqNo;
    LoginListener* notify;
    int type; ///< 46 to 49
    int startPos;
    int volume;
    const char* qxString;
    const char* mobileCode; ///< the user who has logged in
};

/// The items that the library hands out stay its own: they are read in place and handed back to be freed.
/// List 1 holds adverts: an id, the picture's address and the link's.
struct Grid0Item {
    int id;
    const char* text1;
    const char* text2;
};

/// An item of list 2, the information items.
struct Grid1Item : Grid0Item {
    const char* text3;
};

} // namespace kav
KAV_PLATFORM_END_EXPORTS
