#include "datastore/files/intraday_file.h"

#include "datastore/files/file_io.h"
#include "datastore/store_paths.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/finance/finance_data.h"
#include "foundation/markets/market_table.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QFile>

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>

namespace kav {

namespace {

constexpr qint32 kMagic = 12344321;
constexpr qint32 kFormatWord = 4000;
constexpr int kHeaderSize = 16;
constexpr int kMaxStocks = 10000;

// An index record is a stock code and an entry.
constexpr int kEntrySize = 310;
constexpr int kIndexRecordSize = StockCode::kSize + kEntrySize;
constexpr int kEntryAreaFields = 8;
constexpr int kEntryCommonBlock = 16;
constexpr int kEntryQuote = 40;

constexpr int kTicksSize = CMarketIntradayFile::kLatestTickCount * TickRecord::kSize;
constexpr int kMinuteSize = 36;
constexpr int kStandardDayPoints = 241;

int ListedCount(const MarketTable& table)
{
    return std::min(table.GetStockCount(), kMaxStocks);
}

QByteArray HeaderOf(const MarketTable& table)
{
    return ByteWriter().I32(kMagic).I32(table.GetDate()).I32(kFormatWord).I32(ListedCount(table)).Take();
}

QByteArray EmptyFileOf(const MarketTable& table)
{
    ByteWriter out;
    out.Bytes(HeaderOf(table));
    for (int i = 0; i < ListedCount(table); ++i) {
        table.GetStockAt(i)->stockCode.Write(out);
        const qsizetype offset = out.Size();
        out.U32(0).U32(quint32(offset)).PadTo(offset + kEntrySize);
    }
    return out.Take();
}

int DayCapacity(MarketType type)
{
    const int minutes = GetDayMinuteCount(type) - 1;
    return std::max(kStandardDayPoints, std::min(minutes, kMinutesPerDay) + 1);
}

/// The bytes that a stock's area takes: a whole day is reserved, so that the area never has to move.
qint64 AreaCapacity(MarketType type)
{
    return kTicksSize + qint64(DayCapacity(type)) * kMinuteSize;
}

/// A fresh file for the table that keeps, of the file before it, the entries and areas of the stocks that the table
/// still lists, when that file is of the same day: a renewed list must not lose the day's quotes and minutes.
QByteArray CarriedOverFileOf(const MarketTable& table, const QString& path)
{
    constexpr int kDayPartOfHeader = 12; // all but the count
    const QByteArray old = ReadFile(path).ValueOr({});
    const QByteArray header = HeaderOf(table);
    if (old.size() < kHeaderSize || old.first(kDayPartOfHeader) != header.first(kDayPartOfHeader))
        return EmptyFileOf(table);
    struct Kept {
        QByteArrayView entry;
        QByteArrayView area;
    };
    std::unordered_map<quint64, Kept> kept;
    const int oldCount = std::clamp(ByteReader(old).At(kDayPartOfHeader).I32(), 0, kMaxStocks);
    const qint64 oldIndexEnd = kHeaderSize + qint64(oldCount) * kIndexRecordSize;
    for (ByteReader record : ByteReader(old).At(kHeaderSize).Records(oldCount, kIndexRecordSize)) {
        const StockCode code = StockCode::Read(record);
        const QByteArrayView entry = record.Bytes(kEntrySize);
        ByteReader fields = ByteReader(entry).At(kEntryAreaFields);
        const qint64 areaOffset = fields.U32();
        const qint64 areaLength = fields.U32();
        const qint64 capacity = AreaCapacity(code.marketType);
        const bool hasArea = areaOffset >= oldIndexEnd && areaOffset + capacity <= old.size() &&
                             areaLength >= kTicksSize && areaLength <= capacity;
        kept.try_emplace(NormalizedCodeKey(code),
                         Kept{entry, hasArea ? QByteArrayView(old).sliced(areaOffset, areaLength) : QByteArrayView()});
    }

    ByteWriter out;
    out.Bytes(header);
    qint64 areaOffset = kHeaderSize + qint64(ListedCount(table)) * kIndexRecordSize;
    std::vector<std::pair<QByteArrayView, qint64>> areas;
    for (int i = 0; i < ListedCount(table); ++i) {
        const StockCode& code = table.GetStockAt(i)->stockCode;
        code.Write(out);
        const qsizetype offset = out.Size();
        const auto found = kept.find(NormalizedCodeKey(code));
        if (found == kept.end() || code.IsEmpty()) {
            out.U32(0).U32(quint32(offset)).PadTo(offset + kEntrySize);
            continue;
        }
        const Kept& stock = found->second;
        out.U32(ByteReader(stock.entry).U32()).U32(quint32(offset));
        if (stock.area.isEmpty()) {
            out.U32(0).U32(0);
        } else {
            out.U32(quint32(areaOffset)).U32(quint32(stock.area.size()));
            areas.emplace_back(stock.area, AreaCapacity(code.marketType));
            areaOffset += areas.back().second;
        }
        out.Bytes(stock.entry.sliced(kEntryAreaFields + 8));
        kept.erase(found);
    }
    for (const auto& [area, capacity] : areas) {
        const qsizetype start = out.Size();
        out.Bytes(area).PadTo(start + capacity);
    }
    return out.Take();
}

RealTimeEntry ReadIndexRecord(ByteReader in)
{
    return {StockCode::Read(in), QuoteCommonBlock::Read(in.Skip(kEntryCommonBlock)), QuoteRecord::Read(in)};
}

std::map<MarketType, CMarketIntradayFile>& OpenFiles()
{
    static std::map<MarketType, CMarketIntradayFile> files;
    return files;
}

double ZeroIfMissing(double figure)
{
    return IsNoData(figure) ? 0 : figure;
}

} // namespace

CMarketIntradayFile::CMarketIntradayFile() = default;
CMarketIntradayFile::~CMarketIntradayFile() = default;

bool CMarketIntradayFile::LoadIndex(const MarketTable& table, bool rebuild)
{
    m_programFolder = ProgramFolder();
    m_header = HeaderOf(table);
    m_indexSize = qint64(ListedCount(table)) * kIndexRecordSize;
    if (m_indexSize > 0 && !rebuild && Open(table))
        return true;
    const QString path = table.GetDataFilePath("fen");
    if (m_indexSize > 0 && SaveCacheFile(path, rebuild ? EmptyFileOf(table) : CarriedOverFileOf(table, path)) &&
        Open(table))
        return true;
    m_file.reset();
    m_index.clear();
    return false;
}

bool CMarketIntradayFile::Open(const MarketTable& table)
{
    m_index.clear();
    m_file = OpenDataFile(table.GetDataFilePath("fen"), DataFileMode::Existing);
    if (!m_file || ReadAt(*m_file, 0, kHeaderSize) != m_header)
        return false;
    const auto records = ReadAt(*m_file, kHeaderSize, m_indexSize);
    if (!records)
        return false;
    const qint64 fileSize = m_file->size();
    int position = 0;
    m_index.reserve(size_t(records->size() / kIndexRecordSize));
    // A market's stocks are of a few kinds, whose days have the same length: each kind's area is sized once.
    std::optional<MarketType> sizedType;
    qint64 sizedCapacity = 0;
    const auto capacityOf = [&](MarketType type) {
        if (sizedType != type) {
            sizedType = type;
            sizedCapacity = AreaCapacity(type);
        }
        return sizedCapacity;
    };
    for (ByteReader in : RecordRange(*records, kIndexRecordSize)) {
        const StockCode code = StockCode::Read(in);
        if (code != table.GetStockAt(position)->stockCode)
            return false;
        const qint64 offset = kHeaderSize + qint64(position++) * kIndexRecordSize + StockCode::kSize;
        IndexEntry entry{offset, in.Skip(kEntryAreaFields).U32(), in.U32()};
        const qint64 capacity = entry.areaOffset ? capacityOf(code.marketType) : 0;
        if (entry.areaOffset < kHeaderSize + m_indexSize || entry.areaOffset + capacity > fileSize ||
            entry.areaLength < kTicksSize || entry.areaLength > capacity)
            entry = {offset};
        m_index[NormalizedCodeKey(code)] = entry;
    }
    return true;
}

bool CMarketIntradayFile::IsLoadedFor(const MarketTable& table) const
{
    return m_file && m_header == HeaderOf(table) && m_programFolder == ProgramFolder();
}

const CMarketIntradayFile::IndexEntry* CMarketIntradayFile::Find(const StockCode& code) const
{
    const auto found = m_index.find(NormalizedCodeKey(code));
    return code.IsEmpty() || found == m_index.end() ? nullptr : &found->second;
}

std::optional<RealTimeEntry> CMarketIntradayFile::ReadEntry(const StockCode& code) const
{
    const IndexEntry* entry = Find(code);
    const auto bytes = entry ? ReadAt(*m_file, entry->offset - StockCode::kSize, kIndexRecordSize) : std::nullopt;
    return bytes ? std::optional(ReadIndexRecord(*bytes)) : std::nullopt;
}

std::vector<RealTimeEntry> CMarketIntradayFile::ReadAll() const
{
    const QByteArray bytes = m_file ? ReadAt(*m_file, kHeaderSize, m_indexSize).value_or(QByteArray()) : QByteArray();
    std::vector<RealTimeEntry> entries;
    entries.reserve(bytes.size() / kIndexRecordSize);
    for (ByteReader record : RecordRange(bytes, kIndexRecordSize))
        entries.push_back(ReadIndexRecord(record));
    return entries;
}

std::optional<QByteArray> CMarketIntradayFile::ReadArea(const StockCode& code) const
{
    const IndexEntry* entry = Find(code);
    return entry && entry->areaOffset ? ReadAt(*m_file, entry->areaOffset, entry->areaLength) : std::nullopt;
}

std::vector<TickRecord> CMarketIntradayFile::ReadLatestTicks(const StockCode& code) const
{
    const QByteArray area = ReadArea(code).value_or(QByteArray());
    ByteReader in(area);
    std::vector<TickRecord> ticks = ReadRecords<TickRecord>(in, kLatestTickCount);
    // The slots after the last stored trade are zeros.
    while (!ticks.empty() && ticks.back() == TickRecord())
        ticks.pop_back();
    return ticks;
}

std::optional<std::vector<MinuteItem>> CMarketIntradayFile::ReadMinutes(const StockCode& code) const
{
    const auto area = ReadArea(code);
    if (!area)
        return std::nullopt;
    std::vector<MinuteItem> items;
    for (ByteReader in : ByteReader(*area).Skip(kTicksSize).RecordsUpTo(kMinutesPerDay + 1, kMinuteSize)) {
        items.push_back(
            {in.I32(), in.U32(), in.Skip(4).I32(), in.I32(), in.I32(), in.I16(), in.I16(), in.I16(), in.Skip(2).I32()});
    }
    return items;
}

bool CMarketIntradayFile::WriteCommonBlock(const StockCode& code, const QuoteCommonBlock& common)
{
    ByteWriter out;
    common.Write(out);
    const IndexEntry* entry = Find(code);
    return entry && WriteAt(*m_file, entry->offset + kEntryCommonBlock, out.Data());
}

bool CMarketIntradayFile::WriteQuote(const StockCode& code, const QuoteRecord& quote, int size)
{
    ByteWriter out;
    quote.Write(out, size);
    const IndexEntry* entry = Find(code);
    return entry && WriteAt(*m_file, entry->offset + kEntryQuote, out.Data());
}

bool CMarketIntradayFile::WriteLatestTicks(const StockCode& code, std::span<const TickRecord> ticks)
{
    ByteWriter out;
    WriteRecords(out, ticks.last(std::min<std::size_t>(ticks.size(), kLatestTickCount)));
    return !ticks.empty() && WriteArea(code, 0, out.PadTo(kTicksSize).Data());
}

bool CMarketIntradayFile::WriteMinutes(const StockCode& code, std::span<const MinuteItem> items)
{
    ByteWriter out;
    for (const MinuteItem& item : items.first(std::min<std::size_t>(items.size(), DayCapacity(code.marketType)))) {
        out.I32(item.price).U32(item.volume).I32(0).I32(item.bidVolume).I32(item.askVolume).I32(item.openInterest);
        out.I16(item.lead).I16(item.buyCount).I16(item.sellCount).I16(0).I32(item.adl);
    }
    return !items.empty() && WriteArea(code, kTicksSize, out.Data());
}

bool CMarketIntradayFile::WriteArea(const StockCode& code, qint64 position, QByteArrayView bytes)
{
    const IndexEntry* known = Find(code);
    if (!known)
        return false;
    IndexEntry entry = *known;
    if (entry.areaOffset == 0) {
        entry = {entry.offset, m_file->size(), kTicksSize};
        if (!m_file->resize(entry.areaOffset + AreaCapacity(code.marketType)))
            return false;
    }
    if (position > 0)
        entry.areaLength = position + bytes.size();
    const QByteArray fields = ByteWriter().U32(quint32(entry.areaOffset)).U32(quint32(entry.areaLength)).Take();
    if (!WriteAt(*m_file, entry.areaOffset + position, bytes) ||
        !WriteAt(*m_file, entry.offset + kEntryAreaFields, fields))
        return false;
    m_index[NormalizedCodeKey(code)] = entry;
    return true;
}

CMarketIntradayFile* GetIntradayFile(MarketType type)
{
    const MarketTable* table = FindMarketTable(type);
    if (!table)
        return nullptr;
    CMarketIntradayFile& file = OpenFiles()[table->GetMarketType()];
    return file.IsLoadedFor(*table) || file.LoadIndex(*table) ? &file : nullptr;
}

bool UpdateMarketCodeTable(const MarketTable& table, bool rebuild)
{
    return OpenFiles()[table.GetMarketType()].LoadIndex(table, rebuild);
}

void OpenAllIntradayFiles()
{
    for (const MarketTable* table : CollectMarketTables())
        UpdateMarketCodeTable(*table, false);
}

void CloseAllIntradayFiles()
{
    OpenFiles().clear();
}

std::optional<RealTimeEntry> ReadStoredQuote(const StockCode& code)
{
    const CMarketIntradayFile* file = GetIntradayFile(code.marketType);
    return file ? file->ReadEntry(code) : std::nullopt;
}

std::optional<FormulaQuote> GetCurrentQuoteRecord(const StockCode& code)
{
    const StockRecord* record = GetStockRecord(code);
    const auto entry = record ? ReadStoredQuote(record->stockCode) : std::nullopt;
    if (!entry)
        return std::nullopt;
    const MarketType market = record->stockCode.marketType;
    const auto stock = entry->quote.As<StockQuoteRecord>();
    FormulaQuote quote{.prevClose = record->prevClose,
                       .avgVolume5 = record->avgVolume5,
                       .currentMinute = entry->common.minute,
                       .dayMinutes = GetDayMinuteCount(market),
                       .currentVolume = entry->common.currentVolume,
                       .outerVolume = entry->common.outerVolume,
                       .innerVolume = entry->common.innerVolume,
                       .open = stock.open,
                       .high = stock.high,
                       .low = stock.low,
                       .latest = stock.latest,
                       .totalVolume = IsForex(market) ? 0 : stock.volume,
                       .totalAmount = IsDomestic(market) || IsHongKong(market) ? stock.amount : 0,
                       .lot = entry->quote.ConfiguredLot(market)};
    quote.bids[0].price = entry->quote.BestBid(market);
    quote.asks[0].price = entry->quote.BestAsk(market);
    if (IsDomestic(market) && !IsIndexType(market)) {
        for (int level = 0; level < kBookDepth; ++level) {
            quote.bids[level] = {stock.bids[level].price, stock.bids[level].volume};
            quote.asks[level] = {stock.asks[level].price, stock.asks[level].volume};
        }
    }
    if (const auto finance = GetFinanceRecord(code)) {
        quote.shareBase = ZeroIfMissing(finance->GetCapital(record->stockCode));
        quote.earningsPerShare = ZeroIfMissing(finance->GetFieldById(kEarningsPerShareField));
    }
    return quote;
}

} // namespace kav
