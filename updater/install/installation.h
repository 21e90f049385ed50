#pragma once

#include "platform/result.h"

namespace kav {

/// Checks a detached Ed25519 signature of 64 bytes. The key is given as 64 hexadecimal digits.
bool VerifySignature(const QString& filePath, const QString& signaturePath, const QString& publicKey);

/// Moves the unpacked files over the program folder, each by one rename. The user's configuration files get the new
/// keys instead of being replaced. The file that names the version goes last, so that an installation which is cut
/// short is done again.
Status InstallFiles(const QString& unpackFolder);

} // namespace kav
