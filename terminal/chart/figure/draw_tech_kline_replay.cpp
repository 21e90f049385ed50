// The history replay: a K-line figure shows its bars one by one.

#include "chart/figure/draw_tech_kline.h"
#include "chart/kline/kline_data_set.h"

#include <cstdlib>

namespace kav {

// Periods 1 to 5 pack the year as an offset from 1990: 3401151030 gives year 2024, month 1, day
// 15, 10:30, and returns 340115. Periods 6 to 9 pack the full year: 20240115 returns 2024. Any
// other period leaves out cleared and returns the period less one.
int DecodeBarDate(int period, std::uint32_t date, BarDate& out)
{
    out = {};
    if (period >= 1 && period <= 5) {
        out.year = static_cast<int>(date / 100000000 + 1990);
        out.month = static_cast<int>(date / 1000000 % 100);
        out.day = static_cast<int>(date / 10000 % 100);
        out.hour = static_cast<int>(date / 100 % 100);
        out.minute = static_cast<int>(date % 100);
    } else if (period >= 6 && period <= 9) {
        out.year = static_cast<int>(date / 10000);
        out.month = static_cast<int>(date / 100 % 100);
        out.day = static_cast<int>(date % 100);
    } else {
        return period - 1;
    }
    return static_cast<int>(date / 10000);
}

// One past the last bar to show. With a visible end of 120 and 100 records the result is 100, and
// a replay at step 60 lowers it to 60.
int CDrawTechKLine::GetShownEnd() const
{
    const int end = std::min(GetVisibleEnd(), m_set->Count());
    return IsReplaying() ? std::min(end, m_replay.step) : end;
}

void CDrawTechKLine::StartReplay()
{
    m_replay = {.running = true, .end = GetVisibleEnd()};
    SetFirstVisible(View(), 0);
}

void CDrawTechKLine::StopReplay()
{
    // The exchange clears the replay state before SetFirstVisible runs, and the window returns to
    // where its right edge meets the end noted at the start.
    if (IsReplaying())
        SetFirstVisible(View(), std::exchange(m_replay, {}).end - m_visibleCount);
}

void CDrawTechKLine::StepReplay(int bars)
{
    // The window moves just far enough to hold the new step: with 100 bars visible from 0, step
    // 151 moves the first bar to 51.
    const int step = std::clamp(m_replay.step + bars, 0, m_replay.end);
    if (std::exchange(m_replay.step, step) != step)
        SetFirstVisible(View(), std::clamp(m_firstVisible, step - m_visibleCount, step));
}

void CDrawTechKLine::SetReplayPosition(int position)
{
    if (!IsReplaying())
        return;
    // The max comes last so that an end of 0 gives step 0 rather than -1.
    m_replay.step = std::max(std::min(position, m_replay.end - 1), 0);
    SetFirstVisible(View(), std::min(m_replay.step, m_replay.end - m_visibleCount));
}

std::optional<std::uint32_t> CDrawTechKLine::GetReplayDate(int index) const
{
    const KLineRecord* bar = m_set->At(index);
    const bool leads = m_indicator->IsMainChart() && !TestStyle(FigureStyle::Overlay);
    return bar && leads ? std::optional(bar->date) : std::nullopt;
}

int CDrawTechKLine::FindReplayIndex(std::uint32_t date) const
{
    const auto bars = std::span(m_set->records).first(std::min(m_replay.end, m_set->Count()));
    if (bars.empty() || !GetReplayDate(0))
        return -1;
    // Widened to signed 64 bits, because unsigned subtraction would wrap for bars earlier than the
    // date. On a tie min_element keeps the earlier bar.
    const auto distance = [date](const KLineRecord& bar) { return std::abs(std::int64_t{bar.date} - date); };
    return static_cast<int>(std::ranges::min_element(bars, {}, distance) - bars.begin());
}

} // namespace kav
