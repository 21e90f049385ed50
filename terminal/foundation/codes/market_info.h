#pragma once

#include "foundation/export.h"

#include "foundation/markets/market_subtype.h"
#include "foundation/records/stock_record.h"

#include <QDateTime>

#include <optional>

// Price scales, trading hours, lots and menu commands by market type. Safe on any thread,
// except AssignSubtypeIds.

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

// ---- Sub-types

/// A copy of the type's sub-type (the market's first one when it has none at that index).
std::optional<MarketSubtype> GetMarketSubtype(MarketType type);
/// The market's trading date, yyyymmdd; 0 without a table.
std::int32_t GetMarketDate(MarketType type);
/// How many records the sub-type has, and the position of the first.
int GetSubtypeCount(MarketType type);
int GetSubtypeBegin(MarketType type);

// ---- Prices and lots

/// The divisor that turns integer prices into prices; 1 when unknown.
int GetMarketPriceUnit(MarketType type);
int GetPriceUnit(const StockCode& code);

/// Decimals of shown prices.
int GetPriceDecimals(const StockCode& code);
int GetPriceDecimalsOfRecord(const StockRecord* record);
int GetDefaultDecimals(MarketType type);
/// For the domestic code ranges that are quoted in thousandths.
std::optional<int> GetSpecialCodeDecimals(const StockCode& code);

/// Shares per lot as a server configures them; 0 means the market's default.
struct LotSettings {
    int futuresLot = 0;
    int indexLot = 0;
    int stockLot = 0;
};

/// Shares per lot, at least 1. A configured lot above 0 wins over the market's default.
int GetLotSize(MarketType type, int configured = 0);
/// As GetLotSize, but always 1 for Hong Kong and for Shanghai warrants.
int GetLotSizeOfStock(const StockCode& code, int configured = 0);
int GetLotSizeWithSettings(const StockCode& code, const LotSettings* settings);

/// Bytes of the market's real-time record plus `extra`; 0 for an unknown group.
int GetRealTimeRecordSize(const StockCode& code, int extra = 0);
/// The Hong Kong price step at a price.
float GetHKPriceSpread(float price, MarketType type);
/// "股票", "合约" or "货币".
QString GetMarketKindWord(MarketType type);

// ---- Trading hours

/// Points of a full trading day (241 for domestic stocks); 0 for an unknown market.
int GetDayMinuteCount(MarketType type);
/// The market's minute index now.
int GetSubtypeWord31(MarketType type);
std::vector<TradingSegment> GetSubtypeSegments(MarketType type);

/// A minute index as a time of the market's trading date. With `snapToClose` the last ten minutes
/// are shown at the close. Nothing outside the day.
std::optional<QDateTime> MinuteIndexToTime(MarketType type, int index, bool snapToClose = false);
/// The minute index of a time of day; 0 outside trading hours.
int TimeToMinuteIndex(MarketType type, int hhmm);
/// The time `offset` trading minutes after the open (120 is 11:30), over the first two segments of the day and at
/// the latest the second close. The minute is of the next day only past a first segment that ends at midnight.
ClockMinute MinuteOffsetToClock(MarketType type, int offset);
/// The same for any session: over all segments where there are more than two or the first runs over midnight.
ClockMinute SessionMinuteToClock(MarketType type, int offset);

// ---- Menu commands of sub-types

/// The first command id of the type's group; -1 for an unknown group.
int GetGroupCommandBase(MarketType type);
/// Numbers the sub-types of all tables of the type's group.
void AssignSubtypeIds(MarketType type);
/// The command of a sub-type or category, -1 when there is none.
int FindSubtypeValueByType(MarketType type);
std::optional<MarketType> FindSubtypeTypeByIdAll(int commandId);

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
