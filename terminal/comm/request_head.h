#pragma once

#include "comm/export.h"

#include "comm/request_type.h"
#include "foundation/markets/stock_code.h"
#include "platform/bytes.h"

KAV_COMM_BEGIN_EXPORTS
namespace kav {

/// The server connection that carries a packet.
enum class ConnectionKind : int {
    Unknown = -1,
    NotSet = 0,
    Quote = 1, ///< Shanghai and Shenzhen
    Futures = 2,
    Information = 3,
    Forex = 4,
    HongKong = 5,
    Foreign = 6,
    Trading = 7,    ///< only in the server lists
    AnyListed = 20, ///< a server-list look-up that takes an entry of any kind
};

inline constexpr std::array kQuoteKinds{ConnectionKind::Quote, ConnectionKind::Futures, ConnectionKind::Forex,
                                        ConnectionKind::HongKong, ConnectionKind::Foreign};

/// How every request begins. An answer repeats the first 16 bytes; what follows them depends on its type.
struct RequestHead {
    static constexpr int kSize = 20;
    static constexpr int kEchoedSize = 16;
    static constexpr int kKindOffset = 3;

    RequestType type = RequestType::None;
    std::uint8_t requestId = 0;
    std::uint8_t flags = 0; ///< two bits, sharing a byte with the kind
    ConnectionKind kind = ConnectionKind::NotSet;
    std::uint32_t owner = 0;
    StockCode stock{};
    std::uint16_t count = 0;
    std::uint16_t reserved = 0;

    static RequestHead Read(ByteReader& in);
    /// Reads the first 16 bytes only.
    static RequestHead ReadEchoed(ByteReader& in);
    void Write(ByteWriter& out) const;
};

ConnectionKind GetMarketKindOfCode(const StockCode& code);
/// The kind that the packet names, else that of its head stock or of its first listed stock.
ConnectionKind GetRequestMarketKind(QByteArrayView packet);

/// The connection whose opening answer has that type (0x0102 quotes ... 0x010A foreign markets); NotSet for any other.
ConnectionKind ConnectionKindOfOpening(std::uint16_t type);
/// Sets the connection kind of a request of at least 28 bytes (bits 2-7 of byte 3, bits 0-1 kept) to that of the
/// connection named by a source server's code, as a real-time commentary item carries it; NotSet for an unknown code.
void SetRequestConnectionKind(QByteArray& request, std::uint16_t sourceServer);

/// Whether a connection with this market mask carries the kind's quotes.
bool IsKindServedByMask(ConnectionKind kind, std::uint16_t mask);

/// Adds the step to the id that all chart requests share: 1 takes a new id, 0 reads the current one.
std::uint8_t NextRequestId(int step = 1);
/// Gives back ids that were taken and not sent.
void ReleaseRequestId(int step = 1);

} // namespace kav
KAV_COMM_END_EXPORTS
