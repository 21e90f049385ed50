#include "drawbase/hotkeys/hot_key.h"

#include "formula/records/text_helpers.h"
#include "platform/archive.h"

#include <QStringList>

namespace kav {
namespace {

struct ModifierName {
    HotKeyKey::Modifier bit;
    Qt::KeyboardModifier modifier;
    const char* name;
};

/// In the order in which a key text lists them.
constexpr ModifierName kModifiers[] = {
    {HotKeyKey::Ctrl, Qt::ControlModifier, "Ctrl"},
    {HotKeyKey::Shift, Qt::ShiftModifier, "Shift"},
    {HotKeyKey::Alt, Qt::AltModifier, "Alt"},
};

constexpr int Number(VirtualKey key)
{
    return static_cast<int>(key);
}

constexpr bool IsBetween(VirtualKey key, VirtualKey first, VirtualKey last)
{
    return key >= first && key <= last;
}

} // namespace

HotKeyKey HotKeyKey::From(const KeyEvent& event)
{
    HotKeyKey result{.key = event.key};
    for (const ModifierName& entry : kModifiers) {
        if (event.modifiers.testFlag(entry.modifier))
            result.modifiers |= entry.bit;
    }
    return result;
}

HotKeyKey HotKeyKey::Parse(const QString& text)
{
    const QStringList parts = SplitText(text, "+");
    if (parts.isEmpty())
        return {};
    HotKeyKey result{.key = NameToVirtualKey(parts.last())};
    for (const ModifierName& entry : kModifiers) {
        if (parts.contains(QLatin1String(entry.name), Qt::CaseInsensitive))
            result.modifiers |= entry.bit;
    }
    return result;
}

QString HotKeyKey::GetText() const
{
    QString text;
    for (const ModifierName& entry : kModifiers) {
        if (modifiers & entry.bit)
            text += QString(entry.name) + u'+';
    }
    return text + VirtualKeyName(key);
}

VirtualKey HotKeyKey::NameToVirtualKey(const QString& name)
{
    for (int number = Number(VirtualKey::F1); number <= Number(VirtualKey::F12); ++number) {
        const auto key = static_cast<VirtualKey>(number);
        if (name.compare(FunctionKeyName(key), Qt::CaseInsensitive) == 0)
            return key;
    }
    // Any other name is its first byte: the codes of the lower-case letters are those of the numeric pad and the
    // function keys, so "a" is the pad's 1.
    return name.isEmpty() ? VirtualKey::None
                          : static_cast<VirtualKey>(static_cast<std::uint8_t>(name.front().toLatin1()));
}

QString HotKeyKey::VirtualKeyName(VirtualKey key)
{
    if (IsBetween(key, VirtualKey::Digit0, VirtualKey::Digit9) || IsBetween(key, VirtualKey::A, VirtualKey::Z))
        return QChar(Number(key));
    if (IsBetween(key, VirtualKey::Numpad1, VirtualKey::NumpadDivide))
        return QChar(Number(key) - Number(VirtualKey::Numpad0) + Number(VirtualKey::Digit0));
    return FunctionKeyName(key);
}

void HotKeyKey::Serialize(ArchiveWriter& out) const
{
    out.U16(modifiers).U16(static_cast<quint16>(key));
}

void HotKeyKey::Serialize(ArchiveReader& in)
{
    modifiers = in.U16();
    key = static_cast<VirtualKey>(in.U16());
}

QString HotKeyKey::FunctionKeyName(VirtualKey key)
{
    if (!IsBetween(key, VirtualKey::F1, VirtualKey::F12))
        return {};
    return QString("F%1").arg(Number(key) - Number(VirtualKey::F1) + 1);
}

} // namespace kav
