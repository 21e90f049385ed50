/*
 * Keeps one program-wide list of common technical indicators in step with the formula table, and a
 * separate profile list of recently used names. Reads through GetIndexListMap first drop entries
 * that no longer qualify and add those that do. The Common flag on the formula decides membership,
 * so an edit has to change the flag as well as the list. The recent list only influences the order
 * in which formulas join.
 */
#include "drawbase/settings/bottom_indicators.h"

#include "formula/language/host_tables.h"
#include "formula/records/text_helpers.h"
#include "foundation/settings/app_profile.h"

#include <algorithm>

namespace kav {
namespace {

constexpr char kSection[] = "日线分析";
constexpr char kKey[] = "底部技术指标列表";
/// The order of a first start, before anything has been used.
constexpr const char* kLeadingIndicators[] = {"VOL", "MACD", "KDJ", "RSI"};

IndexListMap& List()
{
    static IndexListMap list;
    return list;
}

int RankIn(const QStringList& names, const QString& name)
{
    // An unknown name gets the size of the list, which sorts it behind the known names and also
    // serves as the "not found" mark.
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return static_cast<int>(names.size());
}

bool IsCommon(const QString& key)
{
    const auto found = GetHostTables().formulas.find(key);
    return found != GetHostTables().formulas.end() && found->second.kind == FormulaKind::Tech &&
           found->second.TestFlag(CExpression::Common);
}

/// The list follows the formula table: a formula that is gone or no longer common leaves it, and one that has become
/// common joins it at the end, in the order of the recent list and then of a first start.
void Synchronise(IndexListMap& list)
{
    // Runs over a copy of the keys, because Remove changes the list itself.
    for (const QString& key : QStringList(list.Keys())) {
        if (!IsCommon(key))
            list.Remove(key);
    }
    std::vector<const CExpression*> joining;
    for (const auto& [key, formula] : GetHostTables().formulas) {
        if (IsCommon(key) && !list.Contains(key))
            joining.push_back(&formula);
    }
    if (joining.empty())
        return;
    const QStringList recent = ReadRecentBottomIndicators();
    const QStringList leading(std::begin(kLeadingIndicators), std::end(kLeadingIndicators));
    // With a recent list of KDJ, MACD and VOL, RSI, MACD, KDJ joining, the order becomes KDJ,
    // MACD, VOL, RSI: the last two share recent rank 2 and are parted by their leading ranks 0 and
    // 3. Full ties keep the order of the formula table.
    std::ranges::stable_sort(joining, {}, [&](const CExpression* formula) {
        return std::pair(RankIn(recent, formula->name), RankIn(leading, formula->name));
    });
    for (const CExpression* formula : joining)
        list.Append(formula->GetKeyedName(), formula->name);
}

void MarkRecent(const QString& name)
{
    QStringList names = SplitText(GetProfileString(kSection, kKey, kKey), ";");
    // Dropping the old entry first, whatever its case, keeps the name from appearing twice when it
    // moves to the end.
    names.removeIf([&](const QString& entry) { return entry.compare(name, Qt::CaseInsensitive) == 0; });
    names.append(name);
    WriteProfileString(kSection, kKey, names.join(';') + ';');
}

} // namespace

void IndexListMap::Set(const QString& key, const QString& name)
{
    Remove(key);
    m_keys.append(key);
    m_names.append(name);
}

bool IndexListMap::Append(const QString& key, const QString& name)
{
    if (Contains(key))
        return false;
    Set(key, name);
    return true;
}

bool IndexListMap::Remove(const QString& key)
{
    const qsizetype at = m_keys.indexOf(key);
    if (at < 0)
        return false;
    // Keys and names are parallel lists, so both must lose the same index.
    m_keys.removeAt(at);
    m_names.removeAt(at);
    return true;
}

void IndexListMap::Clear()
{
    m_keys.clear();
    m_names.clear();
}

QString IndexListMap::NameAt(int index) const
{
    return m_names.value(index);
}

IndexListMap& GetIndexListMap()
{
    Synchronise(List());
    return List();
}

int EditBottomIndexList(CExpression* formula, char operation)
{
    IndexListMap& list = List();
    switch (operation) {
    case BottomIndexOp::Clear: list.Clear(); return 1;
    case BottomIndexOp::ForgetRecent: DeleteProfileSection(kSection); return 1;
    case BottomIndexOp::MarkRecent:
        if (!formula)
            return 0;
        MarkRecent(formula->name);
        return 1;
    case BottomIndexOp::Add:
        if (formula && formula->kind == FormulaKind::Tech) {
            formula->SetFlag(CExpression::Common);
            list.Append(formula->GetKeyedName(), formula->name);
        }
        return 1;
    case BottomIndexOp::Remove:
        if (formula && GetIndexListMap().Contains(formula->GetKeyedName())) {
            // The flag has to go too, or the next synchronisation would add the formula again. The
            // membership test above synchronises first, so a common formula that has not joined
            // yet is found as well.
            formula->ClearFlag(CExpression::Common);
            list.Remove(formula->GetKeyedName());
        }
        return 1;
    default: return 1;
    }
}

QString GetBottomIndexName(int index)
{
    return GetIndexListMap().NameAt(index);
}

QString GetAdjacentBottomIndexName(const QString& name, bool forward)
{
    const QStringList& names = GetIndexListMap().Names();
    if (names.isEmpty())
        return {};
    const int at = RankIn(names, name);
    if (at == names.size())
        return forward ? names.last() : names.first();
    // Going back adds size - 1 instead of subtracting 1, so the index never turns negative: from
    // entry 0 of 4, (0 + 3) % 4 gives 3.
    return names[(at + (forward ? 1 : names.size() - 1)) % names.size()];
}

QStringList ReadRecentBottomIndicators()
{
    return SplitText(GetProfileString(kSection, kKey), ";");
}

} // namespace kav
