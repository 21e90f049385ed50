#pragma once

#include "datastore/export.h"

#include "datastore/info/info_records.h"

// Which provider's information is used, and where it lies on the server and here. Main thread only.

KAV_DATASTORE_BEGIN_EXPORTS
namespace kav {

/// On first use, the provider last chosen for the current quote server, else the first one of "infopath.ini".
QString GetCurrentInfoProvider();
void SetCurrentInfoProvider(const QString& name, bool save);

/// The word that stands for the market in information keys: "上证", "港股" and so on.
QString GetInfoMarketName(MarketType type);
/// Fills in "$jys" (the exchange) and "$code"; an empty stock leaves the text as it is.
QString ReplaceMarketCodeTokens(QString text, const StockCode& stock);

struct InfoLocation {
    QString path{};   ///< on the server
    QString folder{}; ///< where copies are kept; it exists
    QString contentType{};
};

// Below, the stock may be empty. An entry whose section, key or file is no plain name resolves to nothing.

/// The folder alone, for which no ini file is read.
std::optional<QString> ResolveInfoFolder(const StockCode& stock, const InfoProviderEntry& entry);
/// A stock's information. A key that the ini file lacks is added to it empty, to be filled in by hand.
std::optional<InfoLocation> ResolveInfoPath(const StockCode& stock, const InfoProviderEntry& entry);
/// An item's text. Without an ini file, the item's file name is the path.
std::optional<InfoLocation> ResolveInfoItemPath(const StockCode& stock, const InfoTitleRecord& item,
                                                const InfoProviderEntry& entry);

// Folders end in a slash and are made when missing.
/// Empty for a name that cannot be a folder's.
QString GetFavoritesDir(const QString& name = {});
QString GetUserInfoDir();
QString GetInfoSearchPath();

/// Whether the menu text is one of the information menu's own commands.
bool IsInfoMenuCommand(const QString& text);

} // namespace kav
KAV_DATASTORE_END_EXPORTS
