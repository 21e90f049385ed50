#pragma once

#include "updater/export.h"

#include <QDateTime>
#include <QString>

KAV_UPDATER_BEGIN_EXPORTS
namespace kav {

/// The standard Base64 text of the bytes, padded with "="; empty for none.
QByteArray Base64Encode(QByteArrayView bytes);

/// 1 to 12 for "jan" to "dec" in any case, 13 for an empty text, -1 for anything else.
int MonthFromName(const QString& text);

enum class DateTimeKind { None = 0, DateAndTime = 1, Date = 2, Time = 3 };

struct ParsedDateTime {
    QDateTime time = {};
    DateTimeKind kind = DateTimeKind::None;
};

/// A local time from the digits of a text such as "2012-10-17 08:02:04", "1969-12-31" or "08:02:04". Years up to
/// 1970 become 1971, a month or day of 0 becomes 1; a time alone falls on 1 January 1971.
ParsedDateTime ParseDateTimeText(const QString& text);

/// The path with the separator at its end, and its unusable characters made "_" as in a folder.
QString EnsureTrailingSeparator(const QString& path, QChar separator = '/');

/// Makes each folder up to every separator of the path that is missing; false at the first that cannot be made.
bool CreateFolderLevels(const QString& path);

struct PathParts {
    QString folder; ///< with its separator
    QString name;   ///< with its extension
    QString extension;
};

/// An existing folder gives itself with a separator and no name.
PathParts SplitPathParts(const QString& path);

} // namespace kav
KAV_UPDATER_END_EXPORTS
