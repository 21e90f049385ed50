/*
 * Reads the indicator lists from the profile and the formula tables. A name from
 * GetIndicatorLayoutNames() can go to ReadIndicatorLayout(), and the regions found there through
 * ToIndicatorSet().
 */
#include "views/page/indicator_lists.h"

#include "chart/indicator/common_indicators.h"
#include "formula/language/host_tables.h"
#include "formula/records/text_helpers.h"
#include "foundation/settings/app_profile.h"
#include "platform/ini.h"
#include "views/page/cut_page.h"

namespace kav {
namespace {

constexpr char kLayoutSection[] = "我的收藏夹";
constexpr char kDefaultLayout[] = "缺省";

} // namespace

QStringList GetIndicatorLayoutNames()
{
    const IniFile profile(GetAppProfilePath());
    // Must come before Keys(), so that the returned list includes the default layout.
    if (!profile.Value(kLayoutSection, kDefaultLayout))
        profile.Set(kLayoutSection, kDefaultLayout, "VOL;MACD");
    return profile.Keys(kLayoutSection);
}

std::vector<TechUnionItem> ReadIndicatorLayout(const QString& name)
{
    std::vector<TechUnionItem> regions;
    CViewCutPage::ReadGroupedList(regions, name, kLayoutSection);
    return regions;
}

IndicatorSet ToIndicatorSet(const std::vector<TechUnionItem>& regions)
{
    IndicatorSet set;
    for (const TechUnionItem& region : regions)
        set.push_back({region.name, true, region.parameters});
    return set;
}

QStringList GetBottomIndicatorNames()
{
    // A new list starts with its own key, which names no indicator.
    QStringList names = SplitText(GetProfileString("日线分析", "底部技术指标列表"), ";");
    // If nothing else is left in the list, the common indicators take its place.
    names.removeAll("底部技术指标列表");
    return names.isEmpty() ? GetCommonIndicators() : names;
}

const CExpression* FindMaGroup(int index)
{
    // Group 0 has no number in its name: index 0 looks up "MA", index 2 looks up "MA2".
    return GetHostTables().FindFormula(FormulaKind::Tech, index == 0 ? "MA" : QString("MA%1").arg(index));
}

} // namespace kav
