#include "foundation/codes/pinyin.h"

#include "foundation/settings/data_paths.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/ini_document.h"
#include "platform/paths.h"
#include <QHash>
#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kav {

namespace {

/// The initials of a character, each letter once; few enough to stay inside the string, without an allocation.
using PinyinMap = QHash<QChar, std::string>;

constexpr int kVariantLength = 4;

std::mutex g_mutex;
std::optional<PinyinMap> g_map;

QString TablePath()
{
    return GetSettingFile("pyjc.dat");
}

PinyinMap ReadTable()
{
    const Result<QByteArray> own = ReadFile(TablePath());
    const IniDocument file = IniDocument::Parse(own ? *own : DefaultFileContent("Setting/pyjc.dat"));
    std::vector<std::pair<char, QString>> lists;
    qsizetype characters = 0;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const QString name(QChar::fromLatin1(letter));
        characters += lists.emplace_back(letter, file.String(name, name)).second.size();
    }
    PinyinMap map;
    map.reserve(characters);
    for (const auto& [letter, list] : lists) {
        for (const QChar character : list) {
            if (character == ',' || character.isSpace())
                continue;
            if (std::string& initials = map[character]; initials.find(letter) == std::string::npos)
                initials.push_back(letter);
        }
    }
    return map;
}

/// The table, read on first use; g_mutex is held.
const PinyinMap& Map()
{
    if (!g_map)
        g_map = ReadTable();
    return *g_map;
}

} // namespace

QString LoadPinyinTable()
{
    const std::lock_guard lock(g_mutex);
    Map();
    return TablePath();
}

void ClearPinyinMap()
{
    const std::lock_guard lock(g_mutex);
    g_map.reset();
}

PinyinField MakePinyinInitials(QStringView name)
{
    PinyinField field{};
    int length = 0;
    int ambiguous = 0;
    // A name read from a code list fits already; only a longer one is cut, into a copy.
    QString cut;
    const QStringView shown = GbkLength(name) <= StockRecord::kNameBytes
                                  ? name
                                  : QStringView(cut = CutToGbkLength(name, StockRecord::kNameBytes));
    // One lock for the whole name: an import makes initials for every stock of a market.
    const std::lock_guard lock(g_mutex);
    const PinyinMap& map = Map();
    for (const QChar character : shown) {
        const auto found = map.constFind(character);
        if (found == map.cend() || found->empty())
            continue;
        const std::string& initials = *found;
        const char first = initials.front();
        const char second = initials.size() > 1 ? initials[1] : first;
        const bool leading = initials.size() > 1 && ambiguous++ == 0;
        field[length] = first;
        field[length + kVariantLength] = initials.back();
        field[length + 2 * kVariantLength] = leading ? first : second;
        field[length + 3 * kVariantLength] = leading ? second : first;
        if (++length == kVariantLength)
            break;
    }
    const int variants = 1 << std::min(ambiguous, 2);
    std::fill(field.begin() + variants * kVariantLength, field.end(), '\0');
    return field;
}

} // namespace kav
