/*
 * Runs a page of freely floating windows, each with a title strip over one page view, and builds
 * the menu table that those windows are made from. A menu choice hands an item id to
 * AddPageWindow, which creates the view, wraps it in a window with a link number and shows the
 * item's page in it. The link number of the window last activated decides which window answers for
 * the page's stock and keys. While m_quiet is above zero, stock changes that the frame causes
 * itself are not passed on to the other windows. The window list keeps the order of creation,
 * which the buttons of hidden windows and the page file both follow. Loading a page closes the
 * present windows and then goes through AddPageWindow as well.
 */
#include "views/pages/split_template.h"

#include "comm/connection/comm_connection.h"
#include "comm/sender.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/request_cycle.h"
#include "foundation/codes/code_table.h"
#include "foundation/commands/command_id.h"
#include "platform/archive.h"
#include "uikit/dialogs/caption_strip.h"
#include "uikit/tabs/tab_right.h"
#include "views/page_frame.h"
#include "views/pages/plugin_page.h"
#include "views/pages/split_unit.h"
#include "views/view_classes.h"
#include "views/view_id.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>

namespace kav {
namespace {

constexpr quint16 kPageValue = 32;
constexpr quint16 kPanelValue = 16;
constexpr quint16 kPluginValue = 64;
/// The market type that the template's items carry where the split page's carry none.
constexpr MarketType kTemplateMarket = kMarketShenzhen | kSubtypeAShare;
// An upper bound: in a small frame a new window starts smaller, but not below 200 by 150.
constexpr QSize kFirstWindowSize{420, 300};
constexpr int kCascadeStep = 24;
// Checked by AddPageWindow and again by Deserialize, which refuses a file that announces more
// windows.
constexpr int kMaxWindows = 64;
/// The proportions of a window's place are stored in ten-thousandths.
constexpr double kProportionScale = 10000.0;
constexpr char kCompareTitle[] = "对比报价";

// Walks the menu tree depth first, so that items are added in menu order. A command whose item is
// missing or has no view class is dropped. A popup stays even if that leaves it empty. An item
// listed in two popups is added twice, with an id for each place.
template <typename Entry>
void CopyEntries(const std::vector<SplitMenuEntry>& from, std::vector<Entry>& to,
                 const std::function<int(const SplitContentItem&)>& add)
{
    for (const SplitMenuEntry& entry : from) {
        if (!entry.entries.empty()) {
            Entry popup{.text = entry.text};
            CopyEntries(entry.entries, popup.entries, add);
            to.push_back(std::move(popup));
        } else if (const SplitContentItem* item = GetSplitContentItem(entry.id); item && !item->viewClass.isEmpty()) {
            to.push_back({.text = entry.text, .id = add(*item)});
        }
    }
}

} // namespace

// Opens the template page and carries the stock of the current page over to it. The command holds
// the frame by reference, so it must not run once the frame is gone.
void AddTemplatePageCommand(CommandMap& commands, PageFrame& frame)
{
    commands.Add(Command::OpenTemplatePage, {.run = [&frame] {
                     const StockRecord* stock =
                         frame.GetCurrentCutPage() ? frame.GetCurrentCutPage()->GetCurrentStock() : nullptr;
                     // Copied before another page is fetched, so that SetPageStock does not depend
                     // on the pointer staying valid; afterwards the pointer is tested for null and
                     // not followed.
                     const StockRecord shown = stock ? *stock : StockRecord{};
                     PageFrame* page = frame.GetViewById(ViewId::NewSplit, true);
                     // The cast gives null when the page's current view is of another class; the
                     // command then ends without a stock handed over or a page activated.
                     auto* view = page ? qobject_cast<CChildFrameSplit*>(page->GetCurrentCutPage()) : nullptr;
                     if (!view)
                         return;
                     if (stock)
                         view->SetPageStock(shown);
                     page->ActivateFrame();
                 }});
}

// The content

const TemplateContentTable& TemplateContentTable::Get()
{
    // Built at the first call and constant from then on, so the plug-ins listed at that moment are
    // the ones offered until the program ends.
    static const TemplateContentTable table;
    return table;
}

// Fills the items and the menu in one pass. The order of the Add calls fixes the ids, which the
// menu commands and the page files refer to.
TemplateContentTable::TemplateContentTable()
{
    const auto add = [this](const SplitContentItem& item) {
        TemplateContentItem own{.title = item.title, .viewClass = item.viewClass, .page = item.page};
        own.value = item.viewClass == "CViewRight" ? kPanelValue : kPageValue;
        // Only a market of 0 is replaced and the code stays: a panel's 000001 with market 0
        // becomes 000001 of kTemplateMarket, while a quote table keeps the market it came with.
        if (own.page.stock.marketType == 0)
            own.page.stock.marketType = kTemplateMarket;
        return Add(std::move(own));
    };
    std::vector<Entry> menu;
    CopyEntries(SplitContentTable::Get().ContentMenu(), menu, add);
    // The template lists the plug-ins itself, as items of its own; the comparison comes before the last group.
    constexpr char kPluginGroup[] = "外部插件";
    // This takes the copied group out of the menu only. The items that CopyEntries added for it
    // stay in m_items, so the ids that follow count on from them.
    std::erase_if(menu, [&](const Entry& entry) { return entry.text == kPluginGroup; });
    Entry plugins{.text = kPluginGroup};
    for (const auto& [file, name] : ListPagePlugins()) {
        plugins.entries.push_back(
            {.text = name,
             .id = Add({.title = name, .secondText = file, .viewClass = "CViewExternDllPage", .value = kPluginValue})});
    }
    const int compare = Add({.title = kCompareTitle,
                             .viewClass = "CViewCompare",
                             .page = {.kind = PageKind::StockKLine, .stock = {kTemplateMarket, ""}},
                             .value = kPageValue});
    // Searches from the end for the last popup. A reverse iterator's base lies one past its
    // element, so std::prev of it is the popup itself: with A, G1, B, G2 the new entry goes in at
    // index 3, before G2. Without a popup it goes to the end.
    const auto lastGroup =
        std::ranges::find_if(menu.rbegin(), menu.rend(), [](const Entry& entry) { return !entry.entries.empty(); });
    menu.insert(lastGroup == menu.rend() ? menu.end() : std::prev(lastGroup.base()),
                {.text = kCompareTitle, .id = compare});
    // Added after the search above, which would otherwise find this popup as the last group. It is
    // listed even when no plug-in was found.
    menu.push_back(std::move(plugins));
    m_menu = std::move(menu);
}

int TemplateContentTable::Add(TemplateContentItem item)
{
    // Ids start at 1 and match the position, id 1 at index 0, which lets Find index the vector
    // directly. Items must therefore not be removed or reordered once added.
    item.id = static_cast<int>(m_items.size()) + 1;
    m_items.push_back(std::move(item));
    return m_items.back().id;
}

// Null for 0, which a popup entry carries, and for numbers past the end, such as one from a page
// file. The pointer stays valid because the table does not change after its construction.
const TemplateContentItem* TemplateContentTable::Find(int id) const
{
    return id >= 1 && id <= std::ssize(m_items) ? &m_items[id - 1] : nullptr;
}

// A window

CSplitPageWindow::CSplitPageWindow(CChildFrameSplit& frame, CViewCutPage* content, int contentId, int linkNumber)
    : QWidget(&frame), m_frame(frame), m_title(new CSuperTitle(this)), m_content(content), m_contentId(contentId),
      m_linkNumber(linkNumber)
{
    // A subclass of QWidget draws the border of its style sheet only with this attribute set. In
    // the selector, Qt writes the namespace separator as two hyphens.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("kav--CSplitPageWindow { border: 1px solid #808080; }");
    // The view was created as a child of the frame; from here on the window owns it, and deleting
    // the window deletes the view too.
    content->setParent(this);
    constexpr int kButtonWidth = 44;
    m_title->AddButton(HideButton, "隐藏")->setFixedWidth(kButtonWidth);
    m_title->AddButton(CloseButton, "关闭")->setFixedWidth(kButtonWidth);
    m_title->installEventFilter(this);
    connect(m_title, &CSuperTitle::Command, this, [this](int id) {
        if (id == HideButton)
            m_frame.HidePageWindow(this);
        else if (id == CloseButton)
            m_frame.ClosePageWindow(this);
    });
    // With the strip and the content both filtered, a press on either one activates the window.
    content->installEventFilter(this);
    UpdateTitle();
}

// Prefers the menu title to the view's own and falls back to the latter for an unknown id. Code
// that changes the stock of a content calls this afterwards to bring the strip up to date.
void CSplitPageWindow::UpdateTitle()
{
    if (!m_content)
        return;
    const TemplateContentItem* item = TemplateContentTable::Get().Find(m_contentId);
    m_title->SetTitle(item ? item->title : m_content->GetViewTitle());
    m_title->SetStock(m_content->GetCurrentStock());
}

// Leaves one pixel free on each side for the border. With a strip of 20, a window of 420 by 300
// puts the strip at (1, 1) with a width of 418 and the content at (1, 21) with a height of 278.
// The lower bound of 0 covers a window shorter than its strip.
void CSplitPageWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int height = m_title->sizeHint().height();
    m_title->setGeometry(1, 1, width() - 2, height);
    if (m_content) {
        m_content->setGeometry(1, height + 1, width() - 2, std::max(this->height() - height - 2, 0));
        m_content->RelayoutAll();
    }
}

