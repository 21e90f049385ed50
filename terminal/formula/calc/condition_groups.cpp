/*
 * Turns a request into groups of conditions, merges the hits that testing leaves in them, and
 * stores the results of a run. For each stock, CombineGroupHits first reduces the conditions' hits
 * to the group's, then MatchGroupsByLag compares the first group with the later ones; both empty
 * what they have consumed. The stock hits live in one map behind a mutex, while the screening
 * results go to an ini file whose keys are the stock codes.
 */
#include "formula/calc/condition_groups.h"

#include "foundation/settings/data_paths.h"
#include "foundation/time/dates.h"
#include "platform/files.h"
#include "platform/ini.h"

#include <mutex>
#include <unordered_map>

namespace kav {
namespace {

ConditionGroup MakeGroup(const std::vector<CalcColumnItem>& items, int minLag, int maxLag, bool all)
{
    ConditionGroup group{.minLag = minLag, .maxLag = maxLag, .all = all};
    for (const CalcColumnItem& item : items) {
        group.conditions.emplace_back(item);
        group.conditions.back().SetPeriod(item.period);
    }
    return group;
}

bool IsSingle(const CalcRequest& request, GroupRule rule)
{
    // Screening also takes the tech-sort flag for a single condition; GroupsOnly ignores both
    // flags and goes by the sets.
    const quint16 single = rule == GroupRule::Screening ? kCalcSingle | kCalcTechSort : kCalcSingle;
    return rule != GroupRule::GroupsOnly && (request.flags & single);
}

struct StockHitMap {
    std::mutex mutex;
    std::unordered_map<QString, std::vector<ConditionHit>> hits;
};

StockHitMap& GetStockHitMap()
{
    static StockHitMap map;
    return map;
}

} // namespace

std::vector<ConditionGroup> BuildConditionGroups(const CalcRequest& request, GroupRule rule)
{
    // The cast keeps the low 16 bits as a signed number: a lag of 5 stays 5, but a whole date such
    // as 20240115 becomes -10509. The upper lag is not cut in the same way.
    const int defaultMinLag = rule == GroupRule::Default ? request.startDate : qint16(request.startDate);
    std::vector<ConditionGroup> groups;
    if (IsSingle(request, rule)) {
        // Without its condition the group holds a state that tests nothing, so that no stock passes it.
        if (request.condition) {
            groups.push_back(MakeGroup({*request.condition}, defaultMinLag, request.endDate, false));
        } else {
            groups.push_back({.minLag = defaultMinLag, .maxLag = request.endDate});
            groups.back().conditions.emplace_back();
        }
        return groups;
    }
    // Only the default rule asks for the groups flag; the others need just the sets. The result
    // may be empty, which MatchGroupsByLag counts as no match.
    if ((rule == GroupRule::Default && !(request.flags & kCalcGroups)) || !request.groups)
        return groups;
    for (const CalcItemSet& set : request.groups->sets) {
        // The request's lags apply only when both of the set's are zero; a set with 0 and 3 keeps
        // its own window of 0 to 3 days.
        const bool inherit = set.minLag == 0 && set.maxLag == 0;
        groups.push_back(MakeGroup(set.items, inherit ? defaultMinLag : set.minLag,
                                   inherit ? request.endDate : set.maxLag, set.all));
    }
    return groups;
}

bool IsInDateWindow(const ConditionHit& hit, const CalcRequest& request)
{
    // Both ends count. Undated hits pass, and a start date of 0 switches the window off whatever
    // the end date is.
    return !hit.IsDated() || request.startDate == 0 || (request.startDate <= hit.date && hit.date <= request.endDate);
}

const ConditionHit* FindHitByDate(const ConditionHit& hit, const ConditionState& state)
{
    // An undated hit matches whatever date is asked for, so the first hit that is undated or of
    // that date wins. The pointer leads into the state's own list and is good only until that list
    // changes.
    const auto found = std::ranges::find_if(
        state.hits, [&](const ConditionHit& own) { return !own.IsDated() || own.date == hit.date; });
    return found == state.hits.end() ? nullptr : &*found;
}

// Has three cases: a lone condition passes its hits on in order, "any" gathers the hits of every
// condition, and "all" keeps the dates on which every condition has a hit. The date window is
// applied to each hit as it is taken.
void CombineGroupHits(ConditionGroup& group, const CalcRequest& request)
{
    std::vector<ConditionState>& conditions = group.conditions;
    const auto take = [&](const ConditionHit& hit) {
        if (IsInDateWindow(hit, request))
            group.hits.push_back(hit);
    };
    if (conditions.size() == 1) {
        std::ranges::for_each(conditions.front().hits, take);
    } else if (!group.all) {
        // Goes from the last condition to the first and from each one's last hit to its first. A
        // date hit by two conditions is taken twice.
        for (auto state = conditions.rbegin(); state != conditions.rend(); ++state)
            std::for_each(state->hits.rbegin(), state->hits.rend(), take);
    } else if (std::ranges::none_of(conditions, [](const ConditionState& state) { return state.hits.empty(); })) {
        // The dated condition with the fewest hits leads, since a common date must be among its
        // hits. With 30 dated hits, 4 dated hits and one undated hit, the 4 are checked against
        // the other two. Whether a condition is dated is judged by its first hit.
        const ConditionState* base = nullptr;
        for (const ConditionState& state : conditions) {
            if (state.hits.front().IsDated() && (!base || state.hits.size() < base->hits.size()))
                base = &state;
        }
        // With no dated condition, the first one's hits stand for the group.
        base = base ? base : &conditions.front();
        for (const ConditionHit& hit : base->hits) {
            if (std::ranges::all_of(conditions, [&](const ConditionState& state) {
                    return &state == base || FindHitByDate(hit, state);
                }))
                take(hit);
        }
    }
    // Emptied even when nothing was taken, so that these hits are not counted again at the next
    // call.
    for (ConditionState& state : conditions)
        state.ClearHits();
}

bool IsHitInLagWindow(const ConditionGroup& group, const ConditionHit& first, const ConditionHit& other)
{
    if (!first.IsDated() || !other.IsDated())
        return true;
    const QDate firstDay = ToQDate(first.date);
    const QDate otherDay = ToQDate(other.date);
    if (!firstDay.isValid() || !otherDay.isValid())
        return false;
    // Lags may be whole dates (yyyymmdd) where a request gives none, so the arithmetic is in 64 bits of days.
    const qint64 before = otherDay.daysTo(firstDay);
    // Positive when the other hit is the earlier one: 20240110 against a first hit of 20240115
    // gives 5, which a window of 0 to 5 accepts. A later hit gives a negative number, which only a
    // negative lower lag lets in.
    return qint64(group.minLag) <= before && before <= qint64(group.maxLag);
}

// Counts pairs, not hits: a first-group hit that fits two hits of the second group and one of the
// third gives three matches and three calls. One later group is enough for a match. The callback
// gets a reference to the first group's hit, which is gone once the groups are cleared, so it must
// copy what it keeps.
int MatchGroupsByLag(std::span<ConditionGroup> groups, const std::function<void(const ConditionHit&)>& onMatch)
{
    if (groups.empty())
        return 0;
    int matches = 0;
    // A lone group has nothing to be compared with, so each hit is a match; the loop over later
    // groups then adds nothing.
    if (groups.size() == 1) {
        matches = int(groups.front().hits.size());
        for (const ConditionHit& hit : groups.front().hits)
            onMatch(hit);
    }
    for (const ConditionHit& hit : groups.front().hits) {
        for (size_t g = 1; g < groups.size(); ++g) {
            for (const ConditionHit& other : groups[g].hits) {
                if (IsHitInLagWindow(groups[g], hit, other)) {
                    ++matches;
                    onMatch(hit);
                }
            }
        }
    }
    for (ConditionGroup& group : groups)
        group.ClearHits();
    return matches;
}

void ReleaseCalcConditions(std::vector<ConditionGroup>& groups)
{
    groups.clear();
}

QString DescribeConditionGroups(const CalcRequest& request, GroupRule rule)
{
    QString text;
    const std::vector<ConditionGroup> groups = BuildConditionGroups(request, rule);
    for (size_t g = 0; g < groups.size(); ++g) {
        text += QString("%1.%2\r\n").arg(g + 1).arg(groups[g].all ? "下列条件同时成立" : "下列条件之一成立");
        // Counts only the conditions that are printed, so the numbers have no gaps where a state
        // without a condition is skipped.
        int number = 0;
        for (const ConditionState& state : groups[g].conditions) {
            if (!state.Condition())
                continue;
            const CalcColumnItem& item = *state.Condition();
            // The name of the item's whole type: a type whose low byte alone is a kind's has none.
            const QString typeName =
                item.type >= 0 && item.type <= 0xFF ? FormulaKindName(FormulaKind(item.type)) : QString();
            text += QString("%1.%2").arg(g + 1).arg(++number) + item.GetDescription(typeName) + "\r\n";
        }
    }
    return text;
}

void SetStockHits(const QString& code, std::vector<ConditionHit> hits)
{
    StockHitMap& map = GetStockHitMap();
    const std::scoped_lock lock(map.mutex);
    // Keeps the first list stored for a code; a later one for the same code is ignored until
    // ClearStockHitMap empties the map.
    map.hits.try_emplace(code, std::move(hits));
}

std::optional<std::vector<ConditionHit>> GetStockHits(const QString& code)
{
    StockHitMap& map = GetStockHitMap();
    const std::scoped_lock lock(map.mutex);
    const auto found = map.hits.find(code);
    // Hands out a copy, which stays good after the lock is released and the map is cleared. A
    // stock stored with no hits gives an empty list, not nullopt.
    return found == map.hits.end() ? std::nullopt : std::optional(found->second);
}

void ClearStockHitMap()
{
    StockHitMap& map = GetStockHitMap();
    const std::scoped_lock lock(map.mutex);
    map.hits.clear();
}

int WriteIntelligentSelectKey(const QString& section, const QString& key)
{
    const QString path = GetSettingFile("IntelligentSelect.ini");
    if (!FileExists(path))
        return SaveFile(path, {}).Ok() ? 0 : -1;
    const Status written = IniFile(path).Edit([&](IniDocument& document) {
        if (key.isEmpty())
            document.RemoveSection(section);
        else
            document.Set(section, key, {});
    });
    return written.Ok() ? 1 : -1;
}

bool WriteIntelligentSelectSection(const QString& section, const QStringList& codes)
{
    // Only -1 stops here: a return of 0 means that the file has just been created, and the codes
    // can still be written to it.
    if (WriteIntelligentSelectKey(section, {}) < 0)
        return false;
    if (codes.isEmpty())
        return true;
    // The keys of one section go in one write rather than one write each.
    return IniFile(GetSettingFile("IntelligentSelect.ini"))
        .Edit([&](IniDocument& document) {
            for (const QString& code : codes)
                document.Set(section, code, {});
        })
        .Ok();
}

} // namespace kav
