/*
 * Keeps a caption bar and the one panel shown below it in step. The current index names the item,
 * m_panel holds that item's panel for requests and hit tests, and m_content is the area from the
 * last layout, into which a newly selected panel is moved. Painting writes each caption's
 * rectangle and the mouse methods read it back, so clicks follow the last paint. The panels are
 * only pointed to here and never deleted.
 */
#include "column/info/section_tabs.h"

#include "column/info/right_info.h"
#include "drawbase/drawing/gradients.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"

namespace kav {
namespace {

constexpr Color kDarkPen{0x131211};
constexpr Color kCurrentPen{0x191817};
constexpr Color kOtherText{0x6E6E6E};
constexpr Color kBandTop{0x353434};
constexpr Color kBandBottom{0x21201F};
constexpr Color kCurrentText{0xFFFFFF};

} // namespace

CDrawRSectionTabs::CDrawRSectionTabs(CQXView* view) : CQXDrawObj(Rect{})
{
    if (view)
        SetView(view);
}

int CDrawRSectionTabs::AddItem(int pageId, const QString& caption, CQXDrawObj* panel)
{
    // The rectangle starts empty, and the mouse methods skip empty ones.
    m_items.push_back({pageId, caption, panel, {}});
    const int index = int(m_items.size()) - 1;
    // Only the item at the current index, 0 at first, becomes the panel in use. Adding neither
    // shows nor hides a panel; SelectItem does that.
    if (index == m_current)
        m_panel = panel;
    return index;
}

int CDrawRSectionTabs::SelectItem(int index)
{
    if (index < 0 || index >= int(m_items.size()))
        return -1;
    for (int i = 0; i < int(m_items.size()); ++i) {
        if (i != index && m_items[i].panel)
            m_items[i].panel->Show(false);
    }
    // The index has to change before the unit is asked for data: the request comes back to
    // MakeDataRequest, which compares the page id with that of the current item.
    const int before = std::exchange(m_current, index);
    m_panel = m_items[index].panel;
    if (m_panel) {
        m_panel->Show(true);
        m_panel->MoveRect(m_content, View());
        // With another kind of owner, or none, the page is shown but nothing is requested.
        if (auto* unit = dynamic_cast<CCutRightInfo*>(m_panel->GetOwner()))
            unit->RequestDataFor(m_items[index].pageId);
    }
    if (View())
        View()->InvalidateObject(this);
    return before;
}

int CDrawRSectionTabs::GetItemId(int index) const
{
    return index >= 0 && index < int(m_items.size()) ? m_items[index].pageId : -1;
}

QString CDrawRSectionTabs::GetItemCaption(int index) const
{
    return index >= 0 && index < int(m_items.size()) ? m_items[index].caption : QString();
}

int CDrawRSectionTabs::CaptionBarHeight() const
{
    // One sample character stands for the height of all captions: a text 14 pixels high gives a
    // bar of 20.
    return SchemeFont(FontId::Tab).TextSize("一").height() + 6;
}

void CDrawRSectionTabs::MakeDataRequest(RequestCycle& cycle, int pageId)
{
    if (!m_panel)
        return;
    // While page 1001 is current, a request for 1000 adds nothing to the cycle.
    if (pageId > 0 && GetItemId(m_current) != pageId)
        return;
    m_panel->MakeDataRequest(cycle);
}

void CDrawRSectionTabs::MakePushRequest(RequestCycle& cycle)
{
    if (m_panel)
        m_panel->MakePushRequest(cycle);
}

// The caption bar itself gives no hit; 0 stands for none.
int CDrawRSectionTabs::HitTestHandle(QPoint pos, CQXView* view, HitMode mode)
{
    return m_panel && m_panel->IsVisible() ? m_panel->HitTestHandle(pos, view, mode) : 0;
}

bool CDrawRSectionTabs::ChangeStock(const StockRecord& stock)
{
    for (const SectionTabItem& item : m_items) {
        if (item.panel)
            item.panel->SetStockInfo(stock);
    }
    return true;
}

bool CDrawRSectionTabs::OnStockChanged(const StockRecord& stock)
{
    for (const SectionTabItem& item : m_items) {
        if (item.panel)
            item.panel->OnStockChanged(stock);
    }
    return true;
}

bool CDrawRSectionTabs::MoveRect(const Rect& rect, CQXView* view)
{
    // The header keeps the bar alone and repaints with its owner; the page below takes the rest.
    const int h = CaptionBarHeight();
    m_oldRect = m_rect;
    m_rect = {rect.left, rect.top, rect.right, rect.top + h};
    m_content = {rect.left, rect.top + h, rect.right, rect.bottom};
    // Only the current panel is moved. The others get m_content when SelectItem shows them.
    if (m_current >= 0 && m_current < int(m_items.size())) {
        SectionTabItem& item = m_items[m_current];
        if (item.panel)
            m_panel = item.panel;
        // Until the next paint the current caption's rectangle is the page's area.
        item.rect = m_content;
        if (m_panel)
            m_panel->MoveRect(m_content, view);
    }
    return true;
}

void DrawCaptionBar(CQXDC& dc, const Rect& bar, std::span<const CaptionOnBar> captions, int current, FontId currentFont)
{
    const CanvasState state(dc);
    dc.IntersectClip(bar);
    dc.SetBkMode(BackgroundMode::Transparent);
    int x = bar.left;
    const int top = bar.top + 1;
    int bottom = bar.bottom;
    for (int i = 0; i < int(captions.size()); ++i) {
        const CaptionOnBar& item = captions[i];
        const bool isCurrent = i == current;
        // The font is chosen before measuring, since the current caption may use a different one
        // and its width depends on it.
        dc.SelectFont(SchemeFont(isCurrent ? currentFont : FontId::Tab));
        const QSize size = dc.GetTextExtent(item.caption);
        Rect& rect = *item.rect;
        // With x = 0 and top = 1, a text of 48 by 14 pixels gets {0, 1, 58, 21}. The dividing line
        // is drawn at 58 and the next caption starts at 59.
        rect = {x, top, x + size.width() + 10, top + size.height() + 6};
        if (isCurrent) {
            dc.SetTextColor(kCurrentText);
            dc.SelectPen({kCurrentPen});
            dc.SelectBrush(Brush(SchemeColor(ColorId(47))));
            dc.Rectangle(rect);
        } else {
            dc.SetTextColor(kOtherText);
            DrawGradientBands(dc, rect, kBandTop, kBandBottom, Qt::Vertical);
        }
        dc.DrawText(item.caption, rect, kTextCenter | TextFlag::WordEllipsis);
        dc.SelectPen({kDarkPen});
        dc.DrawLine(rect.right, rect.top, rect.right, rect.bottom);
        x = rect.right + 1;
        // The filler after the captions ends level with the last caption; without captions it
        // reaches the bar's bottom.
        bottom = rect.bottom;
    }
    if (x < bar.right)
        DrawGradientBands(dc, {x, top, bar.right, bottom}, kBandTop, kBandBottom, Qt::Vertical);
}

void CDrawRSectionTabs::Draw(CQXDC& dc, CQXView*)
{
    if (!IsVisible() || m_rect.IsEmpty())
        return;
    // The entries point into m_items, so the list must not grow until DrawCaptionBar has stored
    // the rectangles.
    std::vector<CaptionOnBar> captions;
    for (SectionTabItem& item : m_items)
        captions.push_back({item.caption, &item.rect});
    DrawCaptionBar(dc, m_rect, captions, m_current, FontId::IndexBar);
}

bool CDrawRSectionTabs::OnLButtonDown(const MouseEvent& event, CQXView*)
{
    for (int i = 0; i < int(m_items.size()); ++i) {
        if (m_items[i].rect.IsEmpty() || !m_items[i].rect.Contains(event.pos))
            continue;
        // A press on the current caption is used up here without selecting it again, which would
        // repeat its data request.
        if (i == m_current)
            return true;
        // A press that changes the page still ends in false, so the unit goes on to offer it to
        // its later headers.
        SelectItem(i);
    }
    return false;
}

bool CDrawRSectionTabs::HitTestMouseMove(const MouseEvent& event)
{
    for (const SectionTabItem& item : m_items) {
        if (!item.rect.IsEmpty() && item.rect.Contains(event.pos)) {
            if (View())
                View()->SetMouseCursor(Qt::PointingHandCursor);
            return true;
        }
    }
    return false;
}

} // namespace kav
