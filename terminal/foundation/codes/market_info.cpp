/*
 * Answers questions about a market type or a stock code (price unit, decimals, lot size, trading
 * minutes, command ids) from the sub-type entries of the code table, and falls back to fixed rules
 * by group and code where an entry gives no number. Values are copied out of the sub-types under
 * the code table's lock, so results hold no pointer into a table that a new market block may
 * replace. Functions that hold the lock call others that take it again, so it has to be one that
 * the same thread can take twice. AssignSubtypeIds alone writes to the tables.
 */
#include "foundation/codes/market_info.h"

#include "foundation/codes/code_table.h"
#include "foundation/codes/table_lock.h"
#include "foundation/commands/command_id.h"
#include "foundation/time/dates.h"

namespace kav {

namespace {

constexpr int kSharesPerLot = 100;
constexpr int kUsualDecimals = 2;
constexpr int kSnapMinutes = 10;

/// One number of the type's sub-type; 0 for an unknown market.
int SubtypeField(MarketType type, int MarketSubtype::* field)
{
    const auto lock = LockCodeTable();
    const MarketTable* table = FindMarketTable(type);
    const MarketSubtype* subtype = table ? table->GetSubtype(type) : nullptr;
    return subtype ? subtype->*field : 0;
}

/// Rates are shown with five significant digits.
int ForexDecimals(const StockRecord& record)
{
    // Only the whole part of the rate counts. With a unit of 10000, a close of 1562300 gives 156,
    // which passes the bounds 10 and 100 and leaves 2 decimals; a rate below 10 keeps all 4. The
    // unit is at least 1, so the division cannot fail.
    const int rate = record.prevClose / GetPriceUnit(record.stockCode);
    int decimals = 4;
    for (int bound = 10; decimals > 0 && rate >= bound; bound *= 10)
        --decimals;
    return decimals;
}

bool HasNoLots(MarketType type)
{
    return IsHongKong(type) || type == (kMarketShanghai | kSubtypeWarrant);
}

} // namespace

std::optional<MarketSubtype> GetMarketSubtype(MarketType type)
{
    const auto lock = LockCodeTable();
    const MarketTable* table = FindMarketTable(type);
    const MarketSubtype* subtype = table ? table->GetSubtype(type) : nullptr;
    return subtype ? std::optional(*subtype) : std::nullopt;
}

std::int32_t GetMarketDate(MarketType type)
{
    const auto lock = LockCodeTable();
    const MarketTable* table = FindMarketTable(type);
    return table ? table->GetDate() : 0;
}

int GetSubtypeCount(MarketType type)
{
    const auto lock = LockCodeTable();
    const MarketTable* table = FindMarketTable(type);
    if (!table || table->Subtypes().empty())
        return 0;
    // The index is compared with the list's length before GetSubtype's result is dereferenced; the
    // order of the two tests matters. A type beyond the list, or one without a name, gets the
    // count of the last sub-type instead.
    const bool named =
        GetMarketSubtypeIndex(type) < std::ssize(table->Subtypes()) && !table->GetSubtype(type)->name.isEmpty();
    return named ? table->GetSubtype(type)->count : table->Subtypes().back().count;
}

int GetSubtypeBegin(MarketType type)
{
    const auto lock = LockCodeTable();
    const MarketTable* table = FindMarketTable(type);
    const MarketSubtype* subtype = table ? table->GetSubtype(type) : nullptr;
    if (!subtype)
        return 0;
    return subtype->name.isEmpty() ? table->Subtypes().back().first : subtype->first;
}

int GetMarketPriceUnit(MarketType type)
{
    // An unknown market or an unset unit gives 1, which lets callers divide by the result.
    return std::max(SubtypeField(type, &MarketSubtype::priceUnit), 1);
}

int GetPriceUnit(const StockCode& code)
{
    return GetMarketPriceUnit(code.marketType);
}

int GetPriceDecimals(const StockCode& code)
{
    // Held until the return, because `listed` points into the table. Only forex needs the listed
    // record, as its decimals may depend on the last close; for other types the code alone
    // decides.
    const auto lock = LockCodeTable();
    const StockRecord* listed = IsForex(code.marketType) ? GetStockRecord(code) : nullptr;
    const StockRecord bare{.stockCode = code};
    return GetPriceDecimalsOfRecord(listed ? listed : &bare);
}

int GetPriceDecimalsOfRecord(const StockRecord* record)
{
    if (!record)
        return kUsualDecimals;
    const MarketType type = record->stockCode.marketType;
    // The sub-type's own number comes first, then the forex rate, then the prefix of a domestic
    // code, then the rule for the type. A 0 in the sub-type counts as not given, so it falls
    // through to the later steps.
    if (const int decimals = SubtypeField(type, &MarketSubtype::decimals); decimals > 0)
        return decimals;
    if (IsForex(type))
        return ForexDecimals(*record);
    const auto special = IsDomestic(type) ? GetSpecialCodeDecimals(record->stockCode) : std::nullopt;
    return special ? *special : GetDefaultDecimals(type);
}

int GetDefaultDecimals(MarketType type)
{
    struct Rule {
        MarketType mask;
        MarketType value;
        int decimals;
    };
    // The first rule that matches decides. The mask 0xF00F leaves out the middle eight bits:
    // 0x1102 becomes 0x1002 and gets 3 decimals. The mask 0xFFFF asks for exactly that type.
    static constexpr Rule kRules[] = {
        {0xF00F, 0x1002, 3},         {0xF00F, 0x1009, 3},        {0xF00F, 0x1004, 4},      {0xF00F, 0x1008, 4},
        {0xF000, kGroupHongKong, 3}, {0xF000, kGroupFutures, 0}, {0xF000, kGroupForex, 4}, {0xFFFF, 0x5401, 3},
        {0xFFFF, 0x5900, 3},         {0xFFFF, 0x5902, 3},        {0xFFFF, 0x5402, 4},      {0xFFFF, 0x5403, 4},
    };
    if (const int decimals = SubtypeField(type, &MarketSubtype::decimals); decimals > 0)
        return decimals;
    for (const Rule& rule : kRules) {
        if ((type & rule.mask) == rule.value)
            return rule.decimals;
    }
    return kUsualDecimals;
}

std::optional<int> GetSpecialCodeDecimals(const StockCode& code)
{
    // The view is bounded by the array's size, so the code needs no terminating zero. "588000"
    // matches "58" and gets 3 decimals; "510050" matches no prefix and is left to the default of
    // its type.
    for (const char* prefix : {"13", "20", "18", "500", "58", "03"}) {
        if (std::string_view(code.code.data(), code.code.size()).starts_with(prefix))
            return 3;
    }
    return std::nullopt;
}

int GetLotSize(MarketType type, int configured)
{
    if (configured > 0)
        return configured;
    const bool single =
        IsFuturesOrForeign(type) || IsForex(type) || IsDomesticSubtype(type, kSubtypeBond) || IsIndexType(type);
    return single ? 1 : kSharesPerLot;
}

int GetLotSizeOfStock(const StockCode& code, int configured)
{
    // Types without lots are settled before the configured size is looked at, so a Hong Kong stock
    // gives 1 even where 500 is configured.
    return HasNoLots(code.marketType) ? 1 : GetLotSize(code.marketType, configured);
}

int GetLotSizeWithSettings(const StockCode& code, const LotSettings* settings)
{
    // Stays 0 for groups that have no setting, and a setting of 0 acts the same: GetLotSize then
    // chooses by type.
    int configured = 0;
    if (settings && IsDomestic(code.marketType))
        configured = code.IsIndex() ? settings->indexLot : settings->stockLot;
    else if (settings && IsFuturesOrForeign(code.marketType))
        configured = settings->futuresLot;
    return GetLotSizeOfStock(code, configured);
}

int GetRealTimeRecordSize(const StockCode& code, int extra)
{
    switch (GetMarketGroup(code.marketType)) {
    case kGroupDomestic: return (code.IsIndex() ? 80 : 112) + extra;
    case kGroupHongKong: return 108 + extra;
    case kGroupFutures:
    case kGroupForeign: return 96 + extra;
    case kGroupForex: return 24 + extra;
    // An unknown group gives 0 without `extra`, so the result cannot pass for a record size.
    default: return 0;
    }
}

float GetHKPriceSpread(float price, MarketType type)
{
    static constexpr std::pair<float, float> kStepUpTo[] = {{0.25f, 0.001f}, {0.5f, 0.005f}, {2, 0.01f},   {5, 0.025f},
                                                            {30, 0.05f},     {50, 0.1f},     {100, 0.25f}, {200, 0.5f},
                                                            {1000, 1},       {9995, 2.5f}};
    if (GetMarketSubtypeIndex(type) == kSubtypeBond)
        return 0.05f;
    // Each bound belongs to its own step: a price of 0.25 moves by 0.001, one of 0.3 by 0.005.
    for (const auto& [bound, step] : kStepUpTo) {
        if (price <= bound)
            return step;
    }
    return 0.001f;
}

QString GetMarketKindWord(MarketType type)
{
    if (IsFuturesOrForeign(type))
        return "合约";
    return IsForex(type) ? "货币" : "股票";
}

int GetDayMinuteCount(MarketType type)
{
    // Both ends of the day are counted: 240 trading minutes make 241 points. A market without a
    // table gives 0, while one whose sub-type is unknown gives 1.
    return FindMarketTable(type) ? std::max(SubtypeField(type, &MarketSubtype::dayMinutes), 0) + 1 : 0;
}

int GetSubtypeWord31(MarketType type)
{
    return SubtypeField(type, &MarketSubtype::currentMinute);
}

std::vector<TradingSegment> GetSubtypeSegments(MarketType type)
{
    return GetMarketSubtype(type).value_or(MarketSubtype()).segments;
}

std::optional<QDateTime> MinuteIndexToTime(MarketType type, int index, bool snapToClose)
{
    const MarketSubtype subtype = GetMarketSubtype(type).value_or(MarketSubtype());
    // With 240 minutes in the day, index 231 becomes 240 and 230 stays. An index past the close is
    // pulled back to it as well.
    if (snapToClose && index > subtype.dayMinutes - kSnapMinutes)
        index = subtype.dayMinutes;
    const std::optional<ClockMinute> clock = MinuteIndexToClock(subtype, index);
    if (!clock)
        return std::nullopt;
    const int date = GetMarketDate(type);
    return MakeDateTime(date / 10000, date / 100 % 100, date % 100, clock->minute / 60, clock->minute % 60);
}

int TimeToMinuteIndex(MarketType type, int hhmm)
{
    const auto subtype = GetMarketSubtype(type);
    const int time = hhmm % 2459;
    // 930 becomes 9 * 60 + 30 = 570 minutes since midnight. A time that has no index gives 0, as
    // an unknown market does.
    return subtype ? ClockToMinuteIndex(*subtype, time / 100 * 60 + time % 100).value_or(0) : 0;
}

ClockMinute MinuteOffsetToClock(MarketType type, int offset)
{
    const MarketSubtype subtype = GetMarketSubtype(type).value_or(MarketSubtype());
    const std::vector<TradingSegment>& segments = subtype.segments;
    if (segments.empty())
        return {};
    // The morning and the afternoon: past the first close the minutes run on from the second open.
    const TradingSegment first = segments[0];
    // With sessions of 570-690 and 780-900, offset 120 is 690, still the first close; offset 121
    // is 691 - 690 + 780 = 781. Offsets past the end stay at 900.
    const int clock = first.open + offset;
    if (clock <= first.close)
        return {clock};
    if (segments.size() < 2)
        return {first.close};
    const TradingSegment second = segments[1];
    return {std::min(clock - first.close + second.open, second.close), first.close == kMinutesPerDay};
}

ClockMinute SessionMinuteToClock(MarketType type, int offset)
{
    const MarketSubtype subtype = GetMarketSubtype(type).value_or(MarketSubtype());
    // The simple path reads no more than two segments, so longer lists and sessions over midnight
    // go to MinuteOffsetToClockEx.
    const bool twoSessions = subtype.segments.size() <= 2 && !SessionCrossesMidnight(subtype, 0);
    return twoSessions ? MinuteOffsetToClock(type, offset) : MinuteOffsetToClockEx(subtype, offset);
}

int GetGroupCommandBase(MarketType type)
{
    switch (GetMarketGroup(type)) {
    case kGroupDomestic: return Command::FirstDomesticMarket;
    case kGroupHongKong: return Command::FirstHongKongMarket;
    case kGroupFutures: return Command::FirstFuturesMarket;
    case kGroupForeign: return Command::FirstForeignMarket;
    case kGroupForex: return Command::FirstForexMarket;
    default: return -1;
    }
}

void AssignSubtypeIds(MarketType type)
{
    // Ids run on through all tables of the same market, so a sub-type gained or lost in one table
    // shifts those after it; that is why all of them are numbered anew. No lock is taken here:
    // InstallMarketBlock and Fill call this while holding it.
    int next = GetGroupCommandBase(type);
    for (MarketTable* table : CollectMarketTables()) {
        if (!IsSameMarket(table->GetMarketType(), type))
            continue;
        MarketHead head = table->Head();
        // A sub-type with neither name nor stocks gets 0 and uses up no number: from a base of
        // 100, a named, an empty and another named one get 100, 0 and 101.
        for (MarketSubtype& subtype : head.subtypes)
            subtype.commandId = !subtype.name.isEmpty() || subtype.count > 0 ? next++ : 0;
        table->SetHead(std::move(head));
    }
}

int FindSubtypeValueByType(MarketType type)
{
    const auto lock = LockCodeTable();
    // Category types have no table of their own: AddCategorySubtypes keeps them in the head of the
    // Shanghai table.
    const MarketTable* table = FindMarketTable(IsCategoryType(type) ? kMarketShanghai : type);
    return table ? table->FindSubtypeValue(type) : -1;
}

std::optional<MarketType> FindSubtypeTypeByIdAll(int commandId)
{
    const auto lock = LockCodeTable();
    for (const MarketTable* table : CollectMarketTables()) {
        if (const auto type = table->FindSubtypeTypeById(commandId))
            return type;
    }
    return std::nullopt;
}

} // namespace kav
