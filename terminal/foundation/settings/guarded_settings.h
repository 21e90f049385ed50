#pragma once

#include "foundation/export.h"

#include "platform/ini_document.h"

#include <QString>

#include <span>

// Settings that only the user sets. A server may send settings files (the configuration answer, the update
// prompt, the information server's files), but never the ones that say where the user's data goes, what the
// program opens or starts, or which key checks the programs it installs.
KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// The settings files that no server may write, whole or in part: the log-in settings "Kavfrom.ini" (which also
/// hold the key that update signatures are checked against), the connections "Communication.ini", the profile
/// "SollenStar.ini" (trading programs, caption buttons, web hosts, the custom-stock sync) and the user services
/// "ServiceTree.ini", whose entries may start programs. The name is compared without case and without blanks.
bool IsUserOnlySettingsFile(const QString& name);

struct GuardedKey {
    const char* section;
    const char* key; ///< nullptr for the whole section
};

/// The keys of a settings file that a downloaded update of it must leave as they are: for "Kavfrom.ini" the update
/// site and its signing key and the log-in server, port, cipher and user; for "SollenStar.ini" the custom-stock
/// sync. Empty for any other file.
std::span<const GuardedKey> GuardedKeysOf(const QString& name);

/// Gives each guarded key of `incoming` the value that `local` has, and drops it where `local` has none.
void KeepGuardedKeys(IniDocument& incoming, const IniDocument& local, std::span<const GuardedKey> keys);

/// Whether a downloaded update may not touch the file at all: the connections "Communication.ini".
bool IsNeverUpdatedFile(const QString& name);

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
