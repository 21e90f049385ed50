#include "foundation/markets/market_table.h"

#include "foundation/codes/table_lock.h"
#include "foundation/settings/data_paths.h"
#include "platform/bytes.h"

#include <QHash>

#include <algorithm>
#include <bit>
#include <utility>

namespace kav {

namespace {

constexpr int kFirstCategoryPosition = 30;
constexpr int kPinyinKeyLength = 4;
/// How many stocks ahead a loop over the list loads the index slots that it will need.
constexpr int kPrefetchDistance = 8;

QString TextKey(const QString& text)
{
    return text.trimmed().toUpper();
}

/// The key of m_storage: every bit of the code, market included.
std::uint64_t StorageKey(const StockCode& code)
{
    static_assert(sizeof(StockCode) == sizeof(std::uint64_t));
    return std::bit_cast<std::uint64_t>(code);
}

std::uint64_t NameHash(const QString& key)
{
    return qHash(key, 0);
}

/// Whether the character is the same in upper case: an ASCII character that is not a small letter, or a CJK
/// ideograph.
bool HasNoLowerCase(QChar c)
{
    const char16_t unit = c.unicode();
    if (unit < 0x80)
        return unit < 'a' || unit > 'z';
    return (unit >= 0x3400 && unit <= 0x4DBF) || (unit >= 0x4E00 && unit <= 0x9FFF);
}

std::optional<int> Found(std::int32_t position)
{
    return position < 0 ? std::nullopt : std::optional<int>(position);
}

/// Up to four letters as one number, whatever their case; 0 for none, or for a text that is no spelling of initials.
std::uint32_t PinyinKey(QByteArrayView letters)
{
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

void MarketHead::WriteImage(ByteWriter& out) const
{
    std::vector<MarketSubtype> positions = subtypes;
    if (std::ssize(positions) <= kFirstCategoryPosition) {
        positions.resize(kFirstCategoryPosition);
        positions.insert(positions.end(), categories.begin(), categories.end());
    }
    positions.resize(kMaxSubtypes);

    out.FullText(name, MarketSubtype::kNameBytes).U16(type).U32(checkValue).I32(date);
    out.I16(std::min<int>(subtypes.size(), kMaxSubtypes));
    for (const MarketSubtype& subtype : positions) {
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
    return &Subtypes()[index < std::ssize(Subtypes()) ? index : 0];
}

int MarketTable::FindSubtypeValue(MarketType type) const
{
    for (const auto* list : {&m_head.subtypes, &m_head.categories}) {
        for (const MarketSubtype& subtype : *list) {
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
    if (by == SearchBy::Name) {
        const QString key = TextKey(text);
        return Found(
            m_byName.Find(NameHash(key), [&](int position) { return TextKey(m_records[position]->GetName()) == key; }));
    }
    const QString letters = text.left(kPinyinKeyLength).trimmed();
    if (letters.isEmpty() || letters.size() > kPinyinKeyLength)
        return std::nullopt;
    char bytes[kPinyinKeyLength] = {};
    for (qsizetype i = 0; i < letters.size(); ++i) {
        if (letters[i].unicode() >= 0x80)
            return std::nullopt;
        bytes[i] = static_cast<char>(letters[i].unicode());
    }
    const std::uint32_t key = PinyinKey({bytes, kPinyinKeyLength});
    return key == 0 ? std::nullopt : Found(m_byPinyin.Find(key));
}

std::optional<int> MarketTable::FindInMarket(const StockCode& code) const
{
    return m_marketType == kMarketReserved ? std::nullopt : Found(m_byCode.Find(NormalizedCodeKey(code)));
}

void MarketTable::SetHead(MarketHead head)
{
    const auto lock = LockCodeTable();
    m_head = std::move(head);
}

void MarketTable::ReplaceRecords(std::vector<StockRecord> records)
{
    const auto lock = LockCodeTable();
    const std::vector<const StockRecord*> before = std::exchange(m_records, {});
    const std::vector<std::int32_t> placesBefore = std::exchange(m_places, {});
    m_records.reserve(records.size());
    m_places.reserve(records.size());
    m_storage.Reserve(records.size());
    if (m_pool.empty())
        m_poolKeys.reserve(records.size());
    bool rekeyed = false;
    // A stock at the position it had is its own stored record: the index is asked only for the others.
    const auto listedAt = [&](std::size_t i) {
        return i < before.size() && StorageKey(before[i]->stockCode) == StorageKey(records[i].stockCode);
    };
    // The former names list a stock once for each of its names, and each name is a record of its own.
    if (m_marketType == kMarketReserved) {
        for (StockRecord& record : records)
            List(AddToPool(std::move(record)));
        RebuildIndexes();
        return;
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i + kPrefetchDistance < records.size() && !listedAt(i + kPrefetchDistance))
            m_storage.Prefetch(StorageKey(records[i + kPrefetchDistance].stockCode));
        if (listedAt(i))
            List(Renew(placesBefore[i], std::move(records[i]), &rekeyed));
        else
            List(Store(std::move(records[i]), &rekeyed));
    }
    // A list that comes again with the stocks where they were, under their names, as at every log-in and on most
    // days, keeps its indexes: only its figures may have changed.
    if (rekeyed || m_records != before)
        RebuildIndexes();
}

const StockRecord* MarketTable::AddRecord(StockRecord record)
{
    const auto lock = LockCodeTable();
    const std::optional<int> listed = FindInMarket(record.stockCode);
    const bool renamed = listed && m_records[*listed]->GetName() != record.GetName();
    const std::int32_t place = Store(std::move(record));
    const StockRecord* stored = &m_pool[place];
    if (listed) {
        m_records[*listed] = stored;
        m_places[*listed] = place;
        if (renamed)
            RebuildIndexes();
    } else {
        List(place);
        AddToIndexes(GetStockCount() - 1, m_poolKeys[place]);
    }
    return stored;
}

bool MarketTable::UpdateRecord(const StockCode& code, std::int32_t prevClose, std::optional<std::uint32_t> avgVolume5)
{
    const auto lock = LockCodeTable();
    const std::optional<int> position = FindInMarket(code);
    if (!position)
        return false;
    StockRecord& record = m_pool[m_storage.Find(StorageKey(m_records[*position]->stockCode))];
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

std::int32_t MarketTable::Store(StockRecord record, bool* rekeyed)
{
    const std::uint64_t key = StorageKey(record.stockCode);
    if (const std::int32_t place = m_storage.Find(key); place >= 0)
        return Renew(place, std::move(record), rekeyed);
    if (rekeyed)
        *rekeyed = true;
    const std::int32_t place = AddToPool(std::move(record));
    m_storage.Insert(key, place);
    return place;
}

std::int32_t MarketTable::AddToPool(StockRecord record)
{
    m_poolKeys.push_back(KeysOf(record));
    m_pool.push_back(std::move(record));
    return static_cast<std::int32_t>(m_pool.size() - 1);
}

void MarketTable::List(std::int32_t place)
{
    m_records.push_back(&m_pool[place]);
    m_places.push_back(place);
}

std::int32_t MarketTable::Renew(std::int32_t place, StockRecord record, bool* rekeyed)
{
    StockRecord& stored = m_pool[place];
    // A stock of a list that comes again mostly keeps its code and name, and the name is the text it lent: its
    // figures alone are renewed, without a look at the texts' characters.
    const auto sameText = [](const QString& a, const QString& b) {
        return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
    };
    if (stored.stockCode == record.stockCode && sameText(stored.name, record.name) &&
        sameText(stored.longName, record.longName) && stored.pinyin == record.pinyin) {
        stored.prevClose = record.prevClose;
        stored.avgVolume5 = record.avgVolume5;
        return place;
    }
    const bool filedElsewhere = stored.stockCode != record.stockCode || stored.GetName() != record.GetName();
    if (rekeyed && (filedElsewhere || stored.pinyin != record.pinyin))
        *rekeyed = true;
    stored = std::move(record);
    if (filedElsewhere)
        m_poolKeys[place] = KeysOf(stored);
    return place;
}

MarketTable::IndexKeys MarketTable::KeysOf(const StockRecord& record)
{
    const std::uint64_t code = NormalizedCodeKey(record.stockCode);
    // A name of characters without case, as nearly all are (digits, capitals and ideographs), is its own key once
    // trimmed: its hash is taken without making the key's text.
    const QStringView trimmed = QStringView(record.GetName()).trimmed();
    if (std::ranges::all_of(trimmed, HasNoLowerCase))
        return {.code = code, .name = qHash(trimmed, 0), .hasName = !trimmed.isEmpty()};
    const QString name = TextKey(record.GetName());
    return {.code = code, .name = NameHash(name), .hasName = !name.isEmpty()};
}

void MarketTable::AddToIndexes(int position, const IndexKeys& keys)
{
    if (keys.code == 0 || !m_byCode.InsertIfNone(keys.code, position))
        return;
    // The first stock of a name or spelling keeps it.
    const StockRecord& record = *m_records[position];
    if (keys.hasName) {
        // Names of one hash are mostly one name, whose keys need not be made.
        const auto sameName = [&](int listed) {
            const QString& name = m_records[listed]->GetName();
            return name == record.GetName() || TextKey(name) == TextKey(record.GetName());
        };
        m_byName.InsertIfNone(keys.name, position, sameName);
    }
    for (qsizetype start = 0; start < std::ssize(record.pinyin); start += kPinyinKeyLength) {
        if (const std::uint32_t spelling = PinyinKey({record.pinyin.data() + start, kPinyinKeyLength}); spelling != 0)
            m_byPinyin.InsertIfNone(spelling, position);
    }
}

void MarketTable::RebuildIndexes()
{
    for (FlatIndex* index : {&m_byCode, &m_byName, &m_byPinyin})
        index->Clear();
    m_byCode.Reserve(m_records.size());
    m_byName.Reserve(m_records.size());
    m_byPinyin.Reserve(m_records.size() * 2);
    // Each stored record keeps the keys that it is filed under, made when its code or name last changed.
    const auto keysAt = [this](int position) -> const IndexKeys& { return m_poolKeys[m_places[position]]; };
    for (int position = 0; position < GetStockCount(); ++position) {
        if (const int ahead = position + kPrefetchDistance; ahead < GetStockCount()) {
            m_byCode.Prefetch(keysAt(ahead).code);
            m_byName.Prefetch(keysAt(ahead).name);
            m_byPinyin.Prefetch(PinyinKey({m_records[ahead]->pinyin.data(), kPinyinKeyLength}));
        }
        AddToIndexes(position, keysAt(position));
    }
}

} // namespace kav
