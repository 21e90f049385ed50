#pragma once

#include "foundation/system/block_convert.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// Answers that are files for the terminal to keep. One that is cut short, or whose name is not a bare file name, is
// ignored.
namespace kav {

/// 0x0408: gives the name of the block that was written.
std::optional<QString> SaveServerBlockFile(QByteArrayView answer);

/// What `SaveServerInfoFile` kept.
struct ServerInfoFile {
    QString path;
    /// A formula file, for the formula library to take in.
    bool isFormula = false;
};
/// 0x0708: a formula file as it is; a module only inside a container, which cannot be loaded.
std::optional<ServerInfoFile> SaveServerInfoFile(QByteArrayView answer);

/// 0x0811 and 0x0813: the whole finance or ex-rights file. The stored one stays unless the new one can be read.
bool InstallFinanceFile(QByteArrayView answer);
bool InstallExRightsFile(QByteArrayView answer);

/// 0x0806: the system blocks, an archive of "sysblock.ini" and "sysblock.dat", which is kept as "sysblock" in the
/// settings folder and unpacked beside it. The files stay as they were unless the archive holds both.
bool InstallSystemBlockFile(QByteArrayView answer);
/// The two files that `InstallSystemBlockFile` unpacked, to be turned into blocks.
BlockConversion SystemBlockConversion();

/// 0x0505: the text of "welcome.htm"; empty for any other file.
QString ReadWelcomeText(QByteArrayView answer);

} // namespace kav
