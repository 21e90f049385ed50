/*
 * Shows either information texts with a strip of section tabs or an embedded browser, one at a
 * time by m_mode. Texts come in two ways: ShowCompanyInfo asks for a stock's index and the answer
 * fills the tabs, while ShowInfoItems gets its records from the caller. Both lead to
 * SelectSection, which asks for one text through Ask; OnInfoAnswer then shows it. PlaceChildren
 * has to run after a change of mode, tabs or collapse, as it sets what is visible and where.
 */
#include "infoview/pages/view_info.h"

#include "drawbase/settings/public_data.h"
#include "foundation/codes/code_table.h"
#include "infoview/html/html_views.h"
#include "infoview/html/page_command.h"
#include "infoview/info/attach_download.h"
#include "infoview/info/info_requester.h"
#include "infoview/info/info_text.h"
#include "uikit/tabs/cool_tab.h"
#include "views/page_frame.h"
#include "views/view_id.h"

#include <QPainter>

namespace kav {
namespace {

constexpr int kStripHeight = 24;
/// The F10 page of a stock; 164 and 165 name the same page when its address comes with it.
constexpr quint32 kCompanyPage = 96;

constexpr char kWaitingText[] = "正在读取资料......";
constexpr char kNoPathText[] = "当前资讯商没有设置该品种的个股资料路径。";
constexpr char kEmptyText[] = "暂无该股的个股资料。";

} // namespace

CViewInfo::CViewInfo(QWidget* parent)
    : CViewCutPage(parent), m_sections(new CWekCoolTab(this, TabStyle::Dark)), m_text(new CInfoTextCtrl(this)),
      m_requester(std::make_unique<InfoRequester>(
          [this](const InfoQuery& asked, const InfoAnswer& answer) { OnInfoAnswer(asked, answer); },
          // Offline, without a copy of its own, nothing answers: there is nothing to show then.
          [this] { m_text->ShowNotice(kEmptyText); }))
{
    m_sections->hide();
    connect(m_sections, &CWekCoolTab::TabChanged, this, [this](int index) { SelectSection(index); });
    m_text->ShowNotice({});
    // The text's links fetch the attachment of the item it belongs to.
    connect(m_text, &CInfoTextCtrl::LinkClicked, this, [this](const QString& link) {
        if (m_shown)
            OpenInfoAttachLink(link, *m_shown);
    });
}

CViewInfo::~CViewInfo() = default;

bool CViewInfo::ShowsInPlace(const PageParam& page) const
{
    return page.kind == PageKind::Information || CViewCutPage::ShowsInPlace(page);
}

// The browser is made on first use with one tab and then kept. Its title reaches the frame only in
// browser mode, so a page still loading behind a text cannot rename it.
CQXHtmlManView* CViewInfo::GetBrowser()
{
    if (!m_browser) {
        m_browser = new CQXHtmlManView(this);
        m_browser->SetPageCommandRunner([this](const QString& command) { return RunPageCommand(*this, command); });
        connect(m_browser, &CQXHtmlManView::OnTitleChange, this, [this](const QString& title) {
            if (GetChildFrame() && m_mode == Mode::Browser)
                GetChildFrame()->SetPageTitle(title.isEmpty() ? QString("浏览器") : title);
        });
        m_browser->hide();
        m_browser->NewTab();
    }
    return m_browser;
}

void CViewInfo::SetMode(Mode mode)
{
    m_mode = mode;
    if (mode == Mode::Browser)
        GetBrowser();
    PlaceChildren();
}

bool CViewInfo::OpenURL(const QString& address, int mode)
{
    SetMode(Mode::Browser);
    // Any other mode only brings the browser up and leaves its page alone.
    if (mode != kNavigateNow)
        return true;
    return GetBrowser()->Navigate(address);
}

void CViewInfo::ShowAddressBar(bool show)
{
    GetBrowser()->ShowAddressBar(show);
    PlaceChildren();
}

int CViewInfo::Layout(int mode)
{
    if (m_sections->GetItemCount() == 0)
        return 0;
    // Only mode 1 with the strip in list mode folds it away; any other call unfolds it.
    m_listCollapsed = mode == 1 && m_sections->IsListMode();
    PlaceChildren();
    return 1;
}

void CViewInfo::PlaceChildren()
{
    const QRect area = rect();
    const bool browser = m_mode == Mode::Browser;
    if (m_browser) {
        m_browser->setVisible(browser);
        m_browser->setGeometry(area);
    }
    const bool strip = !browser && m_sections->GetItemCount() > 0 && !m_listCollapsed;
    m_sections->setVisible(strip);
    // With the strip, a page 600 high gives the text 576 from y = 24; without it, all 600 from 0.
    const int top = strip ? kStripHeight : 0;
    m_sections->setGeometry(0, 0, area.width(), top);
    m_text->setVisible(!browser);
    m_text->setGeometry(0, top, area.width(), area.height() - top);
}

void CViewInfo::resizeEvent(QResizeEvent* event)
{
    CViewCutPage::resizeEvent(event);
    PlaceChildren();
}

void CViewInfo::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), GetChartBackgroundColor().ToQColor());
}

bool CViewInfo::OpenStock(PageParam page, const OpenOptions& options)
{
    if (page.kind != PageKind::Information)
        return CViewCutPage::OpenStock(page, options);
    SetPageParam(page);
    const StockRecord* stock = GetStockRecord(page.stock);
    if (!stock)
        return false;
    // Flags of 96 switch to the text even from the browser. With other flags the browser stays,
    // and the page just takes over the stock and its title.
    if (page.flags == kCompanyPage || m_mode == Mode::Text)
        return ShowCompanyInfo(*stock);
    m_stock = *stock;
    UpdateFrameTitle();
    return true;
}

