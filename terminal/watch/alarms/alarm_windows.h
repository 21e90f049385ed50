#pragma once

#include "watch/export.h"

#include "drawbase/channels/alarm_channel.h"

// The alarm windows as the program's "Compile Data" channel opens them.
KAV_WATCH_BEGIN_EXPORTS
namespace kav {

class CDlgHQAlarmList;

class AlarmWindowSet final : public AlarmWindows {
public:
    ~AlarmWindowSet();

    AlarmListWindow* AlarmList(AlarmListKind kind) override;
    AlarmListWindow* ExistingAlarmList(AlarmListKind kind) const override;
    void RunAlarmSettings(QWidget* parent, AlarmListKind kind, const QString& title) override;
    void JudgeConditionAlarms(bool whole) override;

    /// The list of that kind, made when missing over the page in front, with which it goes.
    CDlgHQAlarmList* ListWindow(AlarmListKind kind);
    /// The list of that kind when it is there, else null.
    CDlgHQAlarmList* ExistingListWindow(AlarmListKind kind) const;
    /// The radar switch: on when it was off, and back. False without a page in front.
    bool ToggleMarketRadar();
    bool IsMarketRadarOn() const;
    /// The condition switch: the worker loads the stored bars when it goes on and lets them go when it goes off.
    bool ToggleConditionAlarm();
    bool IsConditionAlarmOn() const;
    /// Both lists go, each saving its engine, and the condition worker ends; the program's exit calls it.
    void DestroyLists();
    /// Both lists go, each saving its engine; the condition worker stays. Closing a page does this.
    void CloseLists();

private:
    CDlgHQAlarmList* m_radar = nullptr;
    CDlgHQAlarmList* m_condition = nullptr;
};

/// The one the program registers with its `AlarmChannel`.
AlarmWindowSet& GetAlarmWindows();

/// Whether the market-radar list is there and says, asked with "Compile Data" 5, that the radar runs.
bool AskFormulaWindowA();
/// Whether the condition-alarm list is there and says, asked with "Compile Data" 15, that the alarm runs.
bool AskFormulaWindowB();

} // namespace kav
KAV_WATCH_END_EXPORTS
