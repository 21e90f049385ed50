#pragma once

#include "column/export.h"

#include "comm/records/ticks.h"

#include <span>
#include <utility>
#include <vector>

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

/// The shares traded at one price.
struct PriceLevelEntry {
    std::int32_t price = 0;
    std::int64_t atBid = 0; ///< at the buy quote, or nearer to it
    std::int64_t atAsk = 0;

    friend bool operator==(const PriceLevelEntry&, const PriceLevelEntry&) = default;
};

/// A day's volume by price, highest price first.
class PriceLevels {
public:
    /// The volumes of the ticks are the day's totals, or with `singleVolumes` those of the trades themselves.
    void AddTicks(std::span<const TickRecord> ticks, bool singleVolumes);

    const std::vector<PriceLevelEntry>& Entries() const { return m_entries; }
    int Count() const { return static_cast<int>(m_entries.size()); }
    /// The index of the price, or where it would go, by binary search; and whether it is there.
    std::pair<int, bool> Find(std::int32_t price) const;
    /// The largest and the smallest volume of either side.
    std::int64_t MaxVolume() const;
    std::int64_t MinVolume() const;
    std::int64_t MaxDistanceFrom(std::int32_t price) const;

private:
    std::vector<PriceLevelEntry> m_entries;
    std::int64_t m_total = 0;
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
