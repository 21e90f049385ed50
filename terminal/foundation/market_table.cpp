/*
 * Keeps one market's head and its list of stocks, reads and writes the head as a fixed-size image,
 * and finds stocks by code, name or initials. Each record goes through Store, which holds it in
 * m_pool and files it by code in m_storage; m_records then points to the records in list order.
 * The three search indexes hold positions in m_records, so a change of order or name has to be
 * followed by RebuildIndexes. The methods that change the head or the records hold the code table
 * lock while they work; the searches take no lock themselves.
 */
#include "foundation/market_table.h"

#include "foundation/codes/table_lock.h"
#include "foundation/data_paths.h"
#include "platform/bytes.h"

namespace kav {

namespace {

constexpr int kFirstCategoryPosition = 30;
constexpr int kPinyinKeyLength = 4;

QString TextKey(const QString& text)
{
    return text.trimmed().toUpper();
}

std::optional<int> PositionOf(const QHash<QString, int>& index, const QString& text)
{
    const auto found = index.find(TextKey(text));
    return found == index.end() ? std::nullopt : std::optional(*found);
}

/// Up to four letters as one number, whatever their case; 0 for none, or for a text that is no spelling of initials.
std::uint32_t PinyinKey(QByteArrayView letters)
{
    // Letters are packed without padding, so length counts: "ab" gives 0x4142 and "ABCD" gives
    // 0x41424344.
    std::uint32_t key = 0;
    for (const char c : letters.first(std::min<qsizetype>(letters.size(), kPinyinKeyLength))) {
        if (c == '\0')
            break;
        if (static_cast<unsigned char>(c) >= 0x80)
            return 0;
        key = key << 8 | static_cast<std::uint8_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    return key;
}

void AddFirst(QHash<QString, int>& index, const QString& text, int position)
{
    // The first position filed under a text stays; a blank text is not filed.
    if (const QString key = TextKey(text); !key.isEmpty() && !index.contains(key))
        index.insert(key, position);
}

} // namespace

std::optional<MarketHead> MarketHead::ReadImage(ByteReader& in)
{
    ByteReader image = in.Sub(kImageSize);
    MarketHead head{.name = image.Text(MarketSubtype::kNameBytes),
                    .type = image.U16(),
                    .checkValue = image.U32(),
                    .date = image.I32()};
    const int count = image.I16();
    if (!in.Ok() || count < 0 || count > kMaxSubtypes)
        return std::nullopt;
    // Names repeat those of the sub-types; commands and categories are made anew after loading.
    for (ByteReader item : image.Records(count, MarketSubtype::kSize))
        head.subtypes.push_back(MarketSubtype::Read(item));
    return head;
}

// The image is 32 bytes of head fields, then 60 sub-types of 80 bytes, 60 names of 20 and 60
// commands of 4: 32 + 4800 + 1200 + 240 = 6272, which is kImageSize.
void MarketHead::WriteImage(ByteWriter& out) const
{
    std::vector<MarketSubtype> positions = subtypes;
    // Categories start at position 30 whatever the number of sub-types: with 3 sub-types and 2
    // categories, positions 3 to 29 are blank and the categories take 30 and 31. With more than 30
    // sub-types the categories are left out.
    if (std::ssize(positions) <= kFirstCategoryPosition) {
        positions.resize(kFirstCategoryPosition);
        positions.insert(positions.end(), categories.begin(), categories.end());
    }
    positions.resize(kMaxSubtypes);

    out.FullText(name, MarketSubtype::kNameBytes).U16(type).U32(checkValue).I32(date);
    // Categories are not counted here, so ReadImage does not take them for sub-types.
    out.I16(std::min<int>(subtypes.size(), kMaxSubtypes));
    for (const MarketSubtype& subtype : positions) {
        // Write would fill the segments of a blank position with -1, so such a position is written
        // as plain zeros.
        if (subtype == MarketSubtype())
            out.Zeros(MarketSubtype::kSize);
        else
            subtype.Write(out);
    }
    for (const MarketSubtype& subtype : positions)
        out.Text(subtype.name, MarketSubtype::kNameBytes);
    for (const MarketSubtype& subtype : positions)
        out.I32(subtype.commandId);
}

MarketTable::MarketTable(MarketType type) : m_marketType(type) {}

const MarketSubtype* MarketTable::GetSubtype(MarketType type) const
{
    if (Subtypes().empty())
        return nullptr;
    const int index = GetMarketSubtypeIndex(type);
    // The pointer leads into m_head and is good only until SetHead puts in another head.
    return &Subtypes()[index < std::ssize(Subtypes()) ? index : 0];
}

int MarketTable::FindSubtypeValue(MarketType type) const
{
    for (const auto* list : {&m_head.subtypes, &m_head.categories}) {
        for (const MarketSubtype& subtype : *list) {
            // Type 0 is also what a blank entry has, so it matches only an entry that counts
            // records.
            if (subtype.type == type && (subtype.count > 0 || type != 0))
                return subtype.commandId;
        }
    }
    return -1;
}

std::optional<MarketType> MarketTable::FindSubtypeTypeById(int commandId) const
{
    for (const auto* list : {&m_head.subtypes, &m_head.categories}) {
        for (const MarketSubtype& subtype : *list) {
            // A sub-type without records is passed over, while a category matches whatever its
            // count.
            if (subtype.commandId == commandId && (subtype.count > 0 || list == &m_head.categories))
                return subtype.type;
        }
    }
    return std::nullopt;
}

const StockRecord* MarketTable::GetStockAt(int position) const
{
    return position >= 0 && position < GetStockCount() ? m_records[position] : nullptr;
}

std::optional<int> MarketTable::FindInMarket(const QString& text, SearchBy by) const
{
    if (by == SearchBy::Code)
        return FindInMarket(StockCode(m_marketType, text));
    if (by == SearchBy::Name)
        return PositionOf(m_byName, text);
    const QString letters = text.left(kPinyinKeyLength).trimmed();
    if (letters.isEmpty() || letters.size() > kPinyinKeyLength)
        return std::nullopt;
    char bytes[kPinyinKeyLength] = {};
    for (qsizetype i = 0; i < letters.size(); ++i) {
        if (letters[i].unicode() >= 0x80)
            return std::nullopt;
        bytes[i] = static_cast<char>(letters[i].unicode());
    }
    // The whole spelling has to match: "ab" does not find a stock filed only under ABCD.
    const auto found = m_byPinyin.find(PinyinKey({bytes, kPinyinKeyLength}));
    return found == m_byPinyin.end() ? std::nullopt : std::optional(found->second);
}

std::optional<int> MarketTable::FindInMarket(const StockCode& code) const
{
    const auto found = m_byCode.find(NormalizedCodeKey(code));
    // A table of kMarketReserved finds nothing by code, so AddRecord always appends there.
    return found == m_byCode.end() || m_marketType == kMarketReserved ? std::nullopt : std::optional(found->second);
}

void MarketTable::SetHead(MarketHead head)
{
    const auto lock = LockCodeTable();
    m_head = std::move(head);
}

void MarketTable::ReplaceRecords(std::vector<StockRecord> records)
{
    const auto lock = LockCodeTable();
    // Only the list is emptied. Stocks missing from the new one stay in m_pool and m_storage, and
    // Store finds them there if they return.
    m_records.clear();
    m_storage.reserve(records.size());
    for (StockRecord& record : records)
        m_records.push_back(Store(std::move(record)));
    RebuildIndexes();
}

const StockRecord* MarketTable::AddRecord(StockRecord record)
{
    const auto lock = LockCodeTable();
    const std::optional<int> listed = FindInMarket(record.stockCode);
    // The names are compared before Store, which may overwrite the listed record in place and
    // moves from the new one.
    const bool renamed = listed && m_records[*listed]->GetName() != record.GetName();
    const StockRecord* stored = Store(std::move(record));
    if (listed) {
        // The search goes by normalised key but Store by the code itself, so the stored record may
        // be another one than was listed.
        m_records[*listed] = stored;
        if (renamed)
            RebuildIndexes();
    } else {
        m_records.push_back(stored);
        // Appending moves no other stock, so the indexes need only the new position.
        AddToIndexes(GetStockCount() - 1);
    }
    return stored;
}

bool MarketTable::UpdateRecord(const StockCode& code, std::int32_t prevClose, std::optional<std::uint32_t> avgVolume5)
{
    const auto lock = LockCodeTable();
    const std::optional<int> position = FindInMarket(code);
    if (!position)
        return false;
    // m_records gives read-only access, so the record is fetched from m_storage, where Store has
    // filed every listed one. Neither figure is an index key, so the indexes stay as they are.
    StockRecord& record = *m_storage.value(m_records[*position]->stockCode);
    record.prevClose = prevClose;
    record.avgVolume5 = avgVolume5.value_or(record.avgVolume5);
    return true;
}

void MarketTable::Clear()
{
    ReplaceRecords({});
}

QString MarketTable::GetInitFilePath(const QString& extension) const
{
    return GetDataFile(DataPathKind::InitDat, QString::number(m_marketType) + '.' + extension);
}

QString MarketTable::GetDataFilePath(const QString& extension) const
{
    return GetDataFile(DataPathKind::FenshiDat, QString::number(m_marketType) + '.' + extension);
}

const StockRecord* MarketTable::Store(StockRecord record)
{
    // A new code gets a null slot, filled below through the reference. A known code has its record
    // overwritten in place, so pointers handed out earlier show the new data.
    StockRecord*& stored = m_storage[record.stockCode];
    if (!stored)
        stored = &m_pool.emplace_back(std::move(record));
    else if (*stored != record)
        *stored = std::move(record);
    return stored;
}

void MarketTable::AddToIndexes(int position)
{
    const StockRecord& record = *m_records[position];
    const std::uint64_t key = NormalizedCodeKey(record.stockCode);
    // A stock without a code key, or whose key is already filed, is left out of the name and
    // initials indexes too.
    if (key == 0 || !m_byCode.try_emplace(key, position).second)
        return;
    AddFirst(m_byName, record.GetName(), position);
    // The field holds spellings of four bytes each, and a stock is filed under every one that is
    // not blank. Its size must be a multiple of four, since each step reads four bytes.
    for (qsizetype start = 0; start < std::ssize(record.pinyin); start += kPinyinKeyLength) {
        if (const std::uint32_t spelling = PinyinKey({record.pinyin.data() + start, kPinyinKeyLength}))
            m_byPinyin.try_emplace(spelling, position);
    }
}

void MarketTable::RebuildIndexes()
{
    m_byCode.clear();
    m_byName.clear();
    m_byPinyin.clear();
    m_byCode.reserve(m_records.size());
    m_byName.reserve(GetStockCount());
    m_byPinyin.reserve(GetStockCount() * 2);
    // Going upwards lets the lowest position win where stocks share a key.
    for (int position = 0; position < GetStockCount(); ++position)
        AddToIndexes(position);
}

} // namespace kav
