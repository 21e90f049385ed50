#include "infoview/info_views.h"

#include "chart/kline/cut_tech_analysis.h"
#include "column/manager/window_panel.h"
#include "foundation/codes/code_table.h"
#include "infoview/html/html_views.h"
#include "infoview/html/page_command.h"
#include "infoview/info/info_browse.h"
#include "infoview/pages/html_view.h"
#include "infoview/pages/search_view.h"
#include "infoview/pages/side_web.h"
#include "infoview/pages/view_info.h"
#include "infoview/web/web_settings.h"
#include "platform/bytes.h"
#include "platform/gui/desktop.h"
#include "trend/trend_panel.h"
#include "views/page_frame.h"
#include "views/pages/stock_news.h"
#include "views/view_classes.h"
#include "views/view_id.h"

namespace kav {
namespace {

/// The intraday marks carry their whole record, so that a click opens the item as it came.
QString EncodeItem(const InfoTitleRecord& item)
{
    ByteWriter out;
    item.Write(out);
    return QString::fromLatin1(out.Take().toBase64());
}

std::optional<InfoTitleRecord> DecodeItem(const QString& source)
{
    const QByteArray bytes = QByteArray::fromBase64(source.toLatin1());
    ByteReader in(bytes);
    InfoTitleRecord item = InfoTitleRecord::Read(in);
    return in.Ok() ? std::optional(std::move(item)) : std::nullopt;
}

bool IsBrowserAnswer(const Answer& answer, quint16 kindBits)
{
    constexpr std::uint16_t kTypeMask = 0x0F0F;
    return answer.head.requestId == InfoBrowserRequestId() && (quint16(answer.head.type) & kTypeMask) == kindBits;
}

} // namespace

void RegisterInfoViews()
{
    GetViewClasses().Register<CViewInfo>("CViewInfo");
    GetViewClasses().Register<CQXHtmlView>("CQXHtmlView");
    GetViewClasses().Register<CViewSearch>("CViewSearch");
    GetViewClasses().Register<CViewSpecial>("CViewSpecial");
    GetViewClasses().Register<CViewFinanceAnalysis>("CViewFinanceAnalysis");
    RegisterTemplateById(ViewId::Information, "CViewInfo");
    RegisterTemplateById(ViewId::Browser, "CViewInfo");
    RegisterTemplateById(ViewId::InfoTree, "CViewInfo");
    RegisterTemplateById(ViewId::Search, "CViewSearch");
    RegisterTemplateById(ViewId::SpecialInfo, "CViewSpecial");
    RegisterTemplateById(ViewId::FinanceAnalysis, "CViewFinanceAnalysis");
    // The main menu is the web page where one is configured, else the menu drawn in the page.
    SetViewClassChooser(ViewId::MainMenu, [] {
        return GetWebAddress(WebAddress::MainMenu).isEmpty() ? QString("CViewMenuPage") : QString("CQXHtmlView");
    });

    SetTabWindowFactory(RightTab::Interactive,
                        {.create = [](QWidget* parent) -> QWidget* { return new CSideWebView(parent); },
                         .follow =
                             [](QWidget* window, const StockRecord& stock) {
                                 if (auto* side = qobject_cast<CSideWebView*>(window))
                                     side->ChangeStock(stock);
                             },
                         .showPage =
                             [](QWidget* window, int page) {
                                 if (auto* side = qobject_cast<CSideWebView*>(window))
                                     side->ShowSitePage(page);
                             }});

    SetKLineInfoBrowser({
        .readModuleAnswer = [](const Answer& answer) -> std::optional<std::vector<InfoTitleRecord>> {
            constexpr std::uint16_t kAfterCloseList = 0x0102;
            if (!IsBrowserAnswer(answer, kAfterCloseList))
                return std::nullopt;
            return ReadStockInfoItems(InfoKind::AfterClose, answer.bytes);
        },
        .open =
            [](const StockRecord& stock, const InfoProviderEntry& entry, std::span<const InfoTitleRecord> items,
               const InfoTitleRecord* item) {
                const QString key =
                    entry.keyFormat.isEmpty() ? GetInfoKeyFormat(InfoKind::AfterClose) : entry.keyFormat;
                ShowInfoDataBrowse(nullptr, key, stock, items, item);
            },
    });

    SetStockNewsOpener([](const StockCode& code, std::span<const InfoTitleRecord> items, const InfoTitleRecord& item) {
        if (const StockRecord* stock = GetStockRecord(code))
            ShowInfoDataBrowse(nullptr, GetInfoKeyFormat(InfoKind::Intraday), *stock, items, &item);
    });

    SetTrendInfoService({
        .read = [](const Answer& answer) -> std::optional<std::vector<TrendInfoItem>> {
            std::optional<std::vector<InfoTitleRecord>> items = ReadStockInfoItems(InfoKind::Intraday, answer.bytes);
            if (!items)
                return std::nullopt;
            std::vector<TrendInfoItem> marks;
            for (const InfoTitleRecord& item : *items)
                marks.push_back(
                    {.date = item.date, .time = item.time, .title = item.title, .source = EncodeItem(item)});
            return marks;
        },
        .open =
            [](const StockRecord& stock, const std::vector<TrendInfoItem>& marks, std::size_t current) {
                std::vector<InfoTitleRecord> items;
                std::optional<std::size_t> shown;
                for (std::size_t i = 0; i < marks.size(); ++i) {
                    if (std::optional<InfoTitleRecord> item = DecodeItem(marks[i].source)) {
                        if (i == current)
                            shown = items.size();
                        items.push_back(std::move(*item));
                    }
                }
                if (shown)
                    ShowInfoDataBrowse(nullptr, GetInfoKeyFormat(InfoKind::Intraday), stock, items, &items[*shown]);
            },
    });
}

} // namespace kav

