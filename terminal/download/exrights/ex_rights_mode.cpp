#include "download/exrights/ex_rights_mode.h"

#include "formula/records/channels.h"
#include "foundation/finance/ex_rights.h"
#include "foundation/records/stock_record.h"
#include "views/page/cut_page.h"

#include <optional>

namespace kav {

int ApplyExRightsModeToPage(CViewCutPage* page, const StockRecord* stock, int inEffect)
{
    if (!page)
        return 3;
    constexpr int kNoStock = -1;
    constexpr int kNoEvents = -2;
    int result = kNoStock;
    if (stock) {
        ExRightsList list = GetExRightsList(stock->stockCode);
        result = list.empty() ? kNoEvents : 0;
        for (ExRightsRecord& record : list)
            record.kind = inEffect ? ExRightsRecord::kAdjusting : 0;
        if (!list.empty())
            SetExRightsList(stock->stockCode, std::move(list));
    }
    page->OnCompileUpdateData(
        {.reason = CompileUpdate::Reason::ExRights, .stock = stock ? std::optional(stock->stockCode) : std::nullopt});
    return result;
}

} // namespace kav
