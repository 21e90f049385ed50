#pragma once

#include "comm/containers.h"
#include "comm/sender.h"
#include "foundation/markets/stock_code.h"
#include "platform/bytes.h"

#include <QByteArray>

#include <cstdint>
#include <set>
#include <vector>

namespace kav {

/// A server route that keeps what it is given instead of sending it. With `splitBatches` a batch is kept as the
/// requests it holds; without, each packet as it came. While not `online` it reaches no market.
struct RecordingRoute : ServerRoute {
    explicit RecordingRoute(bool splitBatches = false) : splitBatches(splitBatches) {}

    Outcome Send(QByteArrayView packet, ConnectionKind, bool) override
    {
        const auto entries = splitBatches ? SplitBatch(packet) : std::nullopt;
        if (entries) {
            for (QByteArrayView entry : *entries)
                sent.push_back(entry.toByteArray());
        } else {
            sent.push_back(packet.toByteArray());
        }
        return Outcome::Sent;
    }
    std::uint16_t MarketMask(ConnectionKind) const override { return online ? 0xFFFF : 0; }
    /// The stocks of the code lists sent, which the server pushes; of batches that were kept split.
    std::set<StockCode> Pushed() const
    {
        std::set<StockCode> stocks;
        for (const QByteArray& packet : sent) {
            ByteReader in(packet);
            if (in.U16() != 0x0A01)
                continue;
            for (ByteReader entry : in.At(20).RecordsUpTo(in.At(16).U16(), 8))
                stocks.insert(StockCode::Read(entry));
        }
        return stocks;
    }

    std::vector<QByteArray> sent;
    bool online = true;
    bool splitBatches;
};

} // namespace kav