bool CViewInfo::SetPageStock(const StockRecord& stock, quint32 flags)
{
    if (m_mode == Mode::Browser)
        return false;
    return ShowCompanyInfo(stock);
}

bool CViewInfo::StepStock(bool forward)
{
    if (!m_stock || m_mode == Mode::Browser)
        return false;
    const StockRecord* next = forward ? FindNextStock(m_stock->stockCode) : FindPreviousStock(m_stock->stockCode);
    return next && ShowCompanyInfo(*next);
}

void CViewInfo::RequestData()
{
    if (m_mode == Mode::Text && m_stock)
        ShowCompanyInfo(*m_stock);
}

bool CViewInfo::ShowCompanyInfo(const StockRecord& stock)
{
    SetMode(Mode::Text);
    m_stock = stock;
    SetPageParam({.kind = PageKind::Information, .flags = kCompanyPage, .stock = stock.stockCode});
    // The old lists go before the request, since an answer within the call fills them. Empty
    // m_records also tells OnInfoAnswer and SelectSection that the sections are the company's.
    m_items.clear();
    m_records.clear();
    m_sections->DeleteAllItems();
    m_listCollapsed = false;
    Ask({.type = RequestType::InfoIndex,
         .stock = stock.stockCode,
         .provider = {.keyFormat = GetInfoKeyFormat(InfoKind::Company)}});
    PlaceChildren();
    UpdateFrameTitle();
    return true;
}

void CViewInfo::ShowInfoItems(std::vector<InfoIndexRecord> records, int current, const QString& title)
{
    SetMode(Mode::Text);
    m_records = std::move(records);
    m_listTitle = title;
    m_items.clear();
    m_sections->DeleteAllItems();
    for (const InfoIndexRecord& record : m_records) {
        // m_items and the tabs run parallel to m_records, so one index serves all three.
        m_items.push_back(record.item);
        m_sections->AddItem(record.item.title.trimmed());
    }
    m_stock = m_records.empty() ? std::nullopt : CopyStockRecord(m_records.front().stock);
    PlaceChildren();
    UpdateFrameTitle();
    // current is brought into range: 9 with three records selects 2. With no records the index is
    // 0, which SelectSection refuses, and the notice comes.
    if (!SelectSection(std::clamp(current, 0, std::max(0, int(m_records.size()) - 1))))
        m_text->ShowNotice(kEmptyText);
}

bool CViewInfo::SelectSection(int index)
{
    if (index < 0 || index >= std::ssize(m_items))
        return false;
    m_sections->SetCurSel(index);
    // Records from a list bring their own stock and provider; a company section has none and uses
    // m_stock and the company key format.
    if (index < std::ssize(m_records)) {
        const InfoIndexRecord& record = m_records[index];
        Ask({.type = RequestType::InfoText, .stock = record.stock, .provider = record.provider, .item = record.item});
        return true;
    }
    if (!m_stock)
        return false;
    Ask({.type = RequestType::InfoText,
         .stock = m_stock->stockCode,
         .provider = {.keyFormat = GetInfoKeyFormat(InfoKind::Company)},
         .item = m_items[index]});
    return true;
}

void CViewInfo::Ask(InfoQuery query)
{
    // The local copy may answer within the call: the notice goes first, so that it does not hide that answer.
    m_shown.reset();
    m_text->ShowNotice(kWaitingText);
    if (!m_requester->Ask(std::move(query)))
        m_text->ShowNotice(kNoPathText);
}

void CViewInfo::OnInfoAnswer(const InfoQuery& asked, const InfoAnswer& answer)
{
    // Without records, an answer for a stock left since then is dropped. With records the check is
    // skipped, because a list may hold items of several stocks.
    if (m_records.empty() && (!m_stock || asked.stock != m_stock->stockCode))
        return;
    if (asked.type == RequestType::InfoIndex) {
        m_items = GetInfoIndexRecords(answer.data);
        for (const InfoTitleRecord& item : m_items)
            m_sections->AddItem(item.title.trimmed());
        // The strip takes up room only once it has tabs, so it is placed after they are added.
        PlaceChildren();
        if (m_items.empty())
            m_text->ShowNotice(kEmptyText);
        else
            SelectSection(0);
        return;
    }
    const QString text = DecodeInfoText(answer.data);
    if (text.trimmed().isEmpty()) {
        m_text->ShowNotice(kEmptyText);
        return;
    }
    // Set only once there is text to show. Ask clears it, so while the waiting notice stands a
    // clicked link does nothing.
    if (asked.item)
        m_shown = InfoIndexRecord{.item = *asked.item, .stock = asked.stock, .provider = asked.provider};
    m_text->ShowText(text);
}

QString CViewInfo::GetViewTitle() const
{
    if (m_mode == Mode::Browser)
        return "浏览器";
    // m_listTitle outlives its list, since ShowCompanyInfo clears only the records; hence the test
    // of both.
    if (!m_listTitle.isEmpty() && !m_records.empty())
        return m_listTitle;
    return m_stock ? QString("个股资料 - %1").arg(m_stock->name) : QString("个股资料");
}

int CViewInfo::OnCompileDragData(DragKind kind, const DragDataInfo& data)
{
    // A dropped address opens in the browser; one whose data is of kind 3 goes to the base class.
    if (kind == DragKind::Address && data.kind != 3) {
        OpenURL(data.text);
        if (data.page.kind == PageKind::Information)
            SetPageParam(data.page);
        return 1;
    }
    return CViewCutPage::OnCompileDragData(kind, data);
}

} // namespace kav
