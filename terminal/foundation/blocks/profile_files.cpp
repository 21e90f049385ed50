/*
 * Reads and changes ini entries across a first and a second file, with the application's own
 * profile standing in when neither is named. Section lists from both files are joined, whereas for
 * a single string the second file wins. Writes go to each of the files that exists, and only
 * ProfileKeyOp creates a missing one.
 */
#include "foundation/blocks/profile_files.h"

#include "foundation/settings/app_profile.h"
#include "platform/gbk.h"
#include "platform/ini.h"
#include "platform/numbers.h"

namespace kav {
namespace {

constexpr int kLongestValue = 127;

std::vector<IniFile> ExistingFiles(const QString& first, const QString& second)
{
    std::vector<IniFile> files;
    // The profile replaces the first path only when both are empty; missing files are skipped, so
    // the result may be empty.
    for (const QString& path : {first.isEmpty() && second.isEmpty() ? GetAppProfilePath() : first, second}) {
        if (!path.isEmpty() && FileExists(path))
            files.emplace_back(path);
    }
    return files;
}

} // namespace

bool ReadProfileSection(const QString& section, QStringList& names, const QString& first, const QString& second)
{
    // The recursion passes a path that is not empty as `first` and nothing as `second`, so it
    // ends; without that check an empty profile path would recurse forever.
    if (first.isEmpty()) {
        const QString only = second.isEmpty() ? GetAppProfilePath() : second;
        return !only.isEmpty() && ReadProfileSection(section, names, only, {});
    }
    if (!FileExists(first))
        return !second.isEmpty() && ReadProfileSection(section, names, second, {});
    const IniFile file(first);
    const bool empty = FileSize(first) == 0;
    if (!empty) {
        // A null section asks for the section names, while an empty one that is not null is looked
        // up as a section. A section without keys yields its plain lines instead.
        const QStringList keys = section.isNull() ? file.Sections() : file.Keys(section);
        names += keys.isEmpty() && !section.isNull() ? file.Snapshot()->Lines(section) : keys;
    }
    // The second file's names are appended without removing duplicates, and its outcome does not
    // affect the result, which tells whether the first file had content.
    if (!second.isEmpty())
        ReadProfileSection(section, names, second, {});
    return !empty;
}

QStringList ReadProfileSection(const QString& section, const QString& first, const QString& second)
{
    QStringList names;
    // Null becomes an empty string here, so this overload never lists section names.
    ReadProfileSection(section.isNull() ? QString("") : section, names, first, second);
    return names;
}

QStringList ReadProfileSectionNames(const QString& first, const QString& second)
{
    QStringList names;
    for (const IniFile& file : ExistingFiles(first, second))
        names += file.Sections();
    return names;
}

std::optional<QString> ReadProfileStringEx(const QString& section, const QString& key, const QString& first,
                                           const QString& second)
{
    std::optional<QString> found;
    for (const IniFile& file : ExistingFiles(first, second)) {
        // With "a" in the first file and "b" in the second the result is "b"; an empty value in
        // the second leaves "a".
        if (const QString value = file.String(section, key); !value.isEmpty())
            found = CutToGbkLength(value, kLongestValue);
    }
    return found;
}

bool WriteProfileStringEx(const QString& section, const QString& key, const std::optional<QString>& value,
                          const QString& first, const QString& second)
{
    bool written = false;
    for (const IniFile& file : ExistingFiles(first, second)) {
        // An empty key removes the whole section, and a missing value removes the key. One file
        // changed is enough for true.
        if (key.isEmpty())
            written |= file.RemoveSection(section);
        else
            written |= value ? file.Set(section, key, *value) : file.RemoveKey(section, key);
    }
    return written;
}

std::vector<int> ReadProfileIntList(const QString& section, const QString& key)
{
    std::vector<int> numbers;
    // Empty pieces are skipped, so "5;;12" gives 5 and 12. The text is cut to 127 bytes before the
    // split, which also bounds the list.
    for (const QString& piece : ReadProfileStringEx(section, key).value_or(QString()).split(';', Qt::SkipEmptyParts))
        numbers.push_back(LeadingInt(piece));
    return numbers;
}

std::optional<int> ReadProfileInt(const QString& section, const QString& key, const QString& file)
{
    const std::vector<IniFile> files = ExistingFiles(file, {});
    // Nothing is returned only when the file is missing; a missing key still gives a number.
    return files.empty() ? std::nullopt : std::optional(files.front().Int(section, key));
}

bool ProfileKeyOp(const QString& key, const QString& section, const QString& file, KeyOp op, const QString& newKey)
{
    const IniFile ini(file.isEmpty() ? GetAppProfilePath() : file);
    if (!ini.Exists() && !SaveFile(ini.Path(), {}))
        return false;
    // An empty key thus only makes sure that the file exists.
    if (key.isEmpty())
        return true;
    if (op == KeyOp::Add)
        return ini.Set(section, key, {});
    if (op == KeyOp::Remove)
        return ini.RemoveKey(section, key);

    // The remaining operations ignore `section` and go through all sections that hold the key.
    bool accepted = true;
    const Status saved = ini.Edit([&](IniDocument& document) {
        for (const QString& each : document.Sections()) {
            if (!document.Value(each, key))
                continue;
            // The new key is tried on an empty document first, so that a refused one does not cost
            // the old key.
            if (op == KeyOp::Rename && !IniDocument().Set(each, newKey, {})) {
                accepted = false;
                return;
            }
            document.RemoveKey(each, key);
            // The renamed key starts with an empty value; the old one is not carried over.
            if (op == KeyOp::Rename)
                document.Set(each, newKey, {});
        }
    });
    return saved && accepted;
}

} // namespace kav
