/*
 * Applies server answers to the tables in memory and to the settings folder. Finance and ex-rights
 * records are parsed, put into memory, saved, and dated through `NoteUpdate` if the save worked.
 * Stock values go directly into the market tables. A redirect is only translated between packet
 * and record here, while a server's ini file is either merged into the local one or put in its
 * place.
 */
#include "comm/dispatch/special_answers.h"

#include "comm/dispatch/init_requests.h"
#include "comm/records/init_data.h"
#include "comm/records/packet_body.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "foundation/settings/guarded_settings.h"
#include "foundation/system/run_log.h"
#include "platform/ini.h"
#include "platform/paths.h"

namespace kav {

void NoteUpdate(const char* key)
{
    // The Shanghai market's date is noted for every file, whichever markets its records belong to.
    WriteProfileInt(kLastUpdatedSection, key, GetMarketDate(kMarketShanghai));
}

bool MergeFinanceAnswer(QByteArrayView answer)
{
    const auto records = ParseRecordList<StockFinance>(answer);
    if (!records || records->empty())
        return false;
    std::vector<std::pair<StockCode, FinanceRecord>> figures;
    figures.reserve(records->size());
    for (const StockFinance& record : *records)
        figures.emplace_back(record.code, record.figures);
    SetFinanceRecords(figures);
    // A failed save leaves the old date in the profile, yet the result is still true because the
    // records in memory have changed.
    if (SaveFinanceData())
        NoteUpdate(kFinanceKey);
    return true;
}

bool MergeExRightsAnswer(QByteArrayView answer)
{
    const auto records = ParseRecordList<StockExRights>(answer);
    if (!records || records->empty())
        return false;
    // Each record holds one event, while the setter takes a list for each stock. Events for A, B,
    // A become two for A and one for B, with the order of arrival kept within a stock.
    std::map<StockCode, ExRightsList> lists;
    for (const StockExRights& record : *records)
        lists[record.code].push_back(record.event);
    SetExRightsLists({std::make_move_iterator(lists.begin()), std::make_move_iterator(lists.end())});
    if (SaveExRightsData())
        NoteUpdate(kExRightsKey);
    return true;
}

bool ApplyStockValues(QByteArrayView answer)
{
    constexpr int kEntrySize = 32;
    constexpr int kCodeOffset = 16;
    bool changed = false;
    ByteReader in(answer);
    const int count = qint16(RequestHead::Read(in).count);
    for (ByteReader entry : in.Records(count, kEntrySize)) {
        // The code is read at offset 16 of the entry, and the two values are read on from behind
        // it.
        const StockRecord* stock = GetStockRecord(StockCode::Read(entry.Seek(kCodeOffset)));
        const qint32 prevClose = entry.I32();
        const quint32 avgVolume5 = entry.U32();
        // An unknown stock leaves the table null, so its entry is skipped and the rest still
        // count.
        MarketTable* table = stock ? FindMarketTable(stock->stockCode.marketType) : nullptr;
        // Both must have changed: a server that renews only one of them has not renewed the stock.
        if (table && stock->prevClose != prevClose && stock->avgVolume5 != avgVolume5)
            changed |= table->UpdateRecord(stock->stockCode, prevClose, avgVolume5);
    }
    return changed;
}

namespace {
constexpr int kRedirectAddressSize = 28;
} // namespace

std::optional<ServerRedirectRecord> ServerRedirectRecord::Parse(QByteArrayView answer)
{
    if (answer.size() < kSize)
        return std::nullopt;
    ByteReader in = ByteReader(answer).At(kEchoedHeadSize);
    // The initializers run in written order, which has to match the order of the fields in the
    // packet.
    const ServerRedirectRecord redirect{.flags = in.U16(), .port = in.U16(), .address = in.Text(kRedirectAddressSize)};
    return in.Ok() ? std::optional(redirect) : std::nullopt;
}

QByteArray ServerRedirectRecord::Build() const
{
    ByteWriter out;
    // Flags and port travel in the head's count and reserved fields, with the address directly
    // behind the head.
    RequestHead{.type = RequestType::ServerRedirect, .count = flags, .reserved = port}.Write(out);
    return out.Text(address, kRedirectAddressSize).PadTo(kSize).Take();
}

bool OnServerConfig(QByteArrayView answer)
{
    constexpr int kNameSize = 256;
    ByteReader in = ByteReader(answer).At(kBodyOffset);
    const QString name = in.Text(kNameSize);
    const QByteArrayView content = in.Bytes(in.I32());
    // The name is appended to the settings folder below, so it has to pass this test before any
    // path is built.
    if (!in.Ok() || !IsSafeName(name))
        return false;
    // What says where the user's data goes and what the program opens is the user's: no server may rewrite it.
    if (IsUserOnlySettingsFile(name)) {
        LogError(log_module::kProgram, "服务器配置不能改写用户的设置文件：" + name.trimmed());
        return false;
    }

    const IniFile file(GetDataPath(DataPathKind::Setting) + name);
    const IniDocument received = IniDocument::Parse(content);
    if (received.Int("站点公共信息", "强制使用服务器配置") != 0) {
        const Result<QByteArray> old = ReadFile(file.Path());
        // An existing file is overwritten only after its old bytes were read and saved under the
        // name with "Bak" added; a missing file needs no copy.
        const bool backedUp = !file.Exists() || (old && SaveFile(file.Path() + "Bak", *old, {.ownerOnly = true}));
        return backedUp && SaveFile(file.Path(), content);
    }
    // Received keys overwrite local ones, and keys that the server does not mention stay.
    const auto merge = [&](IniDocument& document) {
        for (const QString& section : received.Sections()) {
            for (const auto& [key, value] : received.Entries(section))
                document.Set(section, key, value);
        }
    };
    return file.Edit(merge).Ok();
}

} // namespace kav
