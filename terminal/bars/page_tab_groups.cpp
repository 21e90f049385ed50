#include "bars/page_tab_groups.h"

#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "platform/ini.h"

namespace kav {
namespace {

constexpr char kFileName[] = "WindowTab.ini";
constexpr char kProfileSection[] = "system";
constexpr char kProfileKey[] = "TAB页面分组";
constexpr char kDefaultGroup[] = "默认分组";

IniFile GroupFile()
{
    return IniFile(GetSettingFile(kFileName));
}

QStringList PagesIn(const IniDocument& file, const QString& group)
{
    QStringList pages;
    for (const IniDocument::Entry& entry : file.Entries(group)) {
        if (!entry.value.trimmed().isEmpty() && !pages.contains(entry.value.trimmed()))
            pages << entry.value.trimmed();
    }
    return pages;
}

void WritePages(IniDocument& file, const QString& group, const QStringList& pages)
{
    file.ClearSection(group);
    for (qsizetype at = 0; at < pages.size(); ++at)
        file.Set(group, QString::number(at + 1), pages[at]);
}

} // namespace

QString GetCurrentTabGroup()
{
    const QString group = GetProfileString(kProfileSection, kProfileKey).trimmed();
    return group.isEmpty() ? QString(kDefaultGroup) : group;
}

bool SetCurrentTabGroup(const QString& group)
{
    const QString name = group.trimmed();
    return !name.isEmpty() && WriteProfileString(kProfileSection, kProfileKey, name);
}

QStringList GetTabGroups()
{
    QStringList groups = GroupFile().Sections();
    groups.removeAll(QString());
    // The default group can always be chosen again, even while it holds no page.
    if (!groups.contains(kDefaultGroup))
        groups.prepend(kDefaultGroup);
    if (const QString current = GetCurrentTabGroup(); !groups.contains(current))
        groups << current;
    return groups;
}

QStringList GetTabGroupPages(const QString& group)
{
    return PagesIn(*GroupFile().Snapshot(), group);
}

bool AddTabGroup(const QString& group)
{
    // A section name cannot hold the brackets of the file.
    const QString name = group.trimmed();
    if (name.isEmpty() || name.contains('[') || name.contains(']'))
        return false;
    // The default group is offered without a section.
    if (name == kDefaultGroup)
        return true;
    return GroupFile()
        .Edit([&](IniDocument& file) {
            // The file keeps a header without keys: a key made and taken away again leaves the header alone.
            if (!file.HasSection(name) && file.Set(name, "1", {}))
                file.RemoveKey(name, "1");
        })
        .Ok();
}

bool AddPageToTabGroup(const QString& page)
{
    const QString name = page.trimmed();
    if (name.isEmpty())
        return false;
    const QString group = GetCurrentTabGroup();
    return GroupFile()
        .Edit([&](IniDocument& file) {
            QStringList pages = PagesIn(file, group);
            if (!pages.contains(name))
                WritePages(file, group, pages << name);
        })
        .Ok();
}

namespace {

/// Out of the one group, or of every group when none is named.
bool RemovePage(const QString& page, const QString& only)
{
    const QString name = page.trimmed();
    return GroupFile()
        .Edit([&](IniDocument& file) {
            for (const QString& group : file.Sections()) {
                if (!only.isEmpty() && group != only)
                    continue;
                QStringList pages = PagesIn(file, group);
                if (pages.removeAll(name) > 0)
                    WritePages(file, group, pages);
            }
        })
        .Ok();
}

} // namespace

bool RemovePageFromTabGroups(const QString& page)
{
    return RemovePage(page, {});
}

bool RemovePageFromTabGroup(const QString& page, const QString& group)
{
    return !group.trimmed().isEmpty() && RemovePage(page, group.trimmed());
}

} // namespace kav
