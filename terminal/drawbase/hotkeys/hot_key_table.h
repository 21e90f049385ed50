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

    friend bool operator==(const HotKeyEntry&, const HotKeyEntry&) = default;
};

/// The assignable actions, and the keys and typed texts bound to them.
class HotKeyTable {
public:
    /// The rows for the keyboard settings: those of the template, or the nine actions without keys.
    std::vector<HotKeyEntry> FillHotKeyList() const;
    /// Takes the edited rows; they replace every earlier binding.
    void ApplyHotKeyList(std::vector<HotKeyEntry> entries);
    void SetKeyAction(HotKeyKey key, HotKeyAction action) { m_keys[key.Code()] = action; }
    void SetTextAction(const QString& text, HotKeyAction action) { m_texts[text] = action; }
    void ClearHotKeyMap() { *this = {}; }

    std::optional<HotKeyAction> FindKeyAction(HotKeyKey key) const;

    /// The table takes the file's keys only when it reads whole: a missing, short or malformed file leaves the table
    /// as it was, and the file itself alone.
    bool Load(const QString& path);
    bool Save(const QString& path) const;

private:
    void Read(ArchiveReader& in);
    void Write(ArchiveWriter& out) const;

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
/// Loads the named template into the program's table; without a name, that of the current page
/// style, else the shipped one.
bool LoadHotKeyTemplate(const QString& name = {});
bool SaveHotKeyTemplate(const QString& name);

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
