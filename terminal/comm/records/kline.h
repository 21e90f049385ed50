#pragma once

#include "comm/export.h"

#include "comm/records/packet_body.h"
#include "foundation/records/kline_record.h"
#include "foundation/time/periods.h"

KAV_COMM_BEGIN_EXPORTS
namespace kav {

/// Which bars are meant: the body of a K-line request (0x04xx, 0x1402), and the key of the local K-line files.
struct KLineRequestBlock {
    static constexpr int kSize = 20;
    // Multipliers of day bars that mean calendar periods.
    static constexpr int kWeek = 7;
    static constexpr int kMonth = 30;

    int multiplier = 1; ///< base bars in one bar
    int localCount = 0; ///< the newest bars that the asker already has from local files
    qint32 start = 0;   ///< the newest bars that the server has already delivered
    int barCount = 0;   ///< base bars wanted, at most 65535
    BarKind baseKind = BarKind::Day;
    StockCode code{};
};
std::optional<KLineRequestBlock> ParseKLineRequest(QByteArrayView packet);
QByteArray BuildKLineRequest(const RequestHead& head, const KLineRequestBlock& request);

struct KLineAnswer {
    std::vector<KLineRecord> bars{};
    std::optional<qint32> newStart{}; ///< type 0x0409 only: the `start` of the next request
};
std::optional<KLineAnswer> ParseKLineAnswer(QByteArrayView packet);
/// `newStart` is written only under a head of type 0x0409.
QByteArray BuildKLineAnswer(const RequestHead& head, std::span<const KLineRecord> bars, qint32 newStart = 0);

} // namespace kav
KAV_COMM_END_EXPORTS
