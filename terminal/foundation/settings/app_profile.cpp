#include "foundation/settings/app_profile.h"

#include "foundation/settings/data_paths.h"
#include "platform/ini.h"

#include <utility>

namespace kav {
namespace {

constexpr std::pair<int, const char*> kResourceStrings[] = {
    {ProfileTextId::System, "system"},
    {ProfileTextId::ColumnGroupFile, "TableColGroup.cfg"},
    {ProfileTextId::GridRowHeight, "表格行高度"},
    {ProfileTextId::GridColumnWidth, "表格列宽度"},
    {ProfileTextId::GridHeaderHeight, "表格头高度"},
    {ProfileTextId::DataPathSection, "数据读取路径"},
    {ProfileTextId::AfterCloseData, "盘后数据"},
    {ProfileTextId::CommonBlocks, "常用板块"},
};

} // namespace

QString GetAppProfilePath()
{
    return GetSettingFile("SollenStar.ini");
}

namespace {

/// The settings file, looked up once for each read or write: a page asks for its settings at every change of stock.
IniFile AppProfile()
{
    return IniFile::OfResolvedPath(GetAppProfilePath());
}

} // namespace

QString GetProfileString(const QString& section, const QString& key, const QString& fallback)
{
    return AppProfile().String(section, key, fallback);
}

int GetProfileInt(const QString& section, const QString& key, int fallback)
{
    return AppProfile().Int(section, key, fallback);
}

bool WriteProfileString(const QString& section, const QString& key, const QString& value)
{
    return AppProfile().Set(section, key, value);
}

bool WriteProfileInt(const QString& section, const QString& key, int value)
{
    return AppProfile().SetInt(section, key, value);
}

bool DeleteProfileKey(const QString& section, const QString& key)
{
    return AppProfile().RemoveKey(section, key);
}

bool DeleteProfileSection(const QString& section)
{
    return AppProfile().RemoveSection(section);
}

QString GetResourceString(int id)
{
    for (const auto& [number, text] : kResourceStrings) {
        if (number == id)
            return QString::fromUtf8(text);
    }
    return {};
}

QString GetProfileStringById(int sectionId, const QString& key, const QString& fallback)
{
    const QString section = GetResourceString(sectionId);
    return section.isEmpty() ? QString() : GetProfileString(section, key, fallback);
}

QString GetProfileStringByIds(int sectionId, int keyId, const QString& fallback)
{
    const QString key = GetResourceString(keyId);
    return key.isEmpty() ? QString() : GetProfileStringById(sectionId, key, fallback);
}

int GetProfileIntById(int sectionId, int keyId, int fallback)
{
    const QString section = GetResourceString(sectionId);
    const QString key = GetResourceString(keyId);
    return section.isEmpty() || key.isEmpty() ? 0 : GetProfileInt(section, key, fallback);
}

bool WriteProfileIntById(int sectionId, int keyId, int value)
{
    const QString section = GetResourceString(sectionId);
    const QString key = GetResourceString(keyId);
    return !section.isEmpty() && !key.isEmpty() && WriteProfileInt(section, key, value);
}

bool WriteProfileStringById(int sectionId, const QString& key, const QString& value)
{
    const QString section = GetResourceString(sectionId);
    return !section.isEmpty() && WriteProfileString(section, key, value);
}

} // namespace kav
