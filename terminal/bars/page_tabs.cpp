/*
 * Keeps a tab bar in step with the open page frames and with the pages of the tab group in use. A
 * tab's data holds its frame, or nothing for a page that is only listed; a click or a close
 * branches on that and mostly leaves as a signal, since the bar itself opens and closes no page.
 * Changes made by the program run with m_changing set, so that the current tab moving is not taken
 * for a click, and with m_busy set, which holds back the drawing.
 */
#include "bars/page_tabs.h"

#include "bars/page_tab_groups.h"
#include "platform/gui/menu_model.h"
#include "uikit/dialogs/message_box.h"
#include "views/config/page_config.h"

#include <QContextMenuEvent>
#include <QInputDialog>
#include <QScopeGuard>
#include <QScopedValueRollback>

namespace kav {

CTabManagerWnd::FreezeTabs::FreezeTabs()
{
    if (s_instance)
        s_instance->SetBusy(true);
}

CTabManagerWnd::FreezeTabs::~FreezeTabs()
{
    // The manager is looked up again here, so one that was destroyed within the scope is not
    // touched.
    ReleaseTabManagerUpdateLock();
}

CTabManagerWnd* ReleaseTabManagerUpdateLock()
{
    CTabManagerWnd* tabs = CTabManagerWnd::Instance();
    if (tabs)
        tabs->SetBusy(false);
    return tabs;
}

CTabManagerWnd::CTabManagerWnd(QWidget* parent) : QTabBar(parent)
{
    s_instance = this;
    setFocusPolicy(Qt::NoFocus);
    setDocumentMode(true);
    setDrawBase(false);
    setExpanding(false);
    // QTabBar sends this also when the first tab is added or the current one removed; m_changing
    // keeps those from activating a page.
    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_changing)
            Activate(index);
    });
    connect(this, &QTabBar::tabCloseRequested, this, &CTabManagerWnd::Close);
}

CTabManagerWnd::~CTabManagerWnd()
{
    // A manager made later may have taken the place already, and then keeps it.
    if (s_instance == this)
        s_instance = nullptr;
}

void CTabManagerWnd::SetBusy(bool busy)
{
    m_busy = busy;
    // While busy the bar is not drawn; it is drawn once when the work is done.
    setUpdatesEnabled(!busy);
}

// The return type is deduced, so this definition has to stand before its callers.
auto CTabManagerWnd::BusyWhileChanging()
{
    // Like a scope, the manager's own work clears the flag when it ends, an open scope or not.
    SetBusy(true);
    return qScopeGuard([this] { SetBusy(false); });
}

// Looks for the frame's own tab, then for one with the same text, and only then adds a new one.
// Ampersands are doubled because a tab takes a single one as a shortcut mark: "A&B" is kept as
// "A&&B".
void CTabManagerWnd::AddPageTab(QWidget* frame, const QString& title, bool reuseTitle)
{
    const auto busy = BusyWhileChanging();
    const QScopedValueRollback changing(m_changing, true);
    const QString text = QString(title).replace('&', "&&");
    int index = frame ? IndexOf(frame) : -1;
    for (int other = 0; index < 0 && other < count(); ++other) {
        // Without a frame a tab of that title will do, open or not, so no page is listed twice. A
        // frame takes only an unopened tab, unless reuseTitle lets it replace another frame.
        if (tabText(other) == text && (reuseTitle || !frame || !FrameAt(other)))
            index = other;
    }
    if (index < 0)
        index = addTab(text);
    setTabText(index, text);
    if (frame && FrameAt(index) != frame) {
        setTabData(index, QVariant::fromValue<QObject*>(frame));
        // Connected only when the frame is new to the tab, so renaming adds no second connection.
        // IndexOf just compares the pointer, as the widget part is already gone by then.
        connect(frame, &QObject::destroyed, this, [this](QObject* gone) { DropFrame(IndexOf(gone)); });
    }
    UpdateCloseButtons();
}

void CTabManagerWnd::RemovePageTab(QWidget* frame)
{
    DropFrame(IndexOf(frame));
}

void CTabManagerWnd::DropFrame(int index)
{
    // A frame whose tab went earlier, or was taken over by another frame, has no index left.
    if (index < 0)
        return;
    // A page of the group in use keeps its tab, which opens it again.
    if (GetTabGroupPages(GetCurrentTabGroup()).contains(TitleAt(index)))
        setTabData(index, {});
    else
        RemoveAt(index);
}

void CTabManagerWnd::SetActivePage(QWidget* frame)
{
    const auto busy = BusyWhileChanging();
    const QScopedValueRollback changing(m_changing, true);
    // An unknown frame gives -1, which QTabBar ignores: the current tab stays.
    setCurrentIndex(IndexOf(frame));
}

void CTabManagerWnd::ShowTabGroup()
{
    const auto busy = BusyWhileChanging();
    // The rollback restores the value it found, so the nested calls below leave the flag set until
    // this method ends.
    const QScopedValueRollback changing(m_changing, true);
    const QStringList pages = GetTabGroupPages(GetCurrentTabGroup());
    // Runs backwards, as removing a tab shifts the ones after it.
    for (int index = count() - 1; index >= 0; --index) {
        if (!FrameAt(index) && !pages.contains(TitleAt(index)))
            RemoveAt(index);
    }
    // A page that already has a tab keeps its place; the missing ones are appended in the group's
    // order.
    for (const QString& page : pages)
        AddPageTab(nullptr, page);
}

