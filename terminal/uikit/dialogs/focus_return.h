#pragma once

#include "uikit/export.h"

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// Once a dialog or message box has gone, the window that it was shown over takes the keys again, with the widget
/// that had them before. A window manager does that for its own windows; without one (and after a box whose owner
/// is gone) the keys would reach nothing until the user clicked the window.
void ReturnFocusAfterDialogs();

} // namespace kav
KAV_UIKIT_END_EXPORTS
