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
