#pragma once

namespace kav {

/// Lets the chart views make the intraday panels of stocks and indices.
void RegisterTrendPanels();

} // namespace kav
