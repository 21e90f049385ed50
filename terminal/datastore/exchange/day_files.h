#pragma once

#include "datastore/export.h"

#include "foundation/markets/stock_code.h"
#include "foundation/records/kline_record.h"
#include "platform/bytes.h"

#include <QFile>

#include <functional>
#include <optional>
#include <stop_token>
#include <unordered_map>

// Readers of the packages from which history is installed.

KAV_DATASTORE_BEGIN_EXPORTS
namespace kav {

/// Called on the working thread.
using TransferProgress = std::function<void(qint64 done, qint64 total, const QString& name)>;

namespace dfx {
inline constexpr qint32 kMagic = 12344321;
inline constexpr qint32 kBlockMarker = -1; ///< in ".dad" files too
inline constexpr int kFileHeaderSize = 16;
inline constexpr int kBlockHeaderSize = 28;
inline constexpr int kRecordSize = 30;
} // namespace dfx

class DayDataReader {
public:
    virtual ~DayDataReader() = default;

    virtual bool Open(const QString& path, const TransferProgress& progress = {}, std::stop_token stop = {}) = 0;
    /// None when the package lacks the stock.
    virtual std::vector<KLineRecord> ReadDayRecords(const StockCode& code, int priceUnit) = 0;
};

/// A folder of ".day" files named by their codes.
class DayFolderReader : public DayDataReader {
public:
    bool Open(const QString& path, const TransferProgress& progress = {}, std::stop_token stop = {}) override;
    std::vector<KLineRecord> ReadDayRecords(const StockCode& code, int priceUnit) override;

private:
    QString m_folder;
    MarketType m_market = kAnyMarket; ///< the exchange that the folder's path names
};

/// One bar of an exchange file: the first 28 bytes of a `KLineRecord`, then the low 16 bits of its closing state.
struct DfxRecord {
    static constexpr int kSize = dfx::kRecordSize;

    std::uint32_t date = 0;
    std::int32_t open = 0;
    std::int32_t high = 0;
    std::int32_t low = 0;
    std::int32_t close = 0;
    std::int32_t amount = 0;  ///< offset 20, as in `KLineRecord`
    std::uint32_t volume = 0; ///< offset 24
    std::int16_t closingState = 0;

    static DfxRecord Read(ByteReader& in);
    static DfxRecord Of(const KLineRecord& bar);
    void Write(ByteWriter& out) const;
    /// The closing state becomes "no value".
    KLineRecord ToKLineRecord() const;
};

/// A file of blocks, one for each stock, each begun by the word -1. The blocks before a damaged one stay usable.
class BlockDayFile : public DayDataReader {
public:
    /// An empty path opens nothing and succeeds.
    bool Open(const QString& path, const TransferProgress& progress = {}, std::stop_token stop = {}) override;
    std::vector<KLineRecord> ReadDayRecords(const StockCode& code, int priceUnit) override;
    /// The stock's bars as an exchange file holds them.
    std::vector<DfxRecord> ReadRawRecords(const StockCode& code);
    /// The bytes of the stock's block after its header; none when the package lacks the stock or its block is empty.
    std::optional<QByteArrayView> ReadBlockData(const StockCode& code) const;
    /// The stock of the block whose header starts at the offset; none when no valid header starts there.
    std::optional<StockCode> ReadBlockStock(qint64 offset) const;
    /// The length of the data of the block at the offset, which moves on to the next block; 0 when no block starts
    /// there.
    qint64 NextBlockLength(qint64& offset) const;

protected:
    BlockDayFile(const char* extension, int headerSize, int recordSize)
        : m_extension(extension), m_headerSize(headerSize), m_recordSize(recordSize)
    {}

    virtual bool CheckFileHeader(ByteReader in) const = 0;
    /// The header begins with the marker, which has been checked.
    virtual std::optional<StockCode> ReadHeaderStock(ByteReader header) const = 0;
    virtual qint64 DataLength(qint64 offset) const = 0;
    virtual KLineRecord Convert(ByteReader record, const StockCode& code, int priceUnit) const = 0;
    virtual DfxRecord ConvertRaw(ByteReader record) const = 0;

    /// The whole file while it is open.
    ByteReader Content() const { return m_content; }
    int HeaderSize() const { return m_headerSize; }
    int RecordSize() const { return m_recordSize; }

private:
    struct Entry {
        qint64 offset = 0;
        qint64 length = 0;
    };

    const char* m_extension;
    int m_headerSize;
    int m_recordSize;
    QFile m_file; ///< mapped while open
    QByteArrayView m_content;
    std::unordered_map<StockCode, Entry> m_index;
};

/// The exchange format that `CDfxFileBuilder` writes.
class CDfxDayFile : public BlockDayFile {
public:
    CDfxDayFile() : BlockDayFile("dfx", dfx::kBlockHeaderSize, dfx::kRecordSize) {}

private:
    bool CheckFileHeader(ByteReader in) const override;
    std::optional<StockCode> ReadHeaderStock(ByteReader header) const override;
    qint64 DataLength(qint64 offset) const override;
    KLineRecord Convert(ByteReader record, const StockCode& code, int priceUnit) const override;
    DfxRecord ConvertRaw(ByteReader record) const override { return DfxRecord::Read(record); }
};

/// A format of floating-point day bars for Shanghai and Shenzhen.
class CDadDayFile : public BlockDayFile {
public:
    CDadDayFile() : BlockDayFile("dad", kRecordSize, kRecordSize) {}

private:
    static constexpr int kRecordSize = 32; ///< of a block's header too

    bool CheckFileHeader(ByteReader) const override { return true; }
    std::optional<StockCode> ReadHeaderStock(ByteReader header) const override;
    qint64 DataLength(qint64 offset) const override;
    KLineRecord Convert(ByteReader record, const StockCode& code, int priceUnit) const override;
    DfxRecord ConvertRaw(ByteReader record) const override;
};

/// Whether the text after the last dot is the extension, in any case.
bool HasExtension(const QString& path, const QString& extension);

} // namespace kav
KAV_DATASTORE_END_EXPORTS
