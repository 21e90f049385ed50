#pragma once

#include "trend/export.h"

#include <array>
#include <cstdint>
#include <vector>

KAV_TREND_BEGIN_EXPORTS
namespace kav {

using TrendValues = std::vector<std::int32_t>;

/// What is kept for each slot of an intraday chart. Prices are in the stock's price unit.
enum class TrendSeries {
    Price,
    Volume, ///< traded within the slot
    Average,
    VolumeRatio, ///< x 100
    BuyVolume,
    SellVolume,
    OpenInterest,
    BigNetVolume,
    BigAmount,
    RetailCount,
    Lead,         ///< of an index: the unweighted index
    BuySellCount, ///< of an index: buy count less sell count
    Indicator,    ///< of an index: the advance-decline line or the long-short value
    Minute,       ///< of a tick chart: the minute index of the trade
    InfoMark,     ///< not 0 where the minute has information items
};

/// The series of an intraday chart. All have the same length, and each keeps its address, so
/// that figures may point to them.
class TrendSlots {
public:
    int Capacity() const { return static_cast<int>(m_series.front().size()); }
    /// How many slots, from the first, hold data.
    int Filled() const { return m_filled; }
    /// At most the capacity.
    void SetFilled(int count);

    /// That many empty slots.
    void Reset(int capacity);
    /// Opens empty slots before slot `at`; they count as filled when filled ones follow or precede them.
    void Insert(int at, int count);
    void Append(int count);
    void DropFront(int count);
    /// Fills the slots up to, but not including, `end` as minutes without a trade.
    void CarryForward(int end);

    const TrendValues& operator[](TrendSeries series) const { return m_series[static_cast<std::size_t>(series)]; }
    /// 0 outside the slots.
    std::int32_t Value(TrendSeries series, int slot) const;
    /// Limits the value to 32 bits; nothing outside the slots.
    void Set(TrendSeries series, int slot, double value);
    /// Gives the slot the value of the one before it.
    void Repeat(TrendSeries series, int slot) { Set(series, slot, Value(series, slot - 1)); }
    void Clear(TrendSeries series);

private:
    std::array<TrendValues, static_cast<std::size_t>(TrendSeries::InfoMark) + 1> m_series;
    int m_filled = 0;
};

} // namespace kav
KAV_TREND_END_EXPORTS
