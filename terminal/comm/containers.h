#pragma once

#include "comm/export.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// The two packets that hold other packets: the batch and the compressed answer.

KAV_COMM_BEGIN_EXPORTS
namespace kav {

/// The head of a batch (type 0x8FFE): the entries' count at 16, then one 16-bit length for each entry, then the
/// entries back to back.
struct BatchPacketHead {
    static constexpr int kFlagOffset = 3;
    static constexpr int kCountOffset = 16;
    static constexpr int kSize = 18; ///< without the length table
};

/// Put in front of each entry of a batch while packets are timed (type 0x0904): the entry's length at 4 and the tick
/// count at 8.
struct TimedSubHead {
    static constexpr int kSize = 16;
};

/// The head of a compressed answer (type 0x8001): the packed length at 4 and the unpacked one at 8, then the zlib
/// stream.
struct CompressedAnswerHead {
    static constexpr int kPackedLengthOffset = 4;
    static constexpr int kUnpackedLengthOffset = 8;
    static constexpr int kSize = 12;
};

/// Requesters keep a packet's length in a signed 16-bit word.
inline constexpr int kMaxRequestSize = 32767;
inline constexpr int kMaxAnswerSize = 64 << 20;

/// No entry may be longer than 65535 bytes.
QByteArray BuildBatch(std::span<const QByteArray> entries, std::uint8_t batchFlag = 0);
/// The entries, which point into the packet; nothing when its length table promises more than it holds.
std::optional<std::vector<QByteArrayView>> SplitBatch(QByteArrayView packet);

/// The request behind a `TimedSubHead` with the present tick count.
QByteArray AddTimedSubHead(QByteArrayView request);

/// How hard `CompressAnswer` packs: `Fast` for long streams of answers, where the time to pack them is what counts.
enum class Packing { Small, Fast };

QByteArray CompressAnswer(QByteArrayView answer, Packing packing = Packing::Small);
/// The answer unpacked, or a copy of it when it is not compressed; nothing when it is damaged or would unpack to more
/// than `mostBytes`.
/// Running out of memory while unpacking gives nothing too, and tells the listener of `SetInflateFailureListener`.
std::optional<QByteArray> InflateAnswer(QByteArrayView answer, qint64 mostBytes = kMaxAnswerSize);
/// Called on the thread that was unpacking; the previous listener is returned.
std::function<void()> SetInflateFailureListener(std::function<void()> listener);

} // namespace kav
KAV_COMM_END_EXPORTS
