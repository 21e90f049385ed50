#include "datastore/files/mass_data_file.h"

#include "datastore/files/file_io.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "platform/files.h"

#include <map>

namespace kav {

namespace {

constexpr qint32 kVersion = 20031005;
constexpr qint32 kFormatWord = 2003;

void WriteHeader(ByteWriter& out, MarketType market)
{
    out.I32(kVersion).I32(GetMarketDate(market)).I32(kFormatWord).I32(0);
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

std::vector<MassTrade> ReadMassDataFile(MarketType type)
{
    const QString path = MassDataFileName(type, DataFileKind::MassData);
    const QByteArray content = ReadFile(path).ValueOr({});
    ByteReader in(content);
    const bool known = in.I32() == kVersion;
    const std::int32_t date = in.I32();
    const std::int32_t today = GetMarketDate(type);
    if (known && in.Ok() && today > 0 && date != today) {
        // The big trades of an earlier day: they are over, whoever asks, and the file starts the new day.
        ByteWriter header;
        WriteHeader(header, type);
        SaveCacheFile(path, header.Data());
        return {};
    }
    if (!known || date != today || in.I32() != kFormatWord || in.Skip(4).Remaining() % MassTrade::kSize != 0)
        return {};
    return ReadRecords<MassTrade>(in, in.Remaining() / MassTrade::kSize);
}

bool WriteMassDataItems(std::span<const MassTrade> trades)
{
    std::map<MarketType, ByteWriter> files;
    for (const MassTrade& trade : trades) {
        const MarketType market = GetMarketKey(trade.code.marketType);
        ByteWriter& out = files[market];
        if (out.Size() == 0)
            WriteHeader(out, market);
        trade.Write(out);
    }
    bool allWritten = !files.empty();
    for (const auto& [market, out] : files) {
        if (!FindMarketTable(market) || !SaveCacheFile(MassDataFileName(market, DataFileKind::MassData), out.Data()))
            allWritten = false;
    }
    return allWritten;
}

} // namespace kav
