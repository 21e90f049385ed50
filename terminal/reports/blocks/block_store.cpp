/*
 * Holds block report results in memory, keyed by block code, and converts them to and from a flat
 * binary archive. Save and Load go through Write and Read, which must handle the same fields in
 * the same order, since the bytes carry no field names. The magic, date and time set by Stamp
 * travel with the data, and IsValid judges from them whether loaded results may still be used.
 */
#include "reports/blocks/block_store.h"

#include "foundation/settings/data_paths.h"
#include "foundation/system/damaged_files.h"
#include "foundation/time/dates.h"
#include "platform/archive.h"
#include "platform/gbk.h"

#include <cstring>

namespace kav {
namespace {

/// The size of a block's record text that the file keeps byte for byte.
constexpr int kRecordTextBytes = 16;
/// The least that a block item takes in the file: market, three empty strings (one of 16 bytes) and its cell count.
constexpr qsizetype kSmallestItem = 2 + 1 + 1 + 1 + kRecordTextBytes + 4;
/// Column id, text-only flag and two empty strings.
constexpr qsizetype kSmallestCell = 4 + 1 + 1 + 1;
constexpr int kLargestFile = 64 << 20;

} // namespace

BlockReportStore::BlockReportStore() : m_date(GetTodayYyyymmdd()), m_time(GetNowHhmmss()) {}

// The right-hand side turns a duration into hhmm form: 90 minutes becomes 30 + 1 * 100 = 130.
bool BlockReportStore::IsStale(int minutes) const
{
    // The difference of hhmmss values, cut to hundreds: seconds count, so 09:59:30 to 10:59:10 is still 99.
    return m_date != GetTodayYyyymmdd() || (GetNowHhmmss() - m_time) / 100 >= minutes % 60 + minutes / 60 * 100;
}

bool BlockReportStore::IsValid() const
{
    // Read takes any magic as it comes, so a successful Load isn't enough: this test is what turns
    // away a foreign magic, an empty store or an old one.
    return m_magic == kMagic && m_reserved2 >= 0 && !m_items.empty() && !IsStale(kValidMinutes);
}

void BlockReportStore::SetItem(const StockRecord& block, const AnalysisCellMap& cells)
{
    m_items.insert_or_assign(block.GetCode(), BlockReportItem{block, cells});
}

const BlockReportItem* BlockReportStore::FindItem(const QString& code) const
{
    // The pointer leads into the map's node. Adding other codes leaves it valid; Clear and a
    // successful Load end its life.
    const auto found = m_items.find(code);
    return found == m_items.end() ? nullptr : &found->second;
}

void BlockReportStore::Stamp()
{
    m_magic = kMagic;
    m_date = GetTodayYyyymmdd();
    m_time = GetNowHhmmss();
    m_reserved1 = m_reserved2 = 0;
}

QByteArray BlockReportStore::Write() const
{
    ArchiveWriter out;
    // The header goes out as it stands, without a new stamp, so the file keeps the time of
    // construction or of the last Stamp.
    out.I32(m_magic).I32(m_date).I32(m_time).I32(m_reserved1).I32(m_reserved2);
    out.I32(qint32(m_intList.size()));
    for (qint32 value : m_intList)
        out.I32(value);
    out.I32(qint32(m_items.size()));
    for (const auto& [code, item] : m_items) {
        out.U16(item.block.stockCode.marketType);
        out.String(code);
        // Only one name is stored. A block without a long name stores its short one, and Read
        // derives both names from that string.
        out.String(item.block.longName.isEmpty() ? item.block.name : item.block.longName);
        out.RawString(QByteArrayView(item.block.pinyin.data(), kRecordTextBytes));
        out.I32(qint32(item.cells.size()));
        for (const auto& [id, cell] : item.cells) {
            out.I32(id).U8(cell.textOnly);
            out.String(cell.value).String(cell.unit);
        }
    }
    return out.Take();
}

std::optional<BlockReportStore> BlockReportStore::Read(QByteArrayView bytes)
{
    ArchiveReader in(bytes);
    BlockReportStore store;
    store.m_magic = in.I32();
    store.m_date = in.I32();
    store.m_time = in.I32();
    store.m_reserved1 = in.I32();
    store.m_reserved2 = in.I32();
    const int values = in.Bounded(in.I32(), 4);
    for (int i = 0; i < values; ++i)
        store.m_intList.push_back(in.I32());
    // The second argument is the least room one element takes: 25 bytes for an item here, 4 for an
    // integer above, 7 for a cell below. The constants must follow any change to what Write puts
    // out.
    const int items = in.Bounded(in.I32(), kSmallestItem);
    for (int i = 0; i < items && in.Ok(); ++i) {
        BlockReportItem item;
        const MarketType market = in.U16();
        const QString code = in.String();
        item.block.stockCode = StockCode(market, code);
        item.block.longName = CutToGbkLength(in.String(), StockRecord::kLongNameBytes);
        item.block.name = CutToGbkLength(item.block.longName, StockRecord::kNameBytes);
        // The cut keeps the copy below within 16 bytes; a shorter text leaves the rest of the
        // value-initialised record untouched.
        const QByteArray text = in.RawString().left(kRecordTextBytes);
        std::memcpy(item.block.pinyin.data(), text.data(), size_t(text.size()));
        const int cells = in.Bounded(in.I32(), kSmallestCell);
        for (int c = 0; c < cells && in.Ok(); ++c) {
            const int id = in.I32();
            AnalysisCell cell{.textOnly = in.U8() != 0};
            cell.value = in.String();
            cell.unit = in.String();
            item.cells[id] = std::move(cell);
        }
        // If a code occurs twice, the later item wins.
        store.m_items.insert_or_assign(code, std::move(item));
    }
    return in.Ok() ? std::optional(std::move(store)) : std::nullopt;
}

Status BlockReportStore::Save(const QString& path) const
{
    return SaveFile(path, Write());
}

bool BlockReportStore::Load(const QString& path)
{
    const Result<QByteArray> bytes = ReadFile(path, kLargestFile);
    if (!bytes)
        return false;
    // Parsed into a separate store, so that a failure halfway can't leave this one partly
    // overwritten.
    std::optional<BlockReportStore> read = Read(*bytes);
    if (!read) {
        ReportDamagedFile(path);
        return false;
    }
    *this = std::move(*read);
    return true;
}

QString BlockReportStore::DefaultPath()
{
    return GetDataPath(DataPathKind::Setting) + "BlockReport.dat";
}

} // namespace kav
