/*
 * Grabs one key combination on the X root window and turns its presses into the Activated signal.
 * Register translates the Qt key into a key symbol, looks up its keycode and grabs it once for
 * each state of the lock keys. nativeEventFilter compares incoming presses with the stored keycode
 * and modifiers, and Unregister releases the same set of grabs. A stored keycode of 0 means that
 * nothing is registered.
 */
#include "platform/gui/global_hot_key.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <memory>

namespace kav {
namespace {

// X matches the modifiers of a grab exactly, so a grab for Control alone would miss the key while
// Caps Lock is on. These are the four combinations of Caps Lock and modifier 2, usually Num Lock.
constexpr quint16 kLockMasks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
constexpr quint16 kCountedMasks = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;

xcb_connection_t* Connection()
{
    // The interface is null when Qt runs on another platform, such as Wayland.
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t RootWindow(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

/// The X key symbol of a function key, a digit or a letter; 0 for the others.
xcb_keysym_t KeySymbol(Qt::Key key)
{
    // Function keys have consecutive symbols: F5 is 0xFFBE + 4 = 0xFFC2.
    constexpr xcb_keysym_t kF1 = 0xFFBE;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return kF1 + (key - Qt::Key_F1);
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Space)
        return xcb_keysym_t(key);
    // Qt numbers letters by their capitals, while X lists the small letter for the unshifted key:
    // 0x43 for C becomes 0x63.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return xcb_keysym_t(key - Qt::Key_A + 'a');
    return 0;
}

quint8 KeyCode(xcb_connection_t* connection, xcb_keysym_t symbol)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    // The reply is allocated with malloc and belongs to the caller, hence free as the deleter.
    const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&free)> mapping(
        xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, quint8(count)), nullptr),
        &free);
    if (!mapping)
        return 0;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perCode = mapping->keysyms_per_keycode;
    // The table holds perCode symbols for each keycode in turn. With a lowest keycode of 8 and 7
    // symbols per code, entries 210 to 216 belong to keycode 38.
    for (int code = 0; code < count; ++code) {
        for (int column = 0; column < perCode; ++column) {
            if (symbols[code * perCode + column] == symbol)
                return quint8(setup->min_keycode + code);
        }
    }
    return 0;
}

quint16 ModifierMask(Qt::KeyboardModifiers modifiers)
{
    quint16 mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    return mask;
}

} // namespace

GlobalHotKey::GlobalHotKey(QObject* parent) : QObject(parent)
{
    if (qGuiApp)
        qGuiApp->installNativeEventFilter(this);
}

GlobalHotKey::~GlobalHotKey()
{
    Unregister();
    if (qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

bool GlobalHotKey::Register(QKeyCombination key)
{
    // The old combination goes first, so after a failure none is registered.
    Unregister();
    xcb_connection_t* connection = Connection();
    const xcb_keysym_t symbol = KeySymbol(key.key());
    if (!connection || symbol == 0)
        return false;
    const quint8 keycode = KeyCode(connection, symbol);
    if (keycode == 0)
        return false;
    const quint16 modifiers = ModifierMask(key.keyboardModifiers());
    for (quint16 locks : kLockMasks) {
        const xcb_void_cookie_t grab = xcb_grab_key_checked(connection, 1, RootWindow(connection), modifiers | locks,
                                                            keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t* error = xcb_request_check(connection, grab)) {
            free(error); // another program has it
            // Releases all four, including those not yet grabbed, for which X does nothing.
            for (quint16 taken : kLockMasks)
                xcb_ungrab_key(connection, keycode, RootWindow(connection), modifiers | taken);
            xcb_flush(connection);
            return false;
        }
    }
    // Stored only once all four grabs have succeeded, so the filter never matches a half-made
    // registration.
    m_keycode = keycode;
    m_modifiers = modifiers;
    return true;
}

void GlobalHotKey::Unregister()
{
    if (m_keycode == 0)
        return;
    if (xcb_connection_t* connection = Connection()) {
        for (quint16 locks : kLockMasks)
            xcb_ungrab_key(connection, m_keycode, RootWindow(connection), m_modifiers | locks);
        xcb_flush(connection);
    }
    m_keycode = 0;
}

bool GlobalHotKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (m_keycode == 0 || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by a client and is not part of the type.
    if ((event->response_type & ~0x80) != XCB_KEY_PRESS)
        return false;
    const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
    // Lock keys and mouse buttons also appear in the state. Control and Alt with Num Lock give
    // 0x1C, which the mask 0x0D reduces to 0x0C.
    if (press->detail != m_keycode || (press->state & kCountedMasks) != m_modifiers)
        return false;
    emit Activated();
    return true;
}

} // namespace kav
