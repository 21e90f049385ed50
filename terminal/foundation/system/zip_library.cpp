#include "foundation/system/zip_library.h"

#include "platform/module.h"
#include "platform/paths.h"
#include <QFile>

#include <vector>

namespace kav {

namespace {

QByteArray NativePath(const QString& path)
{
    return QFile::encodeName(ResolvePath(path));
}

std::optional<QByteArray> Pack(int (*pack)(const void*, int, void*, int), QByteArrayView data, qsizetype capacity)
{
    if (!pack || data.size() > INT_MAX || capacity > INT_MAX)
        return std::nullopt;
    QByteArray out(capacity, Qt::Uninitialized);
    const int length = pack(data.data(), static_cast<int>(data.size()), out.data(), static_cast<int>(capacity));
    if (length < 0)
        return std::nullopt;
    out.truncate(length);
    return out;
}

} // namespace

bool CZipLibrary::Load()
{
    if (m_loaded)
        return true;
    const Result<Module> module = Module::Load("Maskra");
    if (!module)
        return false;
    m_zip = module->Find<PathPair>("Zip");
    m_unzip = module->Find<PathPair>("UnZip");
    m_zipMultiFiles = module->Find<int(const char*, const char* const*, int)>("ZipMultiFiles");
    m_wekZipup = module->Find<BufferPack>("WekZipup");
    m_wekUnzip = module->Find<BufferPack>("WekUnzip");
    m_wekSZipup = module->Find<PathPair>("WekSZipup");
    m_wekSUnzip = module->Find<PathPair>("WekSUnzip");
    return m_loaded = true;
}

bool CZipLibrary::UnZip(const QString& archivePath, const QString& targetFolder)
{
    return Load() && m_unzip && m_unzip(NativePath(archivePath), NativePath(targetFolder)) != 0;
}

bool CZipLibrary::Zip(const QString& archivePath, const QString& sourcePath)
{
    return Load() && m_zip && m_zip(NativePath(archivePath), NativePath(sourcePath)) != 0;
}

bool CZipLibrary::ZipMultiFiles(const QString& archivePath, const QStringList& files)
{
    if (!Load() || !m_zipMultiFiles || files.isEmpty() || files.size() > INT_MAX)
        return false;
    std::vector<QByteArray> names;
    std::vector<const char*> pointers;
    for (const QString& file : files)
        names.push_back(NativePath(file));
    for (const QByteArray& name : names)
        pointers.push_back(name.constData());
    return m_zipMultiFiles(NativePath(archivePath), pointers.data(), static_cast<int>(pointers.size())) != 0;
}

std::optional<QByteArray> CZipLibrary::Zipup(QByteArrayView data)
{
    // The bound of zlib's own: a stream never grows by more than this.
    return Load() ? Pack(m_wekZipup, data, data.size() + data.size() / 1000 + 64) : std::nullopt;
}

std::optional<QByteArray> CZipLibrary::Unzip(QByteArrayView data, int mostBytes)
{
    return Load() ? Pack(m_wekUnzip, data, std::max(mostBytes, 0)) : std::nullopt;
}

} // namespace kav
