#include "foundation/settings/guarded_settings.h"

#include <array>

namespace kav {
namespace {

bool IsNamed(const QString& name, const char* file)
{
    return name.trimmed().compare(QLatin1String(file), Qt::CaseInsensitive) == 0;
}

constexpr std::array kLoginKeys{
    GuardedKey{"URL", "URL"},     GuardedKey{"URL", "PublicKey"},    GuardedKey{"system", "ip"},
    GuardedKey{"system", "Port"}, GuardedKey{"system", "CipherKey"}, GuardedKey{"system", "from_site"},
    GuardedKey{"system", "http"}, GuardedKey{"system", "username"},
};
constexpr std::array kProfileKeys{GuardedKey{"CustomStockSync", nullptr}};

} // namespace

bool IsUserOnlySettingsFile(const QString& name)
{
    for (const char* file : {"Kavfrom.ini", "Communication.ini", "SollenStar.ini", "ServiceTree.ini"}) {
        if (IsNamed(name, file))
            return true;
    }
    return false;
}

std::span<const GuardedKey> GuardedKeysOf(const QString& name)
{
    if (IsNamed(name, "Kavfrom.ini"))
        return kLoginKeys;
    if (IsNamed(name, "SollenStar.ini"))
        return kProfileKeys;
    return {};
}

void KeepGuardedKeys(IniDocument& incoming, const IniDocument& local, std::span<const GuardedKey> keys)
{
    for (const GuardedKey& guarded : keys) {
        const QString section = QString::fromLatin1(guarded.section);
        if (!guarded.key) {
            incoming.RemoveSection(section);
            for (const IniDocument::Entry& entry : local.Entries(section))
                incoming.Set(section, entry.key, entry.value);
            continue;
        }
        const QString key = QString::fromLatin1(guarded.key);
        if (const std::optional<QString> value = local.Value(section, key))
            incoming.Set(section, key, *value);
        else
            incoming.RemoveKey(section, key);
    }
}

bool IsNeverUpdatedFile(const QString& name)
{
    return IsNamed(name, "Communication.ini");
}

} // namespace kav
