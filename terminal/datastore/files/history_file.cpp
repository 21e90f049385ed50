#include "datastore/files/history_file.h"

#include "comm/records/trend.h"
#include "datastore/files/file_io.h"
#include "datastore/store_paths.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>

namespace kav {

namespace {

constexpr int kHeaderSize = 24;
constexpr int kEntryHeadSize = 16;
constexpr qint32 kFormatWord = 2003;
constexpr int kMaxRecords = 0xFFFF;
constexpr char kSource[] = "HisDataBaseFile";

struct Format {
    HistoryVersion version;
    int capacity;
    int recordSize;
    int summarySize;
};

constexpr Format kFormats[] = {
    {HistoryVersion::OrderBooks, 250, HisOrderRecord::kSize, 0},
    {HistoryVersion::Trend, 250, DayTrendPoint::kSize, DayTrend::kSummarySize},
    {HistoryVersion::Ticks, 250, TickRecord::kSize, 0},
    {HistoryVersion::TickSummary, 250, IndexMinute::kSize, 0},
    {HistoryVersion::ShortSummary, 12, IndexMinute::kSize, 0},
};

} // namespace

CHisDataBaseFile::CHisDataBaseFile(QString path, HistoryVersion version) : m_path(std::move(path)), m_version(version)
{
    const Format& format = *std::ranges::find(kFormats, version, &Format::version);
    m_capacity = format.capacity;
    m_recordSize = format.recordSize;
    m_entrySize = kEntryHeadSize + format.summarySize;
}

qint64 CHisDataBaseFile::RecordsStart() const
{
    return kHeaderSize + m_capacity * m_entrySize;
}

std::optional<CHisDataBaseFile::Directory> CHisDataBaseFile::Load(QFile& file) const
{
    const QByteArray bytes = ReadAt(file, 0, RecordsStart()).value_or(QByteArray());
    ByteReader in(bytes);
    const bool sameVersion = in.I32() == qint32(m_version);
    Directory directory{.created = in.U32()};
    const bool sameFormat = in.I32() == kFormatWord;
    const qint32 used = in.I32();
    if (!sameVersion || !sameFormat || in.U16() != m_recordSize || in.U16() != m_entrySize || in.I32() != m_capacity ||
        used < 0 || used > m_capacity)
        return std::nullopt;
    const qint64 fileSize = file.size();
    for (ByteReader stored : in.Records(used, m_entrySize)) {
        Entry entry{stored.Skip(4).I32(), stored.U32(), stored.U16(), stored.U16(), stored.Rest().toByteArray()};
        // Any date counts, 20250624 = 309 x 65536 too.
        if (entry.date > 0 && entry.count > 0 && entry.offset >= RecordsStart() &&
            entry.offset + qint64(entry.count) * m_recordSize <= fileSize)
            directory.entries.push_back(std::move(entry));
    }
    std::ranges::stable_sort(directory.entries, {}, &Entry::date);
    return directory;
}

QByteArray CHisDataBaseFile::Encode(const Directory& directory) const
{
    ByteWriter out;
    out.I32(qint32(m_version)).U32(directory.created).I32(kFormatWord).I32(qint32(directory.entries.size()));
    out.U16(quint16(m_recordSize)).U16(quint16(m_entrySize)).I32(m_capacity);
    for (const Entry& entry : directory.entries) {
        out.U32(0).I32(entry.date).U32(quint32(entry.offset)).U16(quint16(entry.count)).U16(quint16(entry.reserved));
        out.Bytes(entry.summary.leftJustified(m_entrySize - kEntryHeadSize, '\0', true));
    }
    return out.PadTo(RecordsStart()).Take();
}

std::optional<CHisDataBaseFile::Day> CHisDataBaseFile::ReadEntry(qint32 selector, qint32 today,
                                                                 RecordWindow window) const
{
    QFile file(ResolvePath(m_path));
    const auto directory = !m_path.isEmpty() && file.open(QFile::ReadOnly) ? Load(file) : std::nullopt;
    if (!directory || directory->entries.empty())
        return std::nullopt;
    const std::vector<Entry>& entries = directory->entries;
    // Counting back needs a newest day that is whole: a day's summary names its day and holds a count.
    if (selector < 0 && m_entrySize > kEntryHeadSize) {
        ByteReader summary(entries.back().summary);
        const qint32 day = summary.I32();
        if (day != entries.back().date || summary.Seek(120).I16() <= 0)
            return std::nullopt;
    }
    const qint64 position =
        selector < 0 ? std::ssize(entries) - 1 + selector + (today > entries.back().date ? 1 : 0)
                     : std::ranges::find(entries, selector ? selector : today, &Entry::date) - entries.begin();
    if (position < 0 || position >= std::ssize(entries))
        return std::nullopt;

    const Entry& entry = entries[position];
    const int take = window.skip < 0 ? entry.count : std::min(window.take, entry.count);
    const int first = std::max(0, entry.count - std::max(window.skip, 0) - take);
    auto records = ReadAt(file, entry.offset + qint64(first) * m_recordSize, qint64(take) * m_recordSize);
    if (!records || records->isEmpty())
        return std::nullopt;
    return Day{entry.date, entry.summary, std::move(*records)};
}

bool CHisDataBaseFile::WriteEntry(Day day) const
try {
    const int count = int(std::min<qsizetype>(day.records.size() / m_recordSize, kMaxRecords));
    if (count < 1 || day.date <= 0 || m_path.isEmpty())
        return false;
    const QByteArray records = day.records.right(qsizetype(count) * m_recordSize);
    auto file = OpenDataFile(m_path, DataFileMode::Existing);
    if (!file && FileExists(m_path))
        return false;
    if (!file)
        file = OpenDataFile(m_path, DataFileMode::Create);
    if (!file)
        return false;
    auto loaded = Load(*file);
    // A file of another layout is started anew: its days are lost.
    if (!loaded && !file->resize(0))
        return false;
    Directory directory = std::move(loaded).value_or(Directory{.created = quint32(Now().toSecsSinceEpoch())});
    std::vector<Entry>& entries = directory.entries;
    const qint64 lowest = RecordsStart();

    auto entry = std::ranges::find(entries, day.date, &Entry::date);
    if (entry == entries.end()) {
        // A full directory gives up its oldest day. A taken entry starts with no room, at the end of the file: the
        // room that it had may since be followed by other days.
        if (std::ssize(entries) < m_capacity)
            entry = entries.insert(entries.end(), Entry{});
        else
            entry = entries.begin();
        *entry = {.date = day.date, .offset = file->size()};
    }
    entry->offset = std::max(entry->offset, lowest);
    if (count > entry->reserved) {
        // A day that grows moves to the end; the days behind its room move down over it.
        const qint64 room = qint64(entry->reserved) * m_recordSize;
        const qint64 roomEnd = entry->offset + room;
        const qint64 size = file->size();
        if (room > 0 && size > roomEnd) {
            const auto behind = ReadAt(*file, roomEnd, size - roomEnd);
            if (!behind || !WriteAt(*file, entry->offset, *behind, kSource) || !file->resize(size - room))
                return false;
            for (Entry& other : entries) {
                if (&other != &*entry && other.offset > entry->offset)
                    other.offset -= room;
            }
        }
        entry->offset = std::max(file->size(), lowest);
    }
    entry->date = day.date;
    entry->count = count;
    entry->reserved = std::max(entry->reserved, count);
    entry->summary = std::move(day.summary);
    const qint64 offset = entry->offset;
    std::ranges::sort(entries, {}, &Entry::date);
    const bool written = WriteAt(*file, offset, records, kSource) && WriteAt(*file, 0, Encode(directory), kSource);
    if (!file->flush())
        LogStoreError("Close file fialed!", kSource);
    return written;
} catch (const std::bad_alloc&) {
    LogStoreError("MemoryException", kSource);
    return false;
}

} // namespace kav
