#pragma once

#include "updater/export.h"

#include "platform/worker.h"
#include "updater/update_sequence.h"

#include <QSystemTrayIcon>
#include <QWidget>

#include <atomic>

KAV_UPDATER_BEGIN_EXPORTS
class QLabel;

namespace kav {

class CGradientProgress;

/// The updater's window. It checks at once and then every half hour, and shows itself only during a download.
class CUpdateDlg : public QWidget, private UpdateObserver {
    Q_OBJECT

public:
    CUpdateDlg();

signals:
    /// The user has closed it, or an update has failed for good.
    void Closed();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    /// Plain text may be dropped on the window; it is read and let go.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    /// Takes the lines that wait for the log. The window has no log view, so they go no further.
    void OnLogPending();
    void BuildControls();
    void BuildTrayIcon();
    void UpdateCheck();
    void OnFinished(UpdateResult result);

    void ShowError(const QString& text, std::stop_token stop) override;
    std::optional<ProxyLogin> AskProxyLogin(std::stop_token stop) override;
    bool Announce(const QString& notice, std::stop_token stop) override;
    void ShowProgress(qint64 done, qint64 size) override;
    void GiveUp(const QString& text, const QString& downloadPage, std::stop_token stop) override;

    QLabel* m_notice;
    QString m_noticeText;
    CGradientProgress* m_progress;
    QSystemTrayIcon m_tray;
    std::atomic<int> m_shownPermille = 0;
    UpdateSequence m_sequence{*this};
    Worker m_worker{"update"};
};

} // namespace kav
KAV_UPDATER_END_EXPORTS
