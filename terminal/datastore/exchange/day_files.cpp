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
    if (!path.isEmpty() && !FileExists(path))
        path = path.chopped(3) + "DAY";
    return ReadKLineFile(path).value_or(std::vector<KLineRecord>());
}

bool BlockDayFile::Open(const QString& path, const TransferProgress& progress, std::stop_token stop)
{
    m_index.clear();
    m_file.close();
    m_file.setFileName(ResolvePath(path));
    if (!HasExtension(path, m_extension) || !m_file.open(QFile::ReadOnly))
        return false;
    const uchar* mapped = m_file.map(0, m_file.size());
    ByteReader in = mapped ? QByteArrayView(mapped, m_file.size()) : QByteArrayView();
    if (!mapped || !ReadFileHeader(in))
        return false;
    while (!in.AtEnd() && !AtMarker(in))
        in.Skip(kMarkerSize);
    while (!in.AtEnd() && !stop.stop_requested()) {
        const auto block = ReadBlock(in.Skip(kMarkerSize));
        if (!block || !in.Ok() || !(in.AtEnd() || AtMarker(in)))
            break;
        m_index.emplace(IndexKey(block->code), block->records);
        if (progress)
            progress(in.Position(), in.Size(), path);
    }
    return true;
}

std::vector<KLineRecord> BlockDayFile::ReadDayRecords(const StockCode& code, int priceUnit)
{
    std::vector<KLineRecord> bars;
    if (const auto found = m_index.find(IndexKey(code)); found != m_index.end()) {
        for (ByteReader record : ByteReader(found->second).RecordsUpTo(found->second.size(), m_recordSize))
            bars.push_back(Convert(record, code, std::max(priceUnit, 1)));
    }
    return bars;
}

bool CDfxDayFile::ReadFileHeader(ByteReader& in) const
{
    return in.I32() == dfx::kMagic && in.Seek(dfx::kFileHeaderSize).Ok();
}

std::optional<BlockDayFile::Block> CDfxDayFile::ReadBlock(ByteReader& in) const
{
    const StockCode code = StockCode::Read(in);
    const qint64 length = in.Skip(12).U32();
    return Block{code, in.Bytes(length)};
}

KLineRecord CDfxDayFile::Convert(ByteReader in, const StockCode&, int) const
{
    return {in.U32(), in.I32(), in.I32(), in.I32(), in.I32(), in.I32(), in.U32(), KLineRecord::kNoExtra};
}

std::optional<BlockDayFile::Block> CDadDayFile::ReadBlock(ByteReader& in) const
{
    const QString name = in.Text(kDadCodeSize).trimmed();
    QString code = name.mid(2);
    const bool shenzhen = name.startsWith("SZ");
    if (!shenzhen && !name.startsWith("SH"))
        return std::nullopt;
    if (shenzhen && code.size() < StockCode::kCodeLength)
        code.prepend("00");
    ByteReader end = in.Skip(kRecordSize - kMarkerSize - kDadCodeSize);
    while (end.Remaining() >= kRecordSize && !AtMarker(end))
        end.Skip(kRecordSize);
    return Block{{shenzhen ? kMarketShenzhen : kMarketShanghai, code}, in.Bytes(end.Position() - in.Position())};
}

KLineRecord CDadDayFile::Convert(ByteReader in, const StockCode& code, int priceUnit) const
{
    // Rounded, because the float nearest to a price often lies just below it.
    const auto price = [&] { return RoundToInt(double(in.F32()) * priceUnit); };
    KLineRecord bar{quint32(TimeToYyyymmdd(in.I32())), price(), price(), price(), price()};
    // The fifth value is the amount, the sixth the volume; an index keeps its volume's float bits as they are.
    bar.amount = Saturate<qint32>(in.F32());
    bar.volume = code.IsIndex() ? in.U32() : Saturate<quint32>(in.F32());
    return bar;
}

} // namespace kav
