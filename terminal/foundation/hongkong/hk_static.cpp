/*
 * Loads an indexed binary file of security records and decodes a record only when it is asked for.
 * The index maps a normalized code to a view into the file's bytes, which the table keeps for as
 * long as the views exist. Lot sizes set from outside lie in a second map that is consulted first.
 * One mutex guards all of this, and loading takes it only for the final exchange, so lookups go on
 * while a file is read.
 */
#include "foundation/hongkong/hk_static.h"

#include "foundation/settings/data_paths.h"
#include "foundation/system/run_log.h"
#include "platform/bytes.h"
#include "platform/files.h"

#include <exception>
#include <new>

namespace kav {

namespace {

constexpr int kSignature = 12344321;
constexpr int kEntrySize = 16;
constexpr int kDescriptionOffset = 80;
constexpr int kDescriptionBytes = 40;
constexpr int kLotOffset = 124; // the strike price and the volatility follow
// Three 16-bit counts, one for each list; the codes of the three lists follow one another from
// kRelatedCodesOffset.
constexpr int kRelatedCountsOffset = 144;
constexpr int kRelatedCodesOffset = 152;

bool Refuse(const QString& reason)
{
    LogError(log_module::kFoundation, "StockManager", reason);
    return false;
}

} // namespace

bool CHKStaticTable::Open(const QString& path)
{
    try {
        return OpenFile(path);
    } catch (const std::exception&) {
        return Refuse("读港股静态文件产生异常");
    }
}

bool CHKStaticTable::OpenFile(const QString& path)
{
    const Result<QByteArray> content = ReadFile(path.isEmpty() ? GetSettingFile("hkstatic.dat") : path);
    if (!content)
        return Refuse("打开港股静态文件失败");
    ByteReader in(*content);
    const int signature = in.I32();
    // The count stands at offset 12, behind the signature and 8 skipped bytes.
    const int count = in.Skip(8).I32();
    if (!in.Ok())
        return Refuse("读港股静态文件头失败");
    if (signature != kSignature)
        return Refuse("非法的港股静态文件");
    // A count below 0 asks for an index that no memory holds.
    if (count < 0)
        return Refuse("内存分配出错");
    // Filled apart from the members, so that a refusal or an exception on the way leaves the
    // current table as it was.
    decltype(m_records) records;
    try {
        for (ByteReader entry : in.Records(count, kEntrySize)) {
            const StockCode code = StockCode::Read(entry);
            // After the code an index entry holds the record's offset and then its length. An
            // entry whose bytes cannot be read is left out; of two entries with one code the later
            // stays.
            ByteReader record = in.At(entry.I32());
            if (const QByteArrayView bytes = record.Bytes(entry.I32()); record.Ok())
                records[NormalizedCodeKey(code)] = bytes;
        }
    } catch (const std::bad_alloc&) {
        return Refuse("内存分配出错");
    }
    if (!in.Ok())
        return Refuse("读港股静态文件记录索引失败");
    const std::lock_guard lock(m_mutex);
    m_tried = true;
    // The copy shares its buffer with the content just read, so the views in records stay valid.
    // Changing m_content in place could move the bytes away from under them.
    m_content = *content;
    m_records = std::move(records);
    // A newly opened file also drops the lot sizes set by SetAttribute.
    m_attributes.clear();
    return true;
}

void CHKStaticTable::Close()
{
    const std::lock_guard lock(m_mutex);
    m_tried = false;
    m_records.clear();
    m_attributes.clear();
    m_content.clear();
}

int CHKStaticTable::GetStockCount() const
{
    const std::lock_guard lock(m_mutex);
    return static_cast<int>(m_records.size());
}

std::optional<HKStaticRecord> CHKStaticTable::ReadRecord(const StockCode& code) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_records.find(NormalizedCodeKey(code));
    if (found == m_records.end())
        return std::nullopt;
    ByteReader in(found->second);
    // The initializers run in order: the strike price and the volatility are read from where the
    // lot size ends, so these three must stay together.
    HKStaticRecord record{.description = in.Seek(kDescriptionOffset).Text(kDescriptionBytes),
                          .lotSize = in.Seek(kLotOffset).I32(),
                          .strikePrice = in.F32(),
                          .impliedVolatility = in.F32(),
                          .bytes = found->second.toByteArray()};
    // One reader walks the counts while the other walks the codes. Counts of 2, 1 and 3 give codes
    // 0 to 1 to the shares, 2 to the calls and 3 to 5 to the puts.
    ByteReader counts = in.At(kRelatedCountsOffset);
    in.Seek(kRelatedCodesOffset);
    for (auto* list : {&record.relatedShares, &record.callWarrants, &record.putWarrants}) {
        for (ByteReader item : in.Records(counts.U16(), StockCode::kSize))
            list->push_back(StockCode::Read(item));
    }
    return record;
}

int CHKStaticTable::GetAttribute(const StockCode& code) const
{
    const std::lock_guard lock(m_mutex);
    const std::uint64_t key = NormalizedCodeKey(code);
    // A set value wins even for a stock without a record. Both ways out raise 0 or less to 1.
    if (const auto set = m_attributes.find(key); set != m_attributes.end())
        return std::max(set->second, 1);
    const auto found = m_records.find(key);
    return found == m_records.end() ? 1 : std::max(ByteReader(found->second).At(kLotOffset).I32(), 1);
}

void CHKStaticTable::SetAttribute(const StockCode& code, int value)
{
    const std::lock_guard lock(m_mutex);
    m_attributes[NormalizedCodeKey(code)] = value;
}

CHKStaticTable& GetHKStaticTable()
{
    static CHKStaticTable table;
    std::unique_lock lock(table.m_mutex);
    // The flag is exchanged under the lock, so one thread alone opens the file; others do not wait
    // for it and may find the table still empty. A failed open is not repeated until Close resets
    // the flag.
    if (!std::exchange(table.m_tried, true)) {
        // Open takes the same mutex, which is not recursive, so it must be free by then.
        lock.unlock();
        table.Open();
    }
    return table;
}

std::optional<HKStaticRecord> GetHKStaticRecord(const StockCode& code)
{
    return GetHKStaticTable().ReadRecord(code);
}

int GetHKStaticAttribute(const StockCode& code)
{
    return GetHKStaticTable().GetAttribute(code);
}

void AddStockAttribute(const StockCode& code, int value)
{
    GetHKStaticTable().SetAttribute(code, value);
}

} // namespace kav
