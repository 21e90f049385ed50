#pragma once

#include "foundation/export.h"

#include "foundation/markets/market_table.h"

#include <QByteArrayView>

#include <limits>

// Filling the code table: from the server's market blocks and from the files of the last run.

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// One market's code list, apart from the code table.
struct MarketBlock {
    MarketHead head{};
    std::vector<StockRecord> records{};
};

inline constexpr int kAllItems = std::numeric_limits<int>::max();

/// The length of the block that `data` begins with; nothing when it is cut short.
std::optional<qsizetype> MarketBlockSize(QByteArrayView data);
/// Reads the block that `data` begins with, making pinyin initials and hiding restricted stocks.
/// Nothing for a block that is cut short or invalid. Safe on any thread.
std::optional<MarketBlock> ParseMarketBlock(QByteArrayView data, int mostItems = kAllItems, bool withVolume = true);
/// The block as a server sends it.
QByteArray EncodeMarketBlock(const MarketBlock& block);
/// Puts a parsed block into the code table; one without records renews only the head.
/// Main thread only.
MarketTable* InstallMarketBlock(MarketBlock block);
/// Parses and installs; null, with the table unchanged, when the block is refused.
MarketTable* ImportMarketBlock(QByteArrayView data, int mostItems = kAllItems, bool withVolume = true);

bool SaveMarketFile(const MarketTable& table);
/// False, with the table unchanged, when the file is missing, damaged or of another version.
bool LoadMarketFile(MarketTable& table);
/// Loads every market file of the folder (by default the initialisation-data folder).
void LoadMarketFiles(const QString& folder = {});
/// Deletes the market's intraday file when it is of another trading date.
void CheckIntradayFileDate(const MarketTable& table);

/// Registers the empty tables kMarketLongName and kMarketReserved.
void CreateReservedMarkets();
/// Gives the Shanghai table its six categories; false when it lists no stocks.
bool AddCategorySubtypes();

/// Start-up: the pinyin table, the reserved markets, the market files, finance and ex-rights data.
void InitStockManager();

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
