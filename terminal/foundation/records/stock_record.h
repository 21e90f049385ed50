#pragma once

#include "foundation/export.h"

#include "foundation/markets/stock_code.h"

#include <QStringList>

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

class ArchiveReader;
class ArchiveWriter;

/// Up to four spellings of a name's pinyin initials, four zero-filled letters each.
using PinyinField = std::array<char, 16>;

/// One security of the code table. A plain value: windows keep copies of it.
struct StockRecord {
    static constexpr int kNameBytes = 16;
    static constexpr int kLongNameBytes = 32;

    StockCode stockCode{};
    QString name{};
    PinyinField pinyin{};
    std::int32_t prevClose = 0;   ///< in price units
    std::uint32_t avgVolume5 = 0; ///< average daily volume of five days, in shares
    QString longName{};           ///< kMarketLongName only

    /// The name to show: the long name where there is one.
    const QString& GetName() const { return longName.isEmpty() ? name : longName; }
    QString GetCode() const { return stockCode.GetCode(); }
    QString GetCodeText() const { return stockCode.GetCode(); }
    /// The pinyin field up to its first zero.
    QString GetPinyin() const;

    /// Copies every field; does nothing without a source.
    void CopyFrom(const StockRecord* source);
    /// The form in page and settings files: market type, code, the name to show, the second text (the pinyin field)
    /// and the two values; a record with a long name adds the name to show once more, which loads into the long name.
    void Store(ArchiveWriter& out) const;
    void Load(ArchiveReader& in);

    // The names under which page boxes and block reports take the record as their stock item.

    void Copy(const StockRecord* other) { CopyFrom(other); }
    /// The pinyin field as text, at most its 16 bytes.
    QString GetSecondText() const { return GetPinyin(); }
    void Serialize(ArchiveWriter& out) const { Store(out); }
    void Serialize(ArchiveReader& in) { Load(in); }

    /// The form in market files: 52 bytes, or 84 with the long name.
    static constexpr int ImageSize(bool withLongName) { return withLongName ? 84 : 52; }
    static StockRecord ReadImage(ByteReader& in, bool withLongName = false);
    void WriteImage(ByteWriter& out, bool withLongName = false) const;

    friend bool operator==(const StockRecord&, const StockRecord&) = default;
};

/// A stock in a page box or block report; it has the fields and the stored form of a record.
using StockItem = StockRecord;
/// The stock item with a 32-byte long name, which it shows: a record of a market with long names.
using StockItemEx = StockRecord;

} // namespace kav

Q_DECLARE_METATYPE(kav::StockRecord)
KAV_FOUNDATION_END_EXPORTS
