#pragma once

#include <QString>

namespace kav {

/// The version of this build, in four parts: "1.0.0.0".
QString ProductVersion();

} // namespace kav
