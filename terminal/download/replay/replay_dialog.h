#pragma once

#include "download/export.h"

#include "uikit/dialogs/base_dialog.h"

#include <QDateTime>
#include <QTimer>

KAV_DOWNLOAD_BEGIN_EXPORTS
class QAction;
class QDateEdit;
class QLabel;
class QSlider;
class QSpinBox;
class QTimeEdit;
class QToolBar;

namespace kav {

class CQXMinuteFigure;
class CViewCutPage;

/// The commands of the replay's tool bar.
enum ReplayCommand : int {
    kReplayPlay = 40053,
    kReplayFastBack = 40055,
    kReplayFastForward = 40056,
    kReplayForward = 40059,
    kReplayToStart = 40060,
    kReplayToEnd = 40061,
    kReplayBack = 40062,
    kReplayPause = 40063,
};

/// Where the replay of an intraday chart starts for a time of day: the minutes after 9:30 of the trading day (120 over
/// the midday break), 0 outside the trading hours.
int IntradayReplayStart(const QTime& time);

/// "历史播放器：": the page's K-line and intraday figures show their bars up to a position that moves by steps, by a
/// timer at a chosen speed, or to a chosen date or time. Closing it gives the figures back all their bars.
class CReplayDlg : public CWekBaseDialog {
    Q_OBJECT

public:
    explicit CReplayDlg(CViewCutPage* page, QWidget* parent = nullptr);
    ~CReplayDlg() override;

    void RunCommand(int command);
    /// Bars a minute; at least 1.
    void SetSpeed(int barsPerMinute);
    bool IsPlaying() const { return m_playing; }
    int TimerInterval() const { return m_timer.interval(); }
    int Position() const;
    int BarCount() const;
    QString PositionText() const;
    QDateEdit* DatePicker() const { return m_date; }
    QTimeEdit* TimePicker() const { return m_time; }
    void OnGo();
    void OnTimer();
    bool HasFigures() const { return !m_figures.empty(); }

protected:
    void OnCancel() override;

private:
    void MoveBy(int bars);
    void SetStart(int start);
    void TogglePlaying();
    void UpdatePosition();
    /// The first figure's index of that date and time, as the figures find it; -1 when none does.
    int FindTime(const QDateTime& time) const;
    /// The index of the present in the replayed history, as far as a replay may go; -1 when the present is past the
    /// last minute of an intraday figure's day.
    int PresentLimit() const;

    CViewCutPage* m_page;
    std::vector<CQXMinuteFigure*> m_figures;
    bool m_playing = false;
    bool m_intraday = false;
    QTimer m_timer;
    QToolBar* m_tools;
    QAction* m_play;
    QLabel* m_position;
    QSpinBox* m_speed;
    QSlider* m_slider;
    QDateEdit* m_date;
    QTimeEdit* m_time;
};

} // namespace kav
KAV_DOWNLOAD_END_EXPORTS
