#include "foundation/settings/ini_text.h"

#include "foundation/system/text_utils.h"
#include <algorithm>

namespace kav {

QStringList IniText::Section::Keys() const
{
    QStringList keys;
    for (const auto& entry : entries)
        keys.append(entry.first);
    return keys;
}

QString IniText::Section::Value(const QString& key) const
{
    for (const auto& [name, value] : entries) {
        if (name == key && !value.isEmpty())
            return value;
    }
    return {};
}

QStringList IniText::SectionNames() const
{
    QStringList names;
    for (const Section& section : sections)
        names.append(section.name);
    return names;
}

const IniText::Section* IniText::Find(const QString& name) const
{
    const auto found = std::ranges::find(sections, name, &Section::name);
    return found == sections.end() ? nullptr : &*found;
}

QString IniText::Value(const QString& section, const QString& key) const
{
    const Section* found = Find(section);
    return found ? found->Value(key) : QString();
}

IniText ParseIniText(const QString& text)
{
    IniText result;
    for (const QString& rawLine : SplitString(text, "\r\n")) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || QStringView(u";,#$").contains(line.front()))
            continue;
        if (line.startsWith('[')) {
            if (const QString name = line.mid(1).section(']', 0, 0).trimmed(); !name.isEmpty())
                result.sections.push_back({.name = name});
        } else if (const qsizetype equals = line.indexOf('='); equals > 0 && !result.sections.empty()) {
            result.sections.back().entries.emplace_back(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
        }
    }
    return result;
}

} // namespace kav
