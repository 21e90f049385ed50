#include "app/frames/child_frame.h"

#include "drawbase/settings/public_data.h"
#include "foundation/blocks/block_files.h"
#include "foundation/commands/command_id.h"
#include "foundation/markets/market_type.h"
#include "foundation/records/stock_record.h"
#include "views/page/cut_page.h"
#include "views/page/menu_resources.h"
#include "watch/custom/custom_stock_sync.h"

#include <QCursor>

#include <algorithm>

namespace kav {
namespace {

constexpr char kAddCustomStockAltText[] = "加入到自选\tAlt+Z";

} // namespace

bool CQXChildFrame::BuildStockContextMenu(int /*unused*/)
{
    if (m_pageEntry.menuId == 0)
        return false;
    std::optional<MenuItems> menu = LoadMenuResource(m_pageEntry.menuId);
    if (!menu || menu->empty())
        return false;
    const auto item = std::ranges::find(*menu, QString(kAddCustomStockAltText), &MenuItem::text);
    CViewCutPage* page = GetActiveCutPage();
    if (!page)
        return false;
    const StockRecord* stock = page->GetCurrentStock();
    if (stock && GetMarketGroup(stock->stockCode.marketType) == kGroupHongKong && item != menu->end()) {
        QString blockName = GetPublicData() ? GetPublicData()->GetSelfBlockName() : QString();
        if (blockName.isEmpty())
            blockName = kSelfBlockName;
        const CustomStockSync* list = GetCustomStocks();
        // The list is matched by the code alone, in its letter case.
        const bool listed = list && std::ranges::any_of(list->Stocks(), [stock](const StockCode& code) {
                                return code.code == stock->stockCode.code;
                            });
        if (listed)
            *item = blockName.compare(kSelfBlockName, Qt::CaseInsensitive) == 0
                        ? MenuItem{"删除自选股", Command::DeleteCustomStock}
                        : MenuItem{"从当前板块删除", Command::RemoveFromBlock};
    }
    // The page is where its commands start, and the frame is above it.
    ShowMenu(*menu, page, QCursor::pos());
    return true;
}

} // namespace kav
