#pragma once

#include "datastore/export.h"

#include <QByteArray>

#include <optional>
#include <source_location>

KAV_DATASTORE_BEGIN_EXPORTS
class QFile;

namespace kav {

/// The source words of the store's error entries: what answers requests, and what keeps received answers.
inline constexpr const char* kStoreReadSource = "QXDisk";
inline constexpr const char* kStoreWriteSource = "QXDiskWriteData";

/// Nothing unless all those bytes lie inside the file.
std::optional<QByteArray> ReadAt(QFile& file, qint64 offset, qint64 size);

/// Those bytes of an open file, seen where they lie in its mapping while the object lives, without a copy; read
/// into memory where the file cannot be mapped. Nothing unless all of them lie inside the file.
class FileBytes {
public:
    FileBytes(QFile& file, qint64 offset, qint64 size);
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    std::optional<QByteArrayView> View() const { return m_view; }

private:
    QFile& m_file;
    uchar* m_mapped = nullptr;
    std::optional<QByteArray> m_read;
    std::optional<QByteArrayView> m_view;
};
/// A failure goes to the run log, under `source` and the caller's line.
bool WriteAt(QFile& file, qint64 offset, QByteArrayView bytes, const char* source = kStoreReadSource,
             std::source_location where = std::source_location::current());
/// Replaces a file whose content can be fetched again. A failure goes to the run log. With `onlyIfChanged`, a file
/// that already holds the content is left alone, its time included.
bool SaveCacheFile(const QString& path, QByteArrayView content, bool onlyIfChanged = false);
/// An error entry of the store; `source` names the side of the store that logs it.
void LogStoreError(const QString& description, const char* source = kStoreReadSource,
                   std::source_location where = std::source_location::current());

} // namespace kav
KAV_DATASTORE_END_EXPORTS
