/*
 * Turns the stored hot-key number into a Qt key combination, with one fallback for values that
 * cannot serve.
 */
#include "app/frames/hide_hot_key.h"

#include "platform/gui/virtual_keys.h"

namespace kav {

QKeyCombination DecodeHotKey(int stored)
{
    constexpr int kShift = 1 << 16;
    constexpr int kControl = 1 << 17;
    constexpr int kAlt = 1 << 18;
    const QKeyCombination fallback(Qt::ControlModifier, Qt::Key_F11);
    const QKeyCombination key = ToQtKey(VirtualKey(stored & 0xFFFF));
    // The modifier bits are dropped as well: 0x50000, Shift and Alt without a key, gives
    // Control+F11.
    if (key.key() == Qt::Key_unknown)
        return fallback;
    Qt::KeyboardModifiers modifiers;
    if (stored & kShift)
        modifiers |= Qt::ShiftModifier;
    if (stored & kControl)
        modifiers |= Qt::ControlModifier;
    if (stored & kAlt)
        modifiers |= Qt::AltModifier;
    // Tested only after the modifiers are gathered, so 0x1007A stays Shift+F11 while 0x7A alone is
    // replaced.
    if (modifiers == Qt::NoModifier && key.key() == Qt::Key_F11)
        return fallback;
    return QKeyCombination(modifiers, key.key());
}

} // namespace kav
