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

/// The address of a news page from "KeshNews.ini", the user's file before the default one. Section "TabNew" gives
/// the key's value; any other section the value of the stock's market, with the stock's code and names put in for
/// "@@@CODE@@@", "@@@NAME@@@" and "@@@BIG5NAME@@@". Empty where the file has none.
QString ReadNewsAddress(const StockRecord* stock, const QString& key, const QString& section);
/// Writes a text in traditional Chinese characters; an empty text stays as it is.
void ConvertToTraditional(QString& text);

} // namespace kav
KAV_VIEWS_END_EXPORTS
