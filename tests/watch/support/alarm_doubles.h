#pragma once

#include "drawbase/channels/alarm_channel.h"
#include "drawbase/view/main_host.h"

#include <QWidget>

#include <vector>

namespace kav {

/// What the alarm windows ask of the program: the indicator and the quote requests are counted, the rest is ignored.
class RecordingAlarmChannel : public AlarmChannel {
public:
    void SetWindows(AlarmWindows*) override {}
    void RefreshMarketRadar(bool) override {}
    void ShowMarketRadar(bool) override {}
    void RunMarketRadarSettings(QWidget*) override {}
    void RefreshConditionAlarms(bool) override {}
    void ShowConditionAlarms(bool) override {}
    void RunConditionAlarmSettings(QWidget*) override {}
    void SetAlarmIndicator(bool newHits) override { indicator.push_back(newHits); }
    void SetAlarmWindow(QObject*) override {}
    int StartConditionMonitor(std::vector<MonitorPlan>) override { return -1; }
    void StopConditionMonitor() override {}
    bool IsPlanActive(int) const override { return false; }
    void ReopenAlarmSettings() override {}
    void StopAlarmSound() override {}
    bool IsAlarmSoundPlaying() const override { return false; }
    void AddWatchedStockSource(QObject*) override {}
    void SendWatchedStockRequests() const override { ++requests; }

    std::vector<bool> indicator;
    mutable int requests = 0;
};

/// A main frame that the alarm windows can be parented to.
class AlarmTestFrame : public QWidget, public CWekMainHost {
public:
    QWidget* GetFrameWindow() override { return this; }
};

} // namespace kav
