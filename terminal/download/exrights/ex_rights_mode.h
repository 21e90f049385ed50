#pragma once

#include "download/export.h"

KAV_DOWNLOAD_BEGIN_EXPORTS
namespace kav {

class CViewCutPage;
struct StockRecord;

/// The ex-rights mode commands hand each page the mode that the settings now hold: the page's chart takes its bars
/// again, adjusted or not. 0 when the stock has ex-rights events, -2 when it has none, -1 without a stock, 3 without
/// a page; a page is told in every case.
int ApplyExRightsModeToPage(CViewCutPage* page, const StockRecord* stock);

} // namespace kav
KAV_DOWNLOAD_END_EXPORTS
