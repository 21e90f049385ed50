#pragma once

#include "drawbase/export.h"

#include <QString>
#include <QStringList>

#include <vector>

// Named copies of the colours, fonts and settings, called schemes. Each is one section of a small ini
// file in the Setting folder. Column groups and the list of outside programs are kept the same way.

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

struct SettingItem;

/// What a routine of this file works on; combine with `|`.
namespace TemplateKind {
enum : unsigned {
    Colors = 0x1,            ///< "ColorTempl.cfg"
    Fonts = 0x2,             ///< "FontTempl.cfg"
    ColumnGroups = 0x4,      ///< "TableColGroup.cfg"
    Options = 0x8,           ///< the option switches, kept with the colours
    ExternalPrograms = 0x80, ///< "外部程序"
};
} // namespace TemplateKind

/// The first field of a setting's entry.
enum class SettingRecord {
    Prompt = 2, ///< written by a prompt: read at start-up, but not applied when the scheme changes
    Option = 8,
};

/// The file of a kind; colours go before fonts, and fonts before outside programs.
QString GetTemplateFileName(unsigned kind);
/// The file's path. A missing file is created empty.
QString GetTemplateFilePath(unsigned kind);
QStringList GetTemplateNames(unsigned kind);

/// Each value of a scheme, in file order, split at ";".
std::vector<QStringList> ReadTemplateSection(const QString& name, unsigned kind);
bool DeleteTemplate(const QString& name, unsigned kind);

/// The scheme that single entries are read from and written to; empty when there is none.
QString GetCurrentTemplateName(unsigned kind);
/// Records the scheme as the one to start with.
void SetCurrentTemplateName(const QString& name, unsigned kind);

/// Writes into the current scheme; false when there is none.
bool WriteTemplateEntry(const QString& key, const QString& value, unsigned kind);
QString ReadTemplateEntry(const QString& key, const QString& fallback, unsigned kind);

/// Stores a setting in the current colour scheme. A value setting first takes `text` as its value; a
/// flag is stored as the option word has it.
bool WriteSettingToTemplate(SettingItem& setting, SettingRecord record, const QString& text = {});
/// Gives the setting its value from the current colour scheme and returns it. Without a stored value
/// the result is `fallback`, or the setting's own text when that is empty.
QString LoadSettingItemText(SettingItem& setting, const QString& fallback = {});

/// Stores the live colours, fonts or option switches, as `kind` says, in the scheme and makes it the
/// current one. The fonts replace what their section held; the colour section keeps the entries of other windows.
bool SaveTemplate(const QString& name, unsigned kind);

/// Applies a colour scheme, a font scheme or both. An empty name stands for the current style's
/// scheme. False, with nothing applied, when a name that the kind needs cannot be found.
bool LoadTemplate(const QString& colorName, const QString& fontName, unsigned kind);
bool LoadTemplateByKind(const QString& name, unsigned kind);

/// Replaces a column group. Ids of 0 or less stand for unknown columns and leave a gap.
bool SaveColumnGroup(const QString& name, const std::vector<int>& columnIds);
/// The column ids of a group; an empty name stands for the current group.
std::vector<int> LoadColumnGroup(const QString& name);

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
