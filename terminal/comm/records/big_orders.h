#pragma once

#include "comm/export.h"

#include "comm/request_head.h"

#include <optional>
#include <span>
#include <vector>

// The big-order streams of an intraday chart (0x0F02).

KAV_COMM_BEGIN_EXPORTS
namespace kav {

enum class BigOrderStream : std::uint16_t {
    MinuteHistory = 0x0104,
    TradeHistory = 0x0307,
    Push = 0xF200,
};

namespace BigOrderMask {
enum : std::uint32_t { None = 0, Minutes = 0x8, Trades = 0x4000 };
} // namespace BigOrderMask

/// The minute of a domestic trading day that a time of day (hhmmss) falls in: 09:30 is 0, 11:30 and 13:00 are both
/// 120, 15:00 is 240. -1 outside the two sessions.
int TradingMinuteIndex(int hhmmss);

struct BigOrderMinute {
    static constexpr int kSize = 220;

    std::int32_t time = 0; ///< hhmmss
    float netVolume = 0;
    float amount = 0;
    float retailCount = 0;

    static BigOrderMinute Read(ByteReader& in);
    void Write(ByteWriter& out) const;
    /// The minute index in a domestic session, where 11:30 and 13:00 share one; none outside it.
    std::optional<int> MinuteIndex() const;
};

struct BigTradeRecord {
    static constexpr int kSize = 68;

    std::uint32_t key = 0; ///< its time; 0 in an empty record
    QByteArray details = {};

    static BigTradeRecord Read(ByteReader& in);
};

struct BigOrderAnswer {
    BigOrderStream stream = BigOrderStream::Push;
    std::vector<BigOrderMinute> minutes = {};
    std::vector<BigTradeRecord> trades = {};
};

/// None for a packet that is cut short or of another stream.
std::optional<BigOrderAnswer> ParseBigOrderAnswer(QByteArrayView packet);
QByteArray BuildBigOrderHistory(const RequestHead& head, std::span<const BigOrderMinute> minutes);
std::optional<BigOrderStream> ParseBigOrderRegistration(QByteArrayView packet);
QByteArray BuildBigOrderRegistration(RequestHead head, BigOrderStream stream, std::uint32_t mask);

/// The big trades of a day, in order of time and one for each time.
class BigTradeList {
public:
    /// One that is older than the last is dropped.
    void AddBigTrade(const BigTradeRecord& trade);
    void AddBigTrades(std::span<const BigTradeRecord> trades);
    const std::vector<BigTradeRecord>& Trades() const { return m_trades; }

private:
    std::vector<BigTradeRecord> m_trades;
};

/// A side panel that shows the newest big trade derives from this too.
class BigTradeReceiver {
public:
    virtual void OnBigTrade(const BigTradeRecord& trade) = 0;

protected:
    ~BigTradeReceiver() = default;
};

} // namespace kav
KAV_COMM_END_EXPORTS
