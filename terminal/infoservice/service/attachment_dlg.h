#pragma once

#include "infoservice/export.h"

#include "comm/answer.h"
#include "comm/connection/comm_connection.h"
#include "datastore/info/info_files.h"
#include "platform/owner_token.h"
#include "uikit/dialogs/base_dialog.h"

#include <QTimer>

#include <functional>
#include <optional>

KAV_INFOSERVICE_BEGIN_EXPORTS
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

// "文件下载": the attachment of an information item, asked of the server (0x0507) in a small window that opens the file
// with the desktop's program for its kind once it has come, or keeps it for "打开".
namespace kav {

/// Whether the file's kind is one that may be opened: the documents that information items carry and pictures,
/// never programs or scripts.
bool IsOpenableAttachment(const QString& fileName);
/// Asks the desktop whether it has a program for the kind of the file, without waiting for the answer; `done` is
/// called later on the receiver's thread, with false for a kind that is never opened.
void CheckOpenCommand(const QString& fileName, QObject* receiver, std::function<void(bool found)> done);

class CDlgInfoAttachment final : public CWekBaseDialog, public AnswerReceiver {
    Q_OBJECT

public:
    static constexpr int kDialogId = 10289;

    /// The item's attachment; `fileName` gives its kind and is shown.
    CDlgInfoAttachment(const QString& fileName, InfoQuery query, QWidget* parent = nullptr);
    ~CDlgInfoAttachment() override;

    void OnAnswer(const Answer& answer) override;
    /// What the quote connection reports while the window waits: connecting, failed, connected (the request then
    /// goes when automatic sending is on) or closed.
    void OnCommData(CommEventCode code);
    /// Sends the request, once.
    void OnDownload();
    /// Saves and opens the kept file, then closes.
    void OnOpen();

    std::uint32_t Owner() const { return m_owner.Value(); }
    QCheckBox* AutoOpen() const { return m_autoOpen; }
    QPushButton* OpenButton() const { return m_open; }
    QPushButton* DownloadButton() const { return m_download; }
    QString StatusText() const;
    QString CheckText() const;

signals:
    void Closed();

protected:
    void OnInitDialog() override;
    /// "下载".
    void OnOK() override { OnDownload(); }
    void OnCancel() override;

private:
    void Exit();
    void ShowProgramCheck(bool found);
    void SaveAndOpen(const QByteArray& data);

    OwnerToken m_owner;
    QString m_fileName;
    QByteArray m_request;
    std::optional<QByteArray> m_kept;
    QString m_stored;
    QLabel* m_name;
    QLabel* m_check;
    QLabel* m_icon;
    QProgressBar* m_progress;
    QCheckBox* m_autoOpen;
    QPushButton* m_open;
    QPushButton* m_download;
    QTimer m_timeout;
    bool m_hasProgram = false;
};

/// Puts away the attachment window opened before and opens one for the item; null when the item gives no request.
CDlgInfoAttachment* OpenInfoAttachment(const QString& fileName, const InfoTitleRecord& item, const StockCode& stock,
                                       const InfoProviderEntry& provider, QWidget* parent = nullptr);

} // namespace kav
KAV_INFOSERVICE_END_EXPORTS