// Activates the window on a press of any button and lets the content's events pass on. A drag of
// the strip with the left button is consumed here.
bool CSplitPageWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        m_frame.ActivatePageWindow(*this);
    if (watched == m_title && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            // The distance between the cursor on the screen and the window in the frame.
            // Subtracting it from later cursor positions cancels the mix of coordinates: when the
            // cursor goes 10 pixels right, so does the window.
            m_dragFrom = mouse->globalPosition().toPoint() - pos();
            return true;
        }
        if (event->type() == QEvent::MouseMove && mouse->buttons().testFlag(Qt::LeftButton)) {
            const QRect area = m_frame.rect();
            QPoint to = mouse->globalPosition().toPoint() - m_dragFrom;
            // About 40 pixels of the window stay inside the frame at the left and right, and the
            // strip stays between the top and bottom edges, so the window can still be grabbed and
            // pulled back.
            to.setX(std::clamp(to.x(), area.left() - width() + 40, area.right() - 40));
            to.setY(std::clamp(to.y(), area.top(), area.bottom() - m_title->height()));
            move(to);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CSplitPageWindow::mousePressEvent(QMouseEvent* event)
{
    m_frame.ActivatePageWindow(*this);
    QWidget::mousePressEvent(event);
}

// The frame

CChildFrameSplit::CChildFrameSplit(QWidget* parent) : CViewCutPage(parent) {}

// The windows must go while this is still a complete frame. Left to the base destructor, Qt would
// delete them as children without the release message to the plug-ins.
CChildFrameSplit::~CChildFrameSplit()
{
    CloseAll();
}

void CChildFrameSplit::CloseAll()
{
    // The plug-ins are told before their windows go.
    m_hidden.clear();
    // The list is emptied before the first window goes, so a call that comes back into the frame
    // meanwhile finds no window that is already being deleted.
    for (CSplitPageWindow* window : std::exchange(m_windows, {})) {
        if (auto* plugin = qobject_cast<CViewExternDllPage*>(window->Content()))
            plugin->OnPluginMessage(page_plugin::kReleaseMessage);
        window->removeEventFilter(this);
        // Deleted at once, unlike in ClosePageWindow, so this must not run from a signal of one of
        // the windows.
        delete window;
    }
    InvalidateArea();
}

// Starts at the parent and climbs, so a view nested deep inside a content is found as well. Null
// for a null view or one outside such a window.
CSplitPageWindow* CChildFrameSplit::FindWindowOf(const QWidget* view)
{
    for (QWidget* parent = view ? view->parentWidget() : nullptr; parent; parent = parent->parentWidget()) {
        if (auto* window = qobject_cast<CSplitPageWindow*>(parent))
            return window;
    }
    return nullptr;
}

// Makes the view, prepares it, wraps it in a window and only then shows the item's page. An
// unknown id, a full frame or an unregistered class gives null before anything is created.
CSplitPageWindow* CChildFrameSplit::AddPageWindow(int contentId)
{
    const TemplateContentItem* item = TemplateContentTable::Get().Find(contentId);
    if (!item || std::ssize(m_windows) >= kMaxWindows || !GetViewClasses().Contains(item->viewClass))
        return nullptr;
    CViewCutPage* content = CreatePageView(item->viewClass, this);
    if (!content)
        return nullptr;
    // A view outside a page frame cannot have its initial update and gets the main host alone.
    if (PageFrame* frame = GetChildFrame())
        content->OnInitialUpdate(*frame);
    else
        content->SetMainHost(GetMainHost());
    content->AddViewStyle(ViewStyle::Unit);
    // Link numbers are not given out twice, not even after CloseAll, so an m_linkNumber left over
    // from a closed window matches no later one.
    auto* window = new CSplitPageWindow(*this, content, contentId, m_nextLink++);
    m_windows.push_back(window);
    // Each new window a step further down and to the right, within the frame.
    const int step = static_cast<int>(m_windows.size() - 1) % 8 * kCascadeStep;
    // The steps repeat after eight windows: the second starts at (24, 24), the ninth at (0, 0)
    // again. In a frame 400 wide and 300 high the second window is 376 by 256, which just leaves
    // the bottom row of buttons free.
    const QSize size(std::min(kFirstWindowSize.width(), std::max(width() - step, 200)),
                     std::min(kFirstWindowSize.height(), std::max(height() - step - kButtonSize.height(), 150)));
    window->setGeometry(QRect(QPoint(step, step), size));
    window->show();
    // The plug-ins share one view class, so the view has to be told its file before it shows a
    // page.
    if (auto* plugin = qobject_cast<CViewExternDllPage*>(content))
        plugin->SetPluginFile(item->secondText);
    // A page without a code of its own shows the stock that the frame shows.
    PageParam page = item->page;
    // Looked up before the new window is activated, while m_linkNumber still names the window the
    // user was in.
    const StockRecord* current = GetCurrentStock() ? GetCurrentStock() : GetDefaultStockRecord();
    if (page.stock.GetCode().isEmpty() && current)
        page.stock = current->stockCode;
    // ShowPage can report a stock change. Without the counter, LinkStockChange would spread the
    // new window's stock to the others.
    ++m_quiet;
    content->ShowPage(page);
    --m_quiet;
    window->UpdateTitle();
    ActivatePageWindow(*window);
    if (GetChildFrame() && IsRequestSendEnabled())
        RequestData();
    return window;
}

void CChildFrameSplit::HidePageWindow(CSplitPageWindow* window)
{
    if (!window || IsHidden(window))
        return;
    window->hide();
    // Presence in the map is what makes a window hidden for this class. The rectangle stays empty
    // because ButtonRects computes the places anew on each call.
    m_hidden.emplace(window, QRect());
    InvalidateArea();
}

void CChildFrameSplit::ShowPageWindow(CSplitPageWindow* window)
{
    // Erasing returns 0 for a window that is not hidden, and the call then does nothing.
    if (!window || !m_hidden.erase(window))
        return;
    window->show();
    // Raised here because ActivatePageWindow does nothing for a window that was current when it
    // was hidden: its link number is still the current one.
    window->raise();
    InvalidateArea();
}

// A window that is no longer in the list is ignored, so a second close before the deferred
// deletion has no effect.
void CChildFrameSplit::ClosePageWindow(CSplitPageWindow* window)
{
    const auto found = std::ranges::find(m_windows, window);
    if (found == m_windows.end())
        return;
    m_windows.erase(found);
    m_hidden.erase(window);
    if (auto* plugin = qobject_cast<CViewExternDllPage*>(window->Content()))
        plugin->OnPluginMessage(page_plugin::kReleaseMessage);
    // The page frame must not keep a view that is about to be deleted as its current one, so the
    // frame's own page takes its place.
    if (PageFrame* frame = GetChildFrame(); frame && frame->GetCurrentView() == window->Content())
        frame->SetCurrentView(this);
    window->hide();
    // The call can come from the window's own title strip, so the deletion waits until control is
    // back in the event loop.
    window->deleteLater();
    InvalidateArea();
}

// Places the buttons from the left along the bottom edge and starts a new row above when one no
// longer fits. In a frame 400 wide the third would need 306 + 150 pixels, so it opens the second
// row, 23 pixels higher. Drawing and mouse presses both use this result and so agree.
std::vector<std::pair<QRect, CSplitPageWindow*>> CChildFrameSplit::ButtonRects() const
{
    std::vector<std::pair<QRect, CSplitPageWindow*>> buttons;
    int left = 0;
    int top = height() - kButtonSize.height();
    // In the order that the windows were made.
    for (CSplitPageWindow* window : m_windows) {
        if (!IsHidden(window))
            continue;
        // The test for left > 0 gives each row at least one button even in a frame narrower than a
        // button.
        if (left > 0 && width() < left + kButtonSize.width()) {
            left = 0;
            top -= kRowStep;
        }
        buttons.emplace_back(QRect(QPoint(left, top), kButtonSize), window);
        left += kButtonStep;
    }
    return buttons;
}

// Rows grow upwards, so the last button has the topmost row, and the area runs from there over the
// full width to the bottom.
QRect CChildFrameSplit::ButtonArea() const
{
    const auto buttons = ButtonRects();
    return buttons.empty() ? QRect() : QRect(QPoint(0, buttons.back().first.top()), QPoint(width() - 1, height() - 1));
}

void CChildFrameSplit::DrawBackground(CQXDC& dc)
{
    QPainter& painter = dc.Painter();
    painter.fillRect(rect(), m_background.color.ToQColor());
    // A hidden window's button is drawn through its own title strip.
    for (const auto& [place, window] : ButtonRects()) {
        if (window->Title())
            window->Title()->PaintInto(painter, place, true);
        else
            painter.fillRect(place, Qt::red);
    }
}

void CChildFrameSplit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        for (const auto& [place, window] : ButtonRects()) {
            if (place.contains(event->pos())) {
                ShowPageWindow(window);
                ActivatePageWindow(*window);
                event->accept();
                return;
            }
        }
    }
    CViewCutPage::mousePressEvent(event);
}

