#include "datastore/files/mass_data_file.h"

#include "datastore/files/file_io.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "platform/files.h"

#include <QFile>

namespace kav {

namespace {

constexpr qint32 kVersion = 20031005;
constexpr qint32 kFormatWord = 2003;
constexpr int kHeaderSize = 16;
constexpr char kSource[] = "MassDataFile";

QByteArray Header(MarketType market)
{
    return ByteWriter().I32(kVersion).I32(GetMarketDate(market)).I32(kFormatWord).I32(0).Take();
}

} // namespace

QString MassDataFileName(MarketType type, DataFileKind kind)
{
    const QString folder = GetMarketDataFolder(type) + GetDataKindFolder(DataFileKind::MassData);
    if (kind == DataFileKind::MassData)
        return folder + "901.MSS";
    if (kind == DataFileKind::Rankings) // existing files are named by the sign-extended type
        return folder + QString::number(quint32(qint16(type)), 16).toUpper() + ".GEN";
    return folder;
}

QString GetRankingsFilePath(MarketType type, int minutes)
{
    return MassDataFileName(type, DataFileKind::Rankings) + QString::number(minutes);
}

std::unique_ptr<QFile> OpenMassDataFile(MarketType type, bool startNew)
{
    if (!FindMarketTable(type))
        return nullptr;
    const QString path = MassDataFileName(type, DataFileKind::MassData);
    auto file = OpenDataFile(path, DataFileMode::Existing);
    if (!file)
        file = OpenDataFile(path, DataFileMode::Create);
    if (!file)
        return nullptr;
    // A file of another day, or of no known layout, starts the market's current day.
    const QByteArray header = Header(type);
    if (startNew || ReadAt(*file, 0, kHeaderSize) != header) {
        if (!file->resize(0) || !WriteAt(*file, 0, header, kSource))
            return nullptr;
    }
    return file;
}

std::vector<MassTrade> ReadMassDataFile(MarketType type)
try {
    const auto file = OpenMassDataFile(type, false);
    if (!file)
        return {};
    const qint64 size = GetFileSize(MassDataFileName(type, DataFileKind::MassData)) - kHeaderSize;
    const QByteArray records = size > 0 ? ReadAt(*file, kHeaderSize, size).value_or(QByteArray()) : QByteArray();
    ByteReader in(records);
    return ReadRecords<MassTrade>(in, in.Size() / MassTrade::kSize);
} catch (const std::bad_alloc&) {
    LogStoreError("MemoryException", kSource);
    return {};
}

bool WriteMassDataItems(std::span<const MassTrade> trades)
try {
    if (trades.empty())
        return false;
    // Each run of one market's records starts that market's file anew, so a market that comes twice in one answer
    // keeps its last run only.
    for (auto run = trades.begin(); run != trades.end();) {
        const MarketType market = run->code.marketType;
        const auto end =
            std::find_if(run, trades.end(), [&](const MassTrade& t) { return t.code.marketType != market; });
        if (const auto file = OpenMassDataFile(market, true)) {
            ByteWriter out;
            for (auto trade = run; trade != end; ++trade)
                trade->Write(out);
            WriteAt(*file, file->size(), out.Data(), kSource);
        }
        run = end;
    }
    return true;
} catch (const std::bad_alloc&) {
    LogStoreError("MemoryException", kSource);
    return false;
}

} // namespace kav
