#pragma once

#include "foundation/export.h"

#include "foundation/markets/market_table.h"

#include <functional>

// The code table (the stock manager): every market's table, and the look-ups over them.
//
// The main thread changes it. Look-ups of records are safe on any thread, and a record's address
// stays valid; but an import renews records in place, so a worker takes CopyStockRecord.
// Searches over all markets go in one fixed order, Shanghai before Shenzhen.

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// What a look-up answers for an unknown stock. Never fall back when storing or matching data.
enum class Fallback {
    None,
    DefaultStock, ///< GetDefaultStockRecord
};

struct StockPosition {
    MarketTable* table = nullptr;
    int position = 0;
};

// ---- Markets

/// The table of the type's market, else of its group; null when there is neither.
MarketTable* FindMarketTable(MarketType type);
/// The table registered under exactly this word, else that of its group.
MarketTable* FindMarketTableExact(MarketType key);
/// The table registered under `key`, created empty when there is none; null for key 0.
MarketTable* RegisterMarketTable(MarketType key);
/// False when the type's market has no table of its own.
bool RemoveMarketTable(MarketType type);
/// Frees every table and record: for shut-down and tests.
void DestroyAllMarketTables();

/// Every table, in search order.
std::vector<MarketTable*> CollectMarketTables();
/// The tables of the type's group, by ascending key.
std::vector<MarketTable*> CollectGroupTables(MarketType group);
std::vector<MarketType> CollectGroupMarketTypes(MarketType group);
/// The records of the type's whole group (kAnyMarket: of all groups), without block indices.
std::vector<const StockRecord*> CollectMarketRecords(MarketType type = kAnyMarket);
/// The visible records of one sub-type (0x1101), or of a category over both exchanges (0x1141).
std::vector<const StockRecord*> CollectSubtypeRecords(MarketType type);
/// Whether `CollectSubtypeRecords` would give any record, without collecting them.
bool HasSubtypeRecords(MarketType type);
/// Whether no market lists a stock yet.
bool IsCodeTableEmpty();

/// The markets that RemoveListedMarketTables drops.
void SetRemovableMarkets(std::vector<MarketType> types);
/// Returns how many of the removable markets had a table.
int RemoveListedMarketTables();

// ---- Stocks

/// The record of a key; market type 0 matches any market. Allocates nothing.
const StockRecord* GetStockRecord(const StockCode& code, Fallback fallback = Fallback::None);
/// For display only; never null.
const StockRecord* GetStockRecordOrDefault(const StockCode& code);
/// A copy that is consistent on any thread.
std::optional<StockRecord> CopyStockRecord(const StockCode& code);

/// Searches the market of `type`, or all markets for kAnyMarket.
std::optional<StockPosition> FindStockIndex(const QString& text, MarketType type, SearchBy by);
const StockRecord* FindStockRecord(const QString& text, MarketType type = kAnyMarket, SearchBy by = SearchBy::Code,
                                   Fallback fallback = Fallback::None);
/// The look-up of a page's stock by its code text and market; the same as FindStockRecord.
const StockRecord* FindStockRecordEx(const QString& text, MarketType type, SearchBy by = SearchBy::Code,
                                     Fallback fallback = Fallback::None);
/// Searches every market but the block indices.
std::optional<StockPosition> FindStockIndexInOtherMarkets(const QString& text, SearchBy by);
const StockRecord* FindStockRecordInOtherMarkets(const QString& text, SearchBy by);
/// Searches the block indices only.
const StockRecord* FindLongNameStock(const QString& text, SearchBy by = SearchBy::Name);

/// The neighbour within the stock's sub-type, wrapping round and skipping nameless records;
/// null when the stock is unknown or alone.
const StockRecord* FindNextStock(const StockCode& code);
const StockRecord* FindPreviousStock(const StockCode& code);

/// 0x1101 "000001", or a copy of the active chart's stock once the hook is set. Never null.
const StockRecord* GetDefaultStockRecord();
/// The hook copies the active chart's stock over the record it is given. It is called only on the
/// thread that set it; an empty function removes it.
std::function<void(StockRecord&)> SetCurrentStockHook(std::function<void(StockRecord&)> hook);

// ---- Reference indices

/// The page kinds that index codes map to.
namespace index_kind {
inline constexpr int kShanghaiComposite = 18;
inline constexpr int kShanghaiA = 19;
inline constexpr int kShanghaiB = 20;
inline constexpr int kShenzhenComposite = 25;
inline constexpr int kShenzhenComponent = 27;
inline constexpr int kShenzhenA = 28;
inline constexpr int kShenzhenB = 29;
inline constexpr int kOtherIndex = 40;
inline constexpr int kNotAnIndex = 96;
} // namespace index_kind

/// The reference index of a page kind 16-34.
std::optional<StockCode> GetIndexKindCode(int kind);
/// Its record; null for another kind, the default record when the table lacks the index.
const StockRecord* GetIndexStockRecord(int kind);
/// The kind of trend page that shows the code: one of index_kind.
int GetStockPageKind(const StockCode& code);

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
