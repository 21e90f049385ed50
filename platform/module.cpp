/*
 * Turns a module name into a library file, opens it with dlopen and looks up its exports with
 * dlsym. Load and IsInstalled both check the name before FindModuleFile builds a file name from
 * it.
 */
#include "platform/module.h"

#include "platform/files.h"
#include "platform/paths.h"

#include <QDir>

#include <dlfcn.h>

namespace kav {

namespace {

/// The file of a module name, or empty.
QString FindModuleFile(const QString& name)
{
    // Only the last suffix is dropped: "a.b.dll" becomes "liba.b.so".
    const QString fileName = "lib" + QFileInfo(name).completeBaseName() + ".so";
    for (const QString& folder : {ExecutableFolder(), ExecutableFolder() + "../lib/"}) {
        for (const QString& entry : ListFiles(folder, "lib*.so").filter(fileName, Qt::CaseInsensitive))
            return QDir::cleanPath(folder + entry);
    }
    return {};
}

} // namespace

Result<Module> Module::Load(const QString& name)
{
    if (!IsSafeName(name))
        return Failure{name + ": not a module name"};
    const QString path = FindModuleFile(name);
    if (path.isEmpty())
        return Failure{name + ": not installed"};
    // RTLD_LOCAL keeps a module's symbols out of the look-ups of libraries loaded later, so
    // modules may export equal names.
    if (void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_LOCAL))
        return Module(handle, path);
    return Failure{QString::fromLocal8Bit(dlerror())};
}

bool Module::IsInstalled(const QString& name)
{
    return IsSafeName(name) && !FindModuleFile(name).isEmpty();
}

void* Module::FindAddress(const char* exportName) const
{
    return dlsym(m_handle, exportName);
}

} // namespace kav
