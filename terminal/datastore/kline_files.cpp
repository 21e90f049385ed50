#include "datastore/kline_files.h"

#include "datastore/period_merge.h"
#include "datastore/store_paths.h"
#include "foundation/records/quote_fields.h"
#include "foundation/system/damaged_files.h"
#include "foundation/system/run_log.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QDateTime>
#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>

namespace kav {

namespace {

bool Refuse(const QString& text)
{
    WriteRunLog(text);
    return false;
}

bool HasOwnFile(const KLineRequestBlock& block)
{
    if (ServerMergesPeriods())
        return block.baseKind != BarKind::Second && IsDataKindEnabled(block.multiplier);
    return block.baseKind == BarKind::Day || block.baseKind == BarKind::Minute5 || block.baseKind == BarKind::Minute1;
}

void CutToWindow(std::vector<KLineRecord>& bars, std::size_t skip, std::size_t wanted)
{
    bars.resize(bars.size() - std::min(skip, bars.size()));
    bars.erase(bars.begin(), bars.end() - std::ptrdiff_t(std::min(wanted, bars.size())));
}

/// Whether bars that are merged already come out of a second merge unchanged.
bool MergesByClock(const KLineRequestBlock& block)
{
    return block.baseKind != BarKind::Day || IsCalendarPeriod(block);
}

QByteArray EncodeKLineFile(std::span<const KLineRecord> bars)
{
    ByteWriter out;
    out.Reserve(qsizetype(bars.size()) * KLineRecord::kFileSize);
    for (const KLineRecord& bar : bars)
        bar.WriteFile(out);
    return out.Data();
}

bool CanSave(const KLineRequestBlock& block, std::span<const KLineRecord> bars, const QString& path)
{
    if (!HasOwnFile(block))
        return Refuse("盘后数据保存:类型错误");
    if (path.isEmpty())
        return Refuse("盘后数据保存:行情数据没有初始化或代码不存在");
    if (bars.empty())
        return Refuse("盘后数据保存:数据为空");
    return true;
}

/// Each bar of a later date than the one before it.
bool IsRisingByDate(std::span<const KLineRecord> bars)
{
    return std::ranges::adjacent_find(bars, std::greater_equal(), &KLineRecord::date) == bars.end();
}

/// The bars of both by date, oldest first; of two bars of one date the later, and `newer` before `older`.
std::vector<KLineRecord> MergeByDate(std::span<const KLineRecord> older, std::span<const KLineRecord> newer)
{
    std::vector<KLineRecord> merged;
    merged.reserve(older.size() + newer.size());
    if (IsRisingByDate(older) && IsRisingByDate(newer)) {
        // What the files and the server hold: one pass suffices.
        auto next = newer.begin();
        for (const KLineRecord& bar : older) {
            for (; next != newer.end() && next->date < bar.date; ++next)
                merged.push_back(*next);
            if (next != newer.end() && next->date == bar.date)
                merged.push_back(*next++);
            else
                merged.push_back(bar);
        }
        merged.insert(merged.end(), next, newer.end());
        return merged;
    }
    std::map<quint32, KLineRecord> byDate;
    for (std::span<const KLineRecord> bars : {older, newer}) {
        for (const KLineRecord& bar : bars)
            byDate[bar.date] = bar;
    }
    for (const auto& [date, bar] : byDate)
        merged.push_back(bar);
    return merged;
}

/// Stands beside a K-line file while its end is written over in place. A file that is not made of whole records
/// while it stands lost its end to a write that was cut short, not to damage: its whole records are still good.
/// The mark is made, looked for and removed beside the file as it is found, which is one look-up: a name that is
/// missing would otherwise be matched against every name of the folder, and a folder holds thousands of stocks.
class TailWriteMark {
public:
    /// Of a file that exists.
    explicit TailWriteMark(const QString& path) : m_path(ResolvePath(path) + ".writing") {}

