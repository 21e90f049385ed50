#pragma once

#include "platform/command_id.h"
#include "platform/gui/export.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

KAV_PLATFORM_GUI_BEGIN_EXPORTS
class QMenu;
class QPoint;
class QWidget;

namespace kav {

struct MenuItem;
using MenuItems = std::vector<MenuItem>;

/// A menu entry as data: `{"前复权\tF11", Command::ForwardAdjust}`, `SubMenu("周期", {...})`, `Separator()`.
/// What follows a tab is shown as the key, and binds nothing.
struct MenuItem {
    QString text;
    CommandId command = 0;
    MenuItems children;
    /// For an entry built on the spot: it is run directly, and no handler is asked about it.
    std::function<void()> run;
    bool enabled = true;
    std::optional<bool> checked;
    /// The check is shown as one choice among several.
    bool radio = false;
    /// Shown in bold, as what a double click would do.
    bool isDefault = false;
    /// Begins a new column of the menu, beside the items before it.
    bool columnBreak = false;

    bool IsSeparator() const { return text.isEmpty() && command == 0; }
};

inline MenuItem Separator()
{
    return {};
}

inline MenuItem SubMenu(const QString& text, MenuItems children)
{
    return {.text = text, .children = std::move(children)};
}

/// The first match at any depth, or null. A text matches with or without its key and its '&' mark.
MenuItem* FindMenuItem(MenuItems& items, CommandId command);
MenuItem* FindMenuItem(MenuItems& items, const QString& text);
void RemoveMenuItem(MenuItems& items, CommandId command);

/// Leaves out the sub-menus that end up empty and the separators that separate nothing: none first, none last, none
/// after another.
MenuItems PruneMenu(MenuItems items);

/// The enable-and-check pass: asks the handlers from `origin` upwards about each command. What has no handler is
/// dropped, and with it empty sub-menus and separators that separate nothing.
MenuItems ResolveMenu(const MenuItems& items, QWidget* origin);
/// Whether `ResolveMenu` would leave anything; it asks the handlers only until one item shows.
bool ResolvesToAnyItem(const MenuItems& items, QWidget* origin);

/// Replaces the menu's actions by the resolved items. A chosen command is sent to `origin` once the menu has closed.
void FillMenu(QMenu& menu, const MenuItems& items, QWidget* origin);

/// Opens a context menu and returns at once; the menu deletes itself. Null if there is nothing to show.
QMenu* ShowMenu(const MenuItems& items, QWidget* origin, const QPoint& globalPosition);

} // namespace kav
KAV_PLATFORM_GUI_END_EXPORTS
