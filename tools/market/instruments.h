#pragma once

#include "tools/market/export.h"

#include "comm/records/quotes.h"
#include "foundation/codes/market_files.h"
#include "foundation/finance/ex_rights.h"
#include "foundation/records/kline_record.h"

KAV_MARKET_BEGIN_EXPORTS
namespace kav {

/// A security of the sample market. `record.prevClose` is where its made-up history starts.
struct Instrument {
    StockRecord record{};
    /// Real history, which takes the place of made-up bars.
    std::vector<KLineRecord> bars{};
    ExRightsList events{};
};

/// How many A shares a sample market may have; their codes are all different.
inline constexpr int kMostSampleShares = 20'000;

/// Indexes and a few securities of every other kind of market, with `shareCount` A shares.
std::vector<Instrument> InventInstruments(int shareCount);

/// The markets of these records. `progress` says how much of the trading day has passed, from 0 to 1.
std::vector<MarketBlock> GroupIntoMarkets(std::vector<StockRecord> records, int date, double progress);

/// The smallest move of the type's prices, in price units.
int PriceStep(MarketType type);

/// The money that changes hands, in yuan.
double TradeValue(MarketType type, int price, double shares);

/// Shares of the domestic exchanges, which have finance figures, ex-rights days and price limits.
bool IsDomesticShare(MarketType type);

inline constexpr MarketType kSectorIndexes = kMarketShenzhen | kSubtypeOtherIndex;
/// The trades after which the sample's blocks are named, each with an index.
inline constexpr const char* kBlockTrades[] = {"银行", "科技", "医药", "电力"};

/// Whether the instrument belongs to the block of that trade: an A share named for it.
bool IsBlockMember(const Instrument& instrument, const QString& trade);

} // namespace kav
KAV_MARKET_END_EXPORTS
