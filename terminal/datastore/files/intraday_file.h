#pragma once

#include "datastore/export.h"

#include "comm/records/ticks.h"
#include "comm/records/trend.h"
#include "foundation/records/formula_quote.h"

#include <memory>
#include <span>
#include <unordered_map>

KAV_DATASTORE_BEGIN_EXPORTS
class QFile;

// Today's picture of every stock, in one ".fen" file for each market. Main thread only.

namespace kav {

class MarketTable;

inline constexpr int kEarningsPerShareField = 11195;

/// The first 16 bytes of a stock's entry, as the index keeps them.
struct IntradayIndexEntry {
    quint32 reserved = 0;
    qint64 entryOffset = 0; ///< of the entry's first byte
    qint64 dataOffset = 0;  ///< of the stock's data area; 0 while it has none
    qint64 dataLength = 0;  ///< the bytes of the area in use
};

/// A file of fixed entries, one for each stock of a list, each with a data area that is reserved whole at its first
/// write and keeps its place. The index goes by the six characters of the code.
class CIntradayFileBase {
public:
    static constexpr int kHeaderSize = 16;
    static constexpr int kEntrySize = 310;
    /// A stock's code and its entry.
    static constexpr int kIndexRecordSize = StockCode::kSize + kEntrySize;
    /// The records at the start of a data area; the minute items follow them.
    static constexpr int kHeadRecordsSize = 432;

    CIntradayFileBase();
    virtual ~CIntradayFileBase();
    Q_DISABLE_COPY_MOVE(CIntradayFileBase)

    void Close();
    /// Opens the path for reading and writing, making it when missing and emptying it with `truncate`; true when the
    /// index has entries.
    bool Open(const QString& path, bool truncate);
    /// Reads the index when the file's header is the expected one; else, or with `rebuild`, makes the file anew with a
    /// zeroed entry for each stock of the list (at most 10000). False without a file or without stocks.
    bool LoadIndex(QByteArrayView expectedHeader, std::span<const StockCode> stocks, bool rebuild);
    /// 0 when the 16 bytes are equal.
    static int CompareHeader(QByteArrayView a, QByteArrayView b);
    bool WriteHeader(QByteArrayView header);
    std::optional<QByteArray> ReadHeader() const;
    /// A stock without an area gets one of `capacity` bytes at the end of the file, which holds the data. Of an
    /// existing area, data longer than the head records rewrite only what follows them, and shorter data only their
    /// first bytes.
    bool WriteData(const StockCode& code, QByteArrayView data, qint64 capacity);
    /// The used bytes of the stock's area, and, with `entry`, the first `entrySize` bytes of its entry. Nothing for a
    /// stock without an area, or an area that cannot be read whole.
    std::optional<QByteArray> ReadData(const StockCode& code, QByteArray* entry = nullptr, int entrySize = 0) const;
    /// At `offset` behind the entry's first 16 bytes: 0 the stored values, 24 the real-time record.
    bool WriteEntryPart(const StockCode& code, QByteArrayView bytes, int offset);
    std::optional<QByteArray> ReadEntryPart(const StockCode& code, int size) const;
    /// Every index record in one piece; nothing for a file of a header only or a foreign one.
    std::optional<QByteArray> ReadAll() const;
    const std::unordered_map<quint64, IntradayIndexEntry>& GetIndexMap() const { return m_index; }
    const IntradayIndexEntry* FindIndexEntry(const StockCode& code) const;

    virtual bool HasEntries() const = 0;
    /// The size of an area with one minute item.
    virtual qint64 GetDefaultDataSize() const = 0;

protected:
    bool IsOpen() const { return m_file != nullptr; }
    /// Reads the index, leaving the file as it is when its header or its stocks are not the expected ones.
    bool TryReadIndex(QByteArrayView expectedHeader, std::span<const StockCode> stocks);
    void ForgetIndex() { m_index.clear(); }

private:
    bool MakeNew(QByteArrayView expectedHeader, std::span<const StockCode> stocks);
    bool ReadIndex(std::span<const StockCode> stocks, int count);

    std::unique_ptr<QFile> m_file;
    QString m_path;
    std::unordered_map<quint64, IntradayIndexEntry> m_index; ///< by `NormalizedCodeKey`
};

/// One market's file: a header, an entry with the latest quote of each listed stock, and for each stock that needs it
/// an area with its latest trades and its minutes. It starts afresh when the market's date changes.
class CMarketIntradayFile : public CIntradayFileBase {
public:
    static constexpr int kLatestTickCount = 18;

    CMarketIntradayFile();
    ~CMarketIntradayFile() override;

    /// Opens the table's file, which is made anew when it does not fit the table or `rebuild` is set.
    bool LoadIndex(const MarketTable& table, bool rebuild = false);
    bool IsLoadedFor(const MarketTable& table) const;

    bool HasEntries() const override { return !GetIndexMap().empty(); }
    qint64 GetDefaultDataSize() const override;

    /// Nothing for a stock that the file does not list.
    std::optional<RealTimeEntry> ReadEntry(const StockCode& code) const;
    /// In the order of the market's list.
    std::vector<RealTimeEntry> ReadAllEntries() const;
    std::vector<TickRecord> ReadLatestTicks(const StockCode& code) const;
    /// Nothing until trades or minutes of the stock have been stored.
    std::optional<std::vector<MinuteItem>> ReadMinutes(const StockCode& code) const;

    bool WriteCommonBlock(const StockCode& code, const QuoteCommonBlock& common);
    /// Writes the first `size` bytes of the quote.
    bool WriteQuote(const StockCode& code, const QuoteRecord& quote, int size);
    /// Keeps the last `kLatestTickCount`.
    bool WriteLatestTicks(const StockCode& code, std::span<const TickRecord> ticks);
    /// Keeps as many as the market's day has.
    bool WriteMinutes(const StockCode& code, std::span<const MinuteItem> items);

private:
    QString m_programFolder;
    QByteArray m_header;
};

/// The open file of the type's market; null when the market lists no stocks or its file cannot be written.
CMarketIntradayFile* GetIntradayFile(MarketType type);
/// Call when a market's list has been renewed. With `rebuild` the file is emptied.
bool UpdateMarketCodeTable(const MarketTable& table, bool rebuild);
void OpenAllIntradayFiles();
void CloseAllIntradayFiles();

/// The stock's latest stored quote.
std::optional<RealTimeEntry> ReadStoredQuote(const StockCode& code);
/// The same, with what formulas need of its record, its market and its finance figures.
std::optional<FormulaQuote> GetCurrentQuoteRecord(const StockCode& code);

} // namespace kav
KAV_DATASTORE_END_EXPORTS
