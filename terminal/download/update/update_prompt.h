#pragma once

#include "download/export.h"

#include "comm/connection/comm_connection.h"
#include "download/update/update_files.h"
#include "platform/owner_token.h"
#include "uikit/dialogs/base_dialog.h"

#include <functional>
#include <memory>

KAV_DOWNLOAD_BEGIN_EXPORTS
class QComboBox;
class QPlainTextEdit;
class QProgressBar;
class QTreeWidget;

namespace kav {

/// How the prompt asks the program to close once the installer runs; set where the program joins its folders.
using ProgramExitRequest = std::function<void()>;
ProgramExitRequest SetProgramExitRequest(ProgramExitRequest request);

/// "自动升级": the files that the server has newer, and the user's choice; "立刻升级程序" fetches them over a
/// connection of the prompt's own, merges the settings files and hands the programs to the installer.
class CDlgAutoUpdatePrompt : public CWekBaseDialog {
    Q_OBJECT

public:
    explicit CDlgAutoUpdatePrompt(const ProgramUpdateLists& lists, QWidget* parent = nullptr);
    ~CDlgAutoUpdatePrompt() override;

    QTreeWidget* List() const { return m_list; }
    QComboBox* Choice() const { return m_choice; }
    QString StatusText() const;
    bool IsUpdating() const { return m_started; }
    /// One answer of type 0x0401, as it came whole; for the connection and for tests.
    void StoreDownloadedFile(QByteArrayView answer);
    /// The owner token by which the pending request of that name was sent; 0 when none is pending.
    quint32 PendingToken(const QString& name) const;
    /// Sends a request for every row; true when the batch went out.
    bool SendRequests();

protected:
    void OnOK() override;
    void OnCancel() override;

private:
    struct Pending {
        OwnerToken token;
        QString name;
    };

    void OnCommEvent(const CommEvent& event);
    void InstallDownloadedFiles();
    void AppendLog(const QString& text);
    void SetStatus(const QString& text);

    ProgramUpdateLists m_lists;
    std::unique_ptr<CCommConnection> m_connection;
    bool m_started = false;
    std::vector<std::unique_ptr<Pending>> m_pending;
    QStringList m_saved; ///< this run's files in "SelfTemp"
    QString m_log;
    QTreeWidget* m_list;
    QComboBox* m_choice;
    QPlainTextEdit* m_status;
    QProgressBar* m_progress;
};

/// Opens the prompt for what `GetProgramUpdateLists` holds.
CDlgAutoUpdatePrompt* StartProgramUpdateThread(QWidget* mainWindow = nullptr);

} // namespace kav
KAV_DOWNLOAD_END_EXPORTS