    bool Set() const
    {
        QFile mark(m_path);
        return mark.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    bool IsSet() const { return QFile::exists(m_path); }
    void Remove() const { QFile::remove(m_path); }

private:
    QString m_path;
};

/// Writes `content` from `offset` on over the file, which holds the same bytes before it, and cuts the file to its
/// length. The file is first cut to `offset`, so that a write cut short leaves whole records of the old file before
/// a part of a new one, never a record of mixed bytes. False when the file cannot be written so; it may then have to
/// be replaced whole.
bool WriteTail(const QString& path, const QByteArray& content, qsizetype offset)
{
    const TailWriteMark mark(path);
    if (!mark.Set())
        return false;
    const std::unique_ptr<QFile> file = OpenDataFile(path, DataFileMode::Existing);
    const QByteArrayView tail = QByteArrayView(content).sliced(std::min(offset, content.size()));
    const bool written = file && file->resize(std::min(offset, content.size())) && file->seek(file->size()) &&
                         file->write(tail.data(), tail.size()) == tail.size() && file->flush();
    if (written)
        mark.Remove();
    return written;
}

} // namespace

QString GetKLineFilePath(const KLineRequestBlock& block)
{
    return BuildDataFilePath(ConvertFuturesCode(block.code).value_or(block.code), ToDataFileKind(block.baseKind),
                             {.multiplier = block.multiplier});
}

namespace {

bool IsPossibleBar(const KLineRecord& bar)
{
    // No real bar, of a day or of a month, reaches ten times its open or close, or a tenth of it: twenty-five
    // years of daily bars of a large share stay within 1.1 of them. A damaged price is far beyond that.
    constexpr qint64 kFarthest = 10;
    const auto inside = [&bar](std::int32_t price) { return price >= bar.low && price <= bar.high; };
    const qint64 top = std::max(bar.open, bar.close);
    const qint64 bottom = std::min(bar.open, bar.close);
    return bar.low > 0 && bar.open > 0 && bar.close > 0 && bar.high >= bar.low && inside(bar.open) &&
           inside(bar.close) && bar.high <= top * kFarthest && qint64(bar.low) * kFarthest >= bottom;
}

/// Whether `DropImpossibleBars` keeps every bar: each is possible, and their dates rise throughout.
bool AreAllBarsPossible(std::span<const KLineRecord> bars)
{
    return std::ranges::all_of(bars, IsPossibleBar) &&
           std::ranges::adjacent_find(bars, std::greater_equal(), &KLineRecord::date) == bars.end();
}

} // namespace

std::vector<KLineRecord> DropImpossibleBars(std::vector<KLineRecord> bars)
{
    std::erase_if(bars, std::not_fn(IsPossibleBar));
    if (std::ranges::adjacent_find(bars, std::greater_equal(), &KLineRecord::date) == bars.end())
        return bars; // dates that rise throughout, as nearly every file has them
    // Of the dates, the longest run that rises keeps the most bars: a damaged date, however far off, costs one bar.
    std::vector<std::size_t> tails; // of each length of run, the bar that ends the lowest such run
    std::vector<std::ptrdiff_t> before(bars.size(), -1);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const auto place =
            std::ranges::lower_bound(tails, bars[i].date, {}, [&](std::size_t j) { return bars[j].date; });
        // Of bars of one date, the first stays.
        if (place != tails.end() && bars[*place].date == bars[i].date)
            continue;
        if (place != tails.begin())
            before[i] = std::ptrdiff_t(*(place - 1));
        if (place == tails.end())
            tails.push_back(i);
        else
            *place = i;
    }
    std::vector<KLineRecord> rising(tails.size());
    for (std::ptrdiff_t i = tails.empty() ? -1 : std::ptrdiff_t(tails.back()), slot = std::ssize(rising) - 1; i >= 0;
         i = before[std::size_t(i)], --slot)
        rising[std::size_t(slot)] = bars[std::size_t(i)];
    return rising;
}

namespace {

/// The file's records, or nothing when it is not made of whole records; that is named.
std::optional<std::vector<KLineRecord>> ParseKLineFile(const QString& path, const QByteArray& content)
{
    std::optional<std::vector<KLineRecord>> bars = KLineRecord::ReadFileRecords(content);
    if (!bars && TailWriteMark(path).IsSet()) {
        // A write over the end that was cut short: the records before its part of a record are those of the file.
        bars = KLineRecord::ReadFileRecords(
            QByteArrayView(content).first(content.size() - content.size() % KLineRecord::kFileSize));
        ReportDamagedFile(path, "末尾的记录没有写完，已舍去");
    } else if (!bars) {
        ReportDamagedFile(path, "长度不是整条记录");
    }
    return bars;
}

/// The K-line files last read, as they were read. A page that goes to the next stock reads its file for the local
/// bars, and the stock's answer looks at the same file again to find whether its bars changed: a file whose stamp
/// is that of the read is neither read nor parsed again. A file changed within the last seconds before it was read
/// is not kept, since a write in the same tick of the file system's clock may leave its stamp as it was.
class KeptReads {
public:
    struct Read {
        FileStamp stamp;
        QByteArray content;
        std::optional<std::vector<KLineRecord>> records; ///< nothing when the file is not made of whole records
        /// The records without those that cannot be right, when some could not: each use of the read needs them.
        std::optional<std::vector<KLineRecord>> possible;
        bool plain = false; ///< `KLineRecord::IsPlainFile` of the content

