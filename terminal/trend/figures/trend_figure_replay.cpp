// The history replay of an intraday figure: the day's minutes come one by one.

#include "trend/figures/trend_figure.h"

#include <algorithm>
#include <cstdlib>

namespace kav {

// The year and the seconds are left out: 5 March, 09:31 gives 3050931 in any year.
std::uint32_t TrendReplayKey(const QDateTime& time)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    return std::uint32_t(date.month() * 1'000'000 + date.day() * 10'000 + clock.hour() * 100 + clock.minute());
}

int TrendFigure::Filled() const
{
    if (!m_data)
        return 0;
    const int filled = Data().Filled();
    // The sum is a count, so the slot at start + step is the first one still hidden.
    return IsReplaying() ? std::min(filled, m_replay.start + m_replay.step) : filled;
}

void TrendFigure::StartReplay()
{
    m_replay = {.running = true, .end = m_data ? Data().Filled() : 0};
    Invalidate();
}

void TrendFigure::StopReplay()
{
    if (std::exchange(m_replay, {}).running)
        Invalidate();
}

void TrendFigure::StepReplay(int count)
{
    const int step = std::clamp(m_replay.step + count, 0, m_replay.end - m_replay.start);
    // The exchange stores the new step and compares the old one, so a step that the clamp holds at
    // either end repaints nothing. The step must be stored before ShowSlot, because Filled() reads
    // it.
    if (std::exchange(m_replay.step, step) != step) {
        ShowSlot(std::max(Filled() - 1, 0));
        Invalidate();
    }
}

void TrendFigure::SetReplayPosition(int position)
{
    if (!IsReplaying())
        return;
    // The inner max keeps the upper bound from falling below 0 when the replay has no slots.
    m_replay.step = std::clamp(position, 0, std::max(m_replay.end - 1, 0));
    ShowSlot(std::max(Filled() - 1, 0));
    Invalidate();
}

QDateTime TrendFigure::GetReplayTime(int index) const
{
    const int slot = m_replay.start + index;
    // The test is against all filled slots of the data, so slots that the replay has not reached
    // have a time too.
    if (!m_data || index < 0 || slot >= Data().Filled())
        return {};
    return Data().SlotToTime(slot);
}

std::optional<std::uint32_t> TrendFigure::GetReplayDate(int index) const
{
    const QDateTime time = GetReplayTime(index);
    return time.isValid() ? std::optional(TrendReplayKey(time)) : std::nullopt;
}

int TrendFigure::FindReplayIndex(std::uint32_t key) const
{
    int nearest = -1;
    std::int64_t nearestDistance = 0;
    for (int index = 0; m_data && m_replay.start + index < std::min(m_replay.end, Data().Filled()); ++index) {
        const std::optional<std::uint32_t> slotKey = GetReplayDate(index);
        if (!slotKey)
            continue;
        // The distance is between keys, not in minutes: from 10:00, 09:59 is 41 away and 10:01
        // only 1. In 64 bits the difference may go negative without wrapping, and the strict
        // comparison keeps the earlier slot of two equally near.
        const std::int64_t distance = std::abs(std::int64_t{*slotKey} - key);
        if (nearest < 0 || distance < nearestDistance) {
            nearest = index;
            nearestDistance = distance;
        }
    }
    return nearest;
}

} // namespace kav
