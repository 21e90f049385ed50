#include "platform/module.h"

#include "platform/files.h"
#include "platform/paths.h"

#include <QDir>

#include <dlfcn.h>

namespace kav {

Result<Module> Module::Load(const QString& name)
{
    if (!IsSafeName(name))
        return Failure{name + ": not a module name"};
    const QString fileName = "lib" + QFileInfo(name).completeBaseName() + ".so";
    for (const QString& folder : {ExecutableFolder(), ExecutableFolder() + "../lib/"}) {
        for (const QString& entry : ListFiles(folder, "lib*.so").filter(fileName, Qt::CaseInsensitive)) {
            const QString path = QDir::cleanPath(folder + entry);
            if (void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_LOCAL))
                return Module(handle, path);
            return Failure{QString::fromLocal8Bit(dlerror())};
        }
    }
    return Failure{name + ": not installed"};
}

void* Module::FindAddress(const char* exportName) const
{
    return dlsym(m_handle, exportName);
}

} // namespace kav