void CChildFrameSplit::resizeEvent(QResizeEvent* event)
{
    CViewCutPage::resizeEvent(event);
    // Each window keeps its distances to the four edges as proportions of the frame.
    const QRect client = rect();
    // Hidden windows are scaled too, so they return in the right place. QRect::right() is the last
    // pixel inside, hence the +1 and -1: halving the frame turns left 100, right 299 into left 50,
    // right 149, a width of 100 from 200.
    if (!m_lastClient.isEmpty() && !client.isEmpty() && client != m_lastClient) {
        const double across = double(client.width()) / m_lastClient.width();
        const double down = double(client.height()) / m_lastClient.height();
        for (CSplitPageWindow* window : m_windows) {
            const QRect place = window->geometry();
            window->setGeometry(
                QRect(QPoint(qRound(place.left() * across), qRound(place.top() * down)),
                      QPoint(qRound((place.right() + 1) * across) - 1, qRound((place.bottom() + 1) * down) - 1)));
        }
    }
    // An empty size is not recorded, so a frame that collapses to nothing and opens again scales
    // from its last real size.
    if (!client.isEmpty())
        m_lastClient = client;
}

// Runs on each press in a window, so the early return spares the current one from being raised and
// focused again.
bool CChildFrameSplit::ActivatePageWindow(CSplitPageWindow& window)
{
    if (m_linkNumber == window.GetLinkNumber())
        return false;
    window.raise();
    if (CViewCutPage* content = window.Content()) {
        content->setFocus();
        if (PageFrame* frame = GetChildFrame()) {
            frame->SetCurrentView(content);
            frame->ActivateFrame();
        }
    }
    // Set last, so that code called by SetCurrentView or ActivateFrame still sees the previous
    // window as the current one.
    m_linkNumber = window.GetLinkNumber();
    return true;
}

