/*
 * Turns a key press into a virtual key and a set of modifier bits and shows the pair as text.
 * SetHotKey and keyPressEvent both fill the two parts and then call ShowKey, but only a key press
 * emits HotKeyChanged.
 */
#include "dialogs/settings/hot_key_edit.h"

#include "platform/gui/virtual_keys.h"

#include <QKeyEvent>

namespace kav {
namespace {

enum : int { kShift = 1, kCtrl = 2, kAlt = 4 };

int ModifierFlags(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? kShift : 0) | (modifiers & Qt::ControlModifier ? kCtrl : 0) |
           (modifiers & Qt::AltModifier ? kAlt : 0);
}

} // namespace

CHotKeyEdit::CHotKeyEdit(QWidget* parent) : QLineEdit(parent)
{
    // Keeps the base class from inserting typed characters into the text that ShowKey writes.
    setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    ShowKey();
}

void CHotKeyEdit::SetHotKey(int stored)
{
    // 131187 is 2 * 65536 + 115, so it gives key 115 with Ctrl. Bits outside the key byte and the
    // three modifiers are dropped.
    m_key = stored & 0xFF;
    m_modifiers = (stored / 65536) & (kShift | kCtrl | kAlt);
    ShowKey();
}

void CHotKeyEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Tab stays with the base class and so cannot become a hot key.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta)
        return; // a modifier alone waits for its key
    if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) && event->modifiers() == Qt::NoModifier) {
        m_key = m_modifiers = 0;
    } else {
        const auto virtualKey = static_cast<int>(ToVirtualKey(*event));
        // The stored number has one byte for the key. A key that does not fit, or has no virtual
        // key, leaves the earlier choice standing.
        if (virtualKey == 0 || virtualKey > 0xFF)
            return;
        m_key = virtualKey;
        m_modifiers = ModifierFlags(event->modifiers());
    }
    ShowKey();
    emit HotKeyChanged();
}

void CHotKeyEdit::ShowKey()
{
    if (m_key == 0) {
        setText("无");
        return;
    }
    QString text;
    if (m_modifiers & kCtrl)
        text += "Ctrl+";
    if (m_modifiers & kShift)
        text += "Shift+";
    if (m_modifiers & kAlt)
        text += "Alt+";
    const QKeyCombination key = ToQtKey(static_cast<VirtualKey>(m_key));
    // A virtual key that Qt cannot name is shown by its number.
    text += key.key() == Qt::Key_unknown ? QString::number(m_key)
                                         : QKeySequence(key.key()).toString(QKeySequence::NativeText);
    setText(text);
}

} // namespace kav
