#pragma once

#include "views/export.h"

#include <QString>

KAV_VIEWS_BEGIN_EXPORTS
namespace kav {

class CViewCutPage;
struct StockRecord;

/// The web page with the stock's company or fund profile: from [F10URL] "Url" of the profile, else below
/// [F10URL] "Server". Empty for a stock without such a page, and while neither is set.
QString BuildF10Address(const StockRecord& stock);
/// Asks the frame to show that page, or tells the user that there is none.
bool ShowF10Page(CViewCutPage& page);

} // namespace kav
KAV_VIEWS_END_EXPORTS
