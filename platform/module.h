#pragma once

#include "platform/export.h"

#include "platform/result.h"

KAV_PLATFORM_BEGIN_EXPORTS
namespace kav {

/// A library loaded by name. It stays loaded until the process ends, so its functions and objects never dangle.
class Module {
public:
    /// "Maskra" and "Maskra.dll" both name libMaskra.so. Only the executable's folder and the lib folder beside it are
    /// searched, and a name with a path in it is refused.
    static Result<Module> Load(const QString& name);
    /// Whether Load would find a file for the name, without loading it.
    static bool IsInstalled(const QString& name);

    /// An export with C linkage, or null: `module.Find<decltype(UnZip)>("UnZip")`.
    template <typename Function>
    Function* Find(const char* exportName) const
    {
        return reinterpret_cast<Function*>(FindAddress(exportName));
    }

    const QString& Path() const { return m_path; }

private:
    Module(void* handle, QString path) : m_handle(handle), m_path(std::move(path)) {}
    void* FindAddress(const char* exportName) const;

    void* m_handle;
    QString m_path;
};

} // namespace kav

/// Marks a function that a module offers by name.
#define KAV_EXPORT extern "C" __attribute__((visibility("default")))
KAV_PLATFORM_END_EXPORTS
