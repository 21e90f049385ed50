#pragma once

#include "datastore/export.h"

#include "comm/records/ticks.h"
#include "comm/records/trend.h"
#include "foundation/records/formula_quote.h"

#include <memory>
#include <unordered_map>

KAV_DATASTORE_BEGIN_EXPORTS
class QFile;

// Today's picture of every stock, in one ".fen" file for each market. Main thread only.

namespace kav {

class MarketTable;

inline constexpr int kEarningsPerShareField = 11195;

/// One market's file: a header, an entry with the latest quote of each listed stock, and for each stock that needs it
/// an area with its latest trades and its minutes. It starts afresh when the market's date or list changes.
class CMarketIntradayFile {
public:
    static constexpr int kLatestTickCount = 18;

    CMarketIntradayFile();
    ~CMarketIntradayFile();

    /// Opens the table's file, which is made anew when it does not fit the table or `rebuild` is set.
    bool LoadIndex(const MarketTable& table, bool rebuild = false);
    bool IsLoadedFor(const MarketTable& table) const;

    /// Nothing for a stock that the file does not list.
    std::optional<RealTimeEntry> ReadEntry(const StockCode& code) const;
    /// In the order of the market's list.
    std::vector<RealTimeEntry> ReadAll() const;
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
    struct IndexEntry {
        qint64 offset = 0;     ///< of the entry
        qint64 areaOffset = 0; ///< 0 while the stock has no area
        qint64 areaLength = 0; ///< the bytes in use
    };

    bool Open(const MarketTable& table);
    const IndexEntry* Find(const StockCode& code) const;
    std::optional<QByteArray> ReadArea(const StockCode& code) const;
    bool WriteArea(const StockCode& code, qint64 position, QByteArrayView bytes);

    std::unique_ptr<QFile> m_file;
    QString m_programFolder;
    QByteArray m_header;
    std::unordered_map<quint64, IndexEntry> m_index; ///< by `NormalizedCodeKey`
    qint64 m_indexSize = 0;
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
