/*
 * Turns a ChoiceList into two registrations: a placeholder whose update puts fresh entries in its
 * place, and a command range that passes the chosen index to `choose`. Both keep their own copy of
 * the list, so the caller's may go, but whatever its functions capture must live on.
 */
#include "app/commands/choice_list.h"

namespace kav {

void AddChoiceList(CommandMap& commands, const ChoiceList& list)
{
    // Stays empty without a placeholder command; with one, a missing test counts as enabled.
    std::function<bool()> placeholderEnabled;
    if (list.placeholderRun)
        placeholderEnabled = list.placeholderEnabled ? list.placeholderEnabled : [] { return true; };
    commands.Add(list.placeholder,
                 {.run = list.placeholderRun, .enabled = placeholderEnabled, .update = [list](CommandState& state) {
                      if (list.build) {
                          state.replacement = list.build();
                          return;
                      }
                      const int current = list.current ? list.current() : -1;
                      MenuItems items;
                      // With first 100, last 109 and lastInMenu 104, at most five texts are shown,
                      // though commands up to 109 stay registered.
                      const CommandId menuLast = list.lastInMenu ? list.lastInMenu : list.last;
                      for (QString text : list.texts().mid(0, menuLast - list.first + 1)) {
                          const int index = int(items.size());
                          // Doubled so that an ampersand is displayed instead of marking a
                          // shortcut letter.
                          items.push_back({.text = text.replace('&', "&&"), .command = list.first + index});
                          if (list.current)
                              items.back().checked = index == current;
                      }
                      if (items.empty() && list.whenEmpty)
                          list.whenEmpty();
                      // The placeholder that stays says that there is nothing; it is enabled only where its own
                      // command has something to run.
                      if (items.empty() && list.keepPlaceholder) {
                          state.enabled = state.enabled && bool(list.placeholderRun);
                          return;
                      }
                      state.replacement = std::move(items);
                  }});
    commands.AddRange(
        list.first, list.last,
        {.run = [list](CommandId id) { list.choose(id - list.first); },
         .available = [list](CommandId id) { return list.wholeRange || id - list.first < list.texts().size(); }});
}

} // namespace kav
