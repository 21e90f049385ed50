#pragma once

#include "comm/export.h"

#include "foundation/system/block_convert.h"
#include "platform/result.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// Answers that are files for the terminal to keep. One that is cut short, or whose name is not a bare file name, is
// ignored.
KAV_COMM_BEGIN_EXPORTS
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

/// What a zip archive from a server may unpack to. A system-block archive holds two files of some hundred kilobytes,
/// which text packs to a fifth or a tenth: these leave a wide margin.
struct ArchiveLimits {
    int members = 16;
    qint64 unpackedBytes = 64 << 20;
    /// Unpacked to packed bytes, for each member; a member of up to `smallMember` bytes may pack tighter.
    int ratio = 100;
    qint64 smallMember = 1 << 20;
};
/// Nothing when the zip archive stays within the limits, else why it does not. Only the archive's directory is read,
/// which is what the unpacker goes by: it never writes more than a member's entry says.
std::optional<QString> CheckArchiveLimits(QByteArrayView archive, const ArchiveLimits& limits = {});

/// 0x0806: the system blocks, an archive of "sysblock.ini" and "sysblock.dat", which is kept as "sysblock" in the
/// settings folder and unpacked beside it. The files stay as they were unless the archive holds both; an archive over
/// the limits is refused whole, and the run log says why. Takes its time: for a worker.
bool InstallSystemBlockFile(QByteArrayView answer);
/// The two files that `InstallSystemBlockFile` unpacked, to be turned into blocks.
BlockConversion SystemBlockConversion();

/// Creates or truncates the file and writes the text's bytes (UTF-8); fails when the file cannot be written.
Status WriteTextToFile(const QString& text, const QString& path);

/// 0x0505: the text of "welcome.htm"; empty for any other file.
QString ReadWelcomeText(QByteArrayView answer);

} // namespace kav
KAV_COMM_END_EXPORTS