namespace kav {

namespace {

CViewInfo* OpenBrowserPage(PageFrame& frame)
{
    PageFrame* page = frame.GetViewById(ViewId::Browser, true);
    CViewInfo* view = page ? dynamic_cast<CViewInfo*>(page->GetCurrentCutPage()) : nullptr;
    if (view)
        page->ActivateFrame();
    return view;
}

} // namespace

CViewInfo* OpenInfoInPage(PageFrame& frame, std::vector<InfoIndexRecord> records, int current, const QString& title)
{
    PageFrame* page = frame.GetViewById(ViewId::InfoTree, true);
    auto* view = page ? dynamic_cast<CViewInfo*>(page->GetCurrentCutPage()) : nullptr;
    if (!view)
        return nullptr;
    page->ActivateFrame();
    if (!records.empty())
        view->ShowInfoItems(std::move(records), current, title);
    return view;
}

bool OpenUrlInBrowserPage(PageFrame& frame, const QString& address)
{
    CViewInfo* view = OpenBrowserPage(frame);
    return view && view->OpenURL(address, CViewInfo::kNavigateNow);
}

bool ShowHtmlInBrowserPage(PageFrame& frame, const QString& html)
{
    CViewInfo* view = OpenBrowserPage(frame);
    if (!view || !view->OpenURL({}, CViewInfo::kShowBrowser))
        return false;
    CQXHtmlManView* browser = view->GetBrowser();
    CQXIEView* tab = browser->GetCurrentView() ? browser->GetCurrentView() : browser->NewTab();
    if (!tab)
        return false;
    tab->SetHtml(html);
    return true;
}

bool OpenAddressRequest(PageFrame& frame, const DragDataInfo& request)
{
    constexpr int kShellAddress = 2;
    constexpr int kPlainText = 3;
    // Only web addresses go to the user's browser: a text from a file never opens a local program or file.
    if (request.kind == kShellAddress)
        return IsWebAddress(QUrl(request.text)) && OpenUrl(request.text);
    CViewInfo* view = OpenBrowserPage(frame);
    if (!view || request.kind == kPlainText)
        return false;
    return view->OnCompileDragData(DragKind::Address, request) != 0;
}

} // namespace kav
