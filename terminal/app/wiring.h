#pragma once

namespace kav {

/// Gives the lower folders what they need of the higher ones: panel factories, view classes and hooks.
void WireFolders();

} // namespace kav
