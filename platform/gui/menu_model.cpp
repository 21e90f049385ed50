/*
 * Turns menus held as data into live `QMenu`s whose entries act on an `origin` widget. `FillMenu`
 * and `ShowMenu` first resolve the items: handlers are asked for the state of commands,
 * placeholders give way to their lists, and `PruneMenu` tidies each level. The result becomes
 * ordinary actions or, where an item of that level begins a column, one panel of `ColumnEntry`
 * buttons that imitates a menu and holds the chosen entry for them. `Shows` follows the rules of
 * `AppendResolved` without building a list, so the two must change together.
 */
#include "platform/gui/menu_model.h"

#include "platform/gui/commands.h"

#include <QActionGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionMenuItem>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

namespace kav {
namespace {

// The label alone: "Open(&O)\tCtrl+O" and "&Open" both give "Open". Without "(&" the index is -1,
// for which `left` returns the whole label.
QString PlainText(const QString& text)
{
    const QString label = text.section('\t', 0, 0);
    return label.left(label.indexOf("(&")).remove('&');
}

auto HasCommand(CommandId command)
{
    // Command 0 matches separators too, and whatever else was given no command, such as a
    // sub-menu.
    return [command](const MenuItem& item) { return item.command == command; };
}

auto HasText(const QString& text)
{
    return [plain = PlainText(text)](const MenuItem& item) { return PlainText(item.text) == plain; };
}

// Depth first: an item is tested before its children, and its children before the next item. The
// result points into the vectors, so it holds only until they change.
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
    // Matches go first, with all they contain, so only the children of the survivors are searched.
    // A sub-menu that loses its last child stays in the list.
    std::erase_if(items, matches);
    for (MenuItem& item : items)
        RemoveIf(item.children, matches);
}

/// `expanding` holds the placeholders that the item comes from.
MenuItems Resolve(const MenuItems& items, QWidget* origin, const QList<CommandId>& expanding);

// `expanding` is taken by value, so a placeholder opened in one branch does not count as open for
// its siblings.
void AppendResolved(MenuItems& resolved, MenuItem item, QWidget* origin, QList<CommandId> expanding)
{
    if (item.IsSeparator()) {
        resolved.push_back(item);
        return;
    }
    if (!item.children.empty()) {
        // No handler is asked about the sub-menu itself; it stays or goes with its children.
        item.children = Resolve(item.children, origin, expanding);
        if (!item.children.empty())
            resolved.push_back(std::move(item));
        return;
    }
    if (!item.run) {
        CommandState state{.id = item.command, .text = item.text, .checked = item.checked, .radio = item.radio};
        if (!QueryCommand(origin, state) || !state.visible)
            return;
        // A placeholder met again within its own list is kept as an ordinary entry; expanding it
        // once more would never end.
        if (state.replacement && !expanding.contains(item.command)) {
            // The first entry of a list often carries the placeholder's own number.
            expanding.append(item.command);
            // The entries join the level of the placeholder's neighbours, so separators may meet
            // at the seams until `Resolve` prunes the level.
            for (const MenuItem& entry : *state.replacement)
                AppendResolved(resolved, entry, origin, expanding);
            return;
        }
        item.text = state.text;
        // The handler can only take away: an item disabled in the model stays disabled.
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
    // One child that shows keeps the sub-menu; separators alone do not, as pruning would leave it
    // empty.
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

// Makes the action without adding it to the menu, so that a plain menu and a column entry can both
// use it. The menu is its parent.
QAction* MakeAction(QMenu& menu, const MenuItem& item, QWidget* origin)
{
    auto* action = new QAction(item.text, &menu);
    action->setData(item.command);
    action->setEnabled(item.enabled);
    action->setCheckable(item.checked.has_value());
    action->setChecked(item.checked.value_or(false));
    // A group of one, owned by the action: the exclusive group has the check drawn as a radio
    // mark, yet unchecks no neighbour.
    if (item.radio)
        (new QActionGroup(action))->addAction(action);
    if (item.isDefault)
        menu.setDefaultAction(action);
    // Queued, since a command may destroy the window that owns the menu.
    QObject::connect(action, &QAction::triggered, origin, [origin, item] {
        // The lambda holds its own copy of the item, as the resolved list is gone by the time an
        // entry is chosen. With `origin` as the context, the connection ends when that widget is
        // destroyed.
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

/// The entries of a menu that stands in columns, column by column. The entry that the mouse or the keys have
/// chosen is drawn chosen, as in any menu.
class ColumnPanel : public QWidget {
public:
    using QWidget::QWidget;

    // Separators are drawn but not listed, so the keys pass over them, and a column of separators
    // alone is empty here.
    std::vector<std::vector<class ColumnEntry*>> columns;
    // Kept apart from the keyboard focus, which may rest on an entry while this is null.
    ColumnEntry* chosen = nullptr;

    /// The entry that the arrow key leads to from `from`, or null when the key leaves the panel to the menu.
    ColumnEntry* Step(ColumnEntry* from, int key) const;
    void Choose(ColumnEntry* entry);

protected:
    void showEvent(QShowEvent* event) override;
};

/// An entry drawn as the style draws a menu item: text from the left, check mark, arrow of a sub-menu.
class ColumnEntry : public QToolButton {
public:
    ColumnEntry(ColumnPanel& panel, const QString& text, bool radio)
        : QToolButton(&panel), m_panel(panel), m_text(text), m_radio(radio)
    {
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // Measures only the label before the tab; the width of the key reaches the style through
    // `reservedShortcutWidth` in the option.
    QSize sizeHint() const override
    {
        const QStyleOptionMenuItem option = Option();
        const QSize text =
            fontMetrics()
                .boundingRect(QRect(), Qt::TextSingleLine | Qt::TextShowMnemonic, m_text.section('\t', 0, 0))
                .size();
        return style()->sizeFromContents(QStyle::CT_MenuItem, &option, text, this);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

    /// Runs the entry, or opens its sub-menu.
    void Run()
    {
        // Needed for the `showMenu` path; `click` does nothing on a disabled button by itself.
        if (!isEnabled())
            return;
        if (menu())
            showMenu();
        else
            click();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QStyleOptionMenuItem option = Option();
        style()->drawControl(QStyle::CE_MenuItem, &option, &painter, this);
    }

    void enterEvent(QEnterEvent* event) override
    {
        QToolButton::enterEvent(event);
        // The focus follows the mouse, so that the arrow keys go on from here. A disabled entry
        // takes no focus and only clears the choice.
        setFocus(Qt::MouseFocusReason);
        m_panel.Choose(isEnabled() ? this : nullptr);
    }

    void leaveEvent(QEvent* event) override
    {
        QToolButton::leaveEvent(event);
        // An entry with a sub-menu stays chosen while the mouse moves over to that sub-menu. The
        // comparison spares a choice that the keys have moved elsewhere.
        if (m_panel.chosen == this && !menu())
            m_panel.Choose(nullptr);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        // Right opens a sub-menu only from the chosen entry; while nothing is chosen it goes on to
        // `Step`, which chooses this one first.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space ||
            (key == Qt::Key_Right && menu() && m_panel.chosen == this)) {
            Run();
            return;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right) {
            if (ColumnEntry* next = m_panel.Step(this, key)) {
                next->setFocus(Qt::OtherFocusReason);
                m_panel.Choose(next);
                return;
            }
        }
        // Left closes a sub-menu, Right moves along the menu bar, Esc closes: as the menu does for its own items.
        event->ignore();
    }

private:
    QStyleOptionMenuItem Option() const
    {
        QStyleOptionMenuItem option;
        option.initFrom(this);
        // Focus alone must not show, as `showEvent` focuses an entry without choosing it.
        option.state &= ~QStyle::State_HasFocus;
        if (isEnabled() && m_panel.chosen == this)
            option.state |= QStyle::State_Selected;
        option.text = m_text;
        option.menuItemType = menu() ? QStyleOptionMenuItem::SubMenu : QStyleOptionMenuItem::Normal;
        option.checkType = !isCheckable() ? QStyleOptionMenuItem::NotCheckable
                           : m_radio      ? QStyleOptionMenuItem::Exclusive
                                          : QStyleOptionMenuItem::NonExclusive;
        option.checked = isChecked();
        // Asked across all columns, so that one checkable entry makes the style treat them all
        // alike and the texts line up.
        option.menuHasCheckableItems = std::ranges::any_of(
            m_panel.columns, [](const auto& column) { return std::ranges::any_of(column, &QToolButton::isCheckable); });
        option.maxIconWidth = 0;
        const int tab = m_text.indexOf('\t');
        option.reservedShortcutWidth = tab < 0 ? 0 : fontMetrics().horizontalAdvance(m_text.mid(tab + 1));
        option.menuRect = rect();
        option.rect = rect();
        return option;
    }

    ColumnPanel& m_panel;
    // The full text with its tab and '&', which measuring and drawing use instead of the button's
    // own text.
    QString m_text;
    bool m_radio;
};

ColumnEntry* ColumnPanel::Step(ColumnEntry* from, int key) const
{
    // The first key chooses the entry that has the focus.
    if (!chosen)
        return from;
    std::size_t column = 0;
    std::size_t row = 0;
    for (; column < columns.size(); ++column) {
        const auto found = std::ranges::find(columns[column], from);
        if (found != columns[column].end()) {
            row = std::size_t(found - columns[column].begin());
            break;
        }
    }
    if (column == columns.size())
        return nullptr;
    // Tries each entry once, beginning with `start` itself; null when all are disabled.
    const auto enabledIn = [](const std::vector<ColumnEntry*>& entries, std::size_t start, int step) -> ColumnEntry* {
        // Up and Down go round the column, as in a menu.
        for (std::size_t tried = 0, at = start; tried < entries.size(); ++tried) {
            if (entries[at]->isEnabled())
                return entries[at];
            // A step of -1 wraps as an unsigned number, and adding the size first brings the sum
            // back into range: from 0 of 3 entries it gives (0 + 3 - 1) % 3 = 2.
            at = (at + entries.size() + std::size_t(step)) % entries.size();
        }
        return nullptr;
    };
    const std::vector<ColumnEntry*>& entries = columns[column];
    switch (key) {
    // The search starts at the neighbour and reaches `from` last, so a lone enabled entry leads to
    // itself. The column contains `from`, so its size is not zero.
    case Qt::Key_Up: return enabledIn(entries, (row + entries.size() - 1) % entries.size(), -1);
    case Qt::Key_Down: return enabledIn(entries, (row + 1) % entries.size(), 1);
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // Beside the entry in the next column, or the last of a shorter one; none beyond the first or the last.
        const bool left = key == Qt::Key_Left;
        // The bound is tested before `next` moves: of three columns, Right from column 1 visits
        // column 2 and stops, since 2 + 1 < 3 fails.
        for (std::size_t next = column; left ? next > 0 : next + 1 < columns.size();) {
            next = left ? next - 1 : next + 1;
            const std::vector<ColumnEntry*>& beside = columns[next];
            // From row 2 into a column of two, the search starts at row min(2, 1) = 1 and goes
            // upwards past disabled entries. A column with none enabled is skipped for the one
            // beyond.
            if (ColumnEntry* entry = beside.empty() ? nullptr : enabledIn(beside, std::min(row, beside.size() - 1), -1))
                return entry;
        }
        return nullptr;
    }
    default: return nullptr;
    }
}

void ColumnPanel::Choose(ColumnEntry* entry)
{
    if (chosen == entry)
        return;
    // Both the old and the new entry need a repaint, as each reads `chosen` when it draws itself.
    if (chosen)
        chosen->update();
    chosen = entry;
    if (chosen)
        chosen->update();
}

void ColumnPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A menu shown again must not keep the choice of the last time.
    Choose(nullptr);
    // The keys reach the entries; the first of them chooses the first entry.
    for (const auto& column : columns) {
        for (ColumnEntry* entry : column) {
            if (entry->isEnabled()) {
                entry->setFocus(Qt::PopupFocusReason);
                return;
            }
        }
    }
}

/// A menu whose items stand in columns: one widget of entries, each running its item's action, which also closes
/// the menu and the menus it came from.
void AddColumns(QMenu& menu, const MenuItems& items, QWidget* origin)
{
    auto* panel = new ColumnPanel(&menu);
    auto* columns = new QHBoxLayout(panel);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    QVBoxLayout* column = nullptr;
    // Walks up the parents for as long as they are menus, since a sub-menu is created as a child
    // of the menu it opens from. A click on a button inside the panel does not close them by
    // itself.
    const auto closeAll = [&menu] {
        for (QWidget* open = &menu; qobject_cast<QMenu*>(open); open = open->parentWidget())
            open->close();
    };
    for (const MenuItem& item : items) {
        // The first item opens a column even without a break of its own.
        if (!column || item.columnBreak) {
            // The stretch keeps the entries of a shorter column at the top.
            if (column)
                column->addStretch();
            column = new QVBoxLayout;
            column->setSpacing(0);
            columns->addLayout(column);
            panel->columns.emplace_back();
        }
        if (item.IsSeparator()) {
            auto* line = new QFrame(panel);
            line->setFrameShape(QFrame::HLine);
            column->addWidget(line);
            continue;
        }
        auto* entry = new ColumnEntry(*panel, item.text, item.radio);
        if (item.children.empty()) {
            // The action is not added to the menu, only triggered by the button. It queues the
            // command before `closeAll` runs, so the command comes after the menus have closed.
            QAction* action = MakeAction(menu, item, origin);
            QObject::connect(action, &QAction::triggered, &menu, closeAll);
            // The button takes its enabled and checked state from the action from here on.
            entry->setDefaultAction(action);
        } else {
            auto* subMenu = new QMenu(item.text, &menu);
            AddActions(*subMenu, item.children, origin);
            entry->setText(item.text);
            // No action stands behind this button, so its state is set by hand.
            entry->setEnabled(item.enabled);
            entry->setMenu(subMenu);
            entry->setPopupMode(QToolButton::InstantPopup);
        }
        column->addWidget(entry);
        panel->columns.back().push_back(entry);
    }
    if (column)
        column->addStretch();
    // The menu itself sees a single action, however many entries the panel holds.
    auto* host = new QWidgetAction(&menu);
    host->setDefaultWidget(panel);
    menu.addAction(host);
}

void AddActions(QMenu& menu, const MenuItems& items, QWidget* origin)
{
    // One break turns this whole level into a panel; each sub-menu decides for itself.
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

// Works in one pass: separator, A, separator, separator, B, separator becomes A, separator, B.
MenuItems PruneMenu(MenuItems items)
{
    MenuItems kept;
    for (MenuItem& item : items) {
        if (item.IsSeparator()) {
            if (!kept.empty() && !kept.back().IsSeparator())
                kept.push_back(std::move(item));
            continue;
        }
        // An item that arrives without children is a plain entry and is kept; only a sub-menu
        // emptied by the pruning is dropped.
        if (!item.children.empty()) {
            item.children = PruneMenu(std::move(item.children));
            if (item.children.empty())
                continue;
        }
        kept.push_back(std::move(item));
    }
    // At most one separator can be last, since none was added after another.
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
    // `clear` removes the actions, but sub-menus are child widgets and would pile up with each
    // filling. Only direct children are listed, as nested ones go with their parents and would
    // otherwise be deleted twice.
    qDeleteAll(menu.findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
    AddActions(menu, ResolveMenu(items, origin), origin);
}

QMenu* ShowMenu(const MenuItems& items, QWidget* origin, const QPoint& globalPosition)
{
    // Until `release`, the pointer deletes the menu on the early return.
    auto menu = std::make_unique<QMenu>(origin);
    FillMenu(*menu, items, origin);
    if (menu->isEmpty())
        return nullptr;
    // Deletion waits for the event loop, because the menu is still busy hiding itself when the
    // signal comes.
    QObject::connect(menu.get(), &QMenu::aboutToHide, menu.get(), &QObject::deleteLater);
    menu->popup(globalPosition);
    // The caller must not delete the menu, nor use the pointer once it has hidden.
    return menu.release();
}

} // namespace kav
