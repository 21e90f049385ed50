#pragma once

#include "platform/export.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>

KAV_PLATFORM_BEGIN_EXPORTS
namespace kav {

/// Creates objects from the class names that stored files hold. Filled at start-up, read-only afterwards.
template <typename Base, typename... Arguments>
class ClassRegistry {
public:
    using Factory = std::function<std::unique_ptr<Base>(Arguments...)>;

    void Register(const QString& className, Factory factory) { m_factories[className] = std::move(factory); }

    template <typename Derived>
    void Register(const QString& className)
    {
        Register(className, [](Arguments... arguments) { return std::make_unique<Derived>(arguments...); });
    }

    bool Contains(const QString& className) const { return m_factories.contains(className); }
    /// Null for an unknown name.
    const Factory* Find(const QString& className) const
    {
        const auto found = m_factories.find(className);
        return found == m_factories.end() ? nullptr : &found->second;
    }

    /// Null for an unknown name.
    std::unique_ptr<Base> Create(const QString& className, Arguments... arguments) const
    {
        const auto found = m_factories.find(className);
        return found == m_factories.end() ? nullptr : found->second(arguments...);
    }

private:
    std::map<QString, Factory> m_factories;
};

} // namespace kav
KAV_PLATFORM_END_EXPORTS
