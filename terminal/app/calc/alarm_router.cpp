#include "app/calc/alarm_router.h"

#include "app/calc/channel_host.h"
#include "app/calc/watched_stocks.h"
#include "formula/calc/formula_calc.h"
#include "foundation/settings/data_paths.h"
#include "platform/gui/desktop.h"

#include <algorithm>

namespace kav {
namespace {

constexpr char kAlarmSoundFile[] = "AlarmSound.wav";

QString TwoDigits(int value)
{
    return QString::number(value).rightJustified(2, '0');
}

} // namespace

AlarmRouter::~AlarmRouter()
{
    GetFormulaCalc().StopMonitorThread();
    StopAlarmSound();
}

AlarmListWindow* AlarmRouter::AlarmList(AlarmListKind kind) const
{
    return m_windows ? m_windows->AlarmList(kind) : nullptr;
}

void AlarmRouter::RefreshMarketRadar(bool whole)
{
    if (AlarmListWindow* list = AlarmList(AlarmListKind::MarketRadar))
        list->RefreshAlarms(whole);
    if (!whole)
        emit AlarmIndicatorChanged(true);
}

void AlarmRouter::ShowAlarmList(AlarmListKind kind, bool show)
{
    AlarmListWindow* list = AlarmList(kind);
    if (list && (show || list->ShowsItself()))
        list->ShowList();
    else
        emit AlarmIndicatorChanged(true);
}

void AlarmRouter::ShowMarketRadar(bool show)
{
    ShowAlarmList(AlarmListKind::MarketRadar, show);
}

void AlarmRouter::ShowListsWithNewHits()
{
    bool shown = false;
    for (const AlarmListKind kind : {AlarmListKind::MarketRadar, AlarmListKind::ConditionAlarm}) {
        AlarmListWindow* list = m_windows ? m_windows->ExistingAlarmList(kind) : nullptr;
        if (list && list->HasUnseenHits()) {
            list->ShowList();
            shown = true;
        }
    }
    if (!shown)
        ShowMarketRadar(true);
}

void AlarmRouter::RunAlarmSettings(QWidget* parent, AlarmListKind kind, const QString& title)
{
    if (m_windows)
        m_windows->RunAlarmSettings(m_host.ParentOr(parent), kind, title);
}

void AlarmRouter::RunMarketRadarSettings(QWidget* parent)
{
    RunAlarmSettings(parent, AlarmListKind::MarketRadar, "市场雷达设置");
}

void AlarmRouter::RefreshConditionAlarms(bool whole)
{
    AlarmListWindow* list = AlarmList(AlarmListKind::ConditionAlarm);
    if (m_windows)
        m_windows->JudgeConditionAlarms(whole);
    if (list && list->IsListMode())
        list->RefreshAlarms(whole);
    emit AlarmIndicatorChanged(true);
}

void AlarmRouter::ShowConditionAlarms(bool show)
{
    ShowAlarmList(AlarmListKind::ConditionAlarm, show);
}

void AlarmRouter::RunConditionAlarmSettings(QWidget* parent)
{
    RunAlarmSettings(parent, AlarmListKind::ConditionAlarm, "条件预警设置");
}

void AlarmRouter::SetAlarmWindow(QObject* window)
{
    if (window)
        m_alarmWindow = window;
}

AlarmJudge* AlarmRouter::Judge() const
{
    return dynamic_cast<AlarmJudge*>(m_alarmWindow.data());
}

int AlarmRouter::StartConditionMonitor(std::vector<MonitorPlan> plans)
{
    return GetFormulaCalc().StartMonitorThread({.plans = std::move(plans), .report = this});
}

void AlarmRouter::StopConditionMonitor()
{
    GetFormulaCalc().StopMonitorThread();
    emit AlarmIndicatorChanged(false);
}

bool AlarmRouter::IsPlanActive(int plan) const
{
    return GetFormulaCalc().IsPlanActive(plan);
}

void AlarmRouter::ReopenAlarmSettings()
{
    if (AlarmJudge* judge = Judge(); judge && judge->IsJudgeVisible())
        judge->ReopenAlarmSettings();
    else
        emit AlarmSetupRequested();
}

void AlarmRouter::PlayAlarmSound()
{
    if (m_soundPlaying)
        return;
    m_soundPlaying = PlaySound(GetDataPath(DataPathKind::Setting) + kAlarmSoundFile, true);
}

void AlarmRouter::StopAlarmSound()
{
    if (!std::exchange(m_soundPlaying, false))
        return;
    StopSound();
}

void AlarmRouter::AddWatchedStockSource(QObject* source)
{
    std::erase_if(m_watchedSources, [](const QPointer<QObject>& each) { return each.isNull(); });
    if (source &&
        std::ranges::none_of(m_watchedSources, [source](const QPointer<QObject>& each) { return each == source; }))
        m_watchedSources.emplace_back(source);
}

RequestList AlarmRouter::BuildWatchedStockRequests() const
{
    std::vector<const WatchedStockSource*> sources;
    for (const QPointer<QObject>& source : m_watchedSources) {
        if (const auto* watched = dynamic_cast<const WatchedStockSource*>(source.data()))
            sources.push_back(watched);
    }
    return kav::BuildWatchedStockRequests(sources);
}

void AlarmRouter::SendWatchedStockRequests() const
{
    if (RequestList requests = BuildWatchedStockRequests(); !requests.empty())
        SendRequestBatch(0, std::move(requests), {}, send_flag::kAlsoLocal | send_flag::kIncremental);
}

QString AlarmRouter::FormatAlarmNotice(const ConditionAlarmHit& hit)
{
    const int month = hit.time / 1000000;
    const int day = hit.time / 10000 % 100;
    const int hour = hit.time % 10000 / 100;
    const int minute = hit.time % 100;
    const QString time = TwoDigits(month) + '-' + TwoDigits(day) + ' ' + TwoDigits(hour) + ':' + TwoDigits(minute);
    const QString code = hit.stock.GetTrimmedCode();
    return QString("股票%1预警提示信息开始\r\n\r\n预警条件:%2\r\n预警时间:%3\r\n预警描述:%4\r\n\r\n股票%"
                   "1预警提示信息终止\r\n\r\n")
        .arg(code, hit.name, time, hit.text.isEmpty() ? QString("无") : hit.text);
}

bool AlarmRouter::OnConditionAlarm(const ConditionAlarmHit& hit)
{
    AlarmJudge* judge = Judge();
    const int answer = judge ? judge->JudgeAlarm(hit) : kAlarmPrompt | kAlarmKeep;
    if (answer & kAlarmSound)
        PlayAlarmSound();
    if (answer & kAlarmPrompt)
        emit PromptPosted(FormatAlarmNotice(hit));
    emit AlarmIndicatorChanged(true);
    return (answer & kAlarmKeep) != 0;
}

void AlarmRouter::OnCalcFailed(quint16 flags, const QString& reason)
{
    emit PromptPosted("条件预警计算出错，已停止：" + reason + "\r\n\r\n");
    if (auto* alarms = dynamic_cast<CalcReport*>(m_alarmWindow.data()))
        alarms->OnCalcFailed(flags, reason);
}

void AlarmRouter::OnMonitorEnded()
{
    if (auto* alarms = dynamic_cast<CalcReport*>(m_alarmWindow.data()))
        alarms->OnMonitorEnded();
}

} // namespace kav
