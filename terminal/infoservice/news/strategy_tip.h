#pragma once

#include "infoservice/export.h"

#include "infoview/html/html_dialogs.h"

#include <QTimer>

KAV_INFOSERVICE_BEGIN_EXPORTS
namespace kav {

/// The tip "策略速报提示" at the bottom right of the screen. It asks the strategy service's status page at an interval
/// whether there is a new tip; when there is, it loads the tip, fades in, stays a few seconds (longer while the
/// pointer is over it) and fades out again. Without the service's host ([StenvikConfig] "Host") it asks nothing.
class CDlgStrategyTip : public CKAVHtmlDlg {
    Q_OBJECT

public:
    static constexpr QSize kSize{502, 169};
    static constexpr int kTitleHeight = 26;
    static constexpr int kFadeStep = 30;
    static constexpr std::chrono::milliseconds kFadeTick{100};
    /// The stored update time is kept to this many characters.
    static constexpr int kLongestTime = 19;

    /// Starts at once, as the window that its thread shows is started before anything is seen.
    explicit CDlgStrategyTip(QWidget* parent = nullptr);

    /// Reads the settings within their limits, loads the page shown before the first tip and starts to poll.
    void OnInitDialog();

    /// Starts to ask the service, when it has a host.
    void Start();
    int ShowTime() const { return m_showTime; }
    int Interval() const { return m_interval; }
    const QString& UpdateTime() const { return m_updateTime; }
    /// 0 hidden to 255 fully visible.
    int Transparency() const { return m_alpha; }
    bool IsPolling() const { return m_poll.isActive(); }
    /// Fully visible for the show time.
    bool IsHolding() const { return m_hold.isActive(); }
    bool IsFadingOut() const { return m_fadeOut.isActive(); }
    /// The status page's address with the stored time.
    QString StatusAddress() const;

    /// What a poll does with the status page's text.
    void OnStatusPage(const QString& page);
    void Poll();

protected:
    /// Loads the tip into the view.
    virtual void LoadTip(const QString& address);
    /// The show time is over: the tip starts to fade out.
    void EndHold();
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QRect CloseBox() const;
    void Apply();
    void FadeIn();
    void FadeOut();
    void Finish();

    QString m_host;
    int m_showTime = 7;
    int m_interval = 300;
    QString m_updateTime = "0";
    int m_alpha = 0;
    bool m_hover = false;
    QTimer m_poll;
    QTimer m_fadeIn;
    QTimer m_hold;
    QTimer m_fadeOut;
};

/// A field of the status page: the text after `name="NAME" value="` up to the next double quote; none without it.
std::optional<QString> StatusField(const QString& page, const QString& name);

} // namespace kav
KAV_INFOSERVICE_END_EXPORTS
