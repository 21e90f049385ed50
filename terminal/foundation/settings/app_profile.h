#pragma once

#include "foundation/export.h"

#include <QString>

// The application profile: "SollenStar.ini" in the settings folder. Safe on any thread.

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

QString GetAppProfilePath();

/// `fallback` when the key is absent; a stored empty value reads as empty.
QString GetProfileString(const QString& section, const QString& key, const QString& fallback = {});
int GetProfileInt(const QString& section, const QString& key, int fallback = 0);
bool WriteProfileString(const QString& section, const QString& key, const QString& value);
bool WriteProfileInt(const QString& section, const QString& key, int value);
bool DeleteProfileKey(const QString& section, const QString& key);
bool DeleteProfileSection(const QString& section);

/// Profile sections and keys that are named by the number of their text in the program's string table.
namespace ProfileTextId {
enum : int {
    System = 30549,           ///< "system"
    ColumnGroupFile = 30554,  ///< "TableColGroup.cfg"
    GridRowHeight = 30557,    ///< "表格行高度"
    GridColumnWidth = 30558,  ///< "表格列宽度"
    GridHeaderHeight = 30559, ///< "表格头高度"
    DataPathSection = 30659,  ///< "数据读取路径"
    AfterCloseData = 30661,   ///< "盘后数据"
    CommonBlocks = 30666,     ///< "常用板块"
};
} // namespace ProfileTextId

/// The text of that number in the string table; empty for a number that it does not hold.
QString GetResourceString(int id);

// The profile under names from the string table. A number that the table does not hold reads as empty or 0, and
// writes nothing.
QString GetProfileStringById(int sectionId, const QString& key, const QString& fallback = {});
QString GetProfileStringByIds(int sectionId, int keyId, const QString& fallback = {});
int GetProfileIntById(int sectionId, int keyId, int fallback = 0);
bool WriteProfileIntById(int sectionId, int keyId, int value);
bool WriteProfileStringById(int sectionId, const QString& key, const QString& value);

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
