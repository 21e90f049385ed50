#pragma once

#include "drawbase/export.h"

#include "drawbase/hotkeys/hot_key.h"
#include "drawbase/hotkeys/hot_key_target.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

class ArchiveReader;
class ArchiveWriter;

/// One row of the keyboard settings.
struct HotKeyEntry {
    HotKeyAction action = {};
    QString name = {};
    QString typedText = {};
    HotKeyKey key = {};

    /// The action's number, the name, the typed text and the key.
    void Serialize(ArchiveWriter& out) const;
    void Serialize(ArchiveReader& in);

    friend bool operator==(const HotKeyEntry&, const HotKeyEntry&) = default;
};

/// The assignable actions, and the keys and typed texts bound to them.
class HotKeyTable {
public:
    /// The rows for the keyboard settings: those of the template, or the nine actions without keys.
    std::vector<HotKeyEntry> FillHotKeyList() const;
    /// Takes the edited rows; they replace every earlier binding.
    void ApplyHotKeyList(std::vector<HotKeyEntry> entries);
    /// Binds the entry's typed text and key, when it has them.
    void ApplyHotKeyEntry(const HotKeyEntry& entry);
    void SetKeyAction(HotKeyKey key, HotKeyAction action) { m_keys[key.Code()] = action; }
    void SetTextAction(const QString& text, HotKeyAction action) { m_texts[text] = action; }
    /// Binds the text unless it is bound already; gives the action that holds.
    HotKeyAction AddTextActionIfNew(const QString& text, HotKeyAction action);
    void ClearHotKeyMap() { *this = {}; }

    std::optional<HotKeyAction> FindKeyAction(HotKeyKey key) const;
    /// The bindings by key code, by typed text, and the assignable actions.
    const std::map<std::uint32_t, HotKeyAction>& HotKeyMap() const { return m_keys; }
    const std::map<QString, HotKeyAction>& HotKeyTextMap() const { return m_texts; }
    const std::vector<HotKeyEntry>& HotKeyEntries() const { return m_entries; }

    /// Empties the table and reads the file into it. A missing file leaves it empty; of a short or malformed one
    /// the table keeps what was read before the damage, and the file is reported and left alone. False for both.
    bool Load(const QString& path);
    bool Save(const QString& path) const;

    /// The three tables in the file's order.
    void SerializeHotKeyTables(ArchiveReader& in);
    void SerializeHotKeyTables(ArchiveWriter& out) const;

private:
    std::vector<HotKeyEntry> m_entries;
    std::map<QString, HotKeyAction> m_texts;
    std::map<std::uint32_t, HotKeyAction> m_keys; ///< by HotKeyKey::Code
};

/// The table that all pages consult. It lives as long as the program.
HotKeyTable& GetHotKeyTable();

/// The template that is shipped.
inline constexpr char kDefaultHotKeyTemplate[] = "默认";

/// The file of a template in the "Keyboard" folder; empty for a name that cannot be a file name.
QString GetHotKeyTemplatePath(const QString& name);
/// Mode 1 loads the file into the program's table, after emptying it; mode 0 saves the table to it.
bool ArchiveHotKeyFile(const QString& path, int mode);
bool LoadSaveHotKeyFile(const QString& path, int mode);

/// Loads the template that the current page style names into the program's table; the argument is not used. True
/// when the style names none, as there is nothing to load.
bool LoadHotKeyTemplate(const QString& unused = {});
bool SaveHotKeyTemplate(const QString& name);

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
