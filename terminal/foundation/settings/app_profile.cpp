#include "foundation/settings/app_profile.h"

#include "foundation/settings/data_paths.h"
#include "platform/ini.h"

namespace kav {

QString GetAppProfilePath()
{
    return GetSettingFile("SollenStar.ini");
}

QString GetProfileString(const QString& section, const QString& key, const QString& fallback)
{
    return IniFile(GetAppProfilePath()).String(section, key, fallback);
}

int GetProfileInt(const QString& section, const QString& key, int fallback)
{
    return IniFile(GetAppProfilePath()).Int(section, key, fallback);
}

bool WriteProfileString(const QString& section, const QString& key, const QString& value)
{
    return IniFile(GetAppProfilePath()).Set(section, key, value);
}

bool WriteProfileInt(const QString& section, const QString& key, int value)
{
    return IniFile(GetAppProfilePath()).SetInt(section, key, value);
}

bool DeleteProfileKey(const QString& section, const QString& key)
{
    return IniFile(GetAppProfilePath()).RemoveKey(section, key);
}

bool DeleteProfileSection(const QString& section)
{
    return IniFile(GetAppProfilePath()).RemoveSection(section);
}

} // namespace kav
