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
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>

namespace kav {

namespace {

constexpr qint32 kMagic = 12344321;
constexpr qint32 kFormatWord = 4000;
constexpr int kHeaderSize = CIntradayFileBase::kHeaderSize;
constexpr int kMaxStocks = 10000;

// An index record is a stock code and an entry.
constexpr int kEntrySize = CIntradayFileBase::kEntrySize;
constexpr int kIndexRecordSize = CIntradayFileBase::kIndexRecordSize;
constexpr int kEntryAreaFields = 8;
constexpr int kEntryHeadSize = 16;
// Offsets behind the entry's head.
constexpr int kStoredValuesPart = 0;
constexpr int kQuotePart = 24;

constexpr int kTicksSize = CMarketIntradayFile::kLatestTickCount * TickRecord::kSize;
static_assert(kTicksSize == CIntradayFileBase::kHeadRecordsSize);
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
    return {StockCode::Read(in), QuoteCommonBlock::Read(in.Skip(kEntryHeadSize)), QuoteRecord::Read(in)};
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

CIntradayFileBase::CIntradayFileBase() = default;
CIntradayFileBase::~CIntradayFileBase() = default;

void CIntradayFileBase::Close()
{
    m_file.reset();
}

bool CIntradayFileBase::Open(const QString& path, bool truncate)
{
    const bool create = truncate || !FileExists(path);
    m_file = OpenDataFile(path, create ? DataFileMode::Create : DataFileMode::Existing);
    m_path = m_file ? path : QString();
    return HasEntries();
}

bool CIntradayFileBase::LoadIndex(QByteArrayView expectedHeader, std::span<const StockCode> stocks, bool rebuild)
{
    if (!m_file || expectedHeader.size() != kHeaderSize)
        return false;
    // A file whose index does not fit the list is foreign, and made anew like one of another day.
    return (!rebuild && TryReadIndex(expectedHeader, stocks)) || MakeNew(expectedHeader, stocks);
}

bool CIntradayFileBase::TryReadIndex(QByteArrayView expectedHeader, std::span<const StockCode> stocks)
{
    if (!m_file || m_file->size() <= kHeaderSize)
        return false;
    const std::optional<QByteArray> header = ReadHeader();
    return header && CompareHeader(*header, expectedHeader) == 0 &&
           ReadIndex(stocks, std::min(ByteReader(*header).At(12).I32(), kMaxStocks));
}

bool CIntradayFileBase::MakeNew(QByteArrayView expectedHeader, std::span<const StockCode> stocks)
{
    m_index.clear();
    const int count = int(std::min<std::size_t>(stocks.size(), kMaxStocks));
    const QString path = m_path;
    Open(path, true);
    if (!m_file || count < 1)
        return false;
    m_index.reserve(std::size_t(count * 1.2));
    ByteWriter out;
    out.Bytes(expectedHeader.first(12)).I32(count);
    for (const StockCode& code : stocks.first(count)) {
        code.Write(out);
        const qsizetype offset = out.Size();
        out.U32(0).U32(quint32(offset)).PadTo(offset + kEntrySize);
        m_index[NormalizedCodeKey(code)] = {.entryOffset = offset};
    }
    if (!WriteAt(*m_file, 0, out.Data())) {
        m_index.clear();
        return false;
    }
    return true;
}

bool CIntradayFileBase::ReadIndex(std::span<const StockCode> stocks, int count)
{
    m_index.clear();
    if (count < 1 || std::size_t(count) > stocks.size())
        return false;
    // Of each stock's record (318 bytes) only its code and the place of its area are wanted: the index is looked at
    // where it lies in the file's mapping, not copied out whole.
    const FileBytes index(*m_file, kHeaderSize, qint64(count) * kIndexRecordSize);
    const std::optional<QByteArrayView> records = index.View();
    if (!records)
        return false;
    const qint64 indexEnd = kHeaderSize + qint64(count) * kIndexRecordSize;
    const qint64 fileSize = m_file->size();
    m_index.reserve(std::size_t(count * 1.2));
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
    int position = 0;
    for (ByteReader in : RecordRange(*records, kIndexRecordSize)) {
        const StockCode code = StockCode::Read(in);
        if (code != stocks[position]) {
            m_index.clear();
            return false;
        }
        const qint64 offset = kHeaderSize + qint64(position++) * kIndexRecordSize + StockCode::kSize;
        IntradayIndexEntry entry{in.U32(), offset, in.Skip(4).U32(), in.U32()};
        const qint64 capacity = entry.dataOffset ? capacityOf(code.marketType) : 0;
        // An area that the file cannot hold, or that is not whole, is none.
        if (entry.dataOffset < indexEnd || entry.dataOffset + capacity > fileSize || entry.dataLength < kTicksSize ||
            entry.dataLength > capacity)
            entry = {.entryOffset = offset};
        m_index[NormalizedCodeKey(code)] = entry;
    }
    return true;
}

int CIntradayFileBase::CompareHeader(QByteArrayView a, QByteArrayView b)
{
    return a.size() >= kHeaderSize && b.size() >= kHeaderSize && a.first(kHeaderSize) == b.first(kHeaderSize) ? 0 : 1;
}

bool CIntradayFileBase::WriteHeader(QByteArrayView header)
{
    return m_file && header.size() >= kHeaderSize && WriteAt(*m_file, 0, header.first(kHeaderSize));
}

std::optional<QByteArray> CIntradayFileBase::ReadHeader() const
{
    return m_file ? ReadAt(*m_file, 0, kHeaderSize) : std::nullopt;
}

const IntradayIndexEntry* CIntradayFileBase::FindIndexEntry(const StockCode& code) const
{
    const auto found = m_index.find(NormalizedCodeKey(code));
    return !m_file || code.IsEmpty() || found == m_index.end() ? nullptr : &found->second;
}

bool CIntradayFileBase::WriteData(const StockCode& code, QByteArrayView data, qint64 capacity)
{
    const IntradayIndexEntry* known = FindIndexEntry(code);
    if (!known)
        return false;
    IntradayIndexEntry entry = *known;
    if (entry.dataOffset == 0) {
        if (capacity < 1)
            return false;
        entry.dataOffset = m_file->size();
        entry.dataLength = std::min<qint64>(data.size(), capacity);
        // The file grows by the whole area, zeros behind the data, without writing the zeros one by one.
        if (!m_file->resize(entry.dataOffset + capacity) ||
            (entry.dataLength > 0 && !WriteAt(*m_file, entry.dataOffset, data.first(entry.dataLength))))
            return false;
    } else if (data.size() > kHeadRecordsSize) {
        // Never past the area, into the next one.
        const qint64 length = std::min<qint64>(data.size(), std::max<qint64>(capacity, kHeadRecordsSize));
        if (!WriteAt(*m_file, entry.dataOffset + kHeadRecordsSize,
                     data.sliced(kHeadRecordsSize, length - kHeadRecordsSize)))
            return false;
        entry.dataLength = length;
    } else if (data.isEmpty() || !WriteAt(*m_file, entry.dataOffset, data)) {
        return false;
    }
    const QByteArray head = ByteWriter()
                                .U32(entry.reserved)
                                .U32(quint32(entry.entryOffset))
                                .U32(quint32(entry.dataOffset))
                                .U32(quint32(entry.dataLength))
                                .Take();
    if (!WriteAt(*m_file, entry.entryOffset, head))
        return false;
    m_index[NormalizedCodeKey(code)] = entry;
    return true;
}

std::optional<QByteArray> CIntradayFileBase::ReadData(const StockCode& code, QByteArray* entry, int entrySize) const
{
    const IntradayIndexEntry* found = FindIndexEntry(code);
    if (!found || found->dataOffset == 0)
        return std::nullopt;
    std::optional<QByteArray> area = ReadAt(*m_file, found->dataOffset, found->dataLength);
    if (area && entry)
        *entry = ReadEntryPart(code, entrySize).value_or(QByteArray());
    return area;
}

bool CIntradayFileBase::WriteEntryPart(const StockCode& code, QByteArrayView bytes, int offset)
{
    const IntradayIndexEntry* found = FindIndexEntry(code);
    if (!found || offset < 0 || bytes.isEmpty() || kEntryHeadSize + offset + bytes.size() > kEntrySize)
        return false;
    return WriteAt(*m_file, found->entryOffset + kEntryHeadSize + offset, bytes);
}

std::optional<QByteArray> CIntradayFileBase::ReadEntryPart(const StockCode& code, int size) const
{
    const IntradayIndexEntry* found = FindIndexEntry(code);
    return found && size > 0 ? ReadAt(*m_file, found->entryOffset, std::min(size, kEntrySize)) : std::nullopt;
}

std::optional<QByteArray> CIntradayFileBase::ReadAll() const
{
    const std::optional<QByteArray> header = ReadHeader();
    if (!header || ByteReader(*header).I32() != kMagic || m_file->size() <= kHeaderSize)
        return std::nullopt;
    const int count = std::clamp(ByteReader(*header).At(12).I32(), 0, kMaxStocks);
    return ReadAt(*m_file, kHeaderSize, qint64(count) * kIndexRecordSize);
}

CMarketIntradayFile::CMarketIntradayFile() = default;
CMarketIntradayFile::~CMarketIntradayFile() = default;

qint64 CMarketIntradayFile::GetDefaultDataSize() const
{
    return kHeadRecordsSize + kMinuteSize;
}

bool CMarketIntradayFile::LoadIndex(const MarketTable& table, bool rebuild)
{
    m_programFolder = ProgramFolder();
    m_header = HeaderOf(table);
    std::vector<StockCode> stocks;
    for (int i = 0; i < ListedCount(table); ++i)
        stocks.push_back(table.GetStockAt(i)->stockCode);
    const QString path = table.GetDataFilePath("fen");
    Open(path, false);
    if (!stocks.empty() && !rebuild && TryReadIndex(m_header, stocks))
        return true;
    if (!stocks.empty() && !rebuild && QFileInfo(ResolvePath(path)).size() > kHeaderSize) {
        // A renewed list of the same day keeps what the day brought of the stocks that it still lists.
        SaveCacheFile(path, CarriedOverFileOf(table, path));
        Open(path, false);
    }
    if (!stocks.empty() && CIntradayFileBase::LoadIndex(m_header, stocks, rebuild))
        return true;
    Close();
    ForgetIndex();
    return false;
}

bool CMarketIntradayFile::IsLoadedFor(const MarketTable& table) const
{
    return IsOpen() && m_header == HeaderOf(table) && m_programFolder == ProgramFolder();
}

std::optional<RealTimeEntry> CMarketIntradayFile::ReadEntry(const StockCode& code) const
{
    const std::optional<QByteArray> entry = ReadEntryPart(code, kEntrySize);
    if (!entry)
        return std::nullopt;
    ByteWriter record;
    code.Write(record);
    return ReadIndexRecord(ByteReader(record.Bytes(*entry).Take()));
}

std::vector<RealTimeEntry> CMarketIntradayFile::ReadAllEntries() const
{
    const QByteArray bytes = ReadAll().value_or(QByteArray());
    std::vector<RealTimeEntry> entries;
    entries.reserve(bytes.size() / kIndexRecordSize);
    for (ByteReader record : RecordRange(bytes, kIndexRecordSize))
        entries.push_back(ReadIndexRecord(record));
    return entries;
}

std::vector<TickRecord> CMarketIntradayFile::ReadLatestTicks(const StockCode& code) const
{
    const QByteArray area = ReadData(code).value_or(QByteArray());
    ByteReader in(area);
    std::vector<TickRecord> ticks = ReadRecords<TickRecord>(in, kLatestTickCount);
    // The slots after the last stored trade are zeros.
    while (!ticks.empty() && ticks.back() == TickRecord())
        ticks.pop_back();
    return ticks;
}

std::optional<std::vector<MinuteItem>> CMarketIntradayFile::ReadMinutes(const StockCode& code) const
{
    const auto area = ReadData(code);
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
    return WriteEntryPart(code, out.Data(), kStoredValuesPart);
}

bool CMarketIntradayFile::WriteQuote(const StockCode& code, const QuoteRecord& quote, int size)
{
    ByteWriter out;
    quote.Write(out, size);
    return WriteEntryPart(code, out.Data(), kQuotePart);
}

bool CMarketIntradayFile::WriteLatestTicks(const StockCode& code, std::span<const TickRecord> ticks)
{
    ByteWriter out;
    WriteRecords(out, ticks.last(std::min<std::size_t>(ticks.size(), kLatestTickCount)));
    return !ticks.empty() && WriteData(code, out.PadTo(kTicksSize).Data(), AreaCapacity(code.marketType));
}

bool CMarketIntradayFile::WriteMinutes(const StockCode& code, std::span<const MinuteItem> items)
{
    // The head records go only into a new area, which has none yet.
    ByteWriter out;
    out.PadTo(kTicksSize);
    for (const MinuteItem& item : items.first(std::min<std::size_t>(items.size(), DayCapacity(code.marketType)))) {
        out.I32(item.price).U32(item.volume).I32(0).I32(item.bidVolume).I32(item.askVolume).I32(item.openInterest);
        out.I16(item.lead).I16(item.buyCount).I16(item.sellCount).I16(0).I32(item.adl);
    }
    return !items.empty() && WriteData(code, out.Data(), AreaCapacity(code.marketType));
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
