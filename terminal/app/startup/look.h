#pragma once

namespace kav {

/// The program's name, icon, widget style and font, and Chinese texts for Qt's own dialogs.
void ApplyProgramLook();

} // namespace kav
