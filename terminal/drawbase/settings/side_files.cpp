#include "drawbase/settings/side_files.h"

#include "foundation/codes/code_table.h"
#include "foundation/codes/pinyin.h"
#include "foundation/settings/data_paths.h"
#include "foundation/settings/ini_helpers.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/ini.h"
#include "platform/paths.h"

#include <QFileInfo>

namespace kav {
namespace {

constexpr int kLinkCodeSize = 8;
constexpr qint32 kBuyTimeMark = 1;
constexpr qint32 kStopTimeMark = 2;

constexpr std::pair<const char*, MarketType> kFormerNameSections[] = {{"股票曾用名", kAnyMarket},
                                                                      {"期货曾用名", kGroupFutures},
                                                                      {"外汇曾用名", kGroupForex},
                                                                      {"外盘曾用名", kGroupForeign},
                                                                      {"港股曾用名", kGroupHongKong}};

QString TradeLinkPath()
{
    return GetDataPath(DataPathKind::InfoData) + "Stenvik";
}

std::vector<StockRecord> ReadFormerNames(const IniFile& file)
{
    std::vector<StockRecord> records;
    for (const auto& [section, group] : kFormerNameSections) {
        for (const auto& [code, value] : file.Entries(section)) {
            const StockRecord* stock = FindStockRecord(code, group);
            for (QStringList names = value.split(',', Qt::SkipEmptyParts); stock && !names.isEmpty();) {
                StockRecord& record = records.emplace_back(*stock);
                record.name = names.takeLast().trimmed();
                record.pinyin = MakePinyinInitials(record.name);
            }
        }
    }
    return records;
}

} // namespace

std::optional<TradeLink> LoadTradeLink()
{
    const QByteArray content = ReadFile(TradeLinkPath()).ValueOr({});
    ByteReader in(content);
    const TradeLink link{in.Text(kLinkCodeSize), in.Skip(sizeof kBuyTimeMark).I32(),
                         in.Skip(sizeof kStopTimeMark).I32()};
    return in.Ok() ? std::optional(link) : std::nullopt;
}

bool SaveTradeLink(const std::optional<TradeLink>& link)
{
    ByteWriter out;
    if (link) {
        out.FullText(link->code, StockCode::kCodeLength).PadTo(kLinkCodeSize);
        out.I32(kBuyTimeMark).I32(link->buyTime).I32(link->stopTime ? kStopTimeMark : 0).I32(link->stopTime);
    }
    return SaveFile(TradeLinkPath(), out.Data()).Ok();
}

QString GetHelpId(const QString& key)
{
    return ReadHelpText(GetDataPath(DataPathKind::Setting) + "HelpID.cfg", key);
}

void AppendErrorDump(QByteArrayView bytes)
{
    QFile file(ProgramPath("error.dat"));
    if (!bytes.isEmpty() && file.open(QIODevice::Append))
        file.write("***" + Now().toString("ddHHmmss").toLatin1() + "***" + bytes.toByteArray() + R"(\r\n)");
}

bool LoadFormerStockNames(bool force)
{
    const IniFile file(GetDataPath(DataPathKind::Setting) + "oldname.ini");
    MarketTable* table = FindMarketTableExact(kMarketReserved);
    if (!table || !file.Exists())
        return false;
    const int stamp = QFileInfo(file.Path()).lastModified().toString("MMddHHmm").toInt();
    if (!force && stamp == table->GetDate())
        return true;
    table->ReplaceRecords(ReadFormerNames(file));
    const MarketSubtype names{.type = kMarketReserved | 1, .count = table->GetStockCount()};
    table->SetHead({.name = "曾用名", .type = kMarketReserved, .date = stamp, .subtypes = {names}});
    return table->GetStockCount() > 0;
}

} // namespace kav
