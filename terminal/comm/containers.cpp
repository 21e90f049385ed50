/*
 * Packs several requests into one batch and takes a batch apart again, puts a timing head before a
 * request, and deflates or inflates answers with zlib. Packing and unpacking mirror each other, so
 * a change to a head's layout has to be made on both sides. The functions keep no state between
 * calls except one process-wide, mutex-guarded listener, which is told when memory for an unpacked
 * answer cannot be had.
 */
#include "comm/containers.h"

#include "comm/request_head.h"

#include <chrono>
#include <mutex>
#include <new>
#include <zlib.h>

namespace kav {

QByteArray BuildBatch(std::span<const QByteArray> entries, std::uint8_t batchFlag)
{
    ByteWriter out;
    // Two entries of 5 and 7 bytes put the count at 16, the lengths at 18 and 20, and the entries
    // at 22 and 27, 34 bytes in all.
    out.U16(quint16(RequestType::Batch)).U8(0).U8(batchFlag).PadTo(BatchPacketHead::kCountOffset);
    out.U16(quint16(entries.size()));
    for (const QByteArray& entry : entries)
        out.U16(quint16(entry.size()));
    for (const QByteArray& entry : entries)
        out.Bytes(entry);
    return out.Take();
}

std::optional<std::vector<QByteArrayView>> SplitBatch(QByteArrayView packet)
{
    ByteReader in(packet);
    const int count = in.Seek(BatchPacketHead::kCountOffset).U16();
    std::vector<QByteArrayView> entries;
    for (ByteReader length : in.Records(count, sizeof(quint16)))
        entries.push_back(in.Bytes(length.U16()));
    // Checked once, after all reads: a single short entry discards the whole list, not just
    // itself.
    return in.Ok() ? std::optional(std::move(entries)) : std::nullopt;
}

QByteArray AddTimedSubHead(QByteArrayView request)
{
    using namespace std::chrono;
    const auto ticks = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    ByteWriter out;
    // The cast keeps the low 32 bits of the milliseconds, so the count wraps after about 49.7
    // days.
    out.U16(quint16(RequestType::TimedSubHead)).U16(0).I32(qint32(request.size())).U32(quint32(ticks)).U32(0);
    return out.Bytes(request).Take();
}

namespace {

/// Deflates into `packed`, which has room for the bound, and sets its size; false when zlib fails.
bool Deflate(QByteArrayView answer, QByteArray& packed, Packing packing)
{
    z_stream stream{};
    // Records of prices repeat mostly in runs of equal bytes: matching those alone packs them nearly as small as the
    // fastest full search does, in about half its time.
    const int strategy = packing == Packing::Fast ? Z_RLE : Z_DEFAULT_STRATEGY;
    const int level = packing == Packing::Fast ? Z_BEST_SPEED : Z_DEFAULT_COMPRESSION;
    if (deflateInit2(&stream, level, Z_DEFLATED, MAX_WBITS, 8, strategy) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(answer.data()));
    stream.avail_in = uInt(answer.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = uInt(packed.size());
    // One call has to finish the stream: if the output does not fit, zlib returns something other
    // than `Z_STREAM_END` and the caller sends the answer unpacked.
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    packed.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return done;
}

} // namespace

namespace {

struct InflateFailureState {
    std::mutex mutex;
    std::function<void()> listener;
};

InflateFailureState& InflateFailure()
{
    static InflateFailureState state;
    return state;
}

void ReportInflateFailure()
{
    std::function<void()> listener;
    {
        const std::scoped_lock lock(InflateFailure().mutex);
        // Copied under the lock but called after its release, so a listener may itself call
        // `SetInflateFailureListener` without a deadlock.
        listener = InflateFailure().listener;
    }
    if (listener)
        listener();
}

} // namespace

QByteArray CompressAnswer(QByteArrayView answer, Packing packing)
{
    QByteArray packed(qsizetype(compressBound(uLong(answer.size()))), Qt::Uninitialized);
    if (!Deflate(answer, packed, packing))
        return answer.toByteArray();
    ByteWriter out;
    out.U16(quint16(RequestType::Compressed)).U16(0).I32(qint32(packed.size())).I32(qint32(answer.size()));
    return out.Bytes(packed).Take();
}

std::optional<QByteArray> InflateAnswer(QByteArrayView answer, qint64 mostBytes)
{
    ByteReader in(answer);
    if (RequestType(in.U16()) != RequestType::Compressed)
        return answer.toByteArray();

    const qint32 packedSize = in.Seek(CompressedAnswerHead::kPackedLengthOffset).I32();
    const qint32 unpackedSize = in.Seek(CompressedAnswerHead::kUnpackedLengthOffset).I32();
    const QByteArrayView packed = in.Bytes(packedSize);
    // Tested before allocating, as the size comes from the packet; the smaller of the two limits
    // wins.
    if (packed.empty() || unpackedSize <= 0 || unpackedSize > std::min<qint64>(mostBytes, kMaxAnswerSize))
        return std::nullopt;

    try {
        QByteArray unpacked(unpackedSize, Qt::Uninitialized);
        uLongf size = unpackedSize;
        const int status = uncompress(reinterpret_cast<Bytef*>(unpacked.data()), &size,
                                      reinterpret_cast<const Bytef*>(packed.data()), packed.size());
        // A stream longer than promised fails in zlib; a shorter one succeeds, and only the size
        // comparison catches it.
        if (status != Z_OK || size != uLongf(unpackedSize))
            return std::nullopt;
        return unpacked;
    } catch (const std::bad_alloc&) {
        ReportInflateFailure();
    }
    return std::nullopt;
}

std::function<void()> SetInflateFailureListener(std::function<void()> listener)
{
    const std::scoped_lock lock(InflateFailure().mutex);
    // A report that has already copied the old listener may still call it after this returns.
    return std::exchange(InflateFailure().listener, std::move(listener));
}

} // namespace kav
