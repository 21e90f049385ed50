#include "infoview/info_commands.h"

#include "infoview/html/html_views.h"

#include "datastore/info/info_config.h"
#include "foundation/codes/code_table.h"
#include "foundation/settings/data_paths.h"
#include "infoview/html/html_views.h"
#include "infoview/info/info_dialogs.h"
#include "infoview/info_views.h"
#include "infoview/links/link_spec.h"
#include "infoview/market_links.h"
#include "infoview/memo/memo_dialog.h"
#include "infoview/tree/info_tree_bar.h"
#include "platform/ini.h"
#include "views/page/cut_page.h"
#include "views/page/page_params.h"
#include "views/page/page_switcher.h"

#include "foundation/commands/command_id.h"
#include "foundation/settings/app_profile.h"
#include "infoview/pages/view_info.h"
#include "infoview/web/web_links.h"
#include "infoview/web/web_settings.h"
#include "platform/gui/commands.h"
#include "views/page_frame.h"
#include "views/view_id.h"
#include <QCursor>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>

namespace kav {
namespace {

QWidget* MainWindow(PageFrame& frame)
{
    QWidget* window = frame.GetFrameWindow();
    return window ? window->window() : nullptr;
}

/// The providers are the sections of "infopath.ini"; the choice is kept for the quote server in use.
void ChooseInfoProvider(QWidget* parent)
{
    const QStringList providers = IniFile(GetSettingFile(kInfoPathFile)).Sections();
    if (providers.isEmpty()) {
        QMessageBox::information(parent, "提示", "没有可以选择的资讯商。");
        return;
    }
    bool chosen = false;
    const QString name =
        QInputDialog::getItem(parent, "更换当前资讯商", "资讯商", providers,
                              std::max<int>(0, int(providers.indexOf(GetCurrentInfoProvider()))), false, &chosen);
    if (chosen && !name.isEmpty())
        SetCurrentInfoProvider(name, true);
}

/// The entries of the information tree as a menu at the cursor; the one chosen opens in the information page.
void ShowOnlineInfoMenu(PageFrame& frame)
{
    QMenu menu(MainWindow(frame));
    const IniFile tree(InfoTreePath());
    for (const QString& section : tree.Sections()) {
        for (const IniDocument::Entry& entry : tree.Entries(section)) {
            if (entry.key == kMenuSeparatorKey) {
                menu.addSeparator();
                continue;
            }
            QAction* action = menu.addAction(entry.key);
            action->setData(QStringList{entry.value, section});
        }
    }
    if (menu.isEmpty())
        return;
    if (const QAction* chosen = menu.exec(QCursor::pos()); chosen && !chosen->data().isNull()) {
        const QStringList link = chosen->data().toStringList();
        ExecuteLinkSpec(frame, link.value(0), "网上个股资料", link.value(1));
    }
}

const StockRecord* FrameStock(const PageFrame& frame)
{
    const CViewCutPage* page = frame.GetCurrentCutPage();
    return page ? page->GetCurrentStock() : nullptr;
}

/// The Shanghai composite and the index entries have no company information.
bool HasCompanyInfo(const StockRecord* stock)
{
    return stock && !stock->stockCode.IsIndex();
}

/// The F10 web page of 28705: [F10URL] "Url" of the profile, else the path below the information host of the settings,
/// with the code in place of "%s". Without either, the company information of the provider is shown instead.
void ShowF10WebPage(PageFrame& frame)
{
    // The button's own link, where the settings give it one, goes first.
    if (const QString own = GetToolBarLink(Command::StockInfoPage); !own.isEmpty()) {
        OpenUrlInBrowserPage(frame, own);
        return;
    }
    const StockRecord* stock = FrameStock(frame);
    if (!stock || stock->stockCode == StockCode(kMarketShanghai | 1, "000001"))
        return;
    const MarketType market = stock->stockCode.marketType;
    constexpr int kSubtypes[] = {1, 2, 5, 6, 11};
    const bool hasPage = (GetMarketKey(market) == kMarketShanghai || GetMarketKey(market) == kMarketShenzhen) &&
                         std::ranges::count(kSubtypes, GetMarketSubtypeIndex(market)) > 0;
    QString pattern = GetProfileString("F10URL", "Url");
    if (pattern.isEmpty()) {
        if (const QString host = GetProfileString("F10URL", "Server").trimmed(); !host.isEmpty())
            pattern = host + "/rsch/cachehtml/StockInf/Main/%s.html?logo=KAV";
    }
    // The host is a setting, empty at first: without it the address would lead nowhere and F10 would do nothing, so
    // the company information from the information server stands in for the web page.
    if (pattern.isEmpty()) {
        ShowStockInfoPage(frame);
        return;
    }
    if (!hasPage) {
        QMessageBox::information(MainWindow(frame), "提示", "该金融品种没有此类资讯！");
        return;
    }
    DragDataInfo request = DragDataInfo::ForText(FillAddressTemplate(pattern, stock->stockCode.GetTrimmedCode()));
    request.page = {.kind = PageKind::Information, .flags = 165, .stock = stock->stockCode};
    OpenAddressRequest(frame, request);
}

} // namespace

bool ShowStockInfoPage(PageFrame& frame)
{
    const StockRecord* stock = FrameStock(frame);
    if (!HasCompanyInfo(stock))
        return false;
    const StockRecord shown = *stock;
    // A style that names the company page by a title shows the user's page of that title.
    if (const QString title = GetPageTitleByCommand(shown.stockCode.marketType, Command::StockInfo); !title.isEmpty()) {
        PageFrame* titled = frame.OpenUserPage(title);
        CViewCutPage* page = titled ? titled->GetCurrentCutPage() : nullptr;
        if (!page) {
            if (CViewCutPage* own = frame.GetCurrentCutPage())
                own->ShowMessage(QString("页面文件 [%1] 不存在,请重新建立！").arg(title));
            return false;
        }
        titled->ActivateFrame();
        return page->SetPageStock(shown);
    }
    PageFrame* page = frame.GetViewById(ViewId::Information, true);
    auto* view = page ? dynamic_cast<CViewInfo*>(page->GetCurrentCutPage()) : nullptr;
    if (!view)
        return false;
    // Esc on the company information leads back to the chart that asked for it.
    if (const CViewCutPage* origin = frame.GetCurrentCutPage(); origin && page != &frame)
        view->Switcher().RememberOrigin(*origin);
    page->ActivateFrame();
    return view->ShowCompanyInfo(shown);
}

void AddInfoPageCommands(CommandMap& commands, PageFrame& frame)
{
    // The hot-block page's stock is a block, which has no company.
    const auto hasInfo = [&frame] {
        const CViewCutPage* page = frame.GetCurrentCutPage();
        return !(page && page->GetPageParam().kind == PageKind::HotBlocks) && HasCompanyInfo(FrameStock(frame));
    };
    commands.Add(Command::StockInfo, {.run = [&frame] { ShowStockInfoPage(frame); }, .enabled = hasInfo});
    // The company's web page where the settings name one, else the company information of the provider. The button's
    // own link needs no stock; another market's stock or index hears that it has no such page.
    commands.Add(Command::StockInfoPage,
                 {.run = [&frame] { ShowF10WebPage(frame); },
                  .enabled =
                      [&frame] {
                          const StockRecord* stock = FrameStock(frame);
                          return !GetToolBarLink(Command::StockInfoPage).isEmpty() ||
                                 (stock && stock->stockCode != StockCode(kMarketShanghai | 1, "000001"));
                      }});
    AddWebLinkCommands(commands, frame);
    AddMarketLinkCommands(commands, frame);
    commands.Add(Command::ToolBarLink, {.run = [&frame] {
                     if (const QString own = GetToolBarLink(Command::ToolBarLink); !own.isEmpty())
                         OpenUrlInBrowserPage(frame, own);
                 }});
    // 28706 asks the page; a frame without a page view opens the company page itself.
    commands.Add(Command::CompanyInfo, {.run =
                                            [&frame] {
                                                if (CViewCutPage* page = frame.GetCurrentCutPage())
                                                    page->ShowStockInfoPage(0);
                                                else
                                                    ShowStockInfoPage(frame);
                                            },
                                        .enabled = hasInfo});
    // There is a choice only with two providers or more.
    commands.Add(Command::ChooseInfoProvider,
                 {.run = [&frame] { ChooseInfoProvider(MainWindow(frame)); },
                  .enabled = [] { return IniFile(GetSettingFile(kInfoPathFile)).Sections().size() > 1; }});
    commands.Add(Command::InfoTree, {.run = [&frame] { ToggleInfoTreeBar(MainWindow(frame)); },
                                     .checked =
                                         [&frame] {
                                             const CDlgToolBarInfoTree* bar = GetInfoTreeBar(MainWindow(frame), false);
                                             return bar && bar->isVisible();
                                         }});
    commands.Add(Command::InfoTreeFirstPage, {.run = [&frame] { ToggleInfoTreeBar(MainWindow(frame), 0); }});
    commands.Add(Command::InfoSearch, {.run = [&frame] { (new CDlgInfoSearch(MainWindow(frame)))->show(); }});
    commands.Add(Command::InfoFavourites, {.run = [&frame] { ShowFavourites(MainWindow(frame)); }});
    commands.Add(Command::OnlineInfoMenu, {.run = [&frame] { ShowOnlineInfoMenu(frame); }});
    commands.Add(Command::Memo, {.run = [&frame] { ShowMemoDlg(MainWindow(frame), FrameStock(frame)); },
                                 .enabled = [&frame] { return FrameStock(frame) != nullptr; }});
    commands.Add(Command::Browser, {.run = [&frame] {
                     PageFrame* page = frame.GetViewById(ViewId::Browser, true);
                     auto* view = page ? dynamic_cast<CViewInfo*>(page->GetCurrentCutPage()) : nullptr;
                     if (!view)
                         return;
                     page->ActivateFrame();
                     view->SetMode(CViewInfo::Mode::Browser);
                     // The user's home page, else the home page of the main site.
                     QString home = GetWebAddress(WebAddress::BrowserHome);
                     if (home.isEmpty() && !GetWebHost(WebHost::Main).isEmpty())
                         home = GetWebHost(WebHost::Main) + '/';
                     // Without one the page stays empty, and its address bar says why.
                     if (CQXHtmlManView* browser = view->GetBrowser())
                         browser->SetAddressHint(home.isEmpty() ? "没有设置这个网页所在的网站地址。" : QString());
                     if (!home.isEmpty())
                         view->OpenURL(home);
                 }});
}

} // namespace kav
