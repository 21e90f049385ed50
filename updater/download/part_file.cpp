/*
 * Keeps the partly downloaded file and the table that says which worker fetches which range. Open
 * either takes the tasks over from an earlier file or divides the size afresh; then each
 * WriteBlock stores data, advances its task and rewrites the table behind the data. Rebalance
 * moves unfetched bytes from one task to another, and Complete cuts the table off once nothing is
 * missing. One mutex guards tasks and file position together while workers run. A failed write is
 * remembered until the end and keeps Complete from succeeding.
 */
#include "updater/download/part_file.h"

#include "platform/bytes.h"
#include "updater/download_log.h"

#include <algorithm>
#include <limits>

namespace kav {

namespace {

constexpr int kTaskRecordSize = 12;
constexpr int kCountSize = 4;
// A running worker with less than this left keeps it all, as another connection would gain little.
constexpr qint64 kLeastShareableRest = 102400;

/// A count as the download log gives it: in decimal, and in hexadecimal as the 32-bit number that it is stored as.
QString Figure(qint64 count)
{
    return QString::asprintf("%d(0x%08x)", qint32(count), quint32(count));
}

} // namespace

void PartFile::LogTasks() const
{
    // Copied under the lock and written after it, so that slow logging does not hold up the
    // workers' writes.
    const std::vector<DownloadTask> tasks = [&] {
        const std::scoped_lock lock(m_mutex);
        return m_tasks;
    }();
    WriteDownloadLog("任务分配如下：--------------------\r\n");
    for (std::size_t index = 0; index < tasks.size(); ++index) {
        const DownloadTask& task = tasks[index];
        WriteDownloadLog(QString("线程.%1 从 %2 下载到 %3 共 %4 字节\r\n")
                             .arg(index)
                             .arg(Figure(task.start), Figure(task.start + task.length), Figure(task.length)));
    }
}

bool CreateSizedFile(const QString& path, qint64 length)
{
    QFile file(path);
    file.remove();
    if (!file.open(QIODevice::WriteOnly) || (length > 0 && !file.resize(length))) {
        LogMessage(LogLevel::Warning, QString("Create file [%1] failed. %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

// Ten bytes for three workers become 4, 3 and 3, starting at 0, 4 and 7. With fewer bytes than
// workers the first task takes them all and the others are empty. The count must be at least 1.
std::vector<DownloadTask> SplitIntoTasks(qint64 size, int count)
{
    if (size <= 0)
        return {{0, kUnknownSize}};
    std::vector<DownloadTask> tasks{{0, size / count + size % count}};
    while (std::ssize(tasks) < count)
        tasks.push_back({tasks.back().start + tasks.back().length, size / count});
    return tasks;
}

// Takes no lock, so it has to return before any worker uses the object.
bool PartFile::Open(const QString& path, const RemoteFileInfo& info, int threadCount)
{
    // A size of 0 is what a server that gives none leaves: it counts as unknown.
    m_size = info.size > 0 ? info.size : kUnknownSize;
    // Offsets are stored as 32-bit numbers, so a larger file is fetched without a table. Without
    // ranges a second worker could not start in the middle, hence the single task.
    m_resumable = info.servesRanges && m_size > 0 && m_size <= std::numeric_limits<qint32>::max();
    m_tasks = SplitIntoTasks(m_size, m_resumable ? threadCount : 1);
    m_abandoned.assign(m_tasks.size(), false);
    m_file.setFileName(path);
    m_resumed = m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered) && ReadResumeTrailer();
    if (m_resumed)
        return true;
    // Zero-filled, the table holds no tasks until the first bytes arrive.
    m_file.close();
    if (!CreateSizedFile(path, m_resumable ? m_size + std::ssize(m_tasks) * kTaskRecordSize + kCountSize : 0))
        return false;
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        LogMessage(LogLevel::Warning, QString("Create file [%1] failed. %2").arg(path, m_file.errorString()));
        return false;
    }
    return true;
}

bool PartFile::ReadResumeTrailer()
{
    // The length must match exactly: 1000 bytes with three tasks need 1000 + 36 + 4 = 1040. A file
    // made for another size or number of workers therefore fails here and is started afresh.
    if (!m_resumable || m_file.size() != m_size + std::ssize(m_tasks) * kTaskRecordSize + kCountSize ||
        !m_file.seek(m_size))
        return false;
    const QByteArray trailer = m_file.readAll();
    ByteReader in(trailer);
    std::vector<DownloadTask> tasks(m_tasks.size());
    for (DownloadTask& task : tasks) {
        task = {in.I32(), in.I32(), in.I32()};
        // These bounds keep every later write inside the data, ahead of the table. The tasks in
        // use are replaced only after the whole table has passed.
        if (task.start < 0 || task.done < 0 || task.done > task.length || task.start + task.length > m_size)
            return false;
    }
    if (in.I32() != std::ssize(tasks) || !in.Ok() ||
        std::ranges::none_of(tasks, [](const DownloadTask& task) { return task.length > 0; }))
        return false;
    m_tasks = std::move(tasks);
    return true;
}

// The caller holds the lock. The file position is left behind the table, which is why WriteBlock
// seeks before each write.
void PartFile::WriteResumeTrailer()
{
    if (!m_resumable)
        return;
    ByteWriter out;
    for (const DownloadTask& task : m_tasks)
        out.I32(qint32(task.start)).I32(qint32(task.length)).I32(qint32(task.done));
    out.I32(qint32(m_tasks.size()));
    m_failed |= !m_file.seek(m_size) || m_file.write(out.Data()) != out.Data().size();
}

int PartFile::TaskCount() const
{
    const std::scoped_lock lock(m_mutex);
    return int(m_tasks.size());
}

bool PartFile::HasResumeInfo() const
{
    const std::scoped_lock lock(m_mutex);
    return m_resumed;
}

DownloadTask PartFile::Task(int index) const
{
    const std::scoped_lock lock(m_mutex);
    return m_tasks[index];
}

bool PartFile::WriteBlock(int index, QByteArrayView block)
{
    const std::scoped_lock lock(m_mutex);
    DownloadTask& task = m_tasks[index];
    // Rebalance may have shortened the task while this block was on its way; the surplus now
    // belongs to another worker and is dropped. With 10 bytes lacking, a block of 64 writes 10 and
    // the result is false.
    const qint64 count = task.length == kUnknownSize ? block.size() : std::min<qint64>(block.size(), task.Remaining());
    if (!m_file.seek(task.start + task.done) || m_file.write(block.data(), count) != count) {
        LogMessage(LogLevel::Warning,
                   QString("(%1) Write data to local file [%2] failed").arg(index).arg(m_file.fileName()));
        m_failed = true;
        return false;
    }
    task.done += count;
    // Written after the data, so the table does not count bytes that were never handed to the
    // file.
    WriteResumeTrailer();
    return task.Remaining() != 0;
}

void PartFile::Restart(int index)
{
    const std::scoped_lock lock(m_mutex);
    // A resumable task can go on from where it stopped, so nothing is thrown away. Otherwise there
    // is just the one task, and the file is emptied with it.
    if (!m_resumable) {
        m_tasks[index].done = 0;
        m_failed |= !m_file.resize(0);
    }
}

// Only the task with the largest rest is considered. With length 1000000 and 200000 done, the rest
// is 800000: the busy task shrinks to length 600000, and the idle one gets 400000 bytes from
// offset 600000.
std::optional<int> PartFile::Rebalance(int idle)
{
    const std::scoped_lock lock(m_mutex);
    const auto busy = std::ranges::max_element(m_tasks, {}, &DownloadTask::Remaining);
    const qint64 rest = busy->Remaining();
    const qint64 share = m_abandoned[busy - m_tasks.begin()] ? rest : rest >= kLeastShareableRest ? rest / 2 : 0;
    // The idle task must be finished, as its record is about to be overwritten. Since the share is
    // above 0, this also rules out a worker helping itself.
    if (!m_resumable || share <= 0 || m_tasks[idle].Remaining() != 0)
        return std::nullopt;
    const auto busyIndex = busy - m_tasks.begin();
    WriteDownloadLog(QString("下载对象.%1 帮 %2 (%3) 减轻负担\r\n")
                         .arg(idle)
                         .arg(busyIndex)
                         .arg(m_abandoned[busyIndex] ? "停止" : "运行"));
    // The share comes off the end, so the busy worker's position stays valid and its length never
    // falls below what it has done.
    busy->length -= share;
    m_tasks[idle] = {busy->start + busy->length, share};
    WriteDownloadLog(QString("空闲下载对象.%1 分配新任务： %2 - %3 共 %4\r\n")
                         .arg(idle)
                         .arg(Figure(m_tasks[idle].start), Figure(m_tasks[idle].start + share), Figure(share)));
    WriteDownloadLog(QString("繁忙下载对象.%1 下载了 %2 未完 %3 字节，调整任务为： %4 - %5 共 %6\r\n")
                         .arg(busyIndex)
                         .arg(Figure(busy->done), Figure(rest), Figure(busy->start), Figure(busy->start + busy->length),
                              Figure(busy->length)));
    WriteResumeTrailer();
    return int(busyIndex);
}

void PartFile::Abandon(int index)
{
    const std::scoped_lock lock(m_mutex);
    m_abandoned[index] = true;
}

void PartFile::EndOpenTask(int index)
{
    const std::scoped_lock lock(m_mutex);
    // Fixing both lengths at what arrived leaves the task nothing to fetch and lets the size
    // comparison in Complete hold. A task of known length is left alone.
    if (DownloadTask& task = m_tasks[index]; task.length == kUnknownSize)
        m_size = task.length = task.done;
}

qint64 PartFile::DownloadedSize() const
{
    const std::scoped_lock lock(m_mutex);
    if (m_size == kUnknownSize)
        return m_tasks.front().done;
    // Counted backwards from what is lacking, because Rebalance overwrites finished tasks and a
    // sum of their done bytes would lose those. Size 1000 with 300 and 100 lacking gives 600.
    qint64 size = m_size;
    for (const DownloadTask& task : m_tasks)
        size -= task.Remaining();
    return size;
}

bool PartFile::HasFailed() const
{
    const std::scoped_lock lock(m_mutex);
    return m_failed;
}

bool PartFile::Complete()
{
    // Both calls take the lock themselves and the mutex is not recursive, so it must not be held
    // here. The workers have to be finished by now, since the file is cut and closed without it.
    if (HasFailed() || DownloadedSize() != m_size || !m_file.resize(m_size))
        return false;
    m_file.close();
    return true;
}

} // namespace kav
