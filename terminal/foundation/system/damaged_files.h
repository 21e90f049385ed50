#pragma once

#include "foundation/export.h"

#include "platform/result.h"

#include <QString>

#include <functional>

// Files of the user's or of the store that cannot be read, or only in part. Such a file is left as it is, and named
// once a run: in the run log and in one line of the status bar. A file that a save would overwrite is set aside
// first. Files that could not be saved are named the same way. Safe on any thread.
KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// `what` says what was done instead, for example that the bars that could be read are shown.
void ReportDamagedFile(const QString& path, const QString& what = {});

/// Moves a damaged file aside, beside itself as "<name>.damaged" (or "<name>.damaged-2" and on when that is
/// taken), so that the next save writes a whole file while the user keeps what could still be recovered, and names
/// it once as `ReportDamagedFile` does. Gives the new path, or why the file could not be moved (it is then left).
Result<QString> SetDamagedFileAside(const QString& path, const QString& what = {});

/// From now on a settings file with bytes that no settings text has is named once when it is read, and set aside, as
/// above, before a change is written over it; the change then goes into a file of its sound lines. Called once at
/// start-up.
void SetDamagedSettingsFilesAside();

/// A save that failed: what the user had meant to keep is not on disk. Named once a run for each file, in the run log
/// and in the status bar's line, with the reason that the save gave.
void ReportUnsavedFile(const QString& path, const QString& reason);

/// Gets each report once, on the main thread; those made before it was set come as soon as it is. Set once at
/// start-up; an empty function stops the calls.
std::function<void(const QString& text)> SetDamagedFileListener(std::function<void(const QString& text)> listener);

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
