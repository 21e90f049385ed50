// What the mouse does on a tab strip.

#include "uikit/support/menu.h"
#include "uikit/tabs/cool_tab.h"
#include "uikit/tabs/market_tabs.h"

#include <QMouseEvent>

#include <algorithm>

namespace kav {
namespace {

constexpr int kMarkWidth = 8;
// How far left of the first shown tab the mark for hidden tabs begins.
constexpr int kLeftMarkOffset = 24;

// The pointer leads into `group` itself, so it holds only until that group changes. HitTestGroup
// subtracts the start of the same vector from it to get the index.
const CoolTabItem* TabAt(const std::vector<CoolTabItem>& group, QPoint point)
{
    const auto found =
        std::ranges::find_if(group, [point](const CoolTabItem& tab) { return tab.rect.Contains(point); });
    return found != group.end() ? &*found : nullptr;
}

// Lets the user pick a page and opens it. Menu ids are the page's index plus 1, which leaves 0
// free for a menu closed without a choice. Gives 1 only if a page was opened.
int RunTabSetMenu(const TabSetMenu* tabSet)
{
    if (!tabSet || tabSet->names.isEmpty() || !tabSet->open)
        return 0;
    // The owner may rebuild its tabs while the menu is open.
    const TabSetMenu offered = *tabSet;
    CWekMenu menu;
    for (int i = 0; i < offered.names.size(); ++i)
        menu.AppendMenu(i + 1, offered.names[i]);
    const int chosen = menu.TrackPopupMenu(QCursor::pos());
    if (chosen < 1 || chosen > offered.names.size())
        return 0;
    offered.open(chosen - 1);
    return 1;
}

} // namespace

int CWekCoolTab::HitTestGroup(TabGroup group, QPoint point) const
{
    // The main tabs before the first shown have no place; those past the right edge cannot be hit.
    const std::vector<CoolTabItem>& tabs = group == TabGroup::Left   ? m_left
                                           : group == TabGroup::Main ? m_tabs
                                                                     : m_right;
    const CoolTabItem* tab = TabAt(tabs, point);
    return tab ? static_cast<int>(tab - tabs.data()) : kNoTab;
}

// Offers the main tabs from `start` up to but not including `end`, or to the last one if `end` is
// negative, and selects the one chosen. The result is the index plus 1, as in the menu, and 0 when
// nothing was chosen. The caller has to send TabChanged itself.
int CWekCoolTab::TrackItemMenu(int start, int end)
{
    CWekMenu menu;
    for (int i = std::max(start, 0); IsValid(i) && (end < 0 || i < end); ++i)
        menu.AppendMenu(i + 1, QString("%1、%2").arg(i + 1).arg(m_tabs[i].text));
    if (menu.isEmpty())
        return 0;
    if (IsValid(m_selected))
        menu.CheckMenuItem(m_selected + 1);

    // Events go on being handled while the menu is open, so the strip may be deleted or its tabs
    // changed meanwhile. The pointer has to be tested before any member is used, and the index
    // checked again.
    const QPointer<CWekCoolTab> alive(this);
    const int chosen = menu.TrackPopupMenu(QCursor::pos());
    if (!alive || !IsValid(chosen - 1))
        return 0;
    SetCurSel(chosen - 1, true);
    return chosen;
}

void CWekCoolTab::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLeftPress(event->pos());
    else if (event->button() == Qt::RightButton)
        OnRightPress(event->pos());
}

// Qt sends this in place of the second press. As the base class is not called, that press does not
// reach mousePressEvent, so a double click does not report a second Click.
void CWekCoolTab::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (const int index = HitTest(event->pos()); index != kNoTab && event->button() == Qt::LeftButton)
        Choose(index, TabNotice::DoubleClick);
}

void CWekCoolTab::mouseMoveEvent(QMouseEvent* event)
{
    SetHot(HitTest(event->pos()));
    // Sent at every move over a tab, not just on entering it; only the repaint in SetHot waits for
    // a change.
    if (m_hot != kNoTab)
        emit TabHovered(m_hot);
}

