#pragma once

#include "app/export.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

// The login library "Velmir", bound by name. It answers through the listener that each call names; the program reads
// the user, the password and the server of a login from the shared file "Kavfrom.ini" that the library writes.
KAV_APP_BEGIN_EXPORTS
namespace kav {

/// What "Kavfrom.ini" holds of the last login; empty before one.
struct LoginAccount {
    QString user{};
    QString password{};
    QString server{};

    static LoginAccount Read();
};

class LoginLibrary : public QObject {
    Q_OBJECT

public:
    static constexpr int kReportMilliseconds = 100000;

    /// Forgets the server of an earlier run, so that nothing is reported before a login.
    explicit LoginLibrary(QObject* parent = nullptr);
    ~LoginLibrary() override;

    bool IsLoaded() const;
    /// The library calls it on this thread once a user has logged in. One listener for the process.
    void SetLoginSucceeded(std::function<void()> onSuccess);

    // These answer whether the library was asked; what it answers comes later, to the listener. Without a login, or
    // without the library, nothing is asked.

    /// The presence report.
    bool ReportPresence();
    /// The information items of the user.
    bool RequestInfo();
    /// Logs the user out and forgets the server and the product; false without the library.
    bool LogOut();

signals:
    /// The library asks the program to end (the account logged in elsewhere).
    void ExitRequested();

private:
    struct Exports;
    std::unique_ptr<Exports> m_exports;
};

inline constexpr int kWebLogoutWaitMs = 500;
inline constexpr qint64 kWebLogoutMaxBytes = 4096;

/// The log-out notice of the maker's web site: [system] "WebSite" of the profile followed by
/// "/batch.login.php?action=logout"; empty without a site.
QUrl WebLogoutAddress();

/// The seconds between two information requests: "getinfo_interval" of "PopupInfo/config.ini", 300 when missing, 60
/// for 0 to 59; a negative value, which the file means as an unsigned one beyond any run, comes back unchanged.
int InfoRequestInterval();

} // namespace kav
KAV_APP_END_EXPORTS
