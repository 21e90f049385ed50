#pragma once

#include "views/export.h"

#include "platform/gui/menu_model.h"

#include <QString>

KAV_VIEWS_BEGIN_EXPORTS
namespace kav {

/// What a tab of a page's strip stands for. The negative kinds are also the ids that a menu of tabs gives its items.
namespace PageTabKind {
enum : int {
    Command = -2,   ///< the value is a command, or with PageTabFlag::kMenu the id of a menu of tabs
    Formula = -3,   ///< the tab's text names a formula
    ShowGroup = -4, ///< a group of formulas, with the companion strip shown
    HideGroup = -5, ///< a group of formulas, with the companion strip hidden
    Inactive = -6,
    Title = 4096, ///< the strip's title, in its left group
};
} // namespace PageTabKind

namespace PageTabFlag {
inline constexpr quint32 kPlain = 0x200B;
/// A command tab whose value is a menu of tabs, which pops up under it.
inline constexpr quint32 kMenu = 0x1000;
inline constexpr quint32 kTitle = 0x10000000;
} // namespace PageTabFlag

/// One tab of a page's strip, as its menu or list gave it.
struct PageTab {
    QString text;
    int kind = PageTabKind::Command;
    int value = 0;
    quint32 flags = PageTabFlag::kPlain;
};

/// The flags of a tab with that text: a '^' after its first character marks a tab that pops up a menu.
quint32 PageTabFlags(const QString& text);

/// Ids of the menus that fill the strips under the charts.
namespace TabMenu {
enum : int {
    GannTabs = 31912,       ///< under a Gann chart and the star field
    TrendTabs = 31915,      ///< under a stock's intraday chart
    IndexTrendTabs = 31918, ///< under the Shanghai and Shenzhen index views
};
} // namespace TabMenu

/// The items of a menu of tabs; null for an id that names none.
const MenuItems* FindTabMenu(int menuId);

/// Where a tab's text is looked up as a group of formulas.
inline constexpr char kFormulaGroupSection[] = "Tab公式分组";

} // namespace kav
KAV_VIEWS_END_EXPORTS
