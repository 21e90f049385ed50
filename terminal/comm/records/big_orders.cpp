/*
 * Reads and writes the packets of big-order minutes and big trades, and keeps a list of trades by
 * key. An answer's stream number decides whether its records are minutes or trades; for a pushed
 * answer the mask decides. `BigTradeList` takes trades one at a time or as a batch that is merged
 * with those it holds.
 */
#include "comm/records/big_orders.h"

#include "comm/records/packet_body.h"

#include <algorithm>
#include <map>

namespace kav {

BigOrderMinute BigOrderMinute::Read(ByteReader& in)
{
    return {in.At(0).I32(), in.At(4).F32(), in.At(28).F32(), in.At(52).F32()};
}

void BigOrderMinute::Write(ByteWriter& out) const
{
    // A writer of its own lets `PadTo` count from the start of this record and not of the whole
    // packet.
    ByteWriter record;
    out.Bytes(record.I32(time).F32(netVolume).PadTo(28).F32(amount).PadTo(52).F32(retailCount).PadTo(kSize).Take());
}

int TradingMinuteIndex(int hhmmss)
{
    constexpr int kMorningOffset = 570; // 09:30 in minutes
    constexpr int kNoon = 11 * 60 + 30;
    constexpr int kLastIndex = 240;

    const int hour = hhmmss / 10000;
    const int minute = hhmmss % 10000 / 100;
    int index = -1;
    // The minutes of the lunch break would fall on the afternoon's first ones.
    if (hour >= 9 && hour <= 11 && hour * 60 + minute <= kNoon)
        index = hour * 60 - kMorningOffset + minute;
    else if (hour >= 13 && hour <= 15)
        index = (hour - 11) * 60 + minute;
    // 09:30 gives 0, 11:30 and 13:00 both give 120, and 15:00 gives 240. 09:15 comes to -15 and
    // 15:01 to 241, so both end as -1. Seconds are dropped.
    return index >= 0 && index <= kLastIndex ? index : -1;
}

std::optional<int> BigOrderMinute::MinuteIndex() const
{
    const int index = TradingMinuteIndex(time);
    return index >= 0 ? std::optional(index) : std::nullopt;
}

BigTradeRecord BigTradeRecord::Read(ByteReader& in)
{
    BigTradeRecord trade{.key = in.U32()};
    // The rest of the record stays raw bytes, copied so that it does not depend on the packet's
    // memory.
    trade.details = QByteArrayView(in.Bytes(kSize - sizeof trade.key)).toByteArray();
    return trade;
}

std::optional<BigOrderAnswer> ParseBigOrderAnswer(QByteArrayView packet)
{
    ByteReader in = ByteReader(packet).At(kEchoedHeadSize);
    const std::uint32_t mask = in.U32();
    BigOrderAnswer answer{.stream = BigOrderStream(in.U16())};
    const int count = in.I16();
    const bool pushed = answer.stream == BigOrderStream::Push;
    if (answer.stream == BigOrderStream::MinuteHistory || (pushed && mask == BigOrderMask::Minutes))
        answer.minutes = ReadRecords<BigOrderMinute>(in, count);
    else if (answer.stream == BigOrderStream::TradeHistory || (pushed && mask == BigOrderMask::Trades))
        answer.trades = ReadRecords<BigTradeRecord>(in, pushed ? std::min(count, 1) : count);
    else
        return std::nullopt;
    return IfComplete(in, std::move(answer));
}

QByteArray BuildBigOrderHistory(const RequestHead& head, std::span<const BigOrderMinute> minutes)
{
    ByteWriter out = BeginPacket(head);
    out.U32(BigOrderMask::None).U16(std::uint16_t(BigOrderStream::MinuteHistory)).U16(std::uint16_t(minutes.size()));
    WriteRecords(out, minutes);
    return out.Take();
}

std::optional<BigOrderStream> ParseBigOrderRegistration(QByteArrayView packet)
{
    ByteReader in = ByteReader(packet).At(kBodyOffset + sizeof(std::uint32_t));
    const auto stream = BigOrderStream(in.U16());
    return IfComplete(in, stream);
}

QByteArray BuildBigOrderRegistration(RequestHead head, BigOrderStream stream, std::uint32_t mask)
{
    head.type = RequestType::PushRegistration;
    ByteWriter body;
    head.stock.Write(body.U32(mask).U16(std::uint16_t(stream)).U16(1));
    return BuildRequest(head, body);
}

void BigTradeList::AddBigTrade(const BigTradeRecord& trade)
{
    // With 10 as the last key, 11 is appended, 10 replaces the last trade and 9 is dropped.
    if (m_trades.empty() || trade.key > m_trades.back().key)
        m_trades.push_back(trade);
    else if (trade.key == m_trades.back().key)
        m_trades.back() = trade;
}

void BigTradeList::AddBigTrades(std::span<const BigTradeRecord> trades)
{
    // The first batch keeps its order. Trades with key 0 and repeats of the key just before are
    // left out: 5, 5, 6 keeps the first 5 and the 6.
    if (m_trades.empty()) {
        for (const BigTradeRecord& trade : trades) {
            if (trade.key != 0 && (m_trades.empty() || trade.key != m_trades.back().key))
                m_trades.push_back(trade);
        }
        return;
    }
    std::map<std::uint32_t, BigTradeRecord> byKey;
    // The new trades come second and so win over a held one with the same key: 5, 7 with 6, 7
    // gives 5, 6 and the new 7, in key order.
    for (const std::span<const BigTradeRecord> list : {std::span<const BigTradeRecord>(m_trades), trades}) {
        for (const BigTradeRecord& trade : list)
            byKey[trade.key] = trade;
    }
    m_trades.clear();
    for (auto& [key, trade] : byKey)
        m_trades.push_back(std::move(trade));
}

} // namespace kav