// Asks the current window first. Without one, or when its content has no stock, the code from the
// last SetPageStock is looked up in the code table; null if none was set.
const StockRecord* CChildFrameSplit::GetCurrentStock() const
{
    for (const CSplitPageWindow* window : m_windows) {
        if (window->GetLinkNumber() == m_linkNumber && window->Content() && window->Content()->GetCurrentStock())
            return window->Content()->GetCurrentStock();
    }
    return m_pageStock.IsEmpty() ? nullptr : GetStockRecord(m_pageStock);
}

bool CChildFrameSplit::SetPageStock(const StockRecord& stock, quint32 flags)
{
    // Remembered even when no window is current: GetCurrentStock falls back to it, and through
    // that a new window gets its stock.
    m_pageStock = stock.stockCode;
    for (CSplitPageWindow* window : m_windows) {
        if (window->GetLinkNumber() == m_linkNumber && window->Content())
            return window->Content()->SetPageStock(stock);
    }
    return true;
}

// The key picks who asks for data: '\r' the other windows, '"' the others and the view, ')' the
// view alone, any other key nobody. The number of windows comes back in each case, also when
// m_quiet stops the call.
int CChildFrameSplit::LinkStockChange(CViewCutPage& view, QChar key, const StockRecord& stock, bool send)
{
    if (m_quiet > 0)
        return static_cast<int>(m_windows.size());
    RequestCycle cycle = RequestCycle::Next();
    bool gathered = false;
    ++m_quiet;
    if (key == '\r' || key == '"') {
        for (CSplitPageWindow* window : m_windows) {
            CViewCutPage* content = window->Content();
            if (!content || content == &view)
                continue;
            // A content without a stock is left as it is, and one that shows the stock already is
            // not set again; both still ask for data below.
            if (content->GetCurrentStock() && content->GetCurrentStock()->stockCode != stock.stockCode)
                content->SetLinkedStock(stock);
            window->UpdateTitle();
            content->MakeDataRequest(cycle);
            gathered = true;
        }
    }
    if (key == '"' || key == ')') {
        view.MakeDataRequest(cycle);
        gathered = true;
    }
    --m_quiet;
    if (CSplitPageWindow* own = FindWindowOf(&view))
        own->UpdateTitle();
    // Nothing is sent when no window was asked, which also covers a page with a single window and
    // '\r'.
    if (gathered && send)
        cycle.Send();
    return static_cast<int>(m_windows.size());
}

