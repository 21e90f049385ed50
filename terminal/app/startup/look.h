#pragma once

#include "app/export.h"

KAV_APP_BEGIN_EXPORTS
namespace kav {

/// The program's name, icon, widget style and font, and Chinese texts for Qt's own dialogs.
void ApplyProgramLook();

} // namespace kav
KAV_APP_END_EXPORTS
