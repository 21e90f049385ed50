#pragma once

#include "app/export.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>

KAV_APP_BEGIN_EXPORTS
class QWidget;

// The program's files against the version list "clientversion.ini" that the server side leaves in the settings
// folder. When something is newer, the updater "Norvik" fetches and installs it.
namespace kav {

/// Versions are compared part by part, as numbers made of the parts without their dots: "4.10.00.01" is above
/// "4.9.0.1". Lists of different lengths count as newer.
bool IsNewerVersion(const QString& server, const QString& local);

/// The version of a file of the program as the list names it: its own programs and modules carry the product's
/// version; any other file the value [站点公共信息] "当前版本号" of that file in the settings folder. Empty for a
/// program or module that the program folder lacks.
QString LocalFileVersion(const QString& file);

struct UpdateCheck {
    /// False when there is no version list.
    bool listed = false;
    /// Those that need an update.
    QStringList files = {};
};

UpdateCheck CompareWithVersionList();

/// With `ask`, the outcome is told in a message box; without it only an update is. An update opens the update prompt,
/// which fetches the files from the quote server and hands the programs to the installer.
void CheckProgramUpdate(QWidget* owner, bool ask);

/// Fills the lists of the update prompt for the files and opens it.
void StartUpdatePrompt(QWidget* owner, const QStringList& files);

enum class UpdaterStart { FromMenu, AtLogin };
/// Starts the updater with "StartUpdate"; tells the user when it cannot. At a login the program cannot go on without
/// it: the user is told that it closes and is sent to the program's download page.
bool StartUpdater(QWidget* owner, UpdaterStart start = UpdaterStart::FromMenu);
/// Says that the updater is missing and the program closes, and opens the download page of [system] "DownloadPage"
/// in the browser when there is one.
void OfferProgramDownload(QWidget* owner);

/// The check that the user asks for: the server is asked for a fresh version list first, and the outcome is told once
/// it has come, or that it did not come.
class ServerUpdateCheck : public QObject {
    Q_OBJECT

public:
    static constexpr int kWaitMilliseconds = 10000;

    explicit ServerUpdateCheck(QWidget& owner);

    /// Without a connection the user is told so at once.
    void Start();
    bool IsWaiting() const { return m_wait.isActive(); }
    /// A version list has arrived. False when nobody waited for it.
    bool OnVersionListReceived();

private:
    void Fail();

    QWidget& m_owner;
    QTimer m_wait;
};

} // namespace kav
KAV_APP_END_EXPORTS
