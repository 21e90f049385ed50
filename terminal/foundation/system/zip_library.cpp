#include "foundation/system/zip_library.h"

#include "platform/module.h"
#include "platform/paths.h"
#include <QFile>

namespace kav {

bool CZipLibrary::Load()
{
    if (const Result<Module> module = Module::Load("Maskra"))
        m_unzip = module->Find<int(const char*, const char*)>("UnZip");
    return m_unzip != nullptr;
}

bool CZipLibrary::UnZip(const QString& archivePath, const QString& targetFolder)
{
    return (m_unzip || Load()) &&
           m_unzip(QFile::encodeName(ResolvePath(archivePath)), QFile::encodeName(ResolvePath(targetFolder))) != 0;
}

} // namespace kav
