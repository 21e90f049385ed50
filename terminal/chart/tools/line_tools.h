#pragma once

namespace kav {

/// Lets figures make the nineteen kinds of line drawings.
void RegisterLineTools();

} // namespace kav
