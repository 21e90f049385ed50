#pragma once

#include "drawbase/export.h"

#include "formula/calc/calc_request.h"

#include <vector>

KAV_DRAWBASE_BEGIN_EXPORTS
class QObject;
class QWidget;

// "Compile Data", the alarms: the market radar's and the condition alarms' lists with their settings, the condition
// monitor whose hits the formula library's judge weighs, the alarm sound, and the stocks that stay watched whatever
// page is in front. The program answers through `AlarmChannel`; the alarm windows fill `AlarmWindows`.
namespace kav {

enum class AlarmListKind { MarketRadar = 0, ConditionAlarm = 1 };

/// The market radar's and the condition alarms' lists.
class AlarmListWindow {
public:
    /// All hits again ("Compile Data" 4 to the market radar, 14 to the condition list), or only the new ones (3, 13).
    virtual void RefreshAlarms(bool whole) = 0;
    /// The condition list refreshes only while it lists its hits.
    virtual bool IsListMode() const { return true; }
    /// The alarm settings say that the list shows itself.
    virtual bool ShowsItself() const { return false; }
    virtual void ShowList() = 0;
    /// Hits came that the user has not seen: the list is hidden and has hits beyond the rows it showed last.
    virtual bool HasUnseenHits() const { return false; }

protected:
    ~AlarmListWindow() = default;
};

/// The alarm windows. Their module implements them and registers them with the program's `AlarmChannel` at
/// start-up; until it does, the lists are missing and the settings are not shown.
class AlarmWindows {
public:
    /// The list of that kind, made when it is missing; it stays the module's.
    virtual AlarmListWindow* AlarmList(AlarmListKind kind) = 0;
    /// The list of that kind when it is there, else null; none is made.
    virtual AlarmListWindow* ExistingAlarmList(AlarmListKind /*kind*/) const { return nullptr; }
    /// The alarm settings of the list of that kind, modal, under the title given.
    virtual void RunAlarmSettings(QWidget* parent, AlarmListKind kind, const QString& title) = 0;
    /// Has the condition alarms judged again: all of them, or only the new ones.
    virtual void JudgeConditionAlarms(bool whole) = 0;

protected:
    ~AlarmWindows() = default;
};

/// The bits of an alarm judge's answer.
enum AlarmAnswer : int {
    kAlarmSound = 0x2,  ///< play "AlarmSound.wav" until the sound is stopped
    kAlarmPrompt = 0x4, ///< show the notice
    kAlarmKeep = 0x8,   ///< handed back to the monitor
};

/// The window of the formula library that judges each hit of the condition monitor.
class AlarmJudge {
public:
    /// "Compile Data" 0 with the notice: a combination of `AlarmAnswer` bits.
    virtual int JudgeAlarm(const ConditionAlarmHit& hit) = 0;
    /// "Compile Data" 5: the alarm settings are asked for again.
    virtual void ReopenAlarmSettings() {}
    virtual bool IsJudgeVisible() const { return false; }

protected:
    ~AlarmJudge() = default;
};

/// A window whose stocks are watched whatever page is in front: the price-alarm and condition-alarm lists and the
/// news ticker ("Compile Data" 7 and 17 to them).
class WatchedStockSource {
public:
    virtual std::vector<StockCode> WatchedStocks() const = 0;

protected:
    ~WatchedStockSource() = default;
};

/// What the windows ask of the program about alarms. The numbers are those of the requests.
class AlarmChannel {
public:
    /// The alarm windows; null leaves the lists missing.
    virtual void SetWindows(AlarmWindows* windows) = 0;

    /// 40: the market radar's list, made when missing; all its hits again, or only the new ones.
    virtual void RefreshMarketRadar(bool whole) = 0;
    /// 41: the list is shown when asked to, or when the alarm settings say so.
    virtual void ShowMarketRadar(bool show) = 0;
    /// 42: "市场雷达设置" over the parent, or over the main window without one.
    virtual void RunMarketRadarSettings(QWidget* parent) = 0;
    /// 50: the condition alarms are judged again, all of them or only the new ones, and their list is refreshed.
    virtual void RefreshConditionAlarms(bool whole) = 0;
    /// 51
    virtual void ShowConditionAlarms(bool show) = 0;
    /// 52: "条件预警设置" over the parent, or over the main window without one.
    virtual void RunConditionAlarmSettings(QWidget* parent) = 0;
    /// The status bar's "预警": flashing for new hits ("Compile Data" 0 to the status bar), steady once the alarms
    /// have been looked after (1).
    virtual void SetAlarmIndicator(bool newHits) = 0;

    /// 28: the judge, an `AlarmJudge`; a null window leaves the judge as it is.
    virtual void SetAlarmWindow(QObject* window) = 0;
    /// 25: 0 once it runs, 1 when it ran already, -1 when it could not start. Its hits go to the judge.
    virtual int StartConditionMonitor(std::vector<MonitorPlan> plans) = 0;
    /// 26
    virtual void StopConditionMonitor() = 0;
    virtual bool IsPlanActive(int plan) const = 0;
    /// 33: the judge's settings again, or the alarm set-up when the judge is not shown.
    virtual void ReopenAlarmSettings() = 0;
    /// 29
    virtual void StopAlarmSound() = 0;
    virtual bool IsAlarmSoundPlaying() const = 0;

    /// The windows whose stocks stay watched, `WatchedStockSource`s, register themselves.
    virtual void AddWatchedStockSource(QObject* source) = 0;
    /// 43, 44, 47: the quotes of their stocks are asked for in one batch.
    virtual void SendWatchedStockRequests() const = 0;

protected:
    ~AlarmChannel() = default;
};

/// The program's, while the main window is up; null before and after.
AlarmChannel* GetAlarmChannel();
/// Where the program joins its folders, or a test through `ScopedHook`; gives back the one before.
AlarmChannel* SetAlarmChannel(AlarmChannel* channel);

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
