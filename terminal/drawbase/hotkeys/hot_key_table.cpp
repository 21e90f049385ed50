#include "drawbase/hotkeys/hot_key_table.h"

#include "drawbase/settings/public_data.h"
#include "foundation/settings/data_paths.h"
#include "foundation/system/damaged_files.h"
#include "platform/archive.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace kav {
namespace {

/// The names of the actions, by their number.
constexpr const char* kActionNames[] = {"成交明细", "分价表",        "上证领先",      "深证领先", "日线/分时走势切换",
                                        "自选板块", "日线周期-操作", "日线周期+操作", "个股资料"};

HotKeyAction ReadAction(ArchiveReader& in)
{
    HotKeyItem item;
    item.Serialize(in);
    return item.action;
}

constexpr bool IsKnownAction(HotKeyAction action)
{
    return action >= HotKeyAction::TradeDetails && action <= HotKeyAction::Last;
}

template <typename Map>
std::optional<HotKeyAction> FindAction(const Map& map, const typename Map::key_type& key)
{
    const auto found = map.find(key);
    if (found == map.end() || !IsKnownAction(found->second))
        return std::nullopt;
    return found->second;
}

} // namespace

std::optional<bool> HotKeyItem::Dispatch(CQXHotKeyTarget* target, const KeyEvent& event) const
{
    if (!target || !IsKnownAction(action))
        return std::nullopt;
    return target->OnHotKeyAction(action, event);
}

void HotKeyItem::Serialize(ArchiveWriter& out) const
{
    out.I32(static_cast<int>(action));
}

void HotKeyItem::Serialize(ArchiveReader& in)
{
    action = static_cast<HotKeyAction>(in.I32());
}

std::optional<bool> CQXHotKeyTarget::OnHotKey(const KeyEvent& event)
{
    const std::optional<HotKeyAction> action = GetHotKeyTable().FindKeyAction(HotKeyKey::From(event));
    if (!action)
        return std::nullopt;
    return HotKeyItem{*action}.Dispatch(this, event);
}

void HotKeyEntry::Serialize(ArchiveWriter& out) const
{
    HotKeyItem{action}.Serialize(out);
    out.String(name).String(typedText);
    key.Serialize(out);
}

void HotKeyEntry::Serialize(ArchiveReader& in)
{
    action = ReadAction(in);
    name = in.String();
    typedText = in.String();
    key.Serialize(in);
}

std::vector<HotKeyEntry> HotKeyTable::FillHotKeyList() const
{
    if (!m_entries.empty())
        return m_entries;
    std::vector<HotKeyEntry> entries;
    for (const char* name : kActionNames)
        entries.push_back({.action = static_cast<HotKeyAction>(entries.size()), .name = name});
    return entries;
}

void HotKeyTable::ApplyHotKeyList(std::vector<HotKeyEntry> entries)
{
    ClearHotKeyMap();
    m_entries = std::move(entries);
    for (const HotKeyEntry& entry : m_entries)
        ApplyHotKeyEntry(entry);
}

void HotKeyTable::ApplyHotKeyEntry(const HotKeyEntry& entry)
{
    if (!entry.typedText.isEmpty())
        SetTextAction(entry.typedText, entry.action);
    if (!entry.key.IsNone())
        SetKeyAction(entry.key, entry.action);
}

HotKeyAction HotKeyTable::AddTextActionIfNew(const QString& text, HotKeyAction action)
{
    return m_texts.emplace(text, action).first->second;
}

std::optional<HotKeyAction> HotKeyTable::FindKeyAction(HotKeyKey key) const
{
    return FindAction(m_keys, key.Code());
}

void HotKeyTable::SerializeHotKeyTables(ArchiveReader& in)
{
    // Item by item, so that a file cut short keeps what was read before the cut; reading stops at the first
    // failure, which also bounds a count that the file cannot hold.
    for (int left = in.I32(); left > 0 && in.Ok(); --left) {
        HotKeyEntry entry;
        entry.Serialize(in);
        if (in.Ok())
            m_entries.push_back(std::move(entry));
    }
    // Of two bindings for one text or key the first holds.
    for (int left = in.Ok() ? in.I32() : 0; left > 0 && in.Ok(); --left) {
        const QString text = in.String();
        const HotKeyAction action = ReadAction(in);
        if (in.Ok())
            AddTextActionIfNew(text, action);
    }
    for (int left = in.Ok() ? in.I32() : 0; left > 0 && in.Ok(); --left) {
        const std::uint32_t code = in.U32();
        const HotKeyAction action = ReadAction(in);
        if (in.Ok())
            m_keys.emplace(code, action);
    }
}

void HotKeyTable::SerializeHotKeyTables(ArchiveWriter& out) const
{
    out.I32(static_cast<int>(m_entries.size()));
    for (const HotKeyEntry& entry : m_entries)
        entry.Serialize(out);
    out.I32(static_cast<int>(m_texts.size()));
    for (const auto& [text, action] : m_texts) {
        out.String(text);
        HotKeyItem{action}.Serialize(out);
    }
    out.I32(static_cast<int>(m_keys.size()));
    for (const auto& [code, action] : m_keys) {
        out.U32(code);
        HotKeyItem{action}.Serialize(out);
    }
}

bool HotKeyTable::Load(const QString& path)
{
    ClearHotKeyMap();
    const Result<QByteArray> bytes = ReadFile(path);
    if (!bytes)
        return false;
    ArchiveReader in(*bytes);
    SerializeHotKeyTables(in);
    if (!in.Ok()) {
        // The user's file stays for a look; the next save of the template replaces it.
        ReportDamagedFile(path);
        return false;
    }
    return true;
}

bool HotKeyTable::Save(const QString& path) const
{
    ArchiveWriter out;
    SerializeHotKeyTables(out);
    return SaveFile(path, out.Data()).Ok();
}

bool ArchiveHotKeyFile(const QString& path, int mode)
{
    HotKeyTable& table = GetHotKeyTable();
    return mode == 1 ? table.Load(path) : table.Save(path);
}

bool LoadSaveHotKeyFile(const QString& path, int mode)
{
    if (mode == 1)
        GetHotKeyTable().ClearHotKeyMap();
    return ArchiveHotKeyFile(path, mode);
}

HotKeyTable& GetHotKeyTable()
{
    static HotKeyTable table;
    return table;
}

QString GetHotKeyTemplatePath(const QString& name)
{
    return IsSafeName(name) ? GetDataFile(DataPathKind::Keyboard, name) : QString();
}

bool LoadHotKeyTemplate(const QString& /*unused*/)
{
    const QString chosen = GetPublicData()->Style().LoadStyleTemplates().hotKeys;
    if (chosen.isEmpty())
        return true;
    return LoadSaveHotKeyFile(GetHotKeyTemplatePath(chosen), 1);
}

bool SaveHotKeyTemplate(const QString& name)
{
    const QString path = GetHotKeyTemplatePath(name);
    return !path.isEmpty() && LoadSaveHotKeyFile(path, 0);
}

} // namespace kav
