/*
 * Reads daily bars from three kinds of package: a folder with one file for each stock, and two
 * block formats that share `BlockDayFile`. Opening a block file maps it and walks its blocks once
 * to build an index from stock to position, and later reads slice the mapping and convert record
 * by record. The derived classes supply the header check, the stock's name, the data length and
 * the record layout. `Open` must succeed before bars are read, and views into the content last
 * only until the next `Open` or the reader's end.
 */
#include "datastore/exchange/day_files.h"

#include "datastore/kline_files.h"
#include "datastore/store_paths.h"
#include "foundation/time/dates.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/paths.h"

#include <QFileInfo>

namespace kav {

namespace {

constexpr int kMarkerSize = 4;
constexpr int kDadCodeSize = 8;

/// Packages name the exchange but not the sub-type.
StockCode IndexKey(const StockCode& code)
{
    return {GetMarketKey(code.marketType), code.GetTrimmedCode().toUpper()};
}

// Takes the reader by value, so the caller's position does not move and the marker must still be
// skipped.
bool AtMarker(ByteReader in)
{
    return in.I32() == dfx::kBlockMarker;
}

} // namespace

bool HasExtension(const QString& path, const QString& extension)
{
    return QFileInfo(path).suffix().trimmed().compare(extension, Qt::CaseInsensitive) == 0;
}

bool DayFolderReader::Open(const QString& path, const TransferProgress&, std::stop_token)
{
    m_folder = ResolvePath(path);
    // The exchange is the folder above the last one: "data/shase/day/" gives "shase", with the
    // trailing slash ignored. Any other name leaves the market open, and then every stock is
    // looked up.
    const QString exchange = m_folder.section('/', -2, -2, QString::SectionSkipEmpty).toLower();
    m_market = kAnyMarket;
    if (exchange == "shase" || exchange == GetMarketClassName(kMarketShanghai))
        m_market = kMarketShanghai;
    else if (exchange == "sznse" || exchange == GetMarketClassName(kMarketShenzhen))
        m_market = kMarketShenzhen;
    return FolderExists(m_folder);
}

std::vector<KLineRecord> DayFolderReader::ReadDayRecords(const StockCode& code, int)
{
    if (m_market != kAnyMarket && GetMarketKey(code.marketType) != m_market)
        return {};
    QString path = BuildDataFilePath(code, DataFileKind::Day, {.root = m_folder});
    // For file systems that distinguish case: the three letters of the extension are replaced by
    // capitals.
    if (!path.isEmpty() && !FileExists(path))
        path = path.chopped(3) + "DAY";
    return ReadKLineFile(path).value_or(std::vector<KLineRecord>());
}

DfxRecord DfxRecord::Read(ByteReader& in)
{
    // Braces evaluate their items from left to right, so the reads follow the file's order: seven
    // words of 4 bytes and one of 2 make 30.
    return {in.U32(), in.I32(), in.I32(), in.I32(), in.I32(), in.I32(), in.U32(), in.I16()};
}

DfxRecord DfxRecord::Of(const KLineRecord& bar)
{
    // Only the low 16 bits of `extra` survive: 0x00018001 is stored as 0x8001, which reads back as
    // -32767.
    return {bar.date,  bar.open,   bar.high,   bar.low,
            bar.close, bar.amount, bar.volume, std::int16_t(quint32(bar.extra) & 0xFFFF)};
}

void DfxRecord::Write(ByteWriter& out) const
{
    out.U32(date).I32(open).I32(high).I32(low).I32(close).I32(amount).U32(volume).I16(closingState);
}

KLineRecord DfxRecord::ToKLineRecord() const
{
    return {date, open, high, low, close, amount, volume, KLineRecord::kNoExtra};
}

bool BlockDayFile::Open(const QString& path, const TransferProgress& progress, std::stop_token stop)
{
    // The view points into the mapping, which ends when the file is closed, so index and view are
    // dropped along with it.
    m_index.clear();
    m_content = {};
    m_file.close();
    if (path.isEmpty())
        return true;
    m_file.setFileName(ResolvePath(path));
    if (!FileExists(path) || !HasExtension(path, m_extension) || !m_file.open(QFile::ReadOnly))
        return false;
    const uchar* mapped = m_file.size() > 0 ? m_file.map(0, m_file.size()) : nullptr;
    m_content = mapped ? QByteArrayView(mapped, m_file.size()) : QByteArrayView();
    // A file that is empty or cannot be mapped arrives here as empty content. The "dfx" check
    // refuses it, while the "dad" check accepts it and the index stays empty.
    if (!CheckFileHeader(m_content)) {
        m_content = {};
        m_file.close();
        return false;
    }
    const qint64 size = m_content.size();
    const auto markerAt = [&](qint64 offset) {
        return offset >= 0 && offset + kMarkerSize <= size && AtMarker(ByteReader(m_content.sliced(offset)));
    };
    qint64 offset = 0;
    // The first marker is searched in steps of 4 bytes from the start. Later blocks are found by
    // length alone and need no such alignment: a block at 16 with a 28-byte header and one 30-byte
    // bar ends at 74.
    while (offset + kMarkerSize <= size && !markerAt(offset))
        offset += kMarkerSize;
    if (progress)
        progress(offset, size, path);
    // A requested stop ends the walk but not the success: the blocks indexed so far stay readable.
    while (offset < size && !stop.stop_requested()) {
        const qint64 start = offset;
        const auto stock = ReadBlockStock(start);
        if (!stock)
            break;
        const qint64 length = NextBlockLength(offset);
        // A block is whole when the next one starts right after it or the file ends there.
        const qint64 end = start + m_headerSize + length;
        if (end > size || (end < size && !markerAt(end)))
            break;
        if (progress)
            progress(offset, size, path);
        // When a stock has several blocks, the first one counts.
        m_index.try_emplace(IndexKey(*stock), Entry{start, length});
    }
    return true;
}

std::optional<StockCode> BlockDayFile::ReadBlockStock(qint64 offset) const
{
    if (offset < 0 || offset + m_headerSize > m_content.size())
        return std::nullopt;
    ByteReader header(m_content.sliced(offset, m_headerSize));
    if (!AtMarker(header))
        return std::nullopt;
    return ReadHeaderStock(header.Skip(kMarkerSize));
}

qint64 BlockDayFile::NextBlockLength(qint64& offset) const
{
    // Without a block the offset stays put. That distinguishes this 0 from the 0 of an empty
    // block, where the offset moves past the header.
    if (!ReadBlockStock(offset))
        return 0;
    const qint64 length = DataLength(offset);
    offset += m_headerSize + length;
    return length;
}

std::optional<QByteArrayView> BlockDayFile::ReadBlockData(const StockCode& code) const
{
    const auto found = m_index.find(IndexKey(code));
    if (found == m_index.end() || found->second.length == 0)
        return std::nullopt;
    return m_content.sliced(found->second.offset + m_headerSize, found->second.length);
}

std::vector<KLineRecord> BlockDayFile::ReadDayRecords(const StockCode& code, int priceUnit)
{
    std::vector<KLineRecord> bars;
    if (const auto data = ReadBlockData(code)) {
        // A `priceUnit` of 0 or less counts as 1, so prices are never multiplied by zero.
        for (ByteReader record : ByteReader(*data).RecordsUpTo(data->size(), m_recordSize))
            bars.push_back(Convert(record, code, priceUnit > 0 ? priceUnit : 1));
    }
    return bars;
}

std::vector<DfxRecord> BlockDayFile::ReadRawRecords(const StockCode& code)
{
    std::vector<DfxRecord> records;
    if (const auto data = ReadBlockData(code)) {
        for (ByteReader record : ByteReader(*data).RecordsUpTo(data->size(), m_recordSize))
            records.push_back(ConvertRaw(record));
    }
    return records;
}

bool CDfxDayFile::CheckFileHeader(ByteReader in) const
{
    // The size is tested first, so that the magic number is read only from a file long enough to
    // hold it.
    return in.Size() >= dfx::kFileHeaderSize && in.I32() == dfx::kMagic;
}

std::optional<StockCode> CDfxDayFile::ReadHeaderStock(ByteReader header) const
{
    return StockCode::Read(header);
}

qint64 CDfxDayFile::DataLength(qint64 offset) const
{
    // All 32 bits: a stock with more than 32767 bytes of bars would otherwise end the index.
    ByteReader header(Content().All().sliced(offset, HeaderSize()));
    // The length is the last word of the 28-byte header. `NextBlockLength` has already checked
    // through `ReadBlockStock` that the whole header lies within the file.
    return header.Skip(24).U32();
}

KLineRecord CDfxDayFile::Convert(ByteReader in, const StockCode&, int) const
{
    return DfxRecord::Read(in).ToKLineRecord();
}

std::optional<StockCode> CDadDayFile::ReadHeaderStock(ByteReader header) const
{
    const QString name = header.Text(kDadCodeSize).trimmed();
    // The first two letters name the exchange. A short Shenzhen code is filled up, so "SZ0001"
    // becomes "000001", while "SH600000" gives "600000". Any other prefix yields no stock, and
    // `Open` ends its walk at that block.
    QString code = name.mid(2);
    const bool shenzhen = name.startsWith("SZ");
    if (!shenzhen && !name.startsWith("SH"))
        return std::nullopt;
    if (shenzhen && code.size() <= 5)
        code.prepend("00");
    return StockCode(shenzhen ? kMarketShenzhen : kMarketShanghai, code);
}

qint64 CDadDayFile::DataLength(qint64 offset) const
{
    const QByteArrayView content = Content().All();
    const qint64 data = offset + HeaderSize();
    // The header is not asked for a length, so the next marker is searched record by record,
    // starting after the first record. For a header at 0 and a marker at 96 the length is 64. If
    // the file ends within a record, the probe passes the end and `Open` leaves that block out.
    qint64 probe = data + kRecordSize;
    while (probe < content.size() &&
           !(probe + kMarkerSize <= content.size() && AtMarker(ByteReader(content.sliced(probe)))))
        probe += kRecordSize;
    return probe - data;
}

KLineRecord CDadDayFile::Convert(ByteReader in, const StockCode& code, int priceUnit) const
{
    // Rounded, because the float nearest to a price often lies just below it.
    const auto price = [&] { return RoundToInt(double(in.F32()) * priceUnit); };
    // The price calls stand in braces and so run in order: open, high, low, close. With a unit of
    // 100, the float for 10.23 gives about 1022.99995, which cutting off would turn into 1022 and
    // rounding makes 1023.
    KLineRecord bar{quint32(TimeToYyyymmdd(in.I32())), price(), price(), price(), price()};
    // The fifth value is the amount, the sixth the volume; an index keeps its volume's float bits as they are.
    bar.amount = Saturate<qint32>(in.F32());
    bar.volume = code.IsIndex() ? in.U32() : Saturate<quint32>(in.F32());
    return bar;
}

DfxRecord CDadDayFile::ConvertRaw(ByteReader in) const
{
    // Only the date is converted here. The other six words are copied bit for bit, without the
    // unit or rounding of `Convert`, and the closing state stays 0.
    DfxRecord record{quint32(TimeToYyyymmdd(in.I32()))};
    record.open = in.I32();
    record.high = in.I32();
    record.low = in.I32();
    record.close = in.I32();
    record.amount = in.I32();
    record.volume = in.U32();
    return record;
}

} // namespace kav
