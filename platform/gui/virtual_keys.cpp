/*
 * Translates between Qt keys and the numbers of VirtualKey in both directions, from two tables of
 * key runs. The table of the numeric pad is asked first, then the one of the main keys. Both
 * searches take the first run that fits, so the order of the entries matters where several share a
 * number.
 */
#include "platform/gui/virtual_keys.h"

#include <QKeyEvent>

#include <span>

namespace kav {
namespace {

/// `count` keys that follow each other on both sides.
struct KeyRun {
    VirtualKey first;
    Qt::Key firstQtKey;
    // A run needs keys numbered without a gap on both sides: three from LeftBracket also cover
    // Backslash and RightBracket.
    int count = 1;
};

using enum VirtualKey;

constexpr KeyRun kNumpadKeys[] = {
    {Numpad0, Qt::Key_0, 10},        {NumpadMultiply, Qt::Key_Asterisk}, {NumpadAdd, Qt::Key_Plus},
    {NumpadSubtract, Qt::Key_Minus}, {NumpadDecimal, Qt::Key_Period},    {NumpadDivide, Qt::Key_Slash},
};

// Where a key is listed twice, the second entry is what Qt reports with Shift held.
constexpr KeyRun kMainKeys[] = {
    {Digit0, Qt::Key_0, 10},
    {A, Qt::Key_A, 26},
    {F1, Qt::Key_F1, 12},
    {Left, Qt::Key_Left, 4},
    {Backspace, Qt::Key_Backspace},
    {Tab, Qt::Key_Tab},
    {Tab, Qt::Key_Backtab},
    {Clear, Qt::Key_Clear},
    {Enter, Qt::Key_Return},
    {Enter, Qt::Key_Enter},
    {Shift, Qt::Key_Shift},
    {Control, Qt::Key_Control},
    {Alt, Qt::Key_Alt},
    {Pause, Qt::Key_Pause},
    {CapsLock, Qt::Key_CapsLock},
    {Escape, Qt::Key_Escape},
    {Space, Qt::Key_Space},
    {PageUp, Qt::Key_PageUp},
    {PageDown, Qt::Key_PageDown},
    {End, Qt::Key_End},
    {Home, Qt::Key_Home},
    {Insert, Qt::Key_Insert},
    {Delete, Qt::Key_Delete},
    {Menu, Qt::Key_Menu},
    {Semicolon, Qt::Key_Semicolon},
    {Semicolon, Qt::Key_Colon},
    {Equal, Qt::Key_Equal},
    {Equal, Qt::Key_Plus},
    {Comma, Qt::Key_Comma},
    {Comma, Qt::Key_Less},
    {Minus, Qt::Key_Minus},
    {Minus, Qt::Key_Underscore},
    {Period, Qt::Key_Period},
    {Period, Qt::Key_Greater},
    {Slash, Qt::Key_Slash},
    {Slash, Qt::Key_Question},
    {Backquote, Qt::Key_QuoteLeft},
    {Backquote, Qt::Key_AsciiTilde},
    {LeftBracket, Qt::Key_BracketLeft, 3},
    {LeftBracket, Qt::Key_BraceLeft, 3},
    {Quote, Qt::Key_Apostrophe},
    {Quote, Qt::Key_QuoteDbl},
    {Digit1, Qt::Key_Exclam},
    {Digit2, Qt::Key_At},
    {Digit3, Qt::Key_NumberSign},
    {Digit4, Qt::Key_Dollar},
    {Digit5, Qt::Key_Percent},
    {Digit6, Qt::Key_AsciiCircum},
    {Digit7, Qt::Key_Ampersand},
    {Digit8, Qt::Key_Asterisk},
    {Digit9, Qt::Key_ParenLeft},
    {Digit0, Qt::Key_ParenRight},
};

VirtualKey FindVirtualKey(std::span<const KeyRun> runs, Qt::Key key)
{
    for (const KeyRun& run : runs) {
        // Qt::Key_C is 2 steps from Qt::Key_A, within that run's 26, so the result is 65 + 2 = 67,
        // which is C.
        if (const int step = key - run.firstQtKey; step >= 0 && step < run.count)
            return VirtualKey(int(run.first) + step);
    }
    return None;
}

Qt::Key FindQtKey(std::span<const KeyRun> runs, VirtualKey key)
{
    for (const KeyRun& run : runs) {
        // Digit1 fits the run from Digit0 at step 1 before its entry with Qt::Key_Exclam is
        // reached. Entries for Shift must therefore stay below the plain ones, or this would give
        // the shifted key.
        if (const int step = int(key) - int(run.first); step >= 0 && step < run.count)
            return Qt::Key(run.firstQtKey + step);
    }
    return Qt::Key_unknown;
}

} // namespace

VirtualKey ToVirtualKey(QKeyCombination key)
{
    const bool onNumpad = key.keyboardModifiers().testFlag(Qt::KeypadModifier);
    // Qt::Key_Asterisk is NumpadMultiply with the keypad modifier and Digit8 without it. A keypad
    // key that the first table lacks, such as Qt::Key_Enter, is looked up among the main keys.
    const VirtualKey numpadKey = onNumpad ? FindVirtualKey(kNumpadKeys, key.key()) : None;
    return numpadKey != None ? numpadKey : FindVirtualKey(kMainKeys, key.key());
}

VirtualKey ToVirtualKey(const QKeyEvent& event)
{
    return ToVirtualKey(event.keyCombination());
}

QKeyCombination ToQtKey(VirtualKey key)
{
    const Qt::Key numpadKey = FindQtKey(kNumpadKeys, key);
    // NumpadAdd needs the modifier beside Qt::Key_Plus, as the way back would otherwise give
    // Equal.
    return numpadKey != Qt::Key_unknown ? Qt::KeypadModifier | numpadKey : QKeyCombination(FindQtKey(kMainKeys, key));
}

} // namespace kav
