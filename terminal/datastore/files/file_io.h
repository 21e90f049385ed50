#pragma once

#include "datastore/export.h"

#include <QByteArray>

#include <optional>

KAV_DATASTORE_BEGIN_EXPORTS
class QFile;

namespace kav {

/// Nothing unless all those bytes lie inside the file.
std::optional<QByteArray> ReadAt(QFile& file, qint64 offset, qint64 size);
/// A failure goes to the run log.
bool WriteAt(QFile& file, qint64 offset, QByteArrayView bytes);
/// Replaces a file whose content can be fetched again. A failure goes to the run log.
bool SaveCacheFile(const QString& path, QByteArrayView content);
void LogStoreError(const QString& description);

} // namespace kav
KAV_DATASTORE_END_EXPORTS
