#pragma once

#include "drawbase/export.h"

#include "platform/gui/virtual_keys.h"

#include <QPoint>
#include <QString>

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

/// A mouse event in the coordinates of the view.
struct MouseEvent {
    QPoint pos;
    Qt::MouseButton button = Qt::NoButton; ///< the one pressed or released; none for a move
    Qt::MouseButtons buttons = {};         ///< all that are held
    Qt::KeyboardModifiers modifiers = {};

    bool Ctrl() const { return modifiers.testFlag(Qt::ControlModifier); }
    bool Shift() const { return modifiers.testFlag(Qt::ShiftModifier); }
    /// Neither a button nor a modifier is held.
    bool IsPlainHover() const { return !buttons && !modifiers; }
};

struct WheelEvent {
    static constexpr int kNotch = 120;

    QPoint pos;
    int delta = 0; ///< kNotch for each notch; positive away from the user
    Qt::KeyboardModifiers modifiers = {};
};

struct KeyEvent {
    VirtualKey key = {};
    Qt::KeyboardModifiers modifiers = {};
    QString text = {}; ///< what the key types, if anything
    bool autoRepeat = false;

    bool Ctrl() const { return modifiers.testFlag(Qt::ControlModifier); }
    bool Shift() const { return modifiers.testFlag(Qt::ShiftModifier); }
    bool Alt() const { return modifiers.testFlag(Qt::AltModifier); }
};

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
