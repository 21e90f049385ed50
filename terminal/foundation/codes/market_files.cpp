#include "foundation/codes/market_files.h"

#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/codes/pinyin.h"
#include "foundation/codes/table_lock.h"
#include "foundation/finance/ex_rights.h"
#include "foundation/finance/finance_data.h"
#include "foundation/settings/data_paths.h"
#include "foundation/settings/server_settings.h"
#include "foundation/system/run_log.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/numbers.h"
#include <QDate>
#include <QFile>

#include <algorithm>
#include <array>
#include <future>
#include <span>

namespace kav {

namespace {

constexpr int kFileVersion = 1000;
constexpr int kSubtypeCountOffset = 22;
constexpr int kBlockHeadSize = 32;
constexpr int kItemSize = 32;
constexpr int kIntradayHeadSize = 16;
constexpr int kFirstCategoryCommand = 70; // after the group's base

MarketTable* TableFor(MarketType type)
{
    MarketTable* table = FindMarketTable(type);
    return table ? table : RegisterMarketTable(GetMarketKey(type));
}

/// The name of a field. A stock listed at the same position under the same name lends its text, so that a list that
/// comes again as it was allocates no names.
QString ReadName(QByteArrayView field, const StockCode& code, const StockRecord* listed)
{
    const QByteArrayView bytes = field.first(std::find(field.begin(), field.end(), '\0') - field.begin());
    if (listed && listed->stockCode == code && bytes.size() <= StockRecord::kNameBytes) {
        std::array<QChar, StockRecord::kNameBytes> characters;
        const QStringView text(characters.data(), FromGbk(bytes, characters.data()));
        if (listed->name == text)
            return listed->name;
    }
    return FromGbk(bytes);
}

/// Whether a market type is restricted, asked once for each run of items of one type, as a list orders them.
class RestrictedTypes {
public:
    bool operator()(MarketType type)
    {
        if (!m_asked || type != m_type) {
            m_type = type;
            m_restricted = IsMarketRestricted(type);
            m_asked = true;
        }
        return m_restricted;
    }

private:
    MarketType m_type = 0;
    bool m_restricted = false;
    bool m_asked = false;
};

StockRecord ReadItem(ByteReader in, bool withVolume, RestrictedTypes& restricted, const StockRecord* listed = nullptr)
{
    StockRecord record;
    const QByteArrayView field = in.Bytes(StockRecord::kNameBytes);
    record.stockCode = StockCode::Read(in);
    if (restricted(record.stockCode.marketType))
        return {};
    record.name = ReadName(field, record.stockCode, listed);
    record.pinyin = MakePinyinInitials(record.name);
    record.prevClose = in.I32();
    record.avgVolume5 = withVolume ? in.U32() : 0;
    return record;
}

/// Whether an item would be read as the listed record, which it then leaves as it is.
bool SameAsListed(ByteReader in, bool withVolume, RestrictedTypes& restricted, const StockRecord& listed)
{
    const QByteArrayView field = in.Bytes(StockRecord::kNameBytes);
    const StockCode code = StockCode::Read(in);
    if (restricted(code.marketType))
        return listed == StockRecord();
    if (listed.stockCode != code || !listed.longName.isEmpty())
        return false;
    const QByteArrayView bytes = field.first(std::find(field.begin(), field.end(), '\0') - field.begin());
    std::array<QChar, StockRecord::kNameBytes> characters;
    const QStringView name(characters.data(), FromGbk(bytes, characters.data()));
    const std::int32_t prevClose = in.I32();
    const std::uint32_t avgVolume5 = withVolume ? in.U32() : 0;
    return listed.name == name && listed.prevClose == prevClose && listed.avgVolume5 == avgVolume5 &&
           listed.pinyin == MakePinyinInitials(name);
}

/// Whether the items are the listed stocks as they stand, each at its position.
bool ListedAsTheyAre(ByteReader items, int count, bool withVolume, const MarketTable& table)
{
    if (count != table.GetStockCount())
        return false;
    // The records and their names lie apart in memory: each is loaded a few stocks ahead of its comparison.
    constexpr int kRecordsAhead = 16;
    constexpr int kNamesAhead = 8;
    RestrictedTypes restricted;
    int position = 0;
    for (const ByteReader item : items.Records(count, kItemSize)) {
        if (position + kRecordsAhead < count)
            __builtin_prefetch(table.GetStockAt(position + kRecordsAhead));
        if (position + kNamesAhead < count)
            __builtin_prefetch(table.GetStockAt(position + kNamesAhead)->name.constData());
        if (!SameAsListed(item, withVolume, restricted, *table.GetStockAt(position++)))
            return false;
    }
    return true;
}

/// The sub-types lie within the list, and the last one ends with it.
bool SubtypesCover(const std::vector<MarketSubtype>& subtypes, qint64 records)
{
    const auto inside = [records](const MarketSubtype& subtype) {
        return subtype.first >= 0 && subtype.count >= 0 && qint64(subtype.first) + subtype.count <= records;
    };
    return !subtypes.empty() && std::ranges::all_of(subtypes, inside) &&
           qint64(subtypes.back().first) + subtypes.back().count == records;
}

bool IsCalendarDate(int date)
{
    constexpr int kFirstYear = 1990;
    constexpr int kLastYear = 2200;
    const int year = date / 10000;
    return year >= kFirstYear && year <= kLastYear && QDate(year, date / 100 % 100, date % 100).isValid();
}

/// Codes of the market's own group, in characters that a code may have; a hidden stock's key is all zero.
bool IsOwnCode(const StockCode& code, MarketType market)
{
    constexpr MarketType kGroupBits = 0xF000;
    if (code == StockCode())
        return true;
    const bool printable = std::ranges::all_of(code.code, [](char c) { return c == 0 || (c >= 0x20 && c < 0x7F); });
    return printable && (IsLongNameMarket(market) || (code.marketType & kGroupBits) == (market & kGroupBits));
}

bool IsDigitCode(const StockCode& code)
{
    // A code of single bytes, as nearly all are, is looked at as it is stored, without making its text: digits
    // between blanks, which its trimmed text would drop.
    const auto field = std::span(code.code).first(std::ranges::find(code.code, '\0') - code.code.begin());
    if (std::ranges::any_of(field, [](char c) { return quint8(c) >= 0x80; })) {
        const QString text = code.GetTrimmedCode();
        return !text.isEmpty() && std::ranges::all_of(text, [](QChar c) { return c >= '0' && c <= '9'; });
    }
    const auto isBlank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto at = std::ranges::find_if_not(field, isBlank);
    const auto digitsEnd = std::find_if_not(at, field.end(), isDigit);
    return digitsEnd != at && std::all_of(digitsEnd, field.end(), isBlank);
}

/// Where more than half of the codes of a kind of a market (its records of one market type) are digits, all of them
/// are: a letter among them is a damaged byte. Kinds of letters (futures, foreign markets, made-up codes) pass as they
/// are, and so do indices, whose lists mix digits with the exchange's own codes such as "1A0001".
bool CodesFitTheirMarket(const std::vector<StockRecord>& records)
{
    struct Count {
        MarketType type = 0;
        qsizetype listed = 0;
        qsizetype digits = 0;
    };
    // A market has a few kinds, and its list holds each kind's stocks together: the kind of the stock before is
    // looked at first.
    std::vector<Count> kinds;
    std::size_t last = 0;
    for (const StockRecord& record : records) {
        const MarketType type = record.stockCode.marketType;
        if (record.stockCode == StockCode() || IsIndexType(type))
            continue;
        if (last >= kinds.size() || kinds[last].type != type) {
            last = std::size_t(std::ranges::find(kinds, type, &Count::type) - kinds.begin());
            if (last == kinds.size())
                kinds.push_back({.type = type});
        }
        Count& count = kinds[last];
        ++count.listed;
        count.digits += IsDigitCode(record.stockCode) ? 1 : 0;
    }
    return std::ranges::all_of(
        kinds, [](const Count& count) { return count.digits == count.listed || count.digits * 2 <= count.listed; });
}

/// Each stock's market type is the market's own or one of its sub-types.
bool TypesKnownToTheHead(const std::vector<StockRecord>& records, const MarketHead& head)
{
    const auto known = [&head](MarketType type) {
        return type == head.type || std::ranges::any_of(head.subtypes, [type](const MarketSubtype& subtype) {
                   return subtype.type == type;
               });
    };
    return std::ranges::all_of(records, [&known](const StockRecord& record) {
        return record.stockCode == StockCode() || known(record.stockCode.marketType);
    });
}

} // namespace

std::optional<qsizetype> MarketBlockSize(QByteArrayView data)
{
    ByteReader in(data);
    const int subtypes = in.Seek(kSubtypeCountOffset).I16();
    const int items = in.Seek(kBlockHeadSize).Skip(subtypes * MarketSubtype::kSize).I16();
    in.Skip(2).Skip(items * kItemSize);
    return in.Ok() ? std::optional(in.Position()) : std::nullopt;
}

namespace {

/// The block's head and sub-types, read on from the start of `in`; nothing for an invalid market type (logged), a date
/// of 0 or a count of sub-types outside 1-59.
std::optional<MarketHead> ReadMarketHead(ByteReader& in)
{
    MarketHead head{.name = in.Text(MarketSubtype::kNameBytes), .type = in.U16()};
    const int subtypes = in.I16();
    head.date = in.I32();
    head.checkValue = in.U32();
    if (GetMarketKey(head.type) == 0) {
        LogError(log_module::kFoundation, "StockManager", QString("服务器端无效的市场类别%1！").arg(head.name));
        return std::nullopt;
    }
    if (head.date <= 0 || subtypes < 1 || subtypes >= MarketHead::kMaxSubtypes)
        return std::nullopt;
    for (ByteReader item : in.Records(subtypes, MarketSubtype::kSize))
        head.subtypes.push_back(MarketSubtype::Read(item));
    return head;
}

/// `sharing`: the code table is locked, and the names of its listed stocks may be lent.
std::optional<MarketBlock> Parse(QByteArrayView data, int mostItems, bool withVolume, bool sharing)
{
    if (!MarketBlockSize(data))
        return std::nullopt;
    ByteReader in(data);
    std::optional<MarketHead> read = ReadMarketHead(in);
    if (!read)
        return std::nullopt;
    MarketBlock block{.head = std::move(*read)};
    const MarketHead& head = block.head;
    const int total = head.subtypes.back().first + head.subtypes.back().count;
    const int items = in.I16();
    // A list that holds other stocks than its sub-types say would cut the market short: the old one is better.
    if (total <= 0 || !SubtypesCover(head.subtypes, items))
        return std::nullopt;

    const int count = std::max(std::min({mostItems, total, items}), 0);
    const MarketTable* listed = sharing ? FindMarketTable(head.type) : nullptr;
    in.Skip(2);
    // A list that comes again as it was, as at every log-in of a day, is installed without its records: the table
    // keeps those it has.
    if (listed && count > 0 && ListedAsTheyAre(in, count, withVolume, *listed))
        return block;
    block.records.reserve(count);
    RestrictedTypes restricted;
    // A listed name lies apart from its record: it is loaded a few stocks ahead of its comparison.
    constexpr int kNamesAhead = 8;
    for (const ByteReader item : in.Records(count, kItemSize)) {
        const int position = static_cast<int>(block.records.size());
        if (const StockRecord* ahead = listed ? listed->GetStockAt(position + kNamesAhead) : nullptr)
            __builtin_prefetch(ahead->name.constData());
        block.records.push_back(
            ReadItem(item, withVolume, restricted, listed ? listed->GetStockAt(position) : nullptr));
    }
    return block;
}

} // namespace

std::optional<MarketBlock> ParseMarketBlock(QByteArrayView data, int mostItems, bool withVolume)
{
    return Parse(data, mostItems, withVolume, false);
}

QByteArray EncodeMarketBlock(const MarketBlock& block)
{
    const MarketHead& head = block.head;
    ByteWriter out;
    out.FullText(head.name, MarketSubtype::kNameBytes)
        .U16(head.type)
        .I16(head.subtypes.size())
        .I32(head.date)
        .U32(head.checkValue);
    for (const MarketSubtype& subtype : head.subtypes)
        subtype.Write(out);
    out.I16(block.records.size()).Zeros(2);
    for (const StockRecord& record : block.records) {
        record.stockCode.Write(out.FullText(record.name, StockRecord::kNameBytes));
        out.I32(record.prevClose).U32(record.avgVolume5);
    }
    return out.Take();
}

MarketTable* InstallMarketBlock(MarketBlock block)
{
    const auto lock = LockCodeTable();
    MarketTable* table = TableFor(block.head.type);
    if (!table)
        return nullptr;
    block.head.categories = table->Head().categories;
    table->SetHead(std::move(block.head));
    if (!block.records.empty())
        table->ReplaceRecords(std::move(block.records));
    AssignSubtypeIds(table->GetMarketType());
    return table;
}

MarketTable* ImportMarketBlock(QByteArrayView data, int mostItems, bool withVolume)
{
    const auto lock = LockCodeTable();
    std::optional<MarketBlock> block = Parse(data, mostItems, withVolume, true);
    return block ? InstallMarketBlock(std::move(*block)) : nullptr;
}

bool SaveMarketFile(const MarketTable& table)
{
    ByteWriter out;
    table.Head().WriteImage(out.I32(kFileVersion));
    out.I32(table.GetStockCount());
    for (const StockRecord* record : table.Records())
        record->WriteImage(out, IsLongNameMarket(table.GetMarketType()));
    // Each connection brings the whole code table again, mostly as it was: a file of the same bytes is left alone.
    return SaveFile(table.GetInitFilePath("int"), out.Data(), {.flushToDisk = false, .onlyIfChanged = true}).Ok();
}

namespace {

std::optional<MarketBlock> ReadMarketFile(const QString& path, MarketType type)
{
    // Saves replace the file whole: it is read where it lies in its mapping, without a copy of its bytes.
    const MappedFile file(path);
    const QByteArrayView content = file.Bytes();
    if (content.size() <= 8)
        return std::nullopt;
    ByteReader in(content);
    if (in.I32() != kFileVersion) {
        // A file of another version is emptied, so that the next code table writes it anew.
        if (const Status emptied = SaveFile(path, {}); !emptied)
            LogError(log_module::kFoundation, "StockManager", "市场文件未能清空：" + emptied.Reason());
        return std::nullopt;
    }
    const std::optional<MarketHead> head = MarketHead::ReadImage(in);
    const bool longNames = IsLongNameMarket(type);
    const qint64 count = in.I32();
    const qsizetype imageSize = StockRecord::ImageSize(longNames);
    std::vector<StockRecord> records;
    // Sized once: a market of 20,000 stocks otherwise moved its records some fifteen times as they were read.
    records.reserve(std::size_t(std::clamp<qint64>(count, 0, in.Remaining() / std::max<qsizetype>(imageSize, 1))));
    for (ByteReader item : in.Records(count, imageSize))
        records.push_back(StockRecord::ReadImage(item, longNames));
    // What can be told of a damaged file: its date, its counts, codes that are not of its market or not in the
    // characters of its other codes, and market types that its head does not list.
    const bool sound =
        head && in.Ok() && in.Remaining() == 0 && GetMarketKey(head->type) == GetMarketKey(type) &&
        IsCalendarDate(head->date) &&
        (records.empty() ? std::ranges::all_of(head->subtypes, [](const auto& subtype) { return subtype.count == 0; })
                         : SubtypesCover(head->subtypes, qint64(records.size()))) &&
        std::ranges::all_of(records, [type](const StockRecord& record) { return IsOwnCode(record.stockCode, type); }) &&
        TypesKnownToTheHead(records, *head) && CodesFitTheirMarket(records);
    if (sound)
        return MarketBlock{*head, std::move(records)};
    LogError(log_module::kFoundation, "StockManager", "市场文件已损坏：" + path);
    return std::nullopt;
}

void Fill(MarketTable& table, MarketBlock content)
{
    const auto lock = LockCodeTable();
    table.SetHead(std::move(content.head));
    table.ReplaceRecords(std::move(content.records));
    AssignSubtypeIds(table.GetMarketType());
}

} // namespace

bool LoadMarketFile(MarketTable& table)
{
    std::optional<MarketBlock> content = ReadMarketFile(table.GetInitFilePath("int"), table.GetMarketType());
    if (content)
        Fill(table, std::move(*content));
    return content.has_value();
}

void LoadMarketFiles(const QString& folder)
{
    const QString source = folder.isEmpty() ? GetDataPath(DataPathKind::InitDat) : folder + '/';
    // A market of more than some 1,200 stocks (the markets of shares hold ten thousand each, and made most of the
    // start's wait for its code table) is read on a thread of its own, or here where no thread can be had, while the
    // smaller ones are read here, where a thread would cost more than it saves. The tables are filled one after the
    // other in the order of the files' names.
    constexpr qint64 kOwnThreadBytes = 64 * 1024;
    std::vector<std::pair<MarketType, std::future<std::optional<MarketBlock>>>> reads;
    for (const QString& name : ListFiles(source, "*.int")) {
        const auto type = static_cast<MarketType>(LeadingInt(name));
        if (GetMarketKey(type) == 0)
            continue;
        const QString path = source + name;
        const std::launch policy =
            FileSize(path) > kOwnThreadBytes ? std::launch::async | std::launch::deferred : std::launch::deferred;
        reads.emplace_back(type, std::async(policy, ReadMarketFile, path, type));
    }
    for (auto& [type, read] : reads) {
        if (std::optional<MarketBlock> content = read.get())
            Fill(*TableFor(type), std::move(*content));
    }
    AddCategorySubtypes();
}

void CheckIntradayFileDate(const MarketTable& table)
{
    QFile file(table.GetDataFilePath("fen"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray head = file.read(kIntradayHeadSize);
    const int date = head.size() == kIntradayHeadSize ? ByteReader(head).At(4).I32() : 0;
    if (date != table.GetDate())
        file.remove();
}

void CreateReservedMarkets()
{
    RegisterMarketTable(kMarketLongName);
    RegisterMarketTable(kMarketReserved);
}

bool AddCategorySubtypes()
{
    static constexpr std::pair<MarketType, const char*> kCategories[] = {
        {kSubtypeIndex, "所有指数"}, {kSubtypeAShare, "所有A股"}, {kSubtypeBShare, "所有B股"},
        {kSubtypeBond, "所有债券"},  {kSubtypeFund, "所有基金 "}, {kSubtypeWarrant, "所有权证 "},
    };
    MarketTable* table = FindMarketTableExact(kMarketShanghai);
    if (!table || table->GetStockCount() == 0)
        return false;
    MarketHead head = table->Head();
    head.categories.clear();
    int command = GetGroupCommandBase(kGroupDomestic) + kFirstCategoryCommand;
    for (const auto& [subtype, name] : kCategories)
        head.categories.push_back(
            {.name = name, .type = MarketType(kCategoryBothExchanges | subtype), .commandId = command++});
    table->SetHead(std::move(head));
    return true;
}

void InitStockManager()
{
    CreateReservedMarkets();
    // The finance and ex-rights tables, each behind a lock of its own, are read beside the market files.
    std::future<void> sideTables = std::async(std::launch::async | std::launch::deferred, [] {
        LoadFinanceData();
        LoadExRightsData();
    });
    LoadMarketFiles();
    sideTables.get();
}

} // namespace kav
