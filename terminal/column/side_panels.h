#pragma once

namespace kav {

/// Lets the views make the right-hand column, and the charts their data window. Call it once at start-up.
void RegisterSidePanels();

} // namespace kav
