/*
 * Owns the two alarm list windows, one for the market radar and one for the condition alarm, and
 * creates each on first need. Opening the settings or toggling an alarm goes through ListWindow
 * and may create a list, while the status queries never do. The lists hold the engines, so the
 * settings sheets edit them through the list, and the condition toggle also steers the worker
 * thread.
 */
#include "watch/alarms/alarm_windows.h"

#include "uikit/support/window_helpers.h"
#include "watch/alarms/alarm_list_dlg.h"
#include "watch/alarms/alarm_set_sheet.h"
#include "watch/alarms/condition_alarm_thread.h"
#include "watch/blocks/block_lists.h"

#include <QCoreApplication>

namespace kav {
namespace {

// Without a frame the list gets no parent and becomes a window of its own.
QWidget* MainWindowOf(QWidget* frame)
{
    return frame ? frame->window() : nullptr;
}

} // namespace

AlarmWindowSet::~AlarmWindowSet()
{
    // At the end of the process the program has let its windows go already; without it no window may be touched.
    if (QCoreApplication::instance())
        DestroyLists();
}

void AlarmWindowSet::DestroyLists()
{
    CloseLists();
    GetConditionAlarmThread().Quit();
}

void AlarmWindowSet::CloseLists()
{
    // Each list goes on its own: the one need not exist for the other to be deleted.
    delete m_radar;
    delete m_condition;
    m_radar = nullptr;
    m_condition = nullptr;
}

CDlgHQAlarmList* AlarmWindowSet::ListWindow(AlarmListKind kind)
{
    // A reference to the member, so the assignment below fills the set itself. The list also
    // receives the member's address, which ties it to this object's lifetime.
    CDlgHQAlarmList*& slot = kind == AlarmListKind::ConditionAlarm ? m_condition : m_radar;
    if (!slot) {
        QWidget* frame = ActiveFrameWindow();
        slot = new CDlgHQAlarmList(MainWindowOf(frame), &slot);
        // The list belongs to the page that made it: it goes with that page, saving its engine.
        if (frame)
            QObject::connect(frame, &QObject::destroyed, slot, [list = slot] { delete list; });
        CenterWindowOnScreen(slot);
        slot->SetMode(int(kind));
    }
    return slot;
}

CDlgHQAlarmList* AlarmWindowSet::ExistingListWindow(AlarmListKind kind) const
{
    return kind == AlarmListKind::ConditionAlarm ? m_condition : m_radar;
}

AlarmListWindow* AlarmWindowSet::AlarmList(AlarmListKind kind)
{
    return ListWindow(kind);
}

AlarmListWindow* AlarmWindowSet::ExistingAlarmList(AlarmListKind kind) const
{
    return ExistingListWindow(kind);
}

void AlarmWindowSet::RunAlarmSettings(QWidget* parent, AlarmListKind kind, const QString& title)
{
    CDlgHQAlarmList* list = ListWindow(kind);
    if (kind == AlarmListKind::ConditionAlarm) {
        // The sheet works on the list's own engine by address, so the list has to outlive the
        // modal loop.
        CHQAlarmSetSheet sheet(title, parent, 0, &list->Condition());
        sheet.DoModal();
        return;
    }
    CHQAlarmSetSheet sheet(title, parent, 0, &list->Radar());
    sheet.DoModal();
}

void AlarmWindowSet::JudgeConditionAlarms(bool /*whole*/) {}

bool AlarmWindowSet::ToggleMarketRadar()
{
    CDlgHQAlarmList* list = ListWindow(AlarmListKind::MarketRadar);
    return list->OnCompileData(list->IsRunning() ? 4 : 3) == 1;
}

// The worker is told before the list in both directions.
bool AlarmWindowSet::ToggleConditionAlarm()
{
    CDlgHQAlarmList* list = ListWindow(AlarmListKind::ConditionAlarm);
    if (list->IsRunning()) {
        GetConditionAlarmThread().PostReset();
        return list->OnCompileData(14) == 1;
    }
    GetConditionAlarmThread().PostLoad(CConHQAlarmSys::DefaultPath());
    return list->OnCompileData(13) == 1;
}

bool AlarmWindowSet::IsConditionAlarmOn() const
{
    return GetConditionAlarmState() == 1;
}

bool AlarmWindowSet::IsMarketRadarOn() const
{
    return GetMarketRadarState() == 1;
}

// Created on the first call and destroyed at process exit, which is why the destructor has to
// check for the application object.
AlarmWindowSet& GetAlarmWindows()
{
    static AlarmWindowSet windows;
    return windows;
}

bool AskFormulaWindowA()
{
    // Asks only an existing list, so that the query does not open a window; no list means false.
    CDlgHQAlarmList* list = GetAlarmWindows().ExistingListWindow(AlarmListKind::MarketRadar);
    return list && list->OnCompileData(5) == 1;
}

bool AskFormulaWindowB()
{
    CDlgHQAlarmList* list = GetAlarmWindows().ExistingListWindow(AlarmListKind::ConditionAlarm);
    return list && list->OnCompileData(15) == 1;
}

} // namespace kav
