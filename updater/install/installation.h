#pragma once

#include "updater/export.h"

#include "platform/result.h"

KAV_UPDATER_BEGIN_EXPORTS
namespace kav {

/// Checks a detached Ed25519 signature of 64 bytes. The key is given as 64 hexadecimal digits.
bool VerifySignature(const QString& filePath, const QString& signaturePath, const QString& publicKey);

struct InstallFolders {
    /// The settings and data: the files in the archive's folders.
    QString program;
    /// Where the programs run from: the files at the top of the archive. Often the same folder.
    QString programs;
};

/// Moves the unpacked files into place. The user's configuration files get the new keys instead of being replaced.
/// The folder of the programs changes in one step: a copy of it is made of hard links, the new files go into the
/// copy, and the two are swapped. The file that names the version changes with the programs or after them, so an
/// installation that is cut short leaves the old programs, and is done again at the next check.
Status InstallFiles(const QString& unpackFolder, const InstallFolders& folders);

/// Removes what an installation that was cut short has left beside the folder of the programs.
void ClearUnfinishedInstallation(const InstallFolders& folders);

} // namespace kav
KAV_UPDATER_END_EXPORTS
