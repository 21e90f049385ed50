#pragma once

#include <QString>

namespace kav {

/// The zip module "Maskra", loaded by name.
class CZipLibrary {
public:
    bool Load();
    /// Unpacks every member into the folder, loading the module if need be. False when the archive is damaged or a
    /// member would leave the folder.
    bool UnZip(const QString& archivePath, const QString& targetFolder);

private:
    int (*m_unzip)(const char*, const char*) = nullptr;
};

} // namespace kav