void CChildFrameSplit::RequestData()
{
    if (!IsRequestSendEnabled())
        return;
    RequestCycle cycle = RequestCycle::Next();
    MakeDataRequest(cycle);
    if (CWekMainHost* host = GetMainHost())
        host->AddHostRequests(cycle);
    cycle.Send();
}

void CChildFrameSplit::MakeDataRequest(RequestCycle& cycle)
{
    for (CSplitPageWindow* window : m_windows) {
        CViewCutPage* content = window->Content();
        if (!content)
            continue;
        // A view with a report host sends its own request instead of joining the shared batch.
        if (content->HasReportHost())
            content->RequestData();
        else
            content->MakeDataRequest(cycle);
    }
}

// Hidden windows get the data as well, since MakeDataRequest asks on their behalf too.
void CChildFrameSplit::OnCommData(const CommEvent& event)
{
    for (CSplitPageWindow* window : m_windows) {
        if (CViewCutPage* content = window->Content())
            content->OnCommData(event);
    }
}

bool CChildFrameSplit::RouteKeyToFocusPage(const KeyEvent& key)
{
    for (CSplitPageWindow* window : m_windows) {
        if (window->GetLinkNumber() == m_linkNumber && window->Content())
            return window->Content()->RouteKeyToFocusPage(key);
    }
    return CViewCutPage::RouteKeyToFocusPage(key);
}

