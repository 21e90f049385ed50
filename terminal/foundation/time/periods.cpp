/*
 * Turns a Period into its display name, its base bar kind and the number of base bars merged into
 * one bar. The fixed periods come from a switch, while Period::Multi is put together from the
 * application profile, which holds the chosen unit and a separate count for each unit. Nothing is
 * cached here, so each request for Period::Multi reads the profile again.
 */
#include "foundation/time/periods.h"

#include "foundation/settings/app_profile.h"
#include <algorithm>

namespace kav {

namespace {

constexpr char kSection[] = "多日线天数";
constexpr char kUnitKey[] = "多周期类型";

struct UnitRule {
    BarKind kind;
    const char* countKey;
    int defaultCount;
    const char* name;
};

/// By MultiPeriodUnit.
constexpr UnitRule kUnits[] = {
    {BarKind::Day, "多日线天数", 10, "%1日线"},
    {BarKind::Minute1, "多分钟", 3, "%1分钟线"},
    {BarKind::Second, "多秒钟", 3, "%1秒钟线"},
};

PeriodInfo ReadMultiPeriod()
{
    const int stored = GetProfileInt(kSection, kUnitKey);
    // A stored unit outside the table, such as 3 or -1, falls back to index 0, days.
    const int index = stored >= 0 && stored < std::ssize(kUnits) ? stored : 0;
    const auto unit = static_cast<MultiPeriodUnit>(index);
    const int count = GetMultiPeriodCount(unit);
    return {QString(kUnits[index].name).arg(count), kUnits[index].kind, count, unit};
}

} // namespace

std::optional<PeriodInfo> GetPeriodName(Period period)
{
    switch (period) {
    case Period::Minute1: return PeriodInfo{"1分钟", BarKind::Minute1, 1};
    case Period::Minute5: return PeriodInfo{"5分钟", BarKind::Minute5, 1};
    case Period::Minute15: return PeriodInfo{"15分钟", BarKind::Minute5, 3};
    case Period::Minute30: return PeriodInfo{"30分钟", BarKind::Minute5, 6};
    case Period::Minute60: return PeriodInfo{"60分钟", BarKind::Minute5, 12};
    case Period::Minute180: return PeriodInfo{"180分", BarKind::Minute5, 36};
    case Period::Day: return PeriodInfo{"日线", BarKind::Day, 1};
    case Period::Week: return PeriodInfo{"周线", BarKind::Day, 7};
    case Period::Month: return PeriodInfo{"月线", BarKind::Day, 30};
    case Period::Multi: return ReadMultiPeriod();
    }
    return std::nullopt;
}

int GetMultiPeriodCount(MultiPeriodUnit unit)
{
    const UnitRule& rule = kUnits[static_cast<int>(unit)];
    const int stored = GetProfileInt(kSection, rule.countKey, rule.defaultCount);
    // Counts below 1 become the unit's default and large ones are capped: for days, 0 reads as 10
    // and 40000 as 32767.
    return stored < 1 ? rule.defaultCount : std::min<int>(stored, INT16_MAX);
}

bool SetMultiPeriod(MultiPeriodUnit unit, int count)
{
    const int index = static_cast<int>(unit);
    // The count goes first: if that write fails, && skips the second one and the old unit stays in
    // force.
    return WriteProfileInt(kSection, kUnits[index].countKey, count) && WriteProfileInt(kSection, kUnitKey, index);
}

} // namespace kav
