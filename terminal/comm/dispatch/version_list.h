#pragma once

#include "comm/export.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The version list of the program's own files, which the update server is given, and answers kept as files.

KAV_COMM_BEGIN_EXPORTS
namespace kav {

inline constexpr char kVersionListFile[] = "HqVersion.dat";
/// The profile keeps the address of the update's own list; only its folder, up to the last "/", is used.
inline constexpr char kUpdateSection[] = "Update";
inline constexpr char kVersionListUrlKey[] = "VersionListUrl";
inline constexpr char kDefaultVersionListUrl[] = "http://update.kavlo.example/exe/HqVersion.DAT";

struct ProgramFileVersion {
    QString fileName;
    QString version;
};
/// Lists the files of a folder that carry a version block, with their version texts; false when none matches.
using ProgramVersionScan = std::function<bool(const QString& wildcardPath, std::vector<ProgramFileVersion>& files)>;
ProgramVersionScan SetProgramVersionScan(ProgramVersionScan scan);

/// Writes "HqVersion.dat" anew in the settings folder from the files of the folders that hold the program's files,
/// programs before libraries; the path written, or empty when it could not be written.
QString WriteProgramVersionList(const QStringList& programFolders);
/// Where the program's own files lie: beside the executable, and its modules also in "../lib/".
QStringList ProgramFileFolders();

/// Writes the bytes to the path, or to "temp.txt" in the settings folder when the path is empty; the path
/// written, or empty when there is nothing to write or the file cannot be written.
QString SaveAnswerToFile(QByteArrayView data, const QString& path = {});

} // namespace kav
KAV_COMM_END_EXPORTS
