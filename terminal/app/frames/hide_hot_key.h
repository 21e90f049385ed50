#pragma once

#include <QKeyCombination>

namespace kav {

/// The key that hides the program and brings it back, from its setting: Shift, Control and Alt in bits 16, 17 and 18,
/// a virtual key in the low word. F11 alone would take the key from the charts, so it means Control+F11, as does a
/// setting without a key.
QKeyCombination DecodeHotKey(int stored);

} // namespace kav
