#pragma once

#include "foundation/export.h"

#include "foundation/markets/stock_code.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

// The real-time quote of a security. Each kind of market has its own record; the structs below mirror them field for
// field. Prices are in the security's price unit.

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

struct BookLevel {
    std::int32_t price = 0;
    std::uint32_t volume = 0;

    friend bool operator==(const BookLevel&, const BookLevel&) = default;
};

inline constexpr int kBookDepth = 5;
/// One side of the order book, best price first.
using BookSide = std::array<BookLevel, kBookDepth>;

std::int64_t TotalVolume(const BookSide& side);

/// The shares per lot that a record's lot word gives: its low half.
constexpr int LotOfWord(std::int32_t word)
{
    return word & 0xFFFF;
}

/// A Shanghai or Shenzhen share, fund, bond or warrant.
struct StockQuoteRecord {
    std::int32_t open = 0;
    std::int32_t high = 0;
    std::int32_t low = 0;
    std::int32_t latest = 0;
    std::uint32_t volume = 0; ///< of the day, in shares
    float amount = 0;         ///< yuan
    BookSide bids{};
    BookSide asks{};
    std::int32_t lot = 0;             ///< shares per lot; 0 for the market's default
    std::int32_t valueOrInterest = 0; ///< fund: net asset value x 10000; bond: accrued interest x 100
};

/// A Shanghai or Shenzhen index.
struct IndexQuoteRecord {
    std::int32_t open = 0;
    std::int32_t high = 0;
    std::int32_t low = 0;
    std::int32_t latest = 0;
    std::uint32_t volume = 0;
    float amount = 0; ///< hundreds of yuan
    std::int16_t risingCount = 0;
    std::int16_t fallingCount = 0;
    std::int16_t memberCount = 0;
    std::int16_t reserved1 = 0;
    std::uint32_t bidVolume = 0; ///< over the members' order books
    std::uint32_t askVolume = 0;
    std::int16_t reserved2 = 0;
    std::int16_t lead = 0; ///< the unweighted index against the previous close, in 1/10000
    std::int16_t buyCount = 0;
    std::int16_t sellCount = 0;
    std::array<std::int16_t, 5> reserved3{};
    std::int16_t totalMemberCount = 0; ///< holds over `memberCount` when not 0
    std::int32_t adl = 0;              ///< the advance-decline line
    std::array<std::int32_t, 3> reserved4{};
    std::int32_t lot = 0;
};

struct HKQuoteRecord {
    std::int32_t open = 0;
    std::int32_t high = 0;
    std::int32_t low = 0;
    std::int32_t latest = 0; ///< the nominal price
    std::uint32_t volume = 0;
    float amount = 0; ///< Hong Kong dollars
    std::int32_t bid = 0;
    std::int32_t ask = 0;
    std::int32_t yieldOrPremium = 0; ///< of a share or of a warrant, in price units
    std::array<std::uint32_t, kBookDepth> bidVolumes{};
    std::array<std::uint32_t, kBookDepth> askVolumes{};
    std::array<std::uint16_t, kBookDepth> askOrderCounts{};
    std::array<std::uint16_t, kBookDepth> bidOrderCounts{};
    std::int32_t equilibriumPrice = 0;
    std::uint32_t equilibriumVolume = 0;
    std::int32_t lot = 0;
};

/// Futures and foreign markets.
struct FuturesQuoteRecord {
    std::int32_t open = 0;
    std::int32_t high = 0;
    std::int32_t low = 0;
    std::int32_t latest = 0;
    std::uint32_t volume = 0;
    std::int32_t openInterest = 0;
    BookLevel bid{};
    BookLevel ask{};
    std::int32_t prevSettlement = 0; ///< the reference price when above 0
    std::int32_t settlement = 0;
    std::int32_t reserved1 = 0;
    std::int32_t historicHigh = 0;
    std::int32_t historicLow = 0;
    std::int32_t upperLimit = 0; ///< market 0x5F10: the quote's time, hhmmss x price unit
    std::int32_t lowerLimit = 0;
    std::int32_t lot = 0; ///< divisor of volumes; 0 means 1
    std::int32_t prevOpenInterest = 0;
    std::int32_t longOpens = 0;
    std::int32_t longCloses = 0;
    std::int32_t shortOpens = 0;
    std::int32_t averagePrice = 0; ///< the position table shows it as the short closes
    std::int32_t reserved2 = 0;
};

struct ForexQuoteRecord {
    std::int32_t open = 0;
    std::int32_t high = 0;
    std::int32_t low = 0;
    std::int32_t latest = 0;
    std::int32_t bid = 0;
    std::int32_t ask = 0;
};