void CWekCoolTab::leaveEvent(QEvent*)
{
    SetHot(kNoTab);
}

void CWekCoolTab::SetHot(int index)
{
    if (std::exchange(m_hot, index) != index)
        update();
}

// The side groups are asked before the main tabs. Their tabs run an action and leave the selection
// alone. A press on the main tab already selected does nothing unless its flags ask for
// NotifyWhenSelected.
void CWekCoolTab::OnLeftPress(QPoint point)
{
    emit Pressed();
    if (const int left = HitTestGroup(TabGroup::Left, point); left != kNoTab)
        return void(CoolTabItem(m_left[left]).RunAction(*this, Qt::LeftButton));
    if (const int right = HitTestGroup(TabGroup::Right, point); right != kNoTab)
        return void(CoolTabItem(m_right[right]).RunAction(*this, Qt::LeftButton));
    const int index = HitTest(point);
    if (index != kNoTab && (index != m_selected || (m_tabs[index].flags & TabFlag::NotifyWhenSelected)))
        Choose(index, TabNotice::Click);
}

void CWekCoolTab::OnRightPress(QPoint point)
{
    // A press on a mark for hidden tabs ends here even if its menu is closed without a choice, so
    // it does not also count as a right click on the strip.
    if (OfferHiddenTabs(point))
        return;
    if (const int left = HitTestGroup(TabGroup::Left, point); left != kNoTab)
        return void(CoolTabItem(m_left[left]).RunAction(*this, Qt::RightButton));

    // Read before SetCurSel changes it, since the signal reports both the new and the former tab.
    const int previous = m_selected;
    const int index = HitTest(point);
    if (index == kNoTab)
        return emit TabRightClicked(kBesideTabs, kBesideTabs);
    SetCurSel(index);
    emit TabRightClicked(index, previous);
}

bool CWekCoolTab::OfferHiddenTabs(QPoint point)
{
    // With the first shown tab at 60 the mark covers 36 to 43. Only the horizontal position is
    // tested, so the whole height of the strip counts.
    const int leftMark = IsValid(m_first) ? m_tabs[m_first].rect.left - kLeftMarkOffset : 0;
    int chosen = 0;
    if ((m_style & TabStyle::HiddenRight) && point.x() >= width() - kMarkWidth)
        chosen = TrackItemMenu(GetItemCount() - 1);
    else if ((m_style & TabStyle::HiddenLeft) && point.x() >= leftMark && point.x() < leftMark + kMarkWidth)
        chosen = TrackItemMenu(0, m_first);
    else
        return false;
    // TrackItemMenu has already made the selection. It gives 0 if the strip was deleted under the
    // menu, so no signal is sent from a dead strip.
    if (chosen)
        emit TabChanged(chosen - 1, TabNotice::Click);
    return true;
}

// Called on a copy of the tab, because a menu command may rebuild the groups or delete the strip.
int CoolTabItem::RunAction(CWekCoolTab& parent, Qt::MouseButton button) const
{
    // A tab set ends here with its own menu and sends no FixedTabClicked.
    if (id == FixedTab::TabSet)
        return RunTabSetMenu(DataAs<TabSetMenu>());
    if (id == FixedTab::Maximize)
        parent.update(rect.ToQRect());
    // The signal goes out after the menu has been shown, and the handler that shows it may have
    // deleted the strip by then.
    const QPointer<CWekCoolTab> alive(&parent);
    ShowMarketTabMenu(*this, QCursor::pos());
    if (alive)
        emit parent.FixedTabClicked(id, button);
    return 1;
}

// The selection is made before the signal, so those who listen find the new tab selected.
void CWekCoolTab::Choose(int index, TabNotice notice)
{
    SetCurSel(index, true);
    emit TabChanged(index, notice);
}

} // namespace kav
