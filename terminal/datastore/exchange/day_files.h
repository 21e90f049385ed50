#pragma once

#include "datastore/export.h"

#include "foundation/markets/stock_code.h"
#include "foundation/records/kline_record.h"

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

/// A file of blocks, one for each stock, each begun by the word -1. The blocks before a damaged one stay usable.
class BlockDayFile : public DayDataReader {
public:
    bool Open(const QString& path, const TransferProgress& progress = {}, std::stop_token stop = {}) override;
    std::vector<KLineRecord> ReadDayRecords(const StockCode& code, int priceUnit) override;

protected:
    struct Block {
        StockCode code{};
        QByteArrayView records{};
    };

    BlockDayFile(const char* extension, int recordSize) : m_extension(extension), m_recordSize(recordSize) {}

    virtual bool ReadFileHeader(ByteReader& in) const = 0;
    /// Reads the block whose marker has just been read.
    virtual std::optional<Block> ReadBlock(ByteReader& in) const = 0;
    virtual KLineRecord Convert(ByteReader record, const StockCode& code, int priceUnit) const = 0;

private:
    const char* m_extension;
    int m_recordSize;
    QFile m_file; ///< mapped while open
    std::unordered_map<StockCode, QByteArrayView> m_index;
};

/// The exchange format that `CDfxFileBuilder` writes.
class CDfxDayFile : public BlockDayFile {
public:
    CDfxDayFile() : BlockDayFile("dfx", dfx::kRecordSize) {}

private:
    bool ReadFileHeader(ByteReader& in) const override;
    std::optional<Block> ReadBlock(ByteReader& in) const override;
    KLineRecord Convert(ByteReader record, const StockCode& code, int priceUnit) const override;
};

/// A format of floating-point day bars for Shanghai and Shenzhen.
class CDadDayFile : public BlockDayFile {
public:
    CDadDayFile() : BlockDayFile("dad", kRecordSize) {}

private:
    static constexpr int kRecordSize = 32; ///< of a block's header too

    bool ReadFileHeader(ByteReader&) const override { return true; }
    std::optional<Block> ReadBlock(ByteReader& in) const override;
    KLineRecord Convert(ByteReader record, const StockCode& code, int priceUnit) const override;
};

/// Whether the text after the last dot is the extension, in any case.
bool HasExtension(const QString& path, const QString& extension);

} // namespace kav
KAV_DATASTORE_END_EXPORTS
