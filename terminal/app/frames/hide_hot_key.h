#pragma once

#include "app/export.h"

#include <QKeyCombination>

KAV_APP_BEGIN_EXPORTS
namespace kav {

/// The key that hides the program and brings it back, from its setting: Shift, Control and Alt in bits 16, 17 and 18,
/// a virtual key in the low word. F11 alone would take the key from the charts, so it means Control+F11, as does a
/// setting without a key.
QKeyCombination DecodeHotKey(int stored);

} // namespace kav
KAV_APP_END_EXPORTS
