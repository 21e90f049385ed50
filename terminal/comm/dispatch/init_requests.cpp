#include "comm/dispatch/init_requests.h"

#include "comm/records/packet_body.h"
#include "foundation/app_profile.h"
#include "foundation/codes/code_table.h"
#include "foundation/data_paths.h"
#include "foundation/finance/ex_rights.h"
#include "foundation/finance/finance_data.h"
#include "platform/files.h"

namespace kav {
namespace {

constexpr quint16 kClientMark = 0x2A09;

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
    RequestList requests{BuildInitRequest(head(RequestType::CodeTable), kind.group, mode),
                         account.Zeros(kBodyUnit).Take()};
    if (IsLastInitStep(kind.kind)) {
        requests.push_back(fileRequest(RequestType::SystemBlocks, kSystemBlocksKey,
                                       GetDataPath(DataPathKind::Setting) + kSystemBlocksKey));
        requests.push_back(fileRequest(RequestType::ExRightsRecords, kExRightsKey, GetExRightsFilePath()));
        requests.push_back(fileRequest(RequestType::FinanceRecords, kFinanceKey, GetFinanceFilePath()));
    }
    return requests;
}

} // namespace kav
