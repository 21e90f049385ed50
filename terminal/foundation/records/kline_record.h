#pragma once

#include "foundation/export.h"

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

class ByteReader;
class ByteWriter;
struct BarMarks;

/// Bits of KLineRecord::flags.
enum KLineFlag : std::uint16_t {
    kBarInfoItem = 0x0001,
    kBarExRights = 0x0080,
    kBarScreeningHint = 0x0100,
    kBarMemo = 0x0400,
    kBarFromLocalStore = 0x0800,
    kBarTradeLink = 0x1000,
    kBarHasMarks = 0x2000,
};

/// One bar of a K-line. Prices are in the stock's price unit.
struct KLineRecord {
    static constexpr int kWireSize = 32; ///< up to and including `extra`
    static constexpr int kFileSize = 40;
    static constexpr std::int32_t kNoExtra = 0x7FFFFFFF;

    std::uint32_t date = 0; ///< yyyymmdd, or a minute key (dates.h)
    std::int32_t open = 0;
    std::int32_t high = 0;
    std::int32_t low = 0;
    std::int32_t close = 0;
    std::int32_t amount = 0;   ///< offset 20; thousands of yuan
    std::uint32_t volume = 0;  ///< offset 24; lots
    std::int32_t extra = 0;    ///< the closing-state value: open interest for futures
    std::uint16_t flags = 0;   ///< KLineFlag
    BarMarks* marks = nullptr; ///< owned by the chart's BarMarkStore; never stored

    static KLineRecord ReadWire(ByteReader& in);
    /// The records of `bytes`, one after the other as `WriteWire` writes them; a part record at the end is left.
    static std::vector<KLineRecord> ReadWireRecords(QByteArrayView bytes);
    void WriteWire(ByteWriter& out) const;
    static KLineRecord ReadFile(ByteReader& in);
    /// All the records of a file, which holds nothing else; nothing when it is not made of whole records.
    static std::optional<std::vector<KLineRecord>> ReadFileRecords(QByteArrayView content);
    /// Whether the file is what `WriteFile` makes of the records that it holds, which is so when the part of each
    /// record that is not read is zero.
    static bool IsPlainFile(QByteArrayView content);
    void WriteFile(ByteWriter& out) const;

    /// Member by member; the eight figures, one block without gaps, are compared at once.
    friend bool operator==(const KLineRecord& a, const KLineRecord& b);
};

static_assert(offsetof(KLineRecord, extra) + sizeof(KLineRecord::extra) == KLineRecord::kWireSize);

inline bool operator==(const KLineRecord& a, const KLineRecord& b)
{
    return std::memcmp(&a, &b, KLineRecord::kWireSize) == 0 && a.flags == b.flags && a.marks == b.marks;
}

/// The buffer in which K-line history passes between the store, the charts and the download.
struct DataBuffer {
    std::vector<KLineRecord> records{};

    /// True when the buffer holds records.
    bool IsValid() const { return !records.empty(); }
    int Count() const { return static_cast<int>(records.size()); }
    void Free() { records = std::vector<KLineRecord>(); }
    /// Holds `count` cleared records afterwards; none for 0 or less.
    void Resize(int count);
};

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
