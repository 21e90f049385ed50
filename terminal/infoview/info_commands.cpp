#include "infoview/info_commands.h"

#include "foundation/codes/code_table.h"
#include "infoview/info_views.h"
#include "infoview/pages/view_info.h"
#include "infoview/web/web_links.h"
#include "infoview/web/web_settings.h"
#include "platform/gui/commands.h"
#include "views/commands.h"
#include "views/page/info_addresses.h"
#include "views/page_frame.h"
#include "views/view_id.h"

namespace kav {
namespace {

namespace InfoCommand {
enum : CommandId { Browser = 28490 };
} // namespace InfoCommand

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

} // namespace

bool ShowStockInfoPage(PageFrame& frame)
{
    const StockRecord* stock = FrameStock(frame);
    if (!HasCompanyInfo(stock))
        return false;
    const StockRecord shown = *stock;
    PageFrame* page = frame.GetViewById(ViewId::Information, true);
    auto* view = page ? dynamic_cast<CViewInfo*>(page->GetCurrentCutPage()) : nullptr;
    if (!view)
        return false;
    page->ActivateFrame();
    return view->ShowCompanyInfo(shown);
}

void AddInfoPageCommands(CommandMap& commands, PageFrame& frame)
{
    const auto hasInfo = [&frame] { return HasCompanyInfo(FrameStock(frame)); };
    commands.Add(PageCommand::StockInfo, {.run = [&frame] { ShowStockInfoPage(frame); }, .enabled = hasInfo});
    // The company's web page where the settings name one, else the company information of the provider.
    commands.Add(PageCommand::StockInfoPage, {.run =
                                                  [&frame] {
                                                      const StockRecord* stock = FrameStock(frame);
                                                      const QString address =
                                                          stock ? BuildF10Address(*stock) : QString();
                                                      if (address.isEmpty() || !OpenUrlInBrowserPage(frame, address))
                                                          ShowStockInfoPage(frame);
                                                  },
                                              .enabled = hasInfo});
    AddWebLinkCommands(commands, frame);
    commands.Add(InfoCommand::Browser, {.run = [&frame] {
                     PageFrame* page = frame.GetViewById(ViewId::Browser, true);
                     auto* view = page ? dynamic_cast<CViewInfo*>(page->GetCurrentCutPage()) : nullptr;
                     if (!view)
                         return;
                     page->ActivateFrame();
                     view->SetMode(CViewInfo::Mode::Browser);
                     if (const QString home = GetWebAddress(WebAddress::BrowserHome); !home.isEmpty())
                         view->OpenURL(home);
                 }});
}

} // namespace kav
