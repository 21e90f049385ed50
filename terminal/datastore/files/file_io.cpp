/*
 * Reads byte ranges of open files, writes ranges and saves whole files, with success only if every
 * byte was handled. Failed writes and saves are logged through LogStoreError, while failed reads
 * are left to the caller to notice.
 */
#include "datastore/files/file_io.h"

#include "foundation/system/run_log.h"
#include "platform/files.h"

#include <QFile>

#include <cerrno>

namespace kav {

std::optional<QByteArray> ReadAt(QFile& file, qint64 offset, qint64 size)
{
    if (offset < 0 || size < 0 || offset + size > file.size() || !file.seek(offset))
        return std::nullopt;
    QByteArray bytes = file.read(size);
    return bytes.size() == size ? std::optional(std::move(bytes)) : std::nullopt;
}

FileBytes::FileBytes(QFile& file, qint64 offset, qint64 size) : m_file(file)
{
    if (offset < 0 || size < 0 || offset + size > file.size())
        return;
    // An empty range is not mapped, and mapping can fail; both cases fall back to a copy read into
    // memory. The view points into the mapping or that copy, so it is valid only while this object
    // lives.
    if (size > 0)
        m_mapped = file.map(offset, size);
    if (m_mapped)
        m_view = QByteArrayView(m_mapped, size);
    else if ((m_read = ReadAt(file, offset, size)))
        m_view = QByteArrayView(*m_read);
}

FileBytes::~FileBytes()
{
    if (m_mapped)
        m_file.unmap(m_mapped);
}

bool WriteAt(QFile& file, qint64 offset, QByteArrayView bytes, const char* source, std::source_location where)
{
    if (file.seek(offset) && file.write(bytes.data(), bytes.size()) == bytes.size())
        return true;
    // Saved first, because the calls that build the log text could overwrite errno.
    const int systemError = errno;
    LogStoreError(QString("File:%1, cause:%2, Oserror:%3")
                      .arg(file.fileName(), QString::number(file.error()), QString::number(systemError)),
                  source, where);
    return false;
}

bool SaveCacheFile(const QString& path, QByteArrayView content, bool onlyIfChanged)
{
    if (path.isEmpty())
        return false;
    const Status saved = SaveFile(path, content, {.flushToDisk = false, .onlyIfChanged = onlyIfChanged});
    if (!saved)
        LogStoreError(path + ' ' + saved.Reason());
    return saved.Ok();
}

void LogStoreError(const QString& description, const char* source, std::source_location where)
{
    LogError(log_module::kDataStore, source, description, where);
}

} // namespace kav
