#include "platform/gui/menu_model.h"

#include "platform/gui/commands.h"

#include <QActionGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

namespace kav {
namespace {

QString PlainText(const QString& text)
{
    const QString label = text.section('\t', 0, 0);
    return label.left(label.indexOf("(&")).remove('&');
}

auto HasCommand(CommandId command)
{
    return [command](const MenuItem& item) { return item.command == command; };
}

auto HasText(const QString& text)
{
    return [plain = PlainText(text)](const MenuItem& item) { return PlainText(item.text) == plain; };
}

MenuItem* FindIf(MenuItems& items, const auto& matches)
{
    for (MenuItem& item : items) {
        if (MenuItem* found = matches(item) ? &item : FindIf(item.children, matches))
            return found;
    }
    return nullptr;
}

void RemoveIf(MenuItems& items, const auto& matches)
{
    std::erase_if(items, matches);
    for (MenuItem& item : items)
        RemoveIf(item.children, matches);
}

/// `expanding` holds the placeholders that the item comes from.
MenuItems Resolve(const MenuItems& items, QWidget* origin, const QList<CommandId>& expanding);

void AppendResolved(MenuItems& resolved, MenuItem item, QWidget* origin, QList<CommandId> expanding)
{
    if (item.IsSeparator()) {
        resolved.push_back(item);
        return;
    }
    if (!item.children.empty()) {
        item.children = Resolve(item.children, origin, expanding);
        if (!item.children.empty())
            resolved.push_back(std::move(item));
        return;
    }
    if (!item.run) {
        CommandState state{.id = item.command, .text = item.text, .checked = item.checked, .radio = item.radio};
        if (!QueryCommand(origin, state) || !state.visible)
            return;
        if (state.replacement && !expanding.contains(item.command)) {
            // The first entry of a list often carries the placeholder's own number.
            expanding.append(item.command);
            for (const MenuItem& entry : *state.replacement)
                AppendResolved(resolved, entry, origin, expanding);
            return;
        }
        item.text = state.text;
        item.enabled &= state.enabled;
        item.checked = state.checked;
        item.radio = state.radio;
    }
    resolved.push_back(std::move(item));
}

/// Whether the item leaves anything once resolved: what `AppendResolved` keeps and `PruneMenu` does not drop.
bool Shows(const MenuItem& item, QWidget* origin, QList<CommandId> expanding)
{
    if (item.IsSeparator())
        return false;
    if (!item.children.empty())
        return std::ranges::any_of(item.children,
                                   [&](const MenuItem& child) { return Shows(child, origin, expanding); });
    if (item.run)
        return true;
    CommandState state{.id = item.command, .text = item.text, .checked = item.checked, .radio = item.radio};
    if (!QueryCommand(origin, state) || !state.visible)
        return false;
    if (state.replacement && !expanding.contains(item.command)) {
        expanding.append(item.command);
        return std::ranges::any_of(*state.replacement,
                                   [&](const MenuItem& entry) { return Shows(entry, origin, expanding); });
    }
    return true;
}

MenuItems Resolve(const MenuItems& items, QWidget* origin, const QList<CommandId>& expanding)
{
    MenuItems resolved;
    for (const MenuItem& item : items)
        AppendResolved(resolved, item, origin, expanding);
    return PruneMenu(std::move(resolved));
}

QAction* MakeAction(QMenu& menu, const MenuItem& item, QWidget* origin)
{
    auto* action = new QAction(item.text, &menu);
    action->setData(item.command);
    action->setEnabled(item.enabled);
    action->setCheckable(item.checked.has_value());
    action->setChecked(item.checked.value_or(false));
    if (item.radio)
        (new QActionGroup(action))->addAction(action);
    if (item.isDefault)
        menu.setDefaultAction(action);
    // Queued, since a command may destroy the window that owns the menu.
    QObject::connect(action, &QAction::triggered, origin, [origin, item] {
        if (item.run)
            QMetaObject::invokeMethod(origin, item.run, Qt::QueuedConnection);
        else
            PostCommand(origin, item.command);
    });
    return action;
}

void AddAction(QMenu& menu, const MenuItem& item, QWidget* origin)
{
    menu.addAction(MakeAction(menu, item, origin));
}

void AddActions(QMenu& menu, const MenuItems& items, QWidget* origin);

/// A menu whose items stand in columns: one widget of buttons, each running its item's action, which also closes
/// the menu and the menus it came from.
void AddColumns(QMenu& menu, const MenuItems& items, QWidget* origin)
{
    auto* panel = new QWidget(&menu);
    auto* columns = new QHBoxLayout(panel);
    columns->setContentsMargins(2, 2, 2, 2);
    columns->setSpacing(4);
    QVBoxLayout* column = nullptr;
    const auto closeAll = [&menu] {
        for (QWidget* open = &menu; qobject_cast<QMenu*>(open); open = open->parentWidget())
            open->close();
    };
    for (const MenuItem& item : items) {
        if (!column || item.columnBreak) {
            if (column)
                column->addStretch();
            column = new QVBoxLayout;
            column->setSpacing(0);
            columns->addLayout(column);
        }
        if (item.IsSeparator()) {
            auto* line = new QFrame(panel);
            line->setFrameShape(QFrame::HLine);
            column->addWidget(line);
            continue;
        }
        auto* button = new QToolButton(panel);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        if (item.children.empty()) {
            QAction* action = MakeAction(menu, item, origin);
            QObject::connect(action, &QAction::triggered, &menu, closeAll);
            button->setDefaultAction(action);
        } else {
            auto* subMenu = new QMenu(item.text, &menu);
            AddActions(*subMenu, item.children, origin);
            button->setText(item.text);
            button->setEnabled(item.enabled);
            button->setMenu(subMenu);
            button->setPopupMode(QToolButton::InstantPopup);
        }
        column->addWidget(button);
    }
    if (column)
        column->addStretch();
    auto* host = new QWidgetAction(&menu);
    host->setDefaultWidget(panel);
    menu.addAction(host);
}

void AddActions(QMenu& menu, const MenuItems& items, QWidget* origin)
{
    if (std::ranges::any_of(items, &MenuItem::columnBreak)) {
        AddColumns(menu, items, origin);
        return;
    }
    for (const MenuItem& item : items) {
        if (item.IsSeparator()) {
            menu.addSeparator();
        } else if (item.children.empty()) {
            AddAction(menu, item, origin);
        } else {
            QMenu* subMenu = menu.addMenu(item.text);
            subMenu->setEnabled(item.enabled);
            AddActions(*subMenu, item.children, origin);
        }
    }
}

} // namespace

MenuItem* FindMenuItem(MenuItems& items, CommandId command)
{
    return FindIf(items, HasCommand(command));
}

MenuItem* FindMenuItem(MenuItems& items, const QString& text)
{
    return FindIf(items, HasText(text));
}

void RemoveMenuItem(MenuItems& items, CommandId command)
{
    RemoveIf(items, HasCommand(command));
}

MenuItems PruneMenu(MenuItems items)
{
    MenuItems kept;
    for (MenuItem& item : items) {
        if (item.IsSeparator()) {
            if (!kept.empty() && !kept.back().IsSeparator())
                kept.push_back(std::move(item));
            continue;
        }
        if (!item.children.empty()) {
            item.children = PruneMenu(std::move(item.children));
            if (item.children.empty())
                continue;
        }
        kept.push_back(std::move(item));
    }
    if (!kept.empty() && kept.back().IsSeparator())
        kept.pop_back();
    return kept;
}

MenuItems ResolveMenu(const MenuItems& items, QWidget* origin)
{
    return Resolve(items, origin, {});
}

bool ResolvesToAnyItem(const MenuItems& items, QWidget* origin)
{
    return std::ranges::any_of(items, [origin](const MenuItem& item) { return Shows(item, origin, {}); });
}

void FillMenu(QMenu& menu, const MenuItems& items, QWidget* origin)
{
    menu.clear();
    qDeleteAll(menu.findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
    AddActions(menu, ResolveMenu(items, origin), origin);
}

QMenu* ShowMenu(const MenuItems& items, QWidget* origin, const QPoint& globalPosition)
{
    auto menu = std::make_unique<QMenu>(origin);
    FillMenu(*menu, items, origin);
    if (menu->isEmpty())
        return nullptr;
    QObject::connect(menu.get(), &QMenu::aboutToHide, menu.get(), &QObject::deleteLater);
    menu->popup(globalPosition);
    return menu.release();
}

} // namespace kav
