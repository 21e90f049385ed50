#pragma once

#include "download/export.h"

KAV_DOWNLOAD_BEGIN_EXPORTS
namespace kav {

class CViewCutPage;
struct StockRecord;

/// Switches every ex-rights event of the stock on (`inEffect` not 0) or off, and has the page's chart take its bars
/// again. 0 when the stock has ex-rights events, -2 when it has none, -1 without a stock, 3 without a page; a page is
/// told in every case.
int ApplyExRightsModeToPage(CViewCutPage* page, const StockRecord* stock, int inEffect);

} // namespace kav
KAV_DOWNLOAD_END_EXPORTS
