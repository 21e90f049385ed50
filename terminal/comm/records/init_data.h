#pragma once

#include "comm/export.h"

#include "comm/request_head.h"
#include "foundation/codes/market_files.h"
#include "foundation/finance/ex_rights.h"
#include "foundation/finance/finance_data.h"

// What a server sends when a connection begins.
KAV_COMM_BEGIN_EXPORTS
namespace kav {

struct ConnectionAnswer {
    /// In `flags`, whose low bits are the markets that the connection serves.
    static constexpr quint16 kIdentityOnly = 0x20;
    static constexpr quint16 kHongKongDelayed = 0x80;

    RequestType type = RequestType::ConnectQuote;
    qint8 delay = 0; ///< of Hong Kong quotes, in tens of minutes
    qint32 identity = 0;
    RequestType initType = RequestType::ConnectQuote;
    quint16 flags = 0;

    static std::optional<ConnectionAnswer> Parse(QByteArrayView packet);
    /// Without pushed settings.
    QByteArray Build() const;
};

/// The blocks that can be read; one that cannot is skipped. Safe on any thread.
std::vector<MarketBlock> ParseCodeTableAnswer(QByteArrayView packet);
/// The market types of the blocks, as far as they can be told apart; nothing is checked beyond that.
std::vector<MarketType> ListCodeTableMarkets(QByteArrayView packet);
/// A table that the server sends of its own accord, not as an answer, is marked as pushed.
QByteArray BuildCodeTableAnswer(const RequestHead& head, std::span<const MarketBlock> blocks, bool pushed = false);

/// A record of 0x0801; see `ParseRecordList`.
struct StockFinance {
    static constexpr int kSize = StockCode::kSize + FinanceRecord::kSize;
    StockCode code{};
    FinanceRecord figures{};

    static StockFinance Read(ByteReader& in) { return {StockCode::Read(in), FinanceRecord::Read(in)}; }
    void Write(ByteWriter& out) const;
};

/// A record of 0x0803; see `ParseRecordList`. A stock's records are all of its events, oldest first.
struct StockExRights {
    static constexpr int kSize = StockCode::kSize + 20;
    StockCode code{};
    ExRightsRecord event{};

    static StockExRights Read(ByteReader& in);
    void Write(ByteWriter& out) const;
};

} // namespace kav
KAV_COMM_END_EXPORTS
