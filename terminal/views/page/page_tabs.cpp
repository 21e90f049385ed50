/*
 * Fills the tab strip of a page from a fixed menu, a text list or a list of formulas, and acts on
 * the clicks in it. A fill first empties both the strip and m_pageTabs, then AddPageTab adds to
 * the two in step, because OnTabClick uses the clicked index to find the entry in m_pageTabs. The
 * entry's kind then decides whether a command runs, a menu pops up, or a formula or group of
 * formulas goes to the page. Groups also fill a companion strip, whose clicks have their own
 * handler and work from the tab's text alone.
 */
#include "views/page/page_tabs.h"

#include "formula/language/host_tables.h"
#include "formula/records/text_helpers.h"
#include "foundation/commands/command_id.h"
#include "foundation/pages/drag_data.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/server_settings.h"
#include "platform/ini.h"
#include "uikit/tabs/cool_tab.h"
#include "views/page/cut_page.h"
#include "views/page_frame.h"

#include <QCursor>

#include <algorithm>
#include <map>

namespace kav {
namespace {

/// Put in front of the others, in this order, where the list names them.
constexpr const char* kLeadingFormulas[] = {"波段提示", "布林通道", "底部信号", "多空预判",
                                            "强弱分界", "波段通道", "波段信号"};
constexpr char kSecondFormula[] = "双色—多空提示";
// Counted from zero, so the formula stands third when at least two others precede it.
constexpr int kSecondPosition = 2;

const std::map<int, MenuItems>& TabMenus()
{
    // Built on the first call and never changed, so the pointers that FindTabMenu hands out stay
    // valid.
    static const std::map<int, MenuItems> menus{
        {TabMenu::IndexTrendTabs,
         {{"分时走势", Command::PlainTrend},
          {"量比指标", Command::VolumeRatioTrend},
          {"买卖力道", Command::BuySellForceTrend},
          {"大单BBD", Command::BigOrderBbdTrend}}},
        {TabMenu::TrendTabs,
         {{"分时走势", Command::PlainTrend},
          {"量比指标", Command::VolumeRatioTrend},
          {"买卖力道", Command::BuySellForceTrend},
          {"大单净量", Command::BigOrderVolumeTrend},
          {"大单金额", Command::BigOrderAmountTrend},
          {"散户数量", Command::RetailCountTrend}}},
        {TabMenu::GannTabs,
         {{"分时走势", Command::TrendPage},
          {"技术分析", Command::TechPage},
          {"个股资料", Command::StockInfo},
          {"网上F10", Command::OnlineInfoMenu},
          {"所属板块...", Command::BlocksOfStock},
          {"备忘录...", Command::Memo},
          {"到板块...", Command::AddCustomStock}}},
    };
    return menus;
}

/// The leading formulas first, then the others in their order, with the two-coloured one at its place.
QStringList OrderFormulaTabs(QStringList formulas)
{
    // For example A, 波段信号, 双色—多空提示, 布林通道 becomes 布林通道, 波段信号, 双色—多空提示, A.
    QStringList ordered;
    for (const char* name : kLeadingFormulas) {
        // Takes out every copy but adds the name once, so a repeated leading formula gets a single
        // tab.
        if (formulas.removeAll(name) > 0)
            ordered << name;
    }
    ordered << formulas;
    // The name is removed before the size is read, and the minimum keeps the index within a short
    // list: alone, the formula goes to 0.
    if (ordered.removeAll(kSecondFormula) > 0)
        ordered.insert(std::min<qsizetype>(kSecondPosition, ordered.size()), kSecondFormula);
    return ordered;
}

/// Empties the strip for a fill.
void ClearStrip(CWekCoolTab* strip, std::vector<PageTab>& tabs)
{
    // Cleared even without a strip, so that no entry of an earlier fill can answer a click.
    tabs.clear();
    if (strip) {
        strip->DeleteAllItems();
        strip->DeleteLeftItems();
    }
}

} // namespace

// The search starts at index 1, so a leading '^' does not count: "A^" gives 0x300B, "^A" only
// 0x200B.
quint32 PageTabFlags(const QString& text)
{
    return text.indexOf('^', 1) > 0 ? PageTabFlag::kPlain | PageTabFlag::kMenu : PageTabFlag::kPlain;
}

const MenuItems* FindTabMenu(int menuId)
{
    const auto found = TabMenus().find(menuId);
    return found == TabMenus().end() ? nullptr : &found->second;
}

void CViewCutPage::AddPageTab(const QString& text, int value, int kind, quint32 flags)
{
    CWekCoolTab* strip = GetTabStrip();
    if (!strip)
        return;
    // A title goes to the left group and gets no entry in m_pageTabs, so it is not counted among
    // the tabs.
    if (flags & PageTabFlag::kTitle) {
        strip->InsertItem(TabFlag::LeftGroup, CWekCoolTab::kNoTab, text);
        return;
    }
    strip->InsertItem(TabFlag::NotifyWhenSelected, CWekCoolTab::kNoTab, text);
    m_pageTabs.push_back({text, kind, value, flags});
}

// Returns the number of tabs added; an unknown id gives 0 and leaves the strip empty.
int CViewCutPage::FillTabsFromMenu(int menuId)
{
    ClearStrip(GetTabStrip(), m_pageTabs);
    const MenuItems* menu = FindTabMenu(menuId);
    if (!menu)
        return 0;
    for (const MenuItem& item : *menu) {
        if (item.text.isEmpty())
            continue;
        if (item.command == Command::OnlineInfoMenu && !HasOnlineStockInfo())
            continue;
        // An item's command may be one of the negative tab kinds; it then becomes the tab's kind
        // with value 0. Any other command becomes the value of a Command tab.
        switch (item.command) {
        case PageTabKind::Formula: AddPageTab(item.text, 0, PageTabKind::Formula, PageTabFlags(item.text)); break;
        case PageTabKind::ShowGroup:
        case PageTabKind::HideGroup: AddPageTab(item.text, 0, item.command, PageTabFlags(item.text)); break;
        default: AddPageTab(item.text, item.command, PageTabKind::Command, PageTabFlags(item.text)); break;
        }
    }
    return static_cast<int>(m_pageTabs.size());
}

// The first entry is the title, the rest are formula names, of which unknown ones are dropped.
// Returns -1 without entries and otherwise 1, whatever the number of tabs.
int CViewCutPage::FillTabsFromText(const QString& text)
{
    ClearStrip(GetTabStrip(), m_pageTabs);
    const QStringList entries = SplitText(text, ";");
    if (entries.isEmpty())
        return -1;
    AddPageTab(entries.front(), 0, PageTabKind::Title, PageTabFlags(entries.front()) | PageTabFlag::kTitle);
    for (const QString& name : entries.mid(1)) {
        if (GetHostTables().FindFormula(FormulaKind::Tech, name))
            AddPageTab(name, 0, PageTabKind::Formula, PageTabFlags(name));
    }
    AddPageTab("更多...", Command::ChooseIndicator, PageTabKind::Command, PageTabFlag::kPlain);
    return 1;
}

int CViewCutPage::FillFormulaTabs(QStringList formulas)
{
    ClearStrip(GetTabStrip(), m_pageTabs);
    // Ordering comes before unknown names are dropped, so a dropped name still counts for the
    // place of the two-coloured formula.
    for (const QString& name : OrderFormulaTabs(std::move(formulas))) {
        if (!name.isEmpty() && GetHostTables().FindFormula(FormulaKind::Tech, name))
            AddPageTab(name, 0, PageTabKind::Formula, PageTabFlag::kPlain);
    }
    AddPageTab("其他指标...", Command::ChooseIndicator, PageTabKind::Command, PageTabFlag::kPlain);
    return static_cast<int>(m_pageTabs.size());
}

void CViewCutPage::OnTabClick(int index)
{
    if (index < 0 || index >= static_cast<int>(m_pageTabs.size()))
        return;
    // A copy, since a refill of the strip while the click is handled would invalidate a reference
    // into m_pageTabs.
    const PageTab tab = m_pageTabs[static_cast<size_t>(index)];
    if (PageFrame* frame = GetChildFrame())
        frame->SetCurrentView(this);
    setFocus();
    switch (tab.kind) {
    case PageTabKind::Formula:
        if (const CExpression* formula = GetHostTables().FindFormula(FormulaKind::Tech, tab.text))
            OnDragFormula(DragKind::Formula, *formula);
        return;
    case PageTabKind::Command:
        if (!(tab.flags & PageTabFlag::kMenu)) {
            RunCommand(tab.value);
        } else if (const MenuItems* menu = FindTabMenu(tab.value)) {
            // PrepareChartMenu works on a copy, as the table behind FindTabMenu is shared by all
            // pages.
            MenuItems items = *menu;
            static_cast<void>(PrepareChartMenu(items));
            TrackPopupMenu(items, mapFromGlobal(QCursor::pos()));
        }
        return;
    case PageTabKind::ShowGroup:
    case PageTabKind::HideGroup: {
        CWekCoolTab* strip = GetTabStrip();
        // Done before the group is read, so the companion appears or disappears even when the
        // group turns out empty.
        if (strip)
            strip->ShowCompanion(tab.kind == PageTabKind::ShowGroup);
        std::vector<TechUnionItem> groups;
        // Leaving here on an empty group also guarantees that groups.back() below has an element.
        if (ReadGroupedList(groups, tab.text, kFormulaGroupSection) == 0)
            return;
        // The companion lists the group's formulas, the last one chosen.
        if (auto* companion = strip ? qobject_cast<CWekCoolTab*>(strip->GetCompanion()) : nullptr) {
            companion->DeleteAllItems();
            for (const TechUnionItem& group : groups)
                companion->InsertItem(TabFlag::NotifyWhenSelected, CWekCoolTab::kNoTab, group.name);
            companion->SetCurSel(companion->FindItemByText(groups.back().name));
            companion->update();
        }
        // The page gets the groups whether or not there is a companion strip to list them.
        OnDragTechUnion(groups);
        return;
    }
    default: return;
    }
}

// The companion has no list like m_pageTabs: the tab's text, the name of a group entry, is itself
// looked up as the formula.
void CViewCutPage::OnCompanionTabClick(int index)
{
    auto* companion = GetTabStrip() ? qobject_cast<CWekCoolTab*>(GetTabStrip()->GetCompanion()) : nullptr;
    if (!companion || index < 0 || index >= companion->GetItemCount())
        return;
    if (PageFrame* frame = GetChildFrame())
        frame->SetCurrentView(this);
    if (const CExpression* formula = GetHostTables().FindFormula(FormulaKind::Tech, companion->GetItemText(index)))
        OnDragFormula(DragKind::Formula, *formula);
}

// Replaces the list with the entries stored under the key and returns their number. Semicolons
// part the entries, commas the name from its items: "A,x,y;B" gives A with x and y, then B with
// none. Without an ini file the profile is read.
int CViewCutPage::ReadGroupedList(std::vector<TechUnionItem>& list, const QString& key, const QString& section,
                                  const QString& iniFile)
{
    const QString text = iniFile.isEmpty() ? GetProfileString(section, key) : IniFile(iniFile).String(section, key);
    list.clear();
    for (const QString& group : SplitText(text, ";")) {
        // The split yields at least one piece even for empty text, so front() has an element.
        const QStringList items = group.split(',');
        list.push_back({items.front(), items.mid(1)});
    }
    return static_cast<int>(list.size());
}

} // namespace kav
