#pragma once

#include "formula/export.h"

#include "formula/calc/condition_state.h"

// How the conditions of a request form groups, how their hits combine, and what a run leaves behind.

KAV_FORMULA_BEGIN_EXPORTS
namespace kav {

struct ConditionGroup {
    int minLag = 0; ///< days: a later group's hit lies at least this long before the first group's
    int maxLag = 0; ///< and at most this long
    bool all = false;
    std::vector<ConditionState> conditions{};
    std::vector<ConditionHit> hits{};

    void ClearHits() { hits.clear(); }
};

enum class GroupRule {
    Default,   ///< 0x0100 single, 0x0200 groups, else none; lags default to the whole start date
    Screening, ///< 0x0100 or 0x0400 single, else groups; lags default to its low 16 bits
    GroupsOnly,
};

/// One group for the single condition, or one for each set. Every state's period is its condition's.
std::vector<ConditionGroup> BuildConditionGroups(const CalcRequest& request, GroupRule rule);

/// Whether a dated hit lies inside the request's window of dates, when it has one.
bool IsInDateWindow(const ConditionHit& hit, const CalcRequest& request);
/// The default family: the hits of the group's conditions become the group's, which takes the conditions' own.
void CombineGroupHits(ConditionGroup& group, const CalcRequest& request);
/// Both ends included. An undated hit matches any.
bool IsHitInLagWindow(const ConditionGroup& group, const ConditionHit& first, const ConditionHit& other);
/// The hit of the same date in the state, or one without dates; null if none.
const ConditionHit* FindHitByDate(const ConditionHit& hit, const ConditionState& state);
/// Each hit of the first group against each hit of every later one; each match goes to `onMatch`. Deletes the hits of
/// every group and returns the number of matches, which for a single group is its hit count.
int MatchGroupsByLag(std::span<ConditionGroup> groups, const std::function<void(const ConditionHit&)>& onMatch);

/// Releases a run's groups with their conditions, the formulas prepared for them and their hits.
void ReleaseCalcConditions(std::vector<ConditionGroup>& groups);

/// "1.下列条件同时成立\r\n1.1[日线]..." Reads the formula table: main thread.
QString DescribeConditionGroups(const CalcRequest& request, GroupRule rule);

/// The hit dates of the stocks that passed the last default run, by code text. Safe on any thread.
void SetStockHits(const QString& code, std::vector<ConditionHit> hits);
std::optional<std::vector<ConditionHit>> GetStockHits(const QString& code);
void ClearStockHitMap();

/// "IntelligentSelect.ini" in the settings folder: the section of a condition formula names the stocks that passed it
/// in the last screening run. An empty key deletes the section. When the file is missing it is created empty and
/// nothing is written: 0; else 1, or -1 when the file could not be written.
int WriteIntelligentSelectKey(const QString& section, const QString& key);
/// Replaces the section: deletes it (`WriteIntelligentSelectKey` with no key), then writes the codes as its keys, in
/// one write. False when the file could not be written.
bool WriteIntelligentSelectSection(const QString& section, const QStringList& codes);

} // namespace kav
KAV_FORMULA_END_EXPORTS
