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
    /// The form in page and settings files.
    void Store(ArchiveWriter& out) const;
    void Load(ArchiveReader& in);

    /// The form in market files: 52 bytes, or 84 with the long name.
    static constexpr int ImageSize(bool withLongName) { return withLongName ? 84 : 52; }
    static StockRecord ReadImage(ByteReader& in, bool withLongName = false);
    void WriteImage(ByteWriter& out, bool withLongName = false) const;

    friend bool operator==(const StockRecord&, const StockRecord&) = default;
};

/// A stock in a page box or block report; it has the fields and the stored form of a record.
using StockItem = StockRecord;

} // namespace kav

Q_DECLARE_METATYPE(kav::StockRecord)
KAV_FOUNDATION_END_EXPORTS
