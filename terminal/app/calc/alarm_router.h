#pragma once

#include "app/export.h"

#include "comm/request_batch.h"
#include "drawbase/channels/alarm_channel.h"

#include <QObject>
#include <QPointer>

// "Compile Data", the alarms, as the program answers them. The condition monitor (slot B of the calculation threads)
// reports here: the judge of the formula library weighs each hit, which may sound, be shown as a notice and keep its
// plan on.
KAV_APP_BEGIN_EXPORTS
namespace kav {

class ChannelHost;

class AlarmRouter final : public QObject, public AlarmChannel, public CalcReport {
    Q_OBJECT

public:
    explicit AlarmRouter(const ChannelHost& host) : m_host(host) {}
    ~AlarmRouter() override;

    void SetWindows(AlarmWindows* windows) override { m_windows = windows; }
    void RefreshMarketRadar(bool whole) override;
    void ShowMarketRadar(bool show) override;
    void RunMarketRadarSettings(QWidget* parent) override;
    void RefreshConditionAlarms(bool whole) override;
    void ShowConditionAlarms(bool show) override;
    void RunConditionAlarmSettings(QWidget* parent) override;
    void SetAlarmIndicator(bool newHits) override { emit AlarmIndicatorChanged(newHits); }
    /// The status bar's "预警": every list with hits that the user has not seen, else the radar's.
    void ShowListsWithNewHits();

    void SetAlarmWindow(QObject* window) override;
    int StartConditionMonitor(std::vector<MonitorPlan> plans) override;
    void StopConditionMonitor() override;
    bool IsPlanActive(int plan) const override;
    void ReopenAlarmSettings() override;
    void StopAlarmSound() override;
    bool IsAlarmSoundPlaying() const override { return m_soundPlaying; }

    void AddWatchedStockSource(QObject* source) override;
    void SendWatchedStockRequests() const override;
    /// The stock lists of the watching windows, and the quotes of their stocks, as one batch would send them.
    RequestList BuildWatchedStockRequests() const;

    /// 27: the judge decides whether the hit sounds, is shown and keeps its plan on. Without a judge the hit is shown
    /// as a notice, and the plan stays on.
    bool OnConditionAlarm(const ConditionAlarmHit& hit) override;
    void OnMonitorEnded() override;
    /// The monitor stopped on an error: the prompt window says so, and the alarm window hears it.
    void OnCalcFailed(quint16 flags, const QString& reason) override;

    /// The text of an alarm notice.
    static QString FormatAlarmNotice(const ConditionAlarmHit& hit);

signals:
    void PromptPosted(const QString& text);
    /// The status bar's "预警": flashing for new hits, steady once the alarms have been looked after.
    void AlarmIndicatorChanged(bool newHits);
    /// The alarm set-up is asked for (command 29869).
    void AlarmSetupRequested();

private:
    AlarmJudge* Judge() const;
    AlarmListWindow* AlarmList(AlarmListKind kind) const;
    void ShowAlarmList(AlarmListKind kind, bool show);
    void RunAlarmSettings(QWidget* parent, AlarmListKind kind, const QString& title);
    void PlayAlarmSound();

    const ChannelHost& m_host;
    AlarmWindows* m_windows = nullptr;
    QPointer<QObject> m_alarmWindow;
    std::vector<QPointer<QObject>> m_watchedSources;
    bool m_soundPlaying = false;
};

} // namespace kav
KAV_APP_END_EXPORTS