        const std::vector<KLineRecord>& PossibleRecords() const { return possible ? *possible : *records; }
    };

    /// Nothing when the file cannot be read.
    std::shared_ptr<const Read> Get(const QString& path) { return Get(path, StampOfFile(path)); }

    /// With the file's stamp as the caller has just taken it.
    std::shared_ptr<const Read> Get(const QString& path, const std::optional<FileStamp>& stamp)
    {
        if (stamp) {
            const std::scoped_lock lock(m_mutex);
            const auto kept = std::ranges::find(m_reads, path, &Entry::path);
            if (kept != m_reads.end() && kept->read->stamp == *stamp) {
                std::rotate(m_reads.begin(), kept, kept + 1);
                return m_reads.front().read;
            }
        }
        const qint64 readAt = QDateTime::currentMSecsSinceEpoch();
        Result<QByteArray> content = ReadFile(path);
        if (!content)
            return nullptr;
        auto read = std::make_shared<Read>();
        read->records = ParseKLineFile(path, *content);
        // The copy without the bars that cannot be right is made only when some could not, as in nearly no file.
        if (read->records && !AreAllBarsPossible(*read->records)) {
            std::vector<KLineRecord> possible = DropImpossibleBars(*read->records);
            if (possible.size() != read->records->size())
                read->possible = std::move(possible);
        }
        read->plain = KLineRecord::IsPlainFile(*content);
        read->content = std::move(*content);
        if (stamp && IsSettled(*stamp, readAt) && stamp->size == read->content.size() && stamp->size <= kLargest) {
            read->stamp = *stamp;
            Keep(path, read);
        }
        return read;
    }

    /// After a write of the file.
    void Forget(const QString& path)
    {
        const std::scoped_lock lock(m_mutex);
        std::erase_if(m_reads, [&path](const Entry& entry) { return entry.path == path; });
    }

private:
    static constexpr std::size_t kKept = 8;
    static constexpr qint64 kLargest = 4 * 1024 * 1024;
    static constexpr qint64 kSettledMs = 2000;

    struct Entry {
        QString path;
        std::shared_ptr<const Read> read;
    };

    static bool IsSettled(const FileStamp& stamp, qint64 readAtMs)
    {
        constexpr qint64 kNsPerMs = 1'000'000;
        return std::max(stamp.modifiedNs, stamp.changedNs) / kNsPerMs + kSettledMs <= readAtMs;
    }

    void Keep(const QString& path, std::shared_ptr<const Read> read)
    {
        const std::scoped_lock lock(m_mutex);
        std::erase_if(m_reads, [&path](const Entry& entry) { return entry.path == path; });
        m_reads.insert(m_reads.begin(), {path, std::move(read)});
        if (m_reads.size() > kKept)
            m_reads.pop_back();
    }

