#pragma once

#include "foundation/export.h"

#include "foundation/codes/flat_index.h"
#include "foundation/markets/market_subtype.h"
#include "foundation/records/stock_record.h"

#include <deque>
#include <optional>
#include <vector>

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// What a text names a stock by.
enum class SearchBy {
    Code = 1,
    Name = 2,
    Pinyin = 4,
};

/// A market without its stocks.
struct MarketHead {
    static constexpr int kMaxSubtypes = 60;
    static constexpr int kImageSize = 6272;

    QString name{};
    MarketType type = 0;
    std::uint32_t checkValue = 0;            ///< the server's check value of the code list
    std::int32_t date = 0;                   ///< trading date, yyyymmdd
    std::vector<MarketSubtype> subtypes{};   ///< by sub-type index
    std::vector<MarketSubtype> categories{}; ///< Shanghai only: "所有A股" and the like, for menus

    /// The form in market files.
    static std::optional<MarketHead> ReadImage(ByteReader& in);
    void WriteImage(ByteWriter& out) const;
};

/// One market of the code table: its head, its stocks and their indexes by code, name and initials.
///
/// A table is read and changed on the main thread only; other threads use the free functions of
/// codes/code_table.h and codes/market_info.h. A record keeps its address for as long as the code
/// table lives, even after its stock has been dropped from the list.
class MarketTable {
public:
    explicit MarketTable(MarketType type);
    MarketTable(const MarketTable&) = delete;
    MarketTable& operator=(const MarketTable&) = delete;

    /// The key under which the table is registered.
    MarketType GetMarketType() const { return m_marketType; }
    const MarketHead& Head() const { return m_head; }
    std::int32_t GetDate() const { return m_head.date; }
    const std::vector<MarketSubtype>& Subtypes() const { return m_head.subtypes; }
    /// The sub-type of `type`, or the first one when the market has none at that index.
    const MarketSubtype* GetSubtype(MarketType type) const;
    /// The menu command of a sub-type or category, -1 when the market lacks it.
    int FindSubtypeValue(MarketType type) const;
    /// The sub-type or category with that menu command.
    std::optional<MarketType> FindSubtypeTypeById(int commandId) const;

    int GetStockCount() const { return static_cast<int>(m_records.size()); }
    /// Null outside the list.
    const StockRecord* GetStockAt(int position) const;
    /// In the server's order. Stocks of a restricted market stand here with an empty key and name.
    const std::vector<const StockRecord*>& Records() const { return m_records; }
    /// The position of the stock that the text names; letter case and trailing blanks do not matter.
    std::optional<int> FindInMarket(const QString& text, SearchBy by) const;
    /// The position of the stock with these code characters. Allocates nothing.
    std::optional<int> FindInMarket(const StockCode& code) const;

    void SetHead(MarketHead head);
    /// Makes `records` the list. A stock that was listed before keeps its record's address.
    void ReplaceRecords(std::vector<StockRecord> records);
    /// Adds a stock at the end of the list, or renews the listed stock with the same code.
    const StockRecord* AddRecord(StockRecord record);
    /// Renews the figures of a listed stock; false when it is not listed.
    bool UpdateRecord(const StockCode& code, std::int32_t prevClose,
                      std::optional<std::uint32_t> avgVolume5 = std::nullopt);
    /// Empties the list.
    void Clear();

    /// The market's file with that extension ("int") in the initialisation-data folder.
    QString GetInitFilePath(const QString& extension) const;
    /// The market's file with that extension ("fen") in the intraday folder.
    QString GetDataFilePath(const QString& extension) const;

private:
    /// The place in m_pool of the stored record of the code, renewed or added. `rekeyed` becomes true when the stored
    /// record is new, or the indexes file it under another key.
    std::int32_t Store(StockRecord record, bool* rekeyed = nullptr);
    /// Adds a record, and its keys, to m_pool.
    std::int32_t AddToPool(StockRecord record);
    /// Lists the record at that place of m_pool after the others.
    void List(std::int32_t place);
    /// Makes the record at that place of m_pool `record`.
    std::int32_t Renew(std::int32_t place, StockRecord record, bool* rekeyed);
    /// What the indexes file a stock under.
    struct IndexKeys {
        std::uint64_t code = 0; ///< 0: none
        std::uint64_t name = 0; ///< the hash of the upper-case name
        bool hasName = false;
    };
    static IndexKeys KeysOf(const StockRecord& record);
    void AddToIndexes(int position, const IndexKeys& keys);
    void RebuildIndexes();

    MarketType m_marketType;
    MarketHead m_head;
    std::vector<const StockRecord*> m_records;
    std::vector<std::int32_t> m_places; ///< of each listed record in m_pool
    std::deque<StockRecord> m_pool;     ///< every stock ever listed, where it stays
    std::vector<IndexKeys> m_poolKeys;  ///< of each record of m_pool
    FlatIndex m_storage;                ///< places in m_pool by the exact code
    // Positions in m_records.
    FlatIndex m_byCode;   ///< by the normalised code
    FlatIndex m_byName;   ///< by the hash of the upper-case name; entries are checked against the name
    FlatIndex m_byPinyin; ///< by up to four capitals, packed
};

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
