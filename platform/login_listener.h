#pragma once

// What the login library and the programs that bind it share: the listener that it calls back and the proxy record
// that its requests take. The order of the listener's functions is part of the library's face.
namespace kav {

enum class LoginReport { Success = 0, Failure = 100 };

class LoginListener {
public:
    /// `summary` is "ErrorNo=...\r\nErrorMessage=...\r\n", and valid during the call only.
    virtual void OnLoginReport(LoginReport, const char* /*summary*/) {}
    virtual void OnAnalystsNews(int /*type*/, const char* /*answer*/) {}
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

} // namespace kav