void CChildFrameSplit::SetBackgroundColor(Color color)
{
    m_background.color = color;
    InvalidateArea();
}

bool CChildFrameSplit::ExecuteCommand(CommandId id)
{
    if (id == Command::TemplateColour) {
        const QColor chosen = QColorDialog::getColor(m_background.color.ToQColor(), this, "颜色设置");
        // The dialog returns an invalid colour when it is cancelled. The background then stays,
        // but the command still counts as handled.
        if (chosen.isValid())
            SetBackgroundColor(Color(chosen));
        return true;
    }
    return CViewCutPage::ExecuteCommand(id);
}

bool CChildFrameSplit::UpdateCommand(CommandState& state)
{
    if (state.id == Command::TemplateColour)
        return true;
    return CViewCutPage::UpdateCommand(state);
}

MenuItems CChildFrameSplit::BuildWindowContentMenu()
{
    // Held in a std::function because the lambda calls itself for popups and needs a name to do
    // so.
    std::function<MenuItems(const std::vector<TemplateContentTable::Entry>&)> build =
        [&](const std::vector<TemplateContentTable::Entry>& entries) {
            MenuItems items;
            for (const TemplateContentTable::Entry& entry : entries) {
                // An entry with id 0 is a popup too, even an empty one. As a command it would pass
                // AddPageWindow an id that Find does not know.
                if (!entry.entries.empty() || entry.id == 0) {
                    items.push_back(SubMenu(entry.text, build(entry.entries)));
                    continue;
                }
                // The menu entry keeps a guarded pointer and a copy of the id, so it does nothing
                // if the frame goes before it is chosen.
                items.push_back({.text = entry.text, .run = [target = QPointer(this), id = entry.id] {
                                     if (target)
                                         target->AddPageWindow(id);
                                 }});
            }
            return items;
        };
    return build(TemplateContentTable::Get().Menu());
}

