#include "foundation/records/kline_record.h"

#include "platform/bytes.h"
#include <algorithm>

namespace kav {

namespace {
constexpr int kUnstoredTail = 6; // a spare word and the place of the marks
}

KLineRecord KLineRecord::ReadWire(ByteReader& in)
{
    return {.date = in.U32(),
            .open = in.I32(),
            .high = in.I32(),
            .low = in.I32(),
            .close = in.I32(),
            .amount = in.I32(),
            .volume = in.U32(),
            .extra = in.I32()};
}

std::vector<KLineRecord> KLineRecord::ReadWireRecords(QByteArrayView bytes)
{
    // As for the records of a file: each read is inlined into a block of moves (a page switch reads 2,000 bars).
    std::vector<KLineRecord> bars(bytes.size() / kWireSize);
    for (qsizetype i = 0; i < std::ssize(bars); ++i) {
        ByteReader in(QByteArrayView(bytes.data() + i * kWireSize, kWireSize));
        bars[i] = ReadWire(in);
    }
    return bars;
}

void KLineRecord::WriteWire(ByteWriter& out) const
{
    out.U32(date).I32(open).I32(high).I32(low).I32(close).I32(amount).U32(volume).I32(extra);
}

KLineRecord KLineRecord::ReadFile(ByteReader& in)
{
    KLineRecord bar = ReadWire(in);
    bar.flags = in.U16();
    in.Skip(kUnstoredTail);
    return bar;
}

std::optional<std::vector<KLineRecord>> KLineRecord::ReadFileRecords(QByteArrayView content)
{
    if (content.size() % kFileSize != 0)
        return std::nullopt;
    // The reads of a record are inlined here into a block of moves; a screening reads thousands of files.
    std::vector<KLineRecord> bars(content.size() / kFileSize);
    for (qsizetype i = 0; i < std::ssize(bars); ++i) {
        // A reader of one record, whose length the compiler knows, checks its bounds once.
        ByteReader in(QByteArrayView(content.data() + i * kFileSize, kFileSize));
        bars[i] = ReadFile(in);
    }
    return bars;
}

bool KLineRecord::IsPlainFile(QByteArrayView content)
{
    ByteReader in(content);
    while (in.Remaining() >= kFileSize) {
        in.Skip(kFileSize - kUnstoredTail);
        if (in.U16() != 0 || in.U32() != 0)
            return false;
    }
    return in.AtEnd();
}

void KLineRecord::WriteFile(ByteWriter& out) const
{
    WriteWire(out);
    out.U16(flags).Zeros(kUnstoredTail);
}

void DataBuffer::Resize(int count)
{
    if (count <= 0) {
        Free();
        return;
    }
    // Another count gets an array of its own; a failed allocation leaves the old one with its count and throws
    // std::bad_alloc.
    if (count != Count()) {
        std::vector<KLineRecord> fresh(static_cast<std::size_t>(count));
        records.swap(fresh);
        return;
    }
    std::fill(records.begin(), records.end(), KLineRecord());
}

} // namespace kav
