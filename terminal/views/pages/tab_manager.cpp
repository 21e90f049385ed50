/*
 * Holds several page views as tabs and shows one of them at a time. The strip's items, the list of
 * views and the active view with its index have to stay in step. A tab's place in the strip can
 * differ from its view's place in the list, so the item data, not a shared index, leads from a tab
 * to its view. Clicks, keys and closing a tab end in ActivateTabView, which swaps the shown view
 * and lays it out. Saving writes the front view as the page's own content, then the strip's
 * record, and loading reads them in the same order.
 */
#include "views/pages/tab_manager.h"

#include "foundation/commands/command_id.h"
#include "foundation/settings/app_profile.h"
#include "platform/archive.h"
#include "uikit/dialogs/caption_strip.h"
#include "uikit/tabs/cool_tab.h"
#include "uikit/tips/data_tip.h"
#include "views/page_frame.h"
#include "views/pages/report_views.h"
#include "views/view_classes.h"
#include "views/view_id.h"

#include <QApplication>
#include <QCursor>

namespace kav {
namespace {

constexpr char kTabSection[] = "WekViewTab";
constexpr char kActivateKey[] = "ActiveNewWnd";
/// An index of the domestic market does not follow the other tabs' stock.
bool IsDomesticIndex(const StockRecord& stock)
{
    return IsDomestic(stock.stockCode.marketType) && stock.stockCode.IsIndex();
}

} // namespace

CQXTabManagerView::CQXTabManagerView(QWidget* parent)
    : CViewCutPage(parent), m_activateNewTabs(GetProfileInt(kTabSection, kActivateKey, 1))
{
    EnsureTabStrip();
}

CQXTabManagerView::~CQXTabManagerView()
{
    // A signal sent while the page is being torn down would otherwise run the handlers on a
    // half-destroyed object.
    if (m_strip)
        m_strip->disconnect(this);
    m_tabViews.clear();
}

CViewCutPage* CQXTabManagerView::GetTabView(int index) const
{
    // The index counts in the list of views, not in the strip. The entries are guarded pointers,
    // so a view deleted elsewhere also gives null.
    return index >= 0 && index < GetTabCount() ? m_tabViews[index].data() : nullptr;
}

QString CQXTabManagerView::GetTabText(int index) const
{
    return m_strip ? m_strip->GetItemText(index) : QString();
}

int CQXTabManagerView::IndexOfView(const CViewCutPage* view) const
{
    const auto found = std::ranges::find(m_tabViews, view);
    // A null view could match an entry whose view is gone, hence the test before the result is
    // used.
    return view && found != m_tabViews.end() ? static_cast<int>(found - m_tabViews.begin()) : -1;
}

int CQXTabManagerView::TabIndexOfView(const CViewCutPage* view) const
{
    if (!m_strip || !view)
        return -1;
    // Gives the place in the strip, where IndexOfView gives the place in the list. When a third
    // view is inserted before two others, its tab index is 0 but its list index is 2.
    for (int index = 0; index < m_strip->GetItemCount(); ++index) {
        if (m_strip->GetItemData(index).value<QObject*>() == view)
            return index;
    }
    return -1;
}

bool CQXTabManagerView::EnsureTabStrip()
{
    if (m_strip)
        return true;
    m_strip = new CWekCoolTab(this, TabStyle::Bottom | TabStyle::Dark);
    m_strip->hide();
    // The page's style bits mirror the strip, which starts hidden and at the bottom; the layout
    // later reads the side from the page and not from the strip.
    RemoveViewStyle(ViewStyle::TabStripShown | ViewStyle::TabStripOnTop);
    connect(m_strip, &CWekCoolTab::TabChanged, this,
            [this](int index, TabNotice notice) { OnTabSelected(index, notice == TabNotice::DoubleClick); });
    connect(m_strip, &CWekCoolTab::TabRightClicked, this, [this](int index, int) { OnTabMenu(index, QCursor::pos()); });
    connect(m_strip, &CWekCoolTab::FixedTabClicked, this, [this](int id, Qt::MouseButton) {
        if (id == FixedTab::Close)
            CloseActiveTab();
    });
    connect(m_strip, &CWekCoolTab::LayoutNeeded, this, &CQXTabManagerView::RelayoutAll);
    connect(m_strip, &CWekCoolTab::TabHovered, this, &CQXTabManagerView::OnTabTip);
    return true;
}

CViewCutPage* CQXTabManagerView::CreateTabView(const QString& className)
{
    // The new view is entered neither in the list nor in the strip. A caller has to do both, the
    // list first.
    CViewCutPage* view = CreatePageView(className, this);
    if (!view)
        return nullptr;
    // Parks the view outside the page at a usable size: -800 + 800 and -600 + 600 both end at 0,
    // so it covers nothing. It stays hidden and disabled until ActivateTabView shows it.
    view->setGeometry(-800, -600, 800, 600);
    view->hide();
    view->setEnabled(false);
    m_lastCreated = view;
    if (PageFrame* frame = GetChildFrame())
        view->OnInitialUpdate(*frame);
    else
        view->SetMainHost(GetMainHost());
    return view;
}

CViewCutPage* CQXTabManagerView::AddTabView(const QString& className)
{
    CViewCutPage* view = CreateTabView(className);
    if (view)
        m_tabViews.emplace_back(view);
    return view;
}

CViewCutPage* CQXTabManagerView::CreateTabViewTitled(const QString& className, const QString& title, int index,
                                                     bool select)
{
    CViewCutPage* view = AddTabView(className);
    if (view)
        AddPageTab(title, view, index, select);
    return view;
}

bool CQXTabManagerView::AdoptTabView(CViewCutPage* view, const QString& title)
{
    if (!view)
        return false;
    // Changing the parent hides a widget in Qt; the selection at the end of this method shows it
    // again.
    view->setParent(this);
    m_lastCreated = view;
    m_tabViews.emplace_back(view);
    AddPageTab(title, view, -1, true);
    return true;
}

void CQXTabManagerView::AddPageTab(const QString& title, CViewCutPage* view, int position, bool select)
{
    if (!EnsureTabStrip())
        return;
    // The tabs of one title are told apart by a number each.
    int sharing = 0;
    // Adding a second "News" renames the first to "News:1" and makes the new one "News:2". On a
    // third, left() cuts the old number off before the new one is put on, so the texts become
    // "News:1", "News:2" and "News:3".
    for (int index = 0; index < m_strip->GetItemCount(); ++index) {
        const QString text = m_strip->GetItemText(index);
        if (text.contains(title))
            m_strip->SetItemText(index, QString("%1:%2").arg(text.left(title.size())).arg(++sharing));
    }
    const QString text = sharing > 0 ? QString("%1:%2").arg(title).arg(sharing + 1) : title;
    // The item data is the link from a tab to its view; ViewOfTab, TabIndexOfView and
    // SerializeTabs read it back as a QObject pointer.
    m_strip->InsertItem(0, position, text, CoolTabItem::kNone, QVariant::fromValue<QObject*>(view));
    if (select) {
        // The last tab, which is the new one unless it went in before others.
        m_strip->SetCurSel(m_strip->GetItemCount() - 1);
        // The view has to be in m_tabViews by now, because ViewOfTab gives null for a view that is
        // not listed and then nothing would be shown.
        ActivateTabView(ViewOfTab(m_strip->GetItemCount() - 1));
    }
    UpdateTabStrip(ShowOrHide);
}

bool CQXTabManagerView::RenameTab(const QString& title, const CViewCutPage* view)
{
    const int index = TabIndexOfView(view);
    return index >= 0 && m_strip->SetItemText(index, title);
}

void CQXTabManagerView::ActivateTabView(CViewCutPage* view)
{
    // The view to hide is found through the old index, so the index must be right whenever the
    // list has changed; RemoveTab works it out again for this reason.
    if (CViewCutPage* previous = GetTabView(m_activeIndex); previous && previous != view) {
        previous->setEnabled(false);
        previous->hide();
    }
    m_activeIndex = IndexOfView(view);
    // Set before RelayoutAll, which places only the active view. With null the previous view is
    // already hidden and the page is left without an active one.
    m_activeView = view;
    if (!view)
        return;
    view->setEnabled(true);
    view->show();
    RelayoutAll();
    // A page that is not on screen, such as one being loaded, does not pull the focus to itself.
    if (isVisible())
        view->setFocus();
    if (PageFrame* frame = GetChildFrame())
        frame->SetCurrentView(view);
    SendSize();
}

CViewCutPage* CQXTabManagerView::ViewOfTab(int index) const
{
    auto* view = m_strip ? qobject_cast<CViewCutPage*>(m_strip->GetItemData(index).value<QObject*>()) : nullptr;
    // A tab counts only when its view is still listed; otherwise it is treated as having no view.
    return IndexOfView(view) >= 0 ? view : nullptr;
}

bool CQXTabManagerView::SetActiveTab(int index)
{
    CViewCutPage* view = ViewOfTab(index);
    if (!view)
        return false;
    if (m_strip->GetCurSel() != index)
        m_strip->SetCurSel(index);
    ActivateTabView(view);
    return true;
}

bool CQXTabManagerView::SetActiveTabByView(const CViewCutPage* view)
{
    const int index = TabIndexOfView(view);
    return index >= 0 && SetActiveTab(index);
}

bool CQXTabManagerView::RemoveTab(int index)
{
    if (!m_strip || index < 0 || index >= m_strip->GetItemCount())
        return false;
    auto* view = ViewOfTab(index);
    // The page and the frame let go of the view before it is deleted, and the frame falls back to
    // this page. No other tab is activated here; that is left to the caller.
    if (view && view == m_activeView) {
        m_activeView = nullptr;
        m_activeIndex = -1;
    }
    if (PageFrame* frame = GetChildFrame(); frame && view && frame->GetCurrentView() == view)
        frame->SetCurrentView(this);
    m_strip->DeleteItem(index);
    if (view) {
        OnTabViewRemoved(view);
        // Erased before the delete, since afterwards the guarded pointer would be null and would
        // no longer match.
        std::erase(m_tabViews, view);
        delete view;
    }
    // Removing an entry shifts those behind it: with the active view at 2 and entry 0 removed, its
    // index becomes 1.
    m_activeIndex = IndexOfView(m_activeView);
    return true;
}

bool CQXTabManagerView::CloseActiveTab()
{
    if (!m_strip)
        return false;
    // Closing the last tab returns false because no tab is left to show, not because closing
    // failed. LastTabClosed is sent even when the strip was empty already.
    if (m_strip->GetItemCount() < 2) {
        RemoveTab(0);
        UpdateTabStrip(ShowOrHide);
        emit LastTabClosed();
        update();
        return false;
    }
    const int selected = m_strip->GetCurSel();
    if (selected < 0 || !RemoveTab(selected))
        return true;
    // The tab to the left takes over: closing tab 3 shows tab 2, and closing tab 0 shows the tab
    // that moves into its place.
    const int neighbour = std::max(selected - 1, 0);
    if (neighbour >= m_strip->GetItemCount()) {
        m_strip->SetCurSel(-1);
        return false;
    }
    m_strip->SetCurSel(neighbour);
    SetActiveTab(neighbour);
    UpdateTabStrip(ShowOrHide);
    return true;
}

bool CQXTabManagerView::MoveTabsTo(CQXTabManagerView& other)
{
    if (!m_strip)
        return false;
    const int selected = m_strip->GetCurSel();
    // The selection is read above and the active view is dropped here, before the views change
    // their parent, so neither this page nor its frame keeps pointing at a view that has moved.
    m_activeIndex = -1;
    m_lastCreated = nullptr;
    m_activeView = nullptr;
    if (PageFrame* frame = GetChildFrame())
        frame->SetCurrentView(this);
    // Taken before the move, as the offset of the moved tabs: with 2 tabs there and tab 1 in front
    // here, tab 3 is selected at the end. This is needed because each adopted view is selected in
    // turn.
    const int first = other.GetTabCount();
    for (int index = 0; index < m_strip->GetItemCount(); ++index) {
        if (CViewCutPage* view = ViewOfTab(index))
            other.AdoptTabView(view, m_strip->GetItemText(index));
    }
    // Only the pointers are dropped, as the views now belong to the other page. The strip is
    // emptied last because the loop reads titles and views from it.
    m_tabViews.clear();
    m_strip->DeleteAllItems();
    UpdateTabStrip(ShowOrHide);
    if (selected >= 0)
        other.SetActiveTab(first + selected);
    return true;
}

bool CQXTabManagerView::UpdateTabStrip(int flags)
{
    if (!m_strip)
        return false;
    if (flags & ToggleSide) {
        // Clears the placement bits alone, so the strip keeps the rest of its look when it changes
        // sides.
        const std::uint32_t style = m_strip->GetTabStyle() & ~std::uint32_t(TabStyle::PlacementMask);
        if (IsStripOnTop()) {
            RemoveViewStyle(ViewStyle::TabStripOnTop);
            m_strip->SetTabStyle(style | TabStyle::Bottom);
        } else {
            AddViewStyle(ViewStyle::TabStripOnTop);
            m_strip->SetTabStyle(style | TabStyle::Top);
        }
        m_strip->update();
    }
    if (flags & ShowOrHide) {
        // A single tab needs no strip, so it appears with the second tab and goes when one is
        // left.
        const bool shown = m_strip->GetItemCount() >= 2;
        if (shown)
            AddViewStyle(ViewStyle::TabStripShown);
        else
            RemoveViewStyle(ViewStyle::TabStripShown);
        m_strip->setEnabled(shown);
        m_strip->setVisible(shown);
        m_strip->update();
    }
    // The content area depends on the strip's side and on whether it is hidden, so each change
    // ends in a new layout.
    SendSize();
    return true;
}

void CQXTabManagerView::SendSize()
{
    RelayoutAll();
}

QRect CQXTabManagerView::ContentRect() const
{
    QRect area = CalcPageRect().ToQRect();
    // isHidden() tells whether the strip itself was hidden. isVisible() would also be false while
    // the page is not on screen yet, and no room would be kept for the strip.
    if (m_strip && !m_strip->isHidden()) {
        const int height = m_strip->sizeHint().height();
        if (IsStripOnTop())
            area.setTop(area.top() + height);
        else
            area.setBottom(area.bottom() - height);
    }
    return area;
}

void CQXTabManagerView::RelayoutAll()
{
    CViewCutPage::RelayoutAll();
    // A cut page places neither its strip nor an active view here.
    if (IsCut())
        return;
    const QRect area = CalcPageRect().ToQRect();
    if (m_strip && !m_strip->isHidden()) {
        const int height = m_strip->sizeHint().height();
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. For rows 0 to 399
        // and a strip of 24, the strip starts at 376 and ContentRect ends at 375.
        m_strip->setGeometry(area.left(), IsStripOnTop() ? area.top() : area.bottom() + 1 - height, area.width(),
                             height);
    }
    // A view that already fills the area is skipped, so repeated calls, as in ActivateTabView, do
    // not lay it out twice.
    if (CViewCutPage* view = m_activeView; view && view->geometry() != ContentRect()) {
        view->setGeometry(ContentRect());
        view->RelayoutAll();
    }
}

bool CQXTabManagerView::OnTabSelected(int index, bool closeRequest)
{
    if (!ViewOfTab(index))
        return false;
    if (closeRequest) {
        // A double click closes the selected tab only while another remains. The code below then
        // works on the neighbour that has become active.
        if (m_strip->GetItemCount() >= 2)
            CloseActiveTab();
    } else {
        SetActiveTab(index);
    }
    // The selected page shows its stock again, for the frame's title and its column; the stock change of a main page
    // or of an index counts for the linked units too.
    if (CViewCutPage* view = m_activeView) {
        // The view's own title bar takes precedence over the page's.
        CSuperTitle* caption = view->GetTitleBar() ? view->GetTitleBar() : GetTitleBar();
        if (caption)
            caption->SetPicture(GetKindBitmapId(static_cast<int>(view->GetPageParam().kind)));
        constexpr quint32 kOwnStockChange = 41;
        constexpr quint32 kLinkedStockChange = 34;
        if (const StockRecord* stock = view->GetCurrentStock())
            view->SetPageStock(*stock, view->IsMainPageOfFrame() || stock->stockCode.IsIndex() ? kOwnStockChange
                                                                                               : kLinkedStockChange);
    }
    emit TabSelected(m_strip->GetCurSel());
    return true;
}

bool CQXTabManagerView::OnTabTip(int index)
{
    // A tab too narrow for its text shows "..."; over a web page the whole address comes up.
    const CViewCutPage* view = ViewOfTab(index);
    if (!view || !GetTabText(index).contains("...") || view->GetShownWebAddress().isEmpty())
        return false;
    return ShowDataTipAt(QCursor::pos(), "提示", view->GetShownWebAddress()) != nullptr;
}

bool CQXTabManagerView::OnTabMenu(int index, QPoint globalPos)
{
    PageFrame* frame = GetChildFrame();
    // The strip selects the tab under the click; its view comes with it.
    if (ViewOfTab(index) && ViewOfTab(index) != m_activeView)
        OnTabSelected(index, false);
    if (!frame || frame->GetFrameViewId() != ViewId::SplitPage)
        return false;
    // The side entry holds a guarded pointer and tests it when it runs, since the page may be gone
    // by then.
    MenuItems menu{{.text = "返回\tEsc", .command = Command::Back},
                   {.text = "标签顶部显示",
                    .run =
                        [target = QPointer(this)] {
                            if (target && target->UpdateTabStrip(ToggleSide) && target->GetActiveView())
                                target->GetActiveView()->update();
                        },
                    .checked = IsStripOnTop()},
                   {.text = "关闭当前页面", .command = Command::CloseTab}};
    // Position 2 is just before the closing entry, which stays last.
    menu.insert(menu.begin() + 2, SubMenu("插入内容", InsertContentMenu()));
    ShowMenu(menu, this, globalPos);
    return true;
}

bool CQXTabManagerView::RouteKeyToFocusPage(const KeyEvent& key)
{
    if (!key.modifiers.testFlag(Qt::ControlModifier) && !key.modifiers.testFlag(Qt::AltModifier) &&
        (key.key == VirtualKey::NumpadAdd || key.key == VirtualKey::NumpadSubtract) && m_strip &&
        m_strip->GetItemCount() > 0) {
        const int count = m_strip->GetItemCount();
        const int step = key.key == VirtualKey::NumpadAdd ? 1 : -1;
        // Adding count before the second remainder keeps a step back from turning negative: with 3
        // tabs, going back from 0 gives -1, then 2, and going on from 2 gives 0. Without a
        // selection, counting starts at tab 0.
        const int next = ((std::max(m_strip->GetCurSel(), 0) + step) % count + count) % count;
        SetActiveTab(next);
        m_strip->update();
        emit TabSelected(next);
        return true;
    }
    const bool taken = m_activeView && m_activeView->RouteKeyToFocusPage(key);
    // Sent after every key passed on, whether or not the view took it or the selection changed.
    if (m_strip)
        emit TabSelected(m_strip->GetCurSel());
    return taken;
}

bool CQXTabManagerView::SetPageStock(const StockRecord& stock, quint32 flags)
{
    for (const QPointer<CViewCutPage>& view : m_tabViews) {
        // The tabs behind get the stock with an extra flag and are passed over for a domestic
        // index. The result tells only whether the active view took the stock.
        if (view && view != m_activeView && !IsDomesticIndex(stock))
            view->SetPageStock(stock, flags + kStockOnInactiveTab);
    }
    return m_activeView && m_activeView->SetPageStock(stock, flags);
}

void CQXTabManagerView::SerializeTabs(ArchiveWriter& out) const
{
    // Style, strip mark and strip record are read back by DeserializeTabs in this order; a change
    // here needs the same change there.
    out.U32(GetViewStyle());
    out.U8(m_strip ? 1 : 0);
    if (!m_strip)
        return;
    // Each tab that is not in front keeps its page in the strip's record.
    m_strip->Serialize(out, [this](const CoolTabItem& tab) -> CWekCoolTab::PageWriter {
        auto* view = qobject_cast<CViewCutPage*>(tab.data.value<QObject*>());
        // An empty writer marks a tab without a listed view, which has no page to store.
        if (!view || IndexOfView(view) < 0)
            return {};
        return [view](ArchiveWriter& record) { view->SerializeInnerView(record); };
    });
}

CViewCutPage* CQXTabManagerView::MakeInnerView(const QString& className)
{
    // The view is not listed here, because Deserialize and DeserializeTabs list the views that
    // they load themselves.
    return CreateTabView(className);
}

bool CQXTabManagerView::DeserializeTabs(ArchiveReader& in)
{
    const std::uint32_t style = in.U32();
    const bool hasStrip = in.U8() != 0;
    if (!in.Ok())
        return false;
    // Clearing every bit first makes the stored style replace the current one instead of mixing
    // with it. A failed read has returned by now and leaves the style untouched.
    RemoveViewStyle(~std::uint32_t(0));
    AddViewStyle(style);
    if (!hasStrip)
        return true;
    if (!EnsureTabStrip())
        return false;
    // The tabs are those of the views that the page makes again; the strip keeps only its look.
    CWekCoolTab stored;
    const auto readPage = [this, &in](const QString& text) {
        CViewCutPage* view = SerializeInnerView(in);
        if (!view)
            return false;
        m_tabViews.emplace_back(view);
        // Added without selecting, so the front view that Deserialize has set stays in front.
        AddPageTab(text, view, -1, false);
        return true;
    };
    if (!stored.Deserialize(in, readPage))
        return false;
    // The strip may have been made for the bottom, so its side is set again from the style just
    // loaded.
    const std::uint32_t placement = IsStripOnTop() ? TabStyle::Top : TabStyle::Bottom;
    m_strip->SetTabStyle((m_strip->GetTabStyle() & ~std::uint32_t(TabStyle::PlacementMask)) | placement);
    return true;
}

void CQXTabManagerView::Serialize(ArchiveWriter& out)
{
    CViewCutPage* inner = GetInnerView();
    // A cut page or one without a front view is stored in the base class's form, followed by the
    // tabs.
    if (IsCut() || !inner) {
        CViewCutPage::Serialize(out);
        SerializeTabs(out);
        return;
    }
    // The tab in front is the page's content: its parameter, with its stock unless it is a report, and its class.
    PageParam page = inner->GetPageParam();
    if (const StockRecord* stock = qobject_cast<const CViewReport*>(inner) ? nullptr : inner->GetCurrentStock())
        page.stock = stock->stockCode;
    // Set on this page because the view state written next is the page's own; Deserialize gets the
    // parameter back from it and passes it to the content.
    SetPageParam(page);
    SerializeViewState(out);
    out.String(inner->GetClassName());
    inner->SerializeParts(out);
    out.U16(GetUnitNumber());
    SerializeTabs(out);
}

bool CQXTabManagerView::Deserialize(ArchiveReader& in)
{
    // Reads ahead on a copy of the reader into a throwaway view, only to learn whether the stored
    // page was cut. The reader itself has not moved, so either branch starts at the beginning.
    ArchiveReader ahead = in;
    CQXView state;
    state.DeserializeViewState(ahead, GetFileFormat());
    if (!ahead.Ok() || state.GetModeValue() != CutMode::None)
        return CViewCutPage::Deserialize(in) && DeserializeTabs(in);
    DeserializeViewState(in, GetFileFormat());
    CViewCutPage* inner = LoadInnerView(in, false);
    // Without an inner view the stored parts are loaded into this page itself.
    CViewCutPage& content = inner ? *inner : *this;
    content.SetFileFormat(GetFileFormat());
    if (!content.SerializeParts(in, GetPageParam()))
        return false;
    const quint16 unitNumber = in.U16();
    if (!in.Ok())
        return false;
    SetUnitNumber(unitNumber);
    if (inner) {
        m_tabViews.emplace_back(inner);
        // Listed and selected before the other tabs are read, so that it becomes the front tab and
        // they line up behind it.
        AddPageTab(inner->GetViewTitle(), inner, -1, true);
    }
    return DeserializeTabs(in);
}

} // namespace kav