MenuItems CChildFrameSplit::BuildFrameMenu()
{
    return {{.text = "返回\tEsc", .command = Command::Back},
            Separator(),
            SubMenu("增加窗口", BuildWindowContentMenu()),
            Separator(),
            SubMenu("模板操作", {{.text = "新建模板(&N)", .command = Command::NewPage},
                                 Separator(),
                                 {.text = "打开模板(&O)...", .command = Command::OpenOrDeletePage},
                                 {.text = "保存模板(&S)", .command = Command::SavePage},
                                 {.text = "另存模板为(&A)...", .command = Command::SavePageAs},
                                 Separator(),
                                 {.text = "还原默认模板", .command = 40501},
                                 Separator(),
                                 {.text = "关闭模板", .command = Command::ClosePage}}),
            Separator(),
            {.text = "颜色设置", .command = Command::TemplateColour}};
}

void CChildFrameSplit::OnContextMenu(QPoint pos)
{
    TrackPopupMenu(BuildFrameMenu(), pos);
}

// Page files

void CChildFrameSplit::Serialize(ArchiveWriter& out)
{
    // Deserialize reads the same fields in the same order, so the two must change together.
    SerializeViewState(out);
    out.String(GetClassName());
    out.I32(m_background.kind).U32(m_background.color.Stored());
    std::vector<CSplitPageWindow*> kept;
    // Windows that could not be made again are left out, because one unknown id makes Deserialize
    // refuse the page. They are gathered first since the count precedes the records.
    for (CSplitPageWindow* window : m_windows) {
        if (window->Content() && TemplateContentTable::Get().Find(window->GetContentId()))
            kept.push_back(window);
    }
    out.U16(quint16(kept.size()));
    const QRect client = rect().isEmpty() ? QRect(0, 0, 1, 1) : rect();
    for (CSplitPageWindow* window : kept) {
        const QRect place = window->geometry();
        out.String(window->Content()->GetClassName()).I32(window->GetContentId()).U8(IsHidden(window) ? 1 : 0);
        // The shares are left, top, right and bottom, the last two one pixel past the window. In a
        // frame 800 wide, a window from 200 up to 600 stores 2500 and 7500.
        for (const double share :
             {place.left() / double(client.width()), place.top() / double(client.height()),
              (place.right() + 1) / double(client.width()), (place.bottom() + 1) / double(client.height())})
            out.I32(qRound(share * kProportionScale));
        window->Content()->Serialize(out);
    }
}

bool CChildFrameSplit::Deserialize(ArchiveReader& in)
{
    // The present windows go before anything is read, so a record that fails leaves the page with
    // just the windows read up to then.
    CloseAll();
    DeserializeViewState(in, GetFileFormat());
    in.String();
    m_background.kind = in.I32();
    m_background.color = Color(in.U32());
    const int count = in.U16();
    if (!in.Ok() || count > kMaxWindows)
        return false;
    const QRect client = rect().isEmpty() ? QRect(0, 0, 1, 1) : rect();
    for (int index = 0; index < count; ++index) {
        const QString className = in.String();
        const int contentId = in.I32();
        const bool hidden = in.U8() != 0;
        int share[4];
        for (int& value : share)
            value = in.I32();
        // The id and the class name must agree. Otherwise the record that follows would be read by
        // a view of another class.
        const TemplateContentItem* item = TemplateContentTable::Get().Find(contentId);
        if (!in.Ok() || !item || item->viewClass != className)
            return false;
        // This also activates each window in turn, so the last one read is the current one after
        // loading.
        CSplitPageWindow* window = AddPageWindow(contentId);
        if (!window)
            return false;
        window->Content()->SetFileFormat(GetFileFormat());
        ++m_quiet;
        const bool read = window->Content()->Deserialize(in);
        --m_quiet;
        if (!read)
            return false;
        // Turns a stored share back into pixels of the present frame: in one 400 wide, 2500 and
        // 7500 give 100 and 300, and the right edge becomes pixel 299.
        const auto at = [&](int value, int extent) { return qRound(value / kProportionScale * extent); };
        window->setGeometry(QRect(QPoint(at(share[0], client.width()), at(share[1], client.height())),
                                  QPoint(at(share[2], client.width()) - 1, at(share[3], client.height()) - 1)));
        // The content may have taken another stock from its record than the one AddPageWindow
        // showed.
        window->UpdateTitle();
        if (hidden)
            HidePageWindow(window);
    }
    return true;
}

} // namespace kav
