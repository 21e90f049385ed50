#pragma once

#include "updater/export.h"

#include "updater/install/installation.h"
#include "updater/net/connector.h"

#include <QStringList>

KAV_UPDATER_BEGIN_EXPORTS
namespace kav {

/// What an update needs of the user. Called on the update's threads; a stop has to end every wait.
class UpdateObserver {
public:
    virtual void ShowError(const QString& text, std::stop_token stop) = 0;
    virtual std::optional<ProxyLogin> AskProxyLogin(std::stop_token stop) = 0;
    /// Says that the terminal is about to be closed, and shows the notice. False calls the update off.
    virtual bool Announce(const QString& notice, std::stop_token stop) = 0;
    virtual void ShowProgress(qint64 done, qint64 size) = 0;
    /// The update cannot be done: the user is sent to the download page.
    virtual void GiveUp(const QString& text, const QString& downloadPage, std::stop_token stop) = 0;

protected:
    ~UpdateObserver() = default;
};

enum class UpdateResult { NotChecked, UpToDate, DownloadFailed, GivenUp, Installed };

/// One check for a newer version and its download and installation. Blocks, so it belongs on a worker.
class UpdateSequence {
public:
    /// By default the programs are those beside this one.
    explicit UpdateSequence(UpdateObserver& observer, InstallFolders folders = {});

    UpdateResult Run(std::stop_token stop);

private:
    UpdateResult CheckAndUpdate(Connector& connector, std::stop_token stop);
    /// Fetches the version list, unless an unfinished update has left one.
    bool FetchVersionList(Connector& connector, std::stop_token stop);
    QString ReadNotice(Connector& connector, std::stop_token stop);
    UpdateResult StartArchiveDownload(Connector& connector, const QString& version, const QString& listedName,
                                      std::stop_token stop);
    UpdateResult InstallUpdate(const QString& version, const QString& archive, std::stop_token stop);
    UpdateResult GiveUp(const QString& what, const QString& why, std::stop_token stop);

    UpdateObserver& m_observer;
    InstallFolders m_folders;
    std::optional<ProxyLogin> m_proxyLogin;
    QString m_siteUrl;
    QString m_publicKey;
    /// The terminal's process when it was told to end.
    std::optional<qint64> m_terminal;
};

/// Removes the folder with all its files and subfolders.
void DeleteFolderTree(const QString& folder);

} // namespace kav
KAV_UPDATER_END_EXPORTS
