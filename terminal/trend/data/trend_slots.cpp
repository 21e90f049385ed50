/*
 * Stores the series of an intraday chart as parallel columns. Operations that change the length
 * run over the whole of m_series, so a slot number means the same moment in all of them, and
 * m_filled stays between 0 and the capacity. CarryForward writes through Set, which ignores slots
 * out of range.
 */
#include "trend/data/trend_slots.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kav {

void TrendSlots::SetFilled(int count)
{
    m_filled = std::clamp(count, 0, Capacity());
}

void TrendSlots::Reset(int capacity)
{
    for (TrendValues& values : m_series)
        values.assign(std::max(capacity, 0), 0);
    m_filled = 0;
}

void TrendSlots::Insert(int at, int count)
{
    at = std::clamp(at, 0, Capacity());
    for (TrendValues& values : m_series)
        values.insert(values.begin() + at, count, 0);
    // Filled slots stay one run from slot 0: with 100 filled, 240 inserted at 0 or at 100 make
    // 340.
    if (at <= m_filled)
        m_filled += count;
}

void TrendSlots::Append(int count)
{
    for (TrendValues& values : m_series)
        values.resize(values.size() + count);
}

void TrendSlots::DropFront(int count)
{
    count = std::clamp(count, 0, Capacity());
    for (TrendValues& values : m_series)
        values.erase(values.begin(), values.begin() + count);
    SetFilled(m_filled - count);
}

void TrendSlots::CarryForward(int end)
{
    using enum TrendSeries;
    // Starts behind the filled part, so minutes already received are not touched. Slot 0 has none
    // before it and repeats 0.
    for (int slot = m_filled; slot < std::min(end, Capacity()); ++slot) {
        Set(Volume, slot, 0);
        for (TrendSeries series : {Price, Average, VolumeRatio, Lead})
            Repeat(series, slot);
        // These come with answers of their own, which may be ahead of the prices.
        for (TrendSeries series :
             {BuyVolume, SellVolume, OpenInterest, BigNetVolume, BigAmount, RetailCount, Indicator}) {
            if (Value(series, slot) == 0)
                Repeat(series, slot);
        }
    }
    SetFilled(std::max(m_filled, end));
}

std::int32_t TrendSlots::Value(TrendSeries series, int slot) const
{
    return slot >= 0 && slot < Capacity() ? (*this)[series][slot] : 0;
}

void TrendSlots::Set(TrendSeries series, int slot, double value)
{
    // The two extremes themselves mean "no data".
    constexpr double kLimit = std::numeric_limits<std::int32_t>::max() - 1;
    if (slot >= 0 && slot < Capacity()) {
        // Values are held to 2147483646 in size, so a sum that is too large never turns into a
        // no-data mark. Fractions are cut off, and NaN, which has no integer value, becomes 0.
        m_series[static_cast<std::size_t>(series)][slot] =
            std::isnan(value) ? 0 : static_cast<std::int32_t>(std::clamp(value, -kLimit, kLimit));
    }
}

void TrendSlots::Clear(TrendSeries series)
{
    std::ranges::fill(m_series[static_cast<std::size_t>(series)], 0);
}

} // namespace kav
