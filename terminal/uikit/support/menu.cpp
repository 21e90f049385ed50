#include "uikit/support/menu.h"

namespace kav {
namespace {

QAction* FindIn(const QMenu* menu, int commandId)
{
    for (QAction* item : menu->actions()) {
        if (const QMenu* subMenu = QMenu::menuInAction(item)) {
            if (QAction* found = FindIn(subMenu, commandId))
                return found;
        } else if (!item->isSeparator() && CWekMenu::CommandOf(item) == commandId) {
            return item;
        }
    }
    return nullptr;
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

int CWekMenu::TrackPopupMenu(QPoint screenPoint)
{
    return isEmpty() ? 0 : CommandOf(exec(screenPoint));
}

int CWekMenu::CommandOf(const QAction* item)
{
    return item ? item->data().toInt() : 0;
}

} // namespace kav
