#pragma once

#include "datastore/export.h"

#include "datastore/exchange/dfx_builder.h"

#include <memory>
#include <span>
#include <variant>

KAV_DATASTORE_BEGIN_EXPORTS
namespace kav {

/// A ".dad" or ".dfx" file, a zip archive of such files, or a folder of ".day" files.
struct DayDataPackage {
    QString path{};
    bool volumeInShares = false; ///< the volumes are divided by 1000 into lots
};

struct StatementPackage {
    QString path{};
};

using DataJob = std::variant<DayDataPackage, StatementPackage, DfxBuildParams>;

/// Installs a package into the local files, where it adds to the history that is there, or exports them. Meant for a
/// worker thread. The result is the report for the user, which also tells of every failure.
QString InstallDataPackage(const DataJob& job, const TransferProgress& progress = {}, std::stop_token stop = {});

bool IsZipFile(const QString& path);
/// False when the archive cannot be read, the folder does not exist or unpacking fails.
bool UnzipTo(const QString& zipPath, const QString& folder);
/// The folder into which archives are unpacked for an installation; emptied before each.
QString UnpackFolder();
/// Multiplies each volume by 1 / `divisor`, truncating.
void ScaleKLineVolume(std::span<KLineRecord> records, int divisor);
/// A reader for a ".dad" or ".dfx" file, or for a folder of day files. With `files`, an archive is unpacked and its
/// files listed, a package file or a file of another kind is listed, and a folder is listed, or for a "DATA" folder
/// the day folders of both exchanges in it. `kind` tells what was found.
std::unique_ptr<DayDataReader> ClassifyInstallSource(const QString& path, int& kind, QStringList* files);

} // namespace kav
KAV_DATASTORE_END_EXPORTS
