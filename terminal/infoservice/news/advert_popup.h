#pragma once

#include "infoservice/export.h"
#include "uikit/dialogs/base_dialog.h"

#include <QPointer>
#include <QTimer>

#include <optional>

KAV_INFOSERVICE_BEGIN_EXPORTS
namespace kav {

class CHyperLink;

/// The pop-up of the account service's adverts. Every few minutes it takes the next advert of the login library,
/// skips those that the user has seen, fetches its picture and shows it under a title strip of its own; a click on
/// the picture opens the advert's page. While the main window is not in front the advert waits, and the task bar
/// says so.
class CAdvertPopupDlg : public CWekBaseDialog {
    Q_OBJECT

public:
    static constexpr int kDefaultInterval = 600; ///< seconds
    static constexpr int kShortestInterval = 60;
    static constexpr int kTitleHeight = 26;
    /// The window is so much larger than the picture.
    static constexpr QSize kFrame{6, 32};

    explicit CAdvertPopupDlg(QWidget* mainWindow);
    ~CAdvertPopupDlg() override;

    /// Starts the wait for the next advert; without the login library nothing comes.
    void StartAdvertTimer();
    /// Seconds between two adverts: "advert_interval" of "PopupInfo/config.ini".
    int Interval() const { return m_interval; }
    /// An advert is fetched and not closed yet.
    bool IsAdvertPending() const { return m_pending; }
    QString LinkUrl() const;
    /// The picture: a click on it opens the advert's page.
    CHyperLink* Picture() const { return m_picture; }

    /// At construction: the user, the folders and the interval.
    void OnInitDialog() override;
    /// What the timer does: takes the next advert and shows it, or closes.
    void OnTimer();
    /// The title strip and the close box.
    void OnPaint(QPainter& painter);
    /// The advert is done with: its bitmap goes and the next one is waited for.
    void OnClose();
    /// The file of the ids that this user has been shown.
    static QString ShownFile(const QString& user);
    /// Removes what the adverts left in their folder: every plain file but the lists of ids (".dat") and the
    /// settings (".ini").
    static void ClearAdvertFolder();
    /// Keeps the downloaded picture as "<id>.<extension>", converts it to "<id>.bmp" and removes the download; the
    /// bitmap's path, or nothing when the picture cannot be read or kept.
    static std::optional<QString> StorePicture(int id, const QString& extension, const QByteArray& bytes);
    /// The bitmap of the advert shown; it goes when the advert is closed.
    const QString& BitmapPath() const { return m_bitmapPath; }

signals:
    /// An advert waits to be seen, or no longer does: the tray icon says so while the main window is hidden.
    void PendingChanged(bool pending);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect CloseBox() const;
    bool WasShown(int id) const;
    void Present(int id, const QImage& image, const QString& link);
    void ShowPending();
    void SetPending(bool pending);

    QPointer<QWidget> m_mainWindow;
    QTimer m_timer;
    CHyperLink* m_picture;
    QString m_user;
    QString m_bitmapPath;
    int m_interval = kDefaultInterval;
    bool m_pending = false;
    bool m_hover = false;
    bool m_fetching = false;
};

} // namespace kav
KAV_INFOSERVICE_END_EXPORTS
