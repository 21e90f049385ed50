#pragma once

namespace kav {

/// Lets the views make the right-hand column. Call it once at start-up.
void RegisterSidePanels();

} // namespace kav
