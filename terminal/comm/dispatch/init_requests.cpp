#include "comm/dispatch/init_requests.h"

#include "comm/records/packet_body.h"
#include "foundation/codes/code_table.h"
#include "foundation/finance/ex_rights.h"
#include "foundation/finance/finance_data.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QFile>
#include <utility>

namespace kav {
namespace {

constexpr std::uint16_t kClientMark = 0x2A09;

InitRequestSource& Source()
{
    static InitRequestSource source;
    return source;
}

/// The packet goes over the kind's connection, whatever its builder chose; its flag bits stay.
void SetPacketKind(QByteArray& packet, ConnectionKind kind)
{
    if (packet.size() < RequestHead::kSize)
        return;
    ByteReader in(packet);
    RequestHead head = RequestHead::Read(in);
    head.kind = kind;
    ByteWriter out;
    head.Write(out);
    packet.replace(0, RequestHead::kSize, out.Data());
}

void AppendForKind(RequestList& requests, RequestList more, ConnectionKind kind)
{
    for (QByteArray& packet : more) {
        if (packet.size() < RequestHead::kSize)
            continue;
        SetPacketKind(packet, kind);
        requests.push_back(std::move(packet));
    }
}

/// Tells the server the check value of each table that we have, so that it can leave out what has not changed.
QByteArray BuildInitRequest(const RequestHead& head, MarketType group, InitMode mode)
{
    std::vector<MarketTable*> tables = CollectMarketTables();
    std::erase_if(tables, [](const MarketTable* table) {
        const MarketType type = table->GetMarketType();
        return table->GetDate() == 0 || type == kMarketLongName || type == kMarketReserved;
    });
    const int units = int(tables.size()) + 2;
    std::erase_if(tables,
                  [group](const MarketTable* table) { return GetMarketGroup(table->GetMarketType()) != group; });

    ByteWriter body;
    if (mode == InitMode::Changes) {
        body.U16(quint16(tables.size())).U16(kClientMark);
        for (const MarketTable* table : tables)
            body.U16(table->GetMarketType()).Zeros(2).U32(table->Head().checkValue);
    }
    return BuildRequest(head, body, units);
}

} // namespace

InitRequestSource SetInitRequestSource(InitRequestSource source)
{
    return std::exchange(Source(), std::move(source));
}

std::function<std::vector<StockCode>()> SetUserIndexStockSource(std::function<std::vector<StockCode>()> source)
{
    return std::exchange(Source().userIndexStocks, std::move(source));
}

quint32 GetModuleFileStamp(const QString& path)
{
    // A stored module: the length k of its first part, those k bytes, then the record head of the answer that
    // brought it, whose word at 20 is the stamp.
    constexpr qint64 kRecordHeadSize = 285;
    constexpr int kStampOffset = 20;
    if (!path.endsWith(".dll", Qt::CaseInsensitive))
        return 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray start = file.read(4);
    const qint32 firstPart = ByteReader(start).I32();
    if (start.size() < 4 || firstPart <= 0 || file.size() <= firstPart || !file.seek(4 + qint64(firstPart)))
        return 0;
    const QByteArray record = file.read(kRecordHeadSize);
    if (record.size() < kRecordHeadSize)
        return 0;
    return ByteReader(record).At(kStampOffset).U32();
}

RequestList BuildModuleVersionRequests(const QStringList& entries, ConnectionKind kind, quint16 value, quint32 owner)
{
    constexpr int kRecordSize = 272;
    constexpr int kNameOffset = 16;
    RequestList requests;
    for (QString name : entries) {
        if (const qsizetype colon = name.indexOf(':'); colon > 0)
            name.truncate(colon);
        if (name.isEmpty() || !IsSafeName(name))
            continue;
        ByteWriter out;
        RequestHead{.type = RequestType::ModuleFile, .kind = kind, .owner = owner, .count = kRecordSize}.Write(out);
        out.U16(value).Zeros(2).U32(GetModuleFileStamp(GetDataPath(DataPathKind::ExternDll) + name));
        out.PadTo(RequestHead::kSize + kNameOffset).Text(name, kRecordSize - kNameOffset);
        requests.push_back(out.Take());
    }
    return requests;
}

RequestList RequestCodeListData(std::span<const StockCode> stocks)
{
    RequestList requests;
    if (stocks.empty())
        return requests;
    for (int kind = int(ConnectionKind::Quote); kind <= int(ConnectionKind::Foreign); ++kind) {
        for (QByteArray& packet : BuildCodeListRequest(stocks, 0, ConnectionKind(kind), RequestType::ShortCodeList)) {
            ByteReader in(packet);
            if (RequestHead::Read(in).count > 0)
                requests.push_back(std::move(packet));
        }
    }
    return requests;
}

bool IsLastInitStep(ConnectionKind kind)
{
    return int(kind) == CountEnabledServerKinds();
}

RequestList BuildInitRequests(const KindInfo& kind, quint8 requestId, quint32 owner, InitMode mode)
{
    if (kind.kind == ConnectionKind::Information)
        return {};
    const auto head = [&](RequestType type) {
        return RequestHead{.type = type, .requestId = requestId, .kind = kind.kind, .owner = owner};
    };
    const auto fileRequest = [&](RequestType type, const char* key, const QString& path) {
        const bool known = mode == InitMode::Changes && FileExists(path);
        return BuildRequest(head(type), ByteWriter().I32(known ? GetProfileInt(kLastUpdatedSection, key) : 0));
    };

    ByteWriter account;
    RequestHead{.type = RequestType::Account, .kind = kind.kind}.Write(account);
    const InitRequestSource& source = Source();
    const bool lastStep = IsLastInitStep(kind.kind);
    RequestList requests{BuildInitRequest(head(RequestType::CodeTable), kind.group, mode)};
    if (kind.kind == ConnectionKind::Quote && source.infoPath) {
        QByteArray infoPath = source.infoPath(requestId);
        if (infoPath.size() >= kBodyOffset + 16)
            infoPath.replace(kBodyOffset, 16, QByteArray(16, '\0'));
        AppendForKind(requests, {infoPath}, kind.kind);
    }
    if (lastStep) {
        const auto fileUpdate = [&](const QString& name, bool skipState) {
            return source.fileUpdate ? source.fileUpdate(name, requestId, skipState) : QByteArray();
        };
        for (const char* name : kInitUpdateFiles) {
            const QString file = QString::fromLatin1(name);
            QByteArray packet = fileUpdate(file, file != "welcome.htm" && mode == InitMode::FullReload);
            if (file == "clientversion.ini" && packet.size() >= kBodyOffset + 4)
                packet.replace(kBodyOffset, 4, QByteArray(4, '\0'));
            AppendForKind(requests, {packet}, kind.kind);
        }
        if (source.moduleList)
            AppendForKind(requests,
                          BuildModuleVersionRequests(source.moduleList(), kind.kind, kModuleVersionValue, owner),
                          kind.kind);
        if (source.tickerLists)
            AppendForKind(requests, source.tickerLists(requestId), kind.kind);
        AppendForKind(requests, {fileUpdate(kHongKongStaticFile, mode == InitMode::FullReload)}, kind.kind);
    }
    requests.push_back(account.Zeros(kBodyUnit).Take());
    if (lastStep) {
        requests.push_back(fileRequest(RequestType::SystemBlocks, kSystemBlocksKey,
                                       GetDataPath(DataPathKind::Setting) + kSystemBlocksKey));
        requests.push_back(fileRequest(RequestType::ExRightsRecords, kExRightsKey, GetExRightsFilePath()));
        requests.push_back(fileRequest(RequestType::FinanceRecords, kFinanceKey, GetFinanceFilePath()));
    }
    if (source.userIndexStocks) {
        const std::vector<StockCode> stocks = source.userIndexStocks();
        const RequestList lists = RequestCodeListData(stocks);
        requests.insert(requests.end(), lists.begin(), lists.end());
    }
    return requests;
}

} // namespace kav
