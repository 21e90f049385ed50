#pragma once

#include "installer/export.h"

#include "platform/result.h"

#include <QStringList>

// The installer of the update that the terminal fetched over its quote connection: once the terminal has gone, the
// programs and modules that wait in "SelfTemp" replace those of the installation, each only with a valid signature.
KAV_INSTALLER_BEGIN_EXPORTS
namespace kav {

struct SelfInstallFolders {
    QString selfTemp; ///< with a trailing slash
    QString programs; ///< the folder of the programs, with a trailing slash
    QString publicKey;
};

/// Where a program or module of the list goes: "kav.exe" is the program "kav", "Compile.dll" the module
/// "libCompile.so" beside the programs or in "../lib". Empty for a name of neither kind.
QString InstalledProgramPath(const QString& programs, const QString& name);

struct SelfInstallReport {
    QStringList installed;
    QStringList refused; ///< without a valid signature, or with no place to go
};

/// Moves the signed programs and modules of "SelfTemp" into place; each replaces its file in one step and keeps its
/// permissions. What is refused is removed from "SelfTemp".
SelfInstallReport InstallSelfTempFiles(const SelfInstallFolders& folders);

/// Waits for the process to end; false when it is still there after the time.
bool WaitForProcessEnd(qint64 pid, int seconds);

} // namespace kav
KAV_INSTALLER_END_EXPORTS
