#include "download/exrights/ex_rights_mode.h"

#include "formula/records/channels.h"
#include "foundation/finance/ex_rights.h"
#include "foundation/records/stock_record.h"
#include "views/page/cut_page.h"

#include <optional>

namespace kav {

int ApplyExRightsModeToPage(CViewCutPage* page, const StockRecord* stock)
{
    if (!page)
        return 3;
    constexpr int kNoStock = -1;
    constexpr int kNoEvents = -2;
    const int result = !stock ? kNoStock : GetExRightsList(stock->stockCode).empty() ? kNoEvents : 0;
    page->OnCompileUpdateData(
        {.reason = CompileUpdate::Reason::ExRights, .stock = stock ? std::optional(stock->stockCode) : std::nullopt});
    return result;
}

} // namespace kav
