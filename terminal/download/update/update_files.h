#pragma once

#include "download/export.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What the program-update prompt asks the quote server for and does with what comes: the files named by the
// version list, fetched into "SelfTemp", settings files merged into "Setting", programs left for the installer.
KAV_DOWNLOAD_BEGIN_EXPORTS
namespace kav {

struct VersionEntry {
    QString name{};
    QString version{};
};

/// What the version check found; filled on the main thread before the prompt opens.
struct ProgramUpdateLists {
    /// Each text begins with three characters that the list does not show.
    std::vector<VersionEntry> currentVersions{};
    std::vector<VersionEntry> newVersions{};
    std::vector<VersionEntry> lowestVersions{};
    /// Plain file names, one row each, in order.
    QStringList updateNames{};
};
ProgramUpdateLists& GetProgramUpdateLists();

/// The version of that name (without case), cut to 255 characters; empty when the list has none.
QString LookupVersionText(const std::vector<VersionEntry>& list, const QString& name);

/// 288 bytes: one file by name.
QByteArray BuildFileRequest(quint32 owner, const QString& name);
/// A batch of the requests, which must each fit its 16-bit length; empty for none.
QByteArray PackBatchPacket(const std::vector<QByteArray>& requests);

struct FileAnswer {
    quint32 owner = 0;
    QByteArray data{};
};
/// 0x0401: nothing for another type, or a length beyond what came.
std::optional<FileAnswer> ParseFileAnswer(QByteArrayView answer);

/// The user's choice, as "update.ini" [更新设置] keeps it.
enum class UpdateChoice { Now = 0, Later = 1, NotThisWeek = 2, Never = 3 };
void SaveUpdateChoice(UpdateChoice choice);

/// Every key of the section of `source`, written into `destination`; keys of the destination alone stay.
bool CopyIniSection(const QString& section, const QString& destination, const QString& source);

/// Merges a downloaded settings file into the local one, by its [站点公共信息] keys. 1 when the download was taken
/// (and may go), 0 when it is marked old or could not be copied.
int MergeUpdateIniFile(const QString& localFile, const QString& downloadedFile);

/// Whether the name goes to the installer rather than into the settings: "lastPage.pgn" and programs and modules
/// (the extension is everything after the first dot).
bool IsInstallerFile(const QString& name);

/// Checks each program and module among the names against its detached signature "name.sig" in the folder, with the
/// key of [URL] "PublicKey" of "Kavfrom.ini". The names that fail; all of them without a key.
QStringList FindUnsignedFiles(const QString& folder, const QStringList& names);

/// Where the installer is: "KavSetup.exe" of the program folder, else the program "KavSetup" beside this one.
QString FindInstallerProgram();

} // namespace kav
KAV_DOWNLOAD_END_EXPORTS