    std::mutex m_mutex;
    std::vector<Entry> m_reads; ///< the latest first
};

KeptReads& Reads()
{
    static KeptReads reads;
    return reads;
}

/// The bars of the read without those that cannot be right, which are named.
const std::vector<KLineRecord>& PossibleBars(const QString& path, const KeptReads::Read& read)
{
    const std::vector<KLineRecord>& bars = read.PossibleRecords();
    if (bars.size() != read.records->size())
        ReportDamagedFile(path, QString("舍去%1根不可能的K线").arg(read.records->size() - bars.size()));
    return bars;
}

} // namespace

std::optional<std::vector<KLineRecord>> ReadKLineFile(const QString& path)
{
    const std::shared_ptr<const KeptReads::Read> read = Reads().Get(path);
    return read && read->records ? std::optional(PossibleBars(path, *read)) : std::nullopt;
}

std::vector<KLineRecord> ReadLocalData(const KLineRequestBlock& block, KLineReadMode mode, ExRightsMode exRights)
{
    if (mode == KLineReadMode::Whole && block.localCount != 0)
        return {};
    KLineRequestBlock base = block;
    base.multiplier = 1;
    const QString path = GetKLineFilePath(block);
    const bool fromBase = block.multiplier != 1 && !FileExists(path) && GetKLineFilePath(base) != path;
    auto bars = ReadKLineFile(fromBase ? GetKLineFilePath(base) : path).value_or(std::vector<KLineRecord>());

    if (exRights != ExRightsMode::None && block.baseKind == BarKind::Day)
        ApplyExRightsToKLine(bars, block.code, exRights);
    if (mode == KLineReadMode::Merged)
        return fromBase ? MergeToPeriod(bars, block) : MergeKLineRecords(std::move(bars), block);
    // The asker of unmerged bars may merge them itself, which must do no harm.
    if (fromBase && (MergesByClock(block) || ServerMergesPeriods()))
        bars = MergeToPeriod(bars, block);
    if (mode == KLineReadMode::Window)
        CutToWindow(bars, block.localCount, block.barCount);
    return bars;
}

std::vector<KLineRecord> ReadLocalDataToBlock(const StockCode& code)
{
    return ReadLocalData({.code = code}, KLineReadMode::Whole);
}

bool SaveKLineFile(const KLineRequestBlock& block, std::span<const KLineRecord> bars)
{
    const QString path = GetKLineFilePath(block);
    if (!CanSave(block, bars, path))
        return false;
    const Status saved = SaveFile(path, EncodeKLineFile(bars), {.flushToDisk = false});
    Reads().Forget(path);
    if (!saved)
        return Refuse("盘后数据保存:文件不能打开" + path);
    TailWriteMark(path).Remove();
    return true;
}

bool MergeIntoKLineFile(const KLineRequestBlock& block, std::span<const KLineRecord> bars)
{
    const QString path = GetKLineFilePath(block);
    // One stat tells both whether the file is there and whether its kept read still holds.
    const std::optional<FileStamp> stamp = StampOfFile(path);
    const bool exists = stamp.has_value();
    const std::shared_ptr<const KeptReads::Read> read =
        exists ? Reads().Get(path, stamp) : std::make_shared<const KeptReads::Read>(KeptReads::Read{.records = {{}}});
    if (!read || !read->records)
        return Refuse("盘后数据保存:文件不能打开" + path);
    const QByteArray* const stored = &read->content;
    const std::vector<KLineRecord>* const storedBars = &*read->records;
    // The answer for a stock paged to again holds the bars of its file as they are: the file stays as it is, and
    // no merged copy of its bars is made to find that out.
    if (exists && read->plain && !read->possible && HasOwnFile(block) && std::ranges::equal(bars, *storedBars) &&
        IsRisingByDate(bars) && !bars.empty())
        return true;
    const std::vector<KLineRecord> merged = MergeByDate(PossibleBars(path, *read), bars);
    if (!CanSave(block, merged, path))
        return false;
    if (exists && merged == *storedBars && read->plain)
        return true;
    // Whatever is written below, the file is read again next time.
    const auto forget = qScopeGuard([&path] { Reads().Forget(path); });
    const QByteArray content = EncodeKLineFile(merged);
    // Where only the newest bar changed and later ones came, those are written over the end of the file.
    const qsizetype same = stored->size() - KLineRecord::kFileSize;
    const bool whole = stored->size() % KLineRecord::kFileSize == 0;
    if (exists && whole && same >= 0 &&
        QByteArrayView(content).first(std::min(same, content.size())) == QByteArrayView(*stored).first(same) &&
        WriteTail(path, content, same))
        return true;
    if (!SaveFile(path, content, {.flushToDisk = false}))
        return Refuse("盘后数据保存:文件不能打开" + path);
    if (!whole)
        TailWriteMark(path).Remove();
    return true;
}

} // namespace kav
