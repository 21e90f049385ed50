#pragma once

#include "updater/export.h"

#include "platform/result.h"

KAV_UPDATER_BEGIN_EXPORTS
namespace kav {

/// Unpacks every entry of a zip archive with its time and its execute bits. An archive that is empty or damaged, or
/// that holds a link or a name which leads out of the folder, fails; what was written before the failing entry stays.
class CZipExtractor {
public:
    CZipExtractor() = default;
    ~CZipExtractor();

    CZipExtractor(const CZipExtractor&) = delete;
    CZipExtractor& operator=(const CZipExtractor&) = delete;

    /// Closes an earlier archive first. False when the archive cannot be opened.
    bool OpenArchive(const QString& archivePath, const QString& targetFolder);
    Status ExtractAll();

private:
    Status ExtractEntry();
    void Close();

    void* m_archive = nullptr;
    QString m_baseFolder;
    /// The folder of the last folder entry.
    QString m_currentFolder;
};

/// Makes the folder with the parents that it lacks; false when the path, or one of its parents, is a file.
bool CreateFolderTree(const QString& path);

} // namespace kav
KAV_UPDATER_END_EXPORTS
