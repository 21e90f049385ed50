#pragma once

#include "app/export.h"

#include "platform/gui/commands.h"

#include <QStringList>

KAV_APP_BEGIN_EXPORTS
namespace kav {

/// A list that is read each time its menu opens, with one command for each entry.
struct ChoiceList {
    /// The menu item that the entries replace.
    CommandId placeholder = 0;
    /// Entries for which the range has no command left are not shown.
    CommandId first = 0;
    CommandId last = 0;
    /// The last command that the menu hands out, where the menu stops short of the range; 0 for `last`.
    CommandId lastInMenu = 0;
    std::function<QStringList()> texts = {};
    std::function<void(int index)> choose = {};
    /// The entry to check, if the list has one.
    std::function<int()> current = {};
    /// Each time the menu opens without entries.
    std::function<void()> whenEmpty = {};
    /// Without entries the placeholder stays, disabled, with its own text; else it goes.
    bool keepPlaceholder = false;
    /// The placeholder's own command, where it has one: a placeholder that stays then runs it.
    std::function<void()> placeholderRun = {};
    /// Whether that command has something to act on; a placeholder that stays is enabled only then.
    std::function<bool()> placeholderEnabled = {};
    /// Every command of the range reaches `choose`, also one past the entries, which `choose` then refuses.
    bool wholeRange = false;
    /// Where the menu's items are built by a builder of their own, in place of the numbered texts.
    std::function<MenuItems()> build = {};
};

void AddChoiceList(CommandMap& commands, const ChoiceList& list);

} // namespace kav
KAV_APP_END_EXPORTS
