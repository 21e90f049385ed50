#pragma once

#include "platform/export.h"

#include <QString>

#include <optional>

KAV_PLATFORM_BEGIN_EXPORTS
namespace kav {

/// Where settings and data live, with a trailing slash: $KAV_HOME, else the executable's folder if it is writable,
/// else the user's data folder.
QString ProgramFolder();

/// The folder that a process of this executable takes when it names no $KAV_HOME.
QString DefaultProgramFolder();

/// Moves the program folder; for tools and tests. Whatever remembers a path below it must not outlive this call.
void SetProgramFolder(const QString& folder);

/// The folder of the running executable, with a trailing slash.
QString ExecutableFolder();

/// The path as the file system spells it. Backslashes become slashes; below the program folder, a name that exists in
/// another case is taken in that case. What does not exist is kept as given. The functions of files.h and ini.h do
/// this by themselves.
QString ResolvePath(const QString& path);

/// `ResolvePath`, and whether the look-up saw that the path does not exist: a name along it exists in none of the
/// cases tried. False where it did not look, or found the path.
struct PathLookUp {
    QString path;
    bool missing = false;
};
PathLookUp LookUpPath(const QString& path);

/// The look-up of a path that an earlier `LookUpPath` saw missing, when the name it missed lies directly in `folder`
/// (as written, ending in '/') and that folder's entries are as they were then: one stat of the folder, which then
/// exists as written. Nothing otherwise, and nothing is looked up.
std::optional<PathLookUp> FindKeptMissing(const QString& path, const QString& folder);

/// `ResolvePath` of a path below the program folder.
QString ProgramPath(const QString& relativePath);

/// The one check for a name from outside before it becomes part of a path: not empty, no separator, no "..", no
/// control character.
bool IsSafeName(QStringView name);

/// For a name with folders in it, such as an archive member: relative, and every part passes `IsSafeName`.
bool IsSafeRelativePath(const QString& path);

/// Copies each shipped default that the program folder lacks. Texts become GBK with CR LF; a file that exists is never
/// touched. False if one could not be written.
bool InstallDefaultFiles();

/// What `InstallDefaultFiles` would write for that file; empty if it is not shipped.
QByteArray DefaultFileContent(const QString& relativePath);

} // namespace kav
KAV_PLATFORM_END_EXPORTS
