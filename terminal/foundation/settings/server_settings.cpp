/*
 * Takes a settings answer from the server apart and spreads its ini-shaped text over the
 * application profile, the settings files, the receiver's callbacks and the returned
 * ServerSettings. The head is checked first; then each section with entries goes to a branch
 * chosen by its name, or else into one of two documents that replace whole information files at
 * the end. The restricted markets are kept in process-wide state under a mutex, where
 * IsMarketRestricted looks them up later. The functions at the end read back the InfoTree.ini that
 * a main-tree answer writes.
 */
#include "foundation/settings/server_settings.h"

#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "foundation/settings/ini_text.h"
#include "foundation/system/damaged_files.h"
#include "foundation/system/text_utils.h"
#include "platform/bytes.h"
#include "platform/ini.h"
#include "platform/numbers.h"
#include <mutex>
#include <set>

namespace kav {

namespace {

using Section = IniText::Section;

constexpr quint16 kMainTreeAnswer = 0x0102;
// Byte offsets in the head: a 16-bit count at 16 and a 32-bit text length at 20, so the text
// itself starts at 24.
constexpr int kCountOffset = 16;
constexpr int kLengthOffset = 20;

std::mutex g_mutex;
std::set<int> g_restrictedMarkets; ///< the hexadecimal digits of each type, read as a decimal number
QString g_userGroup;

void CopySection(const Section& section, IniDocument& target, const QString& name, bool withEmpty = true)
{
    for (const auto& [key, value] : section.entries) {
        if (withEmpty || !value.isEmpty())
            target.Set(name, key, value);
    }
}

// Removal and copy happen in one edit, so keys that the server no longer sends vanish from the
// section. A failed save is only reported; the rest of the answer is still applied.
void ReplaceSection(const Section& section, const QString& path, const QString& name, bool withEmpty)
{
    if (const Status saved = IniFile(path).Edit([&](IniDocument& file) {
            file.RemoveSection(name);
            CopySection(section, file, name, withEmpty);
        });
        !saved)
        ReportUnsavedFile(path, saved.Reason());
}

void ApplyServerLists(const Section& section, const ServerSettingsReceiver& receiver)
{
    // The position decides the connection kind: "期货-" has index 1 and gives 2, and a key without a
    // known prefix gives -1 + 1 = 0. The lookup cuts each key to the length of the first prefix,
    // so all prefixes must have the same length.
    static const QStringList kindPrefixes = {"行情-", "期货-", "资讯-", "外汇-", "港股-", "外盘-"};
    const QString replaceAllKey = "行情-客户端所有地址和服务器同步";
    // Must come before the loop, or the servers just stored would be dropped again. The key itself
    // starts with the quotes prefix, so the loop has to skip it by name.
    if (!section.Value(replaceAllKey).isEmpty() && receiver.dropServerLists)
        receiver.dropServerLists();
    for (const auto& [key, value] : section.entries) {
        const int kind = static_cast<int>(kindPrefixes.indexOf(key.left(kindPrefixes.front().size()))) + 1;
        if (kind == 0 || key == replaceAllKey || !receiver.storeServer)
            continue;
        // A value such as "a:80:u:p,b:81" gives two servers, the second with an empty user and
        // password. An entry with fewer than two fields is skipped.
        for (const QString& entry : SplitString(value, ",")) {
            if (const QStringList fields = SplitString(entry, ":"); fields.size() >= 2)
                receiver.storeServer({kind, key, fields[0].trimmed(), static_cast<std::uint16_t>(LeadingInt(fields[1])),
                                      fields.value(2), fields.value(3)});
        }
    }
}

// For "market=1;2|express=X|class=3" the restricted markets become {1, 2}, the formula X is added
// and the user class is 3. The first class value wins over later ones, and only the first '=' of
// an item separates, so values may contain more.
void ApplyRights(const Section& section, ServerSettings& settings)
{
    std::set<int> markets;
    for (const QString& item : SplitString(section.Value("限制查看"), "|")) {
        const QString name = item.section('=', 0, 0).trimmed().toLower();
        for (const QString& value : SplitString(item.section('=', 1), ";")) {
            if (name == "market")
                markets.insert(LeadingInt(value));
            else if (name == "express")
                settings.restrictedFormulas.append(value.trimmed());
            else if (name == "group")
                settings.restrictedGroups.append(value.trimmed());
            else if (name == "class" && !settings.userClass)
                settings.userClass = LeadingInt(value);
        }
    }
    // The set is built without the lock and moved in whole, so a reader sees the old markets or
    // the new ones, never a mix. A section that names no market lifts the earlier restrictions.
    const std::lock_guard lock(g_mutex);
    g_restrictedMarkets = std::move(markets);
}

/// False for a section that belongs to the information files.
bool ApplyNamedSection(const Section& section, quint16 type, const ServerSettingsReceiver& receiver,
                       ServerSettings& settings)
{
    const QString& name = section.name;
    if (name == "首页超文本") {
        settings.homePage = section.Value(name);
        WriteProfileString(name, name, settings.homePage);
    } else if (name == "外部超连接设置" || name == "标题按钮") {
        ReplaceSection(section, GetAppProfilePath(), name, false);
    } else if (name == "行情服务器地址") {
        ApplyServerLists(section, receiver);
    } else if (name == "实时解盘") {
        // The answer's type is part of the section name, in decimal: type 0x0102 writes a section
        // ending in "-258", so answers of different types do not overwrite each other.
        ReplaceSection(section, GetSettingFile("serversetting.ini"), name + '-' + QString::number(type), true);
    } else if (name == "用户分组") {
        const std::lock_guard lock(g_mutex);
        g_userGroup = section.Value(name);
    } else if (name == "用户权限") {
        ApplyRights(section, settings);
    } else {
        // The caller then copies the section into the information files.
        return false;
    }
    return true;
}

void ReplaceInfoFile(const QString& name, const IniDocument& content)
{
    const QString path = GetSettingFile(name);
    if (const Status saved = IniFile(path).Edit([&](IniDocument& file) { file = content; }); !saved)
        ReportUnsavedFile(path, saved.Reason());
}

} // namespace

std::optional<ServerSettings> ApplyServerSettings(QByteArrayView answer, const ServerSettingsReceiver& receiver)
{
    ByteReader in(answer);
    const quint16 type = in.U16();
    const int count = in.Seek(kCountOffset).I16();
    const int length = std::max(in.Seek(kLengthOffset).I32(), 0);
    const QString text = in.Text(length);
    // One check after the last read covers the head and the text together; nothing has been
    // changed yet when it fails. A negative length was raised to 0 and counts as an answer without
    // text.
    if (!in.Ok() || count < 0)
        return std::nullopt;
    ServerSettings settings;
    // Without text, the files, the receiver and the market restrictions stay as they are.
    if (length == 0)
        return settings;

    const bool mainTree = type == kMainTreeAnswer;
    if (mainTree && receiver.clearInfoProvider)
        receiver.clearInfoProvider();
    const QString pathPrefix = "资讯路径-";
    IniDocument tree;
    IniDocument paths;
    for (const Section& section : ParseIniText(text).sections) {
        // The test for entries comes first, so an empty section changes nothing, even one with a
        // known name.
        if (section.entries.empty() || ApplyNamedSection(section, type, receiver, settings))
            continue;
        if (section.name.startsWith(pathPrefix))
            CopySection(section, paths, section.name.mid(pathPrefix.size()));
        else
            CopySection(section, tree, section.name);
    }
    ReplaceInfoFile(mainTree ? "InfoTree.ini" : "baseinfotree.ini", tree);
    ReplaceInfoFile(mainTree ? "infopath.ini" : "secrettree.ini", paths);
    return settings;
}

bool IsMarketRestricted(MarketType type)
{
    const std::lock_guard lock(g_mutex);
    // The type's hexadecimal digits are compared as a decimal number: type 0x1200 becomes "1200"
    // and matches the pushed value 1200.
    return !g_restrictedMarkets.empty() && g_restrictedMarkets.contains(LeadingInt(QString::number(type, 16)));
}

QStringList GetOnlineStockInfoSections()
{
    // Matches any section whose name contains the text, not just an equal name.
    return IniFile(GetSettingFile("InfoTree.ini")).Sections().filter("网上个股资料");
}

QStringList GetKeysOfSections(const QStringList& sections)
{
    const IniFile file(GetSettingFile("InfoTree.ini"));
    QStringList keys;
    for (const QString& section : sections)
        keys += file.Keys(section);
    return keys;
}

bool HasOnlineStockInfo()
{
    return !GetKeysOfSections(GetOnlineStockInfoSections()).isEmpty();
}

} // namespace kav
