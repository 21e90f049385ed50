/*
 * Keeps the market tables in one process-wide state and answers look-ups by walking them in search
 * order, where the first table with a match wins. RegisterMarketTable places a new table by its
 * rank, so the order of the list decides between markets that share a code. Look-ups turn a market
 * type into a filter, hand it to Search together with the query, and may end in a fallback record.
 * Public functions that walk the table list hold LockCodeTable and call one another under it, so
 * the mutex has to be recursive. A removed table is set aside, and pointers to it last until
 * DestroyAllMarketTables.
 */
#include "foundation/codes/code_table.h"

#include "foundation/codes/table_lock.h"
#include <algorithm>
#include <memory>
#include <thread>
#include <utility>

namespace kav {

namespace {

struct CodeTable {
    std::vector<std::unique_ptr<MarketTable>> tables;  ///< in search order
    std::vector<std::unique_ptr<MarketTable>> removed; ///< windows may still point at their records
    std::vector<MarketType> removable;
    std::function<void(StockRecord&)> currentStockHook;
    // The thread that last called SetCurrentStockHook; on another thread GetDefaultStockRecord
    // answers with the built-in record.
    std::thread::id hookThread;
};

CodeTable& State()
{
    static CodeTable state;
    return state;
}

/// Decides which market wins a code that several list: lower ranks first, among equals the newest table.
int SearchRank(MarketType key)
{
    // The low four bits play no part: 0x1100 and 0x1101 both shift to 272, which is 16 * 17, so
    // their rank is 0 and they go to the front.
    return (key >> 4) % 17;
}

// Matches the key exactly, without falling back to the group. It takes no lock, so the caller
// holds it.
MarketTable* TableOf(MarketType key)
{
    const auto found = std::ranges::find(State().tables, key, &MarketTable::GetMarketType);
    return found == State().tables.end() ? nullptr : found->get();
}

bool IsOrdinaryMarket(MarketType key)
{
    return key != kMarketLongName && key != kMarketReserved;
}

// Accepts one market by its exact key, or every table for kAnyMarket. Unlike FindMarketTable it
// does not fall back to the group's table, so a search in a market without a table finds nothing.
auto MarketOf(MarketType type)
{
    return [type](MarketType key) { return type == kAnyMarket || key == GetMarketKey(type); };
}

template <typename Filter, typename... Query>
std::optional<StockPosition> Search(Filter accepts, const Query&... query)
{
    const auto lock = LockCodeTable();
    for (const auto& table : State().tables) {
        if (!accepts(table->GetMarketType()))
            continue;
        // The optional is tested, not the number in it, so a hit at position 0 counts.
        if (const std::optional<int> position = table->FindInMarket(query...))
            return StockPosition{table.get(), *position};
    }
    return std::nullopt;
}

template <typename Filter, typename... Query>
const StockRecord* SearchRecord(Filter accepts, const Query&... query)
{
    // Held over both steps, so that the position still belongs to the same record when GetStockAt
    // reads it; Search locks the mutex a second time.
    const auto lock = LockCodeTable();
    const auto found = Search(accepts, query...);
    return found ? found->table->GetStockAt(found->position) : nullptr;
}

const StockRecord* OrFallback(const StockRecord* record, Fallback fallback)
{
    return record || fallback == Fallback::None ? record : GetDefaultStockRecord();
}

const StockRecord* FindNeighbour(const StockCode& code, int step)
{
    const auto lock = LockCodeTable();
    const auto found = Search(MarketOf(code.marketType), code);
    if (!found)
        return nullptr;
    // Without a sub-type range around the position, the walk covers the whole table.
    int first = 0;
    int count = found->table->GetStockCount();
    for (const MarketSubtype& subtype : found->table->Subtypes()) {
        if (found->position >= subtype.first && found->position < subtype.first + subtype.count) {
            first = subtype.first;
            count = subtype.count;
            break;
        }
    }
    // Stopping at count - 1 keeps the walk from coming back to the stock itself, so a range of one
    // gives null.
    for (int distance = 1; distance < count; ++distance) {
        // Adding count keeps the left side of % positive when stepping back. With first 10 and
        // count 5, one step back from 10 gives (0 - 1 + 5) % 5 = 4, position 14; one step on from
        // 14 gives (4 + 1 + 5) % 5 = 0, position 10.
        const int position = first + (found->position - first + step * distance + count) % count;
        const StockRecord* record = found->table->GetStockAt(position);
        if (record && !record->GetName().isEmpty() && !record->GetName().startsWith(' '))
            return record;
    }
    return nullptr;
}

// One row serves both directions: GetIndexKindCode goes from a kind to the code, GetStockPageKind
// from the code to pageKind. The way back need not give the same kind: 21 leads to 1A0001, whose
// page kind is 18.
struct ReferenceIndex {
    StockCode code;
    int pageKind; ///< of the index's own trend page
    std::vector<int> kinds;
};

const std::vector<ReferenceIndex>& ReferenceIndices()
{
    using namespace index_kind;
    // Each kind from 16 to 34 stands in exactly one row, so the order of the rows does not affect
    // GetIndexKindCode.
    static const std::vector<ReferenceIndex> indices = {
        {{kMarketShanghai, "1B0007"}, kOtherIndex, {16}},
        {{kMarketShanghai, "1A0001"}, kShanghaiComposite, {17, 18, 21, 22, 23, 34}},
        {{kMarketShanghai, "1A0002"}, kShanghaiA, {19}},
        {{kMarketShanghai, "1A0003"}, kShanghaiB, {20}},
        {{kMarketShanghai, "1B0001"}, kOtherIndex, {24}},
        {{kMarketShenzhen, "2C01  "}, kShenzhenComposite, {25}},
        {{kMarketShenzhen, "2A01  "}, kShenzhenComponent, {26, 27, 30, 31, 32, 33}},
        {{kMarketShenzhen, "2A02  "}, kShenzhenA, {28}},
        {{kMarketShenzhen, "2A03  "}, kShenzhenB, {29}},
    };
    return indices;
}

} // namespace

// The caller must keep the returned lock in a variable; a discarded one releases the mutex at
// once.
std::unique_lock<std::recursive_mutex> LockCodeTable()
{
    static std::recursive_mutex mutex;
    return std::unique_lock(mutex);
}

MarketTable* FindMarketTable(MarketType type)
{
    return FindMarketTableExact(GetMarketKey(type));
}

MarketTable* FindMarketTableExact(MarketType key)
{
    const auto lock = LockCodeTable();
    MarketTable* table = TableOf(key);
    return table ? table : TableOf(GetMarketGroup(key));
}

MarketTable* RegisterMarketTable(MarketType key)
{
    const auto lock = LockCodeTable();
    // TableOf is asked, not FindMarketTableExact, since a group's table would otherwise pass for
    // the market's own and no table would be made.
    if (MarketTable* table = TableOf(key); table || key == 0)
        return table;
    auto& tables = State().tables;
    // Goes before the first table of equal or higher rank, which puts the newest first among
    // equals: into ranks 0, 3, 3, 8 a new 3 goes at index 1. Growth of the vector moves only the
    // owning pointers, so table addresses handed out stay good.
    const auto place = std::ranges::find_if(
        tables, [key](const auto& table) { return SearchRank(table->GetMarketType()) >= SearchRank(key); });
    return tables.insert(place, std::make_unique<MarketTable>(key))->get();
}

bool RemoveMarketTable(MarketType type)
{
    const auto lock = LockCodeTable();
    const auto found = std::ranges::find(State().tables, GetMarketKey(type), &MarketTable::GetMarketType);
    if (found == State().tables.end())
        return false;
    (*found)->Clear();
    // The table must be moved out before the erase, which would otherwise destroy it. Registering
    // the key again later makes a new table and leaves this one where it is.
    State().removed.push_back(std::move(*found));
    State().tables.erase(found);
    return true;
}

// Frees the set-aside tables too, so no table pointer obtained before may be used afterwards. The
// list of removable markets and the hook stay as they are.
void DestroyAllMarketTables()
{
    const auto lock = LockCodeTable();
    State().tables.clear();
    State().removed.clear();
}

std::vector<MarketTable*> CollectMarketTables()
{
    const auto lock = LockCodeTable();
    std::vector<MarketTable*> tables;
    for (const auto& table : State().tables)
        tables.push_back(table.get());
    return tables;
}

std::vector<MarketTable*> CollectGroupTables(MarketType group)
{
    std::vector<MarketTable*> tables = CollectMarketTables();
    std::erase_if(tables, [group](const MarketTable* table) { return !IsSameMarket(table->GetMarketType(), group); });
    // Sorts the collected copy only; the search order in the state is untouched.
    std::ranges::sort(tables, {}, &MarketTable::GetMarketType);
    return tables;
}

std::vector<MarketType> CollectGroupMarketTypes(MarketType group)
{
    std::vector<MarketType> types;
    for (const MarketTable* table : CollectGroupTables(group))
        types.push_back(table->GetMarketType());
    return types;
}

std::vector<const StockRecord*> CollectMarketRecords(MarketType type)
{
    const auto lock = LockCodeTable();
    std::vector<const StockRecord*> records;
    for (const auto& table : State().tables) {
        const MarketType key = table->GetMarketType();
        // The special markets are ruled out before the type is compared, so asking for the block
        // indices by their own type does not bring them in.
        if (IsOrdinaryMarket(key) && (type == kAnyMarket || IsSameMarket(key, type)))
            records.insert(records.end(), table->Records().begin(), table->Records().end());
    }
    return records;
}

namespace {

/// The sub-types whose records make up those of the type: both exchanges' for a category.
std::vector<MarketType> SubtypesOf(MarketType type)
{
    if (IsCategoryType(type))
        return {MarketType(kMarketShanghai | GetMarketSubtypeIndex(type)),
                MarketType(kMarketShenzhen | GetMarketSubtypeIndex(type))};
    return {type};
}

} // namespace

std::vector<const StockRecord*> CollectSubtypeRecords(MarketType type)
{
    const auto lock = LockCodeTable();
    std::vector<const StockRecord*> records;
    for (const MarketType subtype : SubtypesOf(type)) {
        if (const MarketTable* table = FindMarketTable(subtype)) {
            // The table can hold other sub-types as well, or be the group's table, so each
            // record's own type decides.
            std::ranges::copy_if(table->Records(), std::back_inserter(records), [subtype](const StockRecord* record) {
                return record->stockCode.marketType == subtype;
            });
        }
    }
    return records;
}

bool HasSubtypeRecords(MarketType type)
{
    const auto lock = LockCodeTable();
    return std::ranges::any_of(SubtypesOf(type), [](MarketType subtype) {
        const MarketTable* table = FindMarketTable(subtype);
        if (!table)
            return false;
        const auto ofSubtype = [subtype](const StockRecord* record) { return record->stockCode.marketType == subtype; };
        // A sub-type's stocks are listed where its head says, which is looked at first; the rest of the list only
        // when none of them is there.
        const std::vector<const StockRecord*>& records = table->Records();
        if (const MarketSubtype* listed = table->GetSubtype(subtype); listed && listed->type == subtype) {
            // Both clamps keep the range inside the list when the head disagrees with it: with 100
            // records, first 90 and count 20, the end is cut to 100.
            const auto first = records.begin() + std::clamp<qsizetype>(listed->first, 0, std::ssize(records));
            const auto end = first + std::clamp<qsizetype>(listed->count, 0, records.end() - first);
            if (std::any_of(first, end, ofSubtype))
                return true;
        }
        return std::ranges::any_of(records, ofSubtype);
    });
}

bool IsCodeTableEmpty()
{
    const auto lock = LockCodeTable();
    // A table that is registered but lists no stock does not count as content.
    return std::ranges::none_of(State().tables, [](const auto& table) {
        return IsOrdinaryMarket(table->GetMarketType()) && table->GetStockCount() > 0;
    });
}

void SetRemovableMarkets(std::vector<MarketType> types)
{
    // Replaces the former list; nothing is removed until RemoveListedMarketTables runs.
    State().removable = std::move(types);
}

int RemoveListedMarketTables()
{
    // The counting predicate does the removal itself. A market listed twice counts once, because
    // its second call finds no table.
    return static_cast<int>(std::ranges::count_if(State().removable, RemoveMarketTable));
}

const StockRecord* GetStockRecord(const StockCode& code, Fallback fallback)
{
    return OrFallback(SearchRecord(MarketOf(code.marketType), code), fallback);
}

const StockRecord* GetStockRecordOrDefault(const StockCode& code)
{
    return GetStockRecord(code, Fallback::DefaultStock);
}

std::optional<StockRecord> CopyStockRecord(const StockCode& code)
{
    // Taken before the look-up and kept through the copy; GetStockRecord on its own gives the lock
    // back on return, and the record could be renewed halfway through the copy.
    const auto lock = LockCodeTable();
    const StockRecord* record = GetStockRecord(code);
    return record ? std::optional(*record) : std::nullopt;
}

std::optional<StockPosition> FindStockIndex(const QString& text, MarketType type, SearchBy by)
{
    // The lock is released on return, so a caller on another thread holds LockCodeTable itself for
    // as long as it uses the position.
    return Search(MarketOf(type), text, by);
}

const StockRecord* FindStockRecord(const QString& text, MarketType type, SearchBy by, Fallback fallback)
{
    return OrFallback(SearchRecord(MarketOf(type), text, by), fallback);
}

const StockRecord* FindStockRecordEx(const QString& text, MarketType type, SearchBy by, Fallback fallback)
{
    return FindStockRecord(text, type, by, fallback);
}

std::optional<StockPosition> FindStockIndexInOtherMarkets(const QString& text, SearchBy by)
{
    return Search(IsOrdinaryMarket, text, by);
}

const StockRecord* FindStockRecordInOtherMarkets(const QString& text, SearchBy by)
{
    return SearchRecord(IsOrdinaryMarket, text, by);
}

const StockRecord* FindLongNameStock(const QString& text, SearchBy by)
{
    return FindStockRecord(text, kMarketLongName, by);
}

const StockRecord* FindNextStock(const StockCode& code)
{
    return FindNeighbour(code, 1);
}

const StockRecord* FindPreviousStock(const StockCode& code)
{
    return FindNeighbour(code, -1);
}

const StockRecord* GetDefaultStockRecord()
{
    static const StockRecord builtIn{.stockCode = {kMarketShanghai | kSubtypeAShare, "000001"}};
    static StockRecord current = builtIn;
    const auto lock = LockCodeTable();
    if (!State().currentStockHook || State().hookThread != std::this_thread::get_id())
        return &builtIn;
    // Runs with the lock held, so the hook may look up stocks but must not call this function,
    // which would call the hook again without end. The same record is overwritten on each such
    // call; copy it to keep it.
    State().currentStockHook(current);
    return &current;
}

std::function<void(StockRecord&)> SetCurrentStockHook(std::function<void(StockRecord&)> hook)
{
    const auto lock = LockCodeTable();
    State().hookThread = std::this_thread::get_id();
    // Hands back the former hook, so the caller can put it back later; doing so makes the
    // restoring thread the hook's thread.
    return std::exchange(State().currentStockHook, std::move(hook));
}

std::optional<StockCode> GetIndexKindCode(int kind)
{
    for (const ReferenceIndex& index : ReferenceIndices()) {
        if (std::ranges::count(index.kinds, kind) > 0)
            return index.code;
    }
    return std::nullopt;
}

const StockRecord* GetIndexStockRecord(int kind)
{
    const std::optional<StockCode> code = GetIndexKindCode(kind);
    return code ? GetStockRecordOrDefault(*code) : nullptr;
}

int GetStockPageKind(const StockCode& code)
{
    if (!code.IsIndex())
        return index_kind::kNotAnIndex;
    for (const ReferenceIndex& index : ReferenceIndices()) {
        // Reached only for index codes. A code without a row gives kOtherIndex, and so does
        // 1B0007, whose row says so.
        if (NormalizedCodeKey(index.code) == NormalizedCodeKey(code))
            return index.pageKind;
    }
    return index_kind::kOtherIndex;
}

} // namespace kav