/// The open-ended funds of market 0x4650 put their own figures into the futures record.
struct OpenFundQuoteRecord {
    std::array<std::int32_t, 3> reserved1{};
    std::int32_t netValue = 0; ///< this and the three other figures may carry a sign in their top four bits
    std::int32_t closedKind = 0;
    std::int32_t accumulatedValue = 0;
    std::int32_t change = 0;
    std::int32_t buyState = 0;
    std::int32_t changePercent = 0;
    std::int32_t redeemState = 0;
    std::array<std::int32_t, 9> reserved2{};
    std::int32_t timeStamp = 0;       ///< seconds since 1970
    std::int32_t investmentStyle = 0; ///< x price unit
    std::array<std::int32_t, 3> reserved3{};
};

/// The record of any market, as the 32-bit fields that field masks count. `As` gives a market's own view of it:
/// `quote.As<IndexQuoteRecord>().risingCount`.
struct QuoteRecord {
    static constexpr int kFieldCount = 28;
    static constexpr int kSize = 4 * kFieldCount; ///< of the longest record

    std::array<std::int32_t, kFieldCount> fields{};

    template <typename MarketRecord>
    static QuoteRecord Of(const MarketRecord& record)
    {
        static_assert(sizeof record <= kSize);
        QuoteRecord quote;
        std::memcpy(quote.fields.data(), &record, sizeof record);
        return quote;
    }

    template <typename MarketRecord>
    MarketRecord As() const
    {
        static_assert(sizeof(MarketRecord) <= kSize);
        MarketRecord record;
        std::memcpy(static_cast<void*>(&record), fields.data(), sizeof record);
        return record;
    }

    // Every market's record starts with these; forex has no volume.
    std::int32_t Open() const { return fields[0]; }
    std::int32_t High() const { return fields[1]; }
    std::int32_t Low() const { return fields[2]; }
    std::int32_t Latest() const { return fields[3]; }
    std::uint32_t Volume() const { return std::uint32_t(fields[4]); }

    std::int32_t BestBid(MarketType market) const;
    std::int32_t BestAsk(MarketType market) const;
    /// The lot that the record itself states, for `GetLotSizeOfStock`; 0 when it states none.
    int ConfiguredLot(MarketType market) const;

    /// `size` is the market's record size, or the fixed room that an answer gives the record.
    static QuoteRecord Read(ByteReader& in, int size = kSize);
    void Write(ByteWriter& out, int size = kSize) const;

    friend bool operator==(const QuoteRecord&, const QuoteRecord&) = default;
};

/// The six values that precede the record, whatever the market.
struct QuoteCommonBlock {
    static constexpr int kFieldCount = 6;
    static constexpr int kSize = 4 * kFieldCount;
    using Fields = std::array<std::int32_t, kFieldCount>;

    std::uint16_t minute = 0; ///< minute index of the trading day
    std::uint8_t second = 0;
    std::uint8_t reserved = 0;
    std::uint32_t currentVolume = 0; ///< of the last trade
    std::uint32_t outerVolume = 0;   ///< bought at the ask; Hong Kong: the ask's price step
    std::uint32_t innerVolume = 0;   ///< sold at the bid; Hong Kong: the bid's price step
    /// Futures: positions opened today. Funds: accumulated net value x 10000. Hong Kong: trades of the day.
    std::uint32_t openedToday = 0;
    /// Futures: positions closed today. Hong Kong: price-earnings ratio x 100.
    std::uint32_t closedToday = 0;

    std::uint32_t FundAccumulatedValue() const { return openedToday; }
    std::uint32_t HKAskSpread() const { return outerVolume; }
    std::uint32_t HKBidSpread() const { return innerVolume; }
    std::uint32_t HKTradeCount() const { return openedToday; }
    std::uint32_t HKPriceEarnings() const { return closedToday; }

    /// As the fields that a field mask counts.
    Fields ToFields() const;
    static QuoteCommonBlock FromFields(const Fields& fields);

    static QuoteCommonBlock Read(ByteReader& in);
    void Write(ByteWriter& out) const;

    friend bool operator==(const QuoteCommonBlock&, const QuoteCommonBlock&) = default;
};

/// One security in a real-time answer or push.
struct RealTimeEntry {
    StockCode code{};
    QuoteCommonBlock common{};
    QuoteRecord quote{};

    /// Nothing for an entry that is cut short, or whose length is unknown because neither its own market nor
    /// `answerStock`'s has a record size.
    static std::optional<RealTimeEntry> Read(ByteReader& in, const StockCode& answerStock = {});
    void Write(ByteWriter& out) const;

    friend bool operator==(const RealTimeEntry&, const RealTimeEntry&) = default;
};

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
