#include "column/distribution/price_levels.h"

#include <algorithm>

namespace kav {

void PriceLevels::AddTicks(std::span<const TickRecord> ticks, bool singleVolumes)
{
    for (const TickRecord& tick : ticks) {
        if (tick.volume == 0)
            continue;
        const std::int64_t volume = tick.volume - (singleVolumes ? 0 : m_total);
        m_total = tick.volume;
        if (volume <= 0)
            continue;

        const auto [index, found] = Find(tick.price);
        auto level = m_entries.begin() + index;
        if (!found)
            level = m_entries.insert(level, {tick.price});
        const std::int64_t toBid = std::abs(std::int64_t(tick.price) - tick.bid);
        const std::int64_t toAsk = std::abs(std::int64_t(tick.price) - tick.ask);
        if (toBid == 0 || (toAsk != 0 && toBid < toAsk)) {
            level->atBid += volume;
        } else if (toAsk < toBid) {
            level->atAsk += volume;
        } else {
            level->atBid += volume / 2;
            level->atAsk += volume / 2;
        }
    }
}

std::pair<int, bool> PriceLevels::Find(std::int32_t price) const
{
    const auto level = std::ranges::lower_bound(m_entries, price, std::greater(), &PriceLevelEntry::price);
    return {int(level - m_entries.begin()), level != m_entries.end() && level->price == price};
}

std::int64_t PriceLevels::MinVolume() const
{
    if (m_entries.empty())
        return 0;
    std::int64_t least = m_entries.front().atBid;
    for (const PriceLevelEntry& level : m_entries)
        least = std::min({least, level.atBid, level.atAsk});
    return least;
}

std::int64_t PriceLevels::MaxVolume() const
{
    std::int64_t most = 0;
    for (const PriceLevelEntry& level : m_entries)
        most = std::max({most, level.atBid, level.atAsk});
    return most;
}

std::int64_t PriceLevels::MaxDistanceFrom(std::int32_t price) const
{
    if (m_entries.empty())
        return 0;
    return std::max(std::abs(std::int64_t(m_entries.front().price) - price),
                    std::abs(std::int64_t(m_entries.back().price) - price));
}

} // namespace kav