void CTabManagerWnd::SelectTabGroup(const QString& group)
{
    // A group that the user has just made is kept while it is still empty, or it would be gone with the next choice.
    AddTabGroup(group);
    if (SetCurrentTabGroup(group))
        ShowTabGroup();
}

// An open page of that title keeps its tab for now; being in no group any more, it loses it in
// DropFrame.
void CTabManagerWnd::ForgetPage(const QString& title)
{
    RemovePageFromTabGroups(title);
    for (int index = count() - 1; index >= 0; --index) {
        if (!FrameAt(index) && TitleAt(index) == title)
            RemoveAt(index);
    }
}

void CTabManagerWnd::contextMenuEvent(QContextMenuEvent* event)
{
    const int index = tabAt(event->pos());
    MenuItems items;
    if (const QPointer<QWidget> frame = FrameAt(index)) {
        // The index is looked up when the entry runs, since tabs may move while the menu is open.
        // A frame gone by then gives -1, and Close does nothing.
        const auto close = [this, frame] { Close(IndexOf(frame)); };
        items.push_back({.text = "关闭当前页面", .run = close, .enabled = tabsClosable()});
    }
    if (index >= 0) {
        const QString title = TitleAt(index);
        const QString group = GetCurrentTabGroup();
        if (GetTabGroupPages(group).contains(title)) {
            items.push_back({.text = QString("移出分组\"%1\"").arg(group), .run = [this, title, group] {
                                 RemovePageFromTabGroup(title, group);
                                 ShowTabGroup();
                             }});
        } else if (CPageEntry entry; GetPageConfig().ReadPageEntry(title, entry) == PageSource::User) {
            // Only a page of the user's opens again by its name.
            items.push_back(
                {.text = QString("加入分组\"%1\"").arg(group), .run = [title] { AddPageToTabGroup(title); }});
        }
    }
    MenuItems groups;
    for (const QString& group : GetTabGroups()) {
        // Only the shown text is doubled; the action keeps the plain name, which is the key of the
        // group.
        groups.push_back({.text = QString(group).replace('&', "&&"),
                          .run = [this, group] { SelectTabGroup(group); },
                          .checked = group == GetCurrentTabGroup(),
                          .radio = true});
    }
    groups.insert(groups.end(), {Separator(), {.text = "新建分组...", .run = [this] { AskForNewGroup(); }}});
    items.push_back(SubMenu("页面分组", groups));
    ShowMenu(items, this, event->globalPos());
}

void CTabManagerWnd::AskForNewGroup()
{
    QInputDialog* dialog = CreateTextPrompt(window(), "页面分组", "分组名称:");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(
        dialog, &QInputDialog::textValueSelected, this,
        [this](const QString& name) {
            // A section name cannot hold the brackets of the file.
            const QString group = QString(name).remove('[').remove(']').trimmed();
            // "[ A ]" arrives here as "A", and a name of brackets alone as nothing, which makes no
            // group.
            if (!group.isEmpty())
                SelectTabGroup(group);
        },
        Qt::QueuedConnection);
    dialog->open();
}

// Undoes the doubling of AddPageTab; group pages have to be compared with this, not with the tab's
// text.
QString CTabManagerWnd::TitleAt(int index) const
{
    return tabText(index).replace("&&", "&");
}

void CTabManagerWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton && tabsClosable())
        Close(tabAt(event->pos()));
    else
        QTabBar::mouseReleaseEvent(event);
}

int CTabManagerWnd::IndexOf(const QObject* frame) const
{
    // A null frame must not match, or it would find the first tab without a page.
    for (int index = 0; frame && index < count(); ++index) {
        if (tabData(index).value<QObject*>() == frame)
            return index;
    }
    return -1;
}

QWidget* CTabManagerWnd::FrameAt(int index) const
{
    return static_cast<QWidget*>(tabData(index).value<QObject*>());
}

void CTabManagerWnd::Activate(int index)
{
    // The index is -1 once the last tab is gone; then neither signal is sent.
    if (QWidget* frame = FrameAt(index))
        emit PageActivated(frame);
    else if (index >= 0)
        emit OpenRequested(TitleAt(index));
}

void CTabManagerWnd::Close(int index)
{
    if (QWidget* frame = FrameAt(index)) {
        // The tab stays until the frame is really destroyed, so a page that refuses to close keeps
        // it.
        emit CloseRequested(frame);
        return;
    }
    // The tab of a page that is not open stands for its place in the group in use: closing it gives that up, or the
    // tab would come back with the group.
    if (index >= 0)
        RemovePageFromTabGroup(TitleAt(index), GetCurrentTabGroup());
    RemoveAt(index);
}

void CTabManagerWnd::RemoveAt(int index)
{
    const auto busy = BusyWhileChanging();
    // Removing the current tab makes QTabBar pick another, which must not activate or open that
    // page.
    const QScopedValueRollback changing(m_changing, true);
    removeTab(index);
    UpdateCloseButtons();
}

void CTabManagerWnd::UpdateCloseButtons()
{
    // The last page cannot be closed.
    setTabsClosable(count() > 1);
}

} // namespace kav
