#pragma once

#include "foundation/export.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// The zip module "Maskra", loaded by name on first use. Each call is false (or empty) when the module or its export
/// is missing.
class CZipLibrary {
public:
    /// True when the module is loaded; a missing export leaves only its own call failing.
    bool Load();

    /// Unpacks every member into the folder. False when the archive is damaged or a member would leave the folder.
    bool UnZip(const QString& archivePath, const QString& targetFolder);
    /// Packs a file, or a folder with all below it, into a new archive.
    bool Zip(const QString& archivePath, const QString& sourcePath);
    /// Packs the files, each under its own name.
    bool ZipMultiFiles(const QString& archivePath, const QStringList& files);
    /// A buffer as a zlib stream and back; nothing when the data is damaged or does not fit `mostBytes`.
    std::optional<QByteArray> Zipup(QByteArrayView data);
    std::optional<QByteArray> Unzip(QByteArrayView data, int mostBytes);

private:
    using PathPair = int(const char*, const char*);
    using BufferPack = int(const void*, int, void*, int);

    bool m_loaded = false;
    PathPair* m_zip = nullptr;
    PathPair* m_unzip = nullptr;
    int (*m_zipMultiFiles)(const char*, const char* const*, int) = nullptr;
    BufferPack* m_wekZipup = nullptr;
    BufferPack* m_wekUnzip = nullptr;
    PathPair* m_wekSZipup = nullptr;
    PathPair* m_wekSUnzip = nullptr;
};

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
