#include "foundation/records/kline_record.h"

#include "platform/bytes.h"

#include <algorithm>
#include <cstring>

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
    // Each field is taken from its place in the record as `ReadFile` takes it, without a reader's look at the bounds
    // of each: the whole records are there. Each record is made where it goes, not over an array of empty ones made
    // before. A screening reads thousands of files.
    std::vector<KLineRecord> bars;
    bars.reserve(size_t(content.size() / kFileSize));
    for (const char* record = content.data(); record != content.data() + content.size();) {
        KLineRecord& bar = bars.emplace_back();
        const auto take = [&record](auto& field, int offset) { std::memcpy(&field, record + offset, sizeof field); };
        take(bar.date, 0);
        take(bar.open, 4);
        take(bar.high, 8);
        take(bar.low, 12);
        take(bar.close, 16);
        take(bar.amount, 20);
        take(bar.volume, 24);
        take(bar.extra, 28);
        take(bar.flags, kWireSize);
        record += kFileSize;
    }
    return bars;
}

bool KLineRecord::IsPlainFile(QByteArrayView content)
{
    if (content.size() % kFileSize != 0)
        return false;
    // The tail of every record, after its flags, is zeros.
    quint32 tails = 0;
    for (qsizetype at = 0; at < content.size(); at += kFileSize) {
        quint16 spare = 0;
        quint32 marks = 0;
        std::memcpy(&spare, content.data() + at + kFileSize - kUnstoredTail, sizeof spare);
        std::memcpy(&marks, content.data() + at + kFileSize - kUnstoredTail + sizeof spare, sizeof marks);
        tails |= spare | marks;
    }
    return tails == 0;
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
