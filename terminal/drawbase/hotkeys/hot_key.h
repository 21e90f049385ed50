#pragma once

#include "drawbase/export.h"

#include "drawbase/objects/input_events.h"

#include <QString>

#include <cstdint>

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

class ArchiveReader;
class ArchiveWriter;

/// A key with its modifiers, as hot-key templates store it.
struct HotKeyKey {
    enum Modifier : std::uint16_t { Shift = 0x4, Ctrl = 0x8, Alt = 0x10 };

    std::uint16_t modifiers = 0;
    VirtualKey key = VirtualKey::None;

    static HotKeyKey From(const KeyEvent& event);
    /// Reads a text such as "Ctrl+Shift+F5", in any case. A key other than F1 to F12 is the first
    /// character of the last part.
    static HotKeyKey Parse(const QString& text);
    QString GetText() const;

    bool IsNone() const { return Code() == 0; }
    std::uint32_t Code() const { return static_cast<std::uint32_t>(key) << 16 | modifiers; }

    static VirtualKey NameToVirtualKey(const QString& name);
    /// Empty for a key that cannot be named.
    static QString VirtualKeyName(VirtualKey key);
    static QString FunctionKeyName(VirtualKey key);

    /// The modifiers, then the key, 16 bits each.
    void Serialize(ArchiveWriter& out) const;
    void Serialize(ArchiveReader& in);

    friend bool operator==(const HotKeyKey&, const HotKeyKey&) = default;
};

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
