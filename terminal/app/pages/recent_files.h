#pragma once

#include "app/export.h"

#include <QStringList>

// The page files opened last, newest first, in the profile section "Recent File List" as "File1" and on.
KAV_APP_BEGIN_EXPORTS
namespace kav {

inline constexpr int kRecentFileCount = 4;

QStringList RecentPageFiles();
/// Puts the file first; a file that was listed moves up.
void AddRecentPageFile(const QString& path);
void RemoveRecentPageFile(const QString& path);

/// "1 name", with the folder left out of the middle when the path is long.
QString RecentFileMenuText(int index, const QString& path);

} // namespace kav
KAV_APP_END_EXPORTS
