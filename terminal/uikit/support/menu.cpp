/*
 * Builds popup menus whose actions carry command numbers in their data, and finds or changes items
 * by that number. Before a menu opens for an owner, TrackPopupMenu has the command targets refresh
 * its items, submenus included, then blocks until the user picks or dismisses. The choice comes
 * back as a return value, with 0 when the menu was dismissed or the item has no command.
 */
#include "uikit/support/menu.h"

#include "platform/gui/commands.h"

namespace kav {
namespace {

QAction* FindIn(const QMenu* menu, int commandId)
{
    for (QAction* item : menu->actions()) {
        // Submenus are searched in place, depth first; the item that opens one is never a match
        // itself, whatever its data.
        if (const QMenu* subMenu = QMenu::menuInAction(item)) {
            if (QAction* found = FindIn(subMenu, commandId))
                return found;
        } else if (!item->isSeparator() && CWekMenu::CommandOf(item) == commandId) {
            return item;
        }
    }
    return nullptr;
}

/// Lets the targets from the owner up describe each item that has a command.
void UpdateItems(const QMenu& menu, QWidget* owner)
{
    for (QAction* item : menu.actions()) {
        if (const QMenu* subMenu = QMenu::menuInAction(item)) {
            UpdateItems(*subMenu, owner);
            continue;
        }
        const int command = CWekMenu::CommandOf(item);
        if (item->isSeparator() || command == 0)
            continue;
        // Starts from the present text, so a target that leaves the text alone keeps the item's
        // wording.
        CommandState state{.id = CommandId(command), .text = item->text()};
        if (!QueryCommand(owner, state))
            continue;
        item->setEnabled(state.enabled);
        item->setVisible(state.visible);
        // An unset value leaves the check mark as it was; false clears it but still makes the item
        // checkable.
        if (state.checked) {
            item->setCheckable(true);
            item->setChecked(*state.checked);
        }
        if (!state.text.isEmpty())
            item->setText(state.text);
    }
}

} // namespace

CWekMenu::CWekMenu(QWidget* parent) : QMenu(parent) {}

QAction* CWekMenu::AppendMenu(int commandId, const QString& text)
{
    return InsertMenu(-1, commandId, text);
}

QAction* CWekMenu::InsertMenu(int position, int commandId, const QString& text)
{
    auto* item = new QAction(text, this);
    item->setData(commandId == -1 ? 0 : commandId);
    // value() gives null for -1 or a position past the end, and Qt then appends the item.
    insertAction(actions().value(position), item);
    return item;
}

QAction* CWekMenu::FindItem(int commandId) const
{
    return FindIn(this, commandId);
}

bool CWekMenu::SetMenuText(int commandId, const QString& text)
{
    QAction* item = FindItem(commandId);
    if (item)
        item->setText(text);
    return item != nullptr;
}

QString CWekMenu::GetMenuString(int commandId) const
{
    const QAction* item = FindItem(commandId);
    return item ? item->text() : QString();
}

void CWekMenu::CheckMenuItem(int commandId, bool checked)
{
    if (QAction* item = FindItem(commandId)) {
        item->setCheckable(true);
        item->setChecked(checked);
    }
}

int CWekMenu::TrackPopupMenu(QPoint screenPoint, QWidget* owner)
{
    if (isEmpty())
        return 0;
    if (owner)
        UpdateItems(*this, owner);
    return CommandOf(exec(screenPoint));
}

int CWekMenu::CommandOf(const QAction* item)
{
    return item ? item->data().toInt() : 0;
}

} // namespace kav
