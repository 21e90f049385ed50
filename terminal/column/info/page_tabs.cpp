/*
 * Draws a bar of two page captions above an embedded window and switches the page on a press. A
 * selection is offered to the view first and goes to the tab's window factory only if the view
 * doesn't take it. Drawing passes out the caption rectangles that presses and hovers are tested
 * against, so a bar must be drawn before it can be hit.
 */
#include "column/info/page_tabs.h"

#include "column/info/section_tabs.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_view.h"

namespace kav {
namespace {

/// Between the bar and the window below it.
constexpr int kWindowGap = 2;

} // namespace

CDrawRPageTabs::CDrawRPageTabs(RightTab tab, CQXView* view) : CDrawRWindowPanel(tab, view)
{
    if (view)
        SetView(view);
    AddItem("我的首页");
    AddItem("高手排名");
    // Needs the items above, since an index without an item is ignored, and the view set before,
    // since the selection is offered to it.
    SelectIndex(1);
}

int CDrawRPageTabs::AddItem(const QString& caption)
{
    m_items.push_back({caption, {}});
    return int(m_items.size()) - 1;
}

QString CDrawRPageTabs::GetItemCaption(int index) const
{
    return index >= 0 && index < int(m_items.size()) ? m_items[index].caption : QString();
}

void CDrawRPageTabs::SelectIndex(int index)
{
    if (index < 0 || index >= int(m_items.size()))
        return;
    // Selecting the current page again is not filtered out; the page is requested once more.
    m_current = index;
    // A view without a web tab of its own leaves the page to the strip.
    if (!View() || !View()->OnSideWebPage(index, *this))
        ShowWindowPage(index);
}

void CDrawRPageTabs::ShowWindowPage(int index) const
{
    const TabWindowFactory* factory = FindTabWindowFactory(Tab());
    if (factory && factory->showPage && Window())
        factory->showPage(Window(), index);
}

int CDrawRPageTabs::BarHeight() const
{
    return SchemeFont(FontId::Tab).TextSize("一").height() + 7;
}

Rect CDrawRPageTabs::WindowRect() const
{
    const Rect& rect = GetRect();
    // Clamped to the bottom: with text 16 high the window starts 25 below the top, and a panel
    // only 20 high gets an empty window, not an inverted one.
    return {rect.left, std::min(rect.top + BarHeight() + kWindowGap, rect.bottom), rect.right, rect.bottom};
}

void CDrawRPageTabs::Draw(CQXDC& dc, CQXView*)
{
    const Rect& rect = GetRect();
    if (!IsVisible() || rect.IsEmpty())
        return;
    std::vector<CaptionOnBar> captions;
    for (PageTabItem& item : m_items)
        captions.push_back({item.caption, &item.rect});
    DrawCaptionBar(dc, {rect.left, rect.top, rect.right, std::min(rect.top + BarHeight(), rect.bottom)}, captions,
                   m_current, FontId::Tab);
}

bool CDrawRPageTabs::OnLButtonDown(const MouseEvent& event, CQXView* view)
{
    for (int i = 0; i < int(m_items.size()); ++i) {
        // A caption not laid out yet has an empty rectangle and can't be hit.
        if (m_items[i].rect.IsEmpty() || !m_items[i].rect.Contains(event.pos))
            continue;
        SelectIndex(i);
        // SelectIndex doesn't repaint, so the new highlight has to be asked for here.
        if (view)
            view->InvalidateObject(this);
        return true;
    }
    return false;
}

bool CDrawRPageTabs::HitTestMouseMove(const MouseEvent& event)
{
    for (const PageTabItem& item : m_items) {
        if (!item.rect.IsEmpty() && item.rect.Contains(event.pos)) {
            if (View())
                View()->SetMouseCursor(Qt::PointingHandCursor);
            return true;
        }
    }
    return false;
}

} // namespace kav
