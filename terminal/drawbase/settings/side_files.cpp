/*
 * Reads and writes the small files beside the main data: the trade link, the help texts, the error
 * file and the former stock names. The work is done by free functions, and the CPublicData members
 * at the end forward to them, turning optional results into pointers and flags. A link travels
 * from a page address through SaveTradeLinkOfAddress to the file, and LoadTradeLink fetches it
 * from there. Former names become copies of stock records in a market table of their own, stamped
 * with the file's time so that an unchanged file can be skipped.
 */
#include "drawbase/settings/side_files.h"

#include "drawbase/settings/public_data.h"
#include "formula/records/text_helpers.h"
#include "foundation/blocks/profile_files.h"
#include "foundation/blocks/user_folder.h"

#include "foundation/codes/code_table.h"
#include "foundation/codes/pinyin.h"
#include "foundation/markets/market_table.h"
#include "foundation/settings/data_paths.h"
#include "foundation/settings/ini_helpers.h"
#include "foundation/system/run_log.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/ini.h"
#include "platform/numbers.h"
#include "platform/paths.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

namespace kav {
namespace {

// Bytes of the code field in the file, wider than the six characters of a code. The link is laid
// out as code, buy mark, buy time, stop mark, stop time.
constexpr int kLinkCodeSize = 8;
constexpr qint32 kBuyTimeMark = 1;
constexpr qint32 kStopTimeMark = 2;

// The section decides where its codes are looked up. The order here is also the order of the
// records in the table.
constexpr std::pair<const char*, MarketType> kFormerNameSections[] = {{"股票曾用名", kAnyMarket},
                                                                      {"期货曾用名", kGroupFutures},
                                                                      {"外汇曾用名", kGroupForex},
                                                                      {"外盘曾用名", kGroupForeign},
                                                                      {"港股曾用名", kGroupHongKong}};

constexpr char kTradeLinkName[] = "Stenvik";

QString TradeLinkPath()
{
    return GetDataPath(DataPathKind::InfoData) + kTradeLinkName;
}

/// The stock of that code within the group; the stocks' section searches every market.
const StockRecord* FindFormerNameStock(const QString& code, MarketType group)
{
    if (group == kAnyMarket)
        return FindStockRecord(code);
    // The tables are tried in turn, and the first one that has the code supplies the stock.
    for (const MarketTable* table : CollectGroupTables(group)) {
        if (const std::optional<int> position = table->FindInMarket(code, SearchBy::Code))
            return table->Records()[std::size_t(*position)];
    }
    return nullptr;
}

std::vector<StockRecord> ReadFormerNames(const IniFile& file)
{
    std::vector<StockRecord> records;
    for (const auto& [section, group] : kFormerNameSections) {
        for (const auto& [code, value] : file.Entries(section)) {
            const StockRecord* stock = FindFormerNameStock(code, group);
            // The last name first; an empty piece names nothing.
            for (QStringList names = SplitText(value, ","); stock && !names.isEmpty();) {
                const QString name = names.takeLast().trimmed();
                if (name.isEmpty())
                    continue;
                // A full copy of today's record in which the name and its pinyin are replaced, so
                // a hit on the old name still carries the stock's other data.
                StockRecord& record = records.emplace_back(*stock);
                record.name = name;
                record.pinyin = MakePinyinInitials(record.name);
            }
        }
    }
    return records;
}

} // namespace

std::optional<TradeLink> LoadTradeLink()
{
    // Read at every change of stock, and mostly not there: a kept look-up that sees it missing is the whole read.
    if (FindKeptMissingDataFile(DataPathKind::InfoData, kTradeLinkName))
        return std::nullopt;
    const QByteArray content = ReadFile(TradeLinkPath()).ValueOr({});
    ByteReader in(content);
    // Braces evaluate from left to right, which the reads rely on, since each one moves the
    // position on. The marks are skipped without being checked.
    const TradeLink link{in.Text(kLinkCodeSize), in.Skip(sizeof kBuyTimeMark).I32(),
                         in.Skip(sizeof kStopTimeMark).I32()};
    // A cleared link is an empty file; the reads then fail and there is no link.
    return in.Ok() ? std::optional(link) : std::nullopt;
}

bool SaveTradeLink(const std::optional<TradeLink>& link)
{
    ByteWriter out;
    // Without a link nothing is put into the buffer, and saving it empties the file instead of
    // deleting it.
    if (link) {
        out.FullText(link->code, StockCode::kCodeLength).PadTo(kLinkCodeSize);
        // The stop mark is written as 0 when there is no stop time, but its place is kept so that
        // the layout stays the same.
        out.I32(kBuyTimeMark).I32(link->buyTime).I32(link->stopTime ? kStopTimeMark : 0).I32(link->stopTime);
    }
    return SaveFile(TradeLinkPath(), out.Data()).Ok();
}

bool IsTradeLinkOf(const TradeLink& link, const StockCode& stock)
{
    // Both sides are trimmed, so a code shorter than six characters matches in spite of its
    // padding.
    return link.code.left(StockCode::kCodeLength).trimmed().compare(stock.GetTrimmedCode(), Qt::CaseInsensitive) == 0;
}

bool SaveTradeLinkOfAddress(const QString& address)
{
    constexpr int kTimeDigits = 8;
    const auto after = [&](QLatin1StringView key, int length) -> std::optional<QString> {
        const qsizetype at = address.indexOf(key, 0, Qt::CaseInsensitive);
        if (at < 0)
            return std::nullopt;
        // The value ends where the next one starts.
        return address.mid(at + key.size(), length).section('&', 0, 0);
    };
    const std::optional<QString> code = after(QLatin1StringView("webstockid="), StockCode::kCodeLength);
    const std::optional<QString> buy = after(QLatin1StringView("buytime="), kTimeDigits);
    const std::optional<QString> stop = after(QLatin1StringView("stoptime="), kTimeDigits);
    // All three keys must be present, though the stop time may be 0.
    if (!code || !buy || !stop)
        return false;
    const TradeLink link{*code, LeadingInt(*buy), LeadingInt(*stop)};
    // A buy time of 0, which also results from a text without a leading number, returns false and
    // leaves the stored link as it was.
    return link.buyTime != 0 && SaveTradeLink(link);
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

void LogDrawingError(const QString& text)
{
    // The same file that AppendErrorDump writes to. Both stamps have eight digits, but here they
    // run from month to minute and there from day to second.
    QFile file(ProgramPath("error.dat"));
    if (!text.isEmpty() && file.open(QIODevice::Append))
        file.write("***" + Now().toString("MMddHHmm").toLatin1() + "***" + text.toLocal8Bit() + "\r\n");
}

bool LoadFormerStockNames(bool force)
{
    const IniFile file(GetDataPath(DataPathKind::Setting) + "oldname.ini");
    // The table must already exist; it is not created here.
    MarketTable* table = FindMarketTableExact(kMarketReserved);
    if (!table || !file.Exists())
        return false;
    // The stamp is month, day, hour and minute of the file's time. Without a time the file is loaded, and the table
    // keeps the stamp that it had.
    std::int32_t stamp = table->GetDate();
    if (const QDateTime modified = QFileInfo(file.Path()).lastModified(); modified.isValid()) {
        // As a number the stamp loses its leading zero: 5 March, 14:07 gives 3051407. It holds no
        // year and no seconds, so a second change within the same minute is noticed only with
        // `force`.
        const std::int32_t taken = modified.toString("MMddHHmm").toInt();
        if (!force && taken == stamp)
            return true;
        stamp = taken;
    } else {
        LogError(log_module::kDrawing, "PublicData", "得到时间错误");
    }
    const bool listed = std::ranges::any_of(kFormerNameSections,
                                            [&](const auto& section) { return !file.Keys(section.first).isEmpty(); });
    // The new records are complete before the old ones are replaced. A file that lists nothing
    // empties the table, so outdated names do not linger.
    table->ReplaceRecords(listed ? ReadFormerNames(file) : std::vector<StockRecord>());
    // Must follow the replacement, because the count is taken from the new records.
    const MarketSubtype names{.type = kMarketReserved | 1, .count = table->GetStockCount()};
    table->SetHead({.name = "曾用名", .type = kMarketReserved, .date = stamp, .subtypes = {names}});
    return listed;
}

// The settings object's faces of the side files.

QString CPublicData::GetLoginUserName()
{
    // The kav:: prefix is needed here and below: inside the class the plain name finds the member
    // itself, not the free function.
    return kav::GetLoginUserName();
}

QString CPublicData::GetHelpId(const QString& key)
{
    return kav::GetHelpId(key);
}

void CPublicData::LoadTradeLink(TradeLink* record)
{
    if (!record)
        return;
    // Without a stored link the record keeps its contents, so the caller should set it beforehand.
    if (std::optional<TradeLink> link = kav::LoadTradeLink())
        *record = std::move(*link);
}

bool CPublicData::SaveTradeLink(const TradeLink* record, bool clear)
{
    // A null record clears the link just as `clear` does.
    return kav::SaveTradeLink(clear || !record ? std::nullopt : std::optional(*record));
}

bool CPublicData::ReadProfileInt(const QString& section, const QString& key, int* value, const QString& file)
{
    const std::optional<int> read = kav::ReadProfileInt(section, key, file);
    // A missing entry leaves the value untouched. With a null pointer the call merely tells
    // whether the entry can be read.
    if (read && value)
        *value = *read;
    return read.has_value();
}

bool CPublicData::ReadParamList(const QString& section, const QString& key, std::vector<int>& list)
{
    const std::vector<int> read = ReadProfileIntList(section, key);
    // Appends to what the list already holds; the result speaks of the numbers read now, not of
    // the list.
    list.insert(list.end(), read.begin(), read.end());
    return !read.empty();
}

} // namespace kav
