#pragma once

#include "platform/export.h"

#include <QString>

KAV_PLATFORM_BEGIN_EXPORTS
namespace kav {

/// The version of this build, in four parts: "1.0.0.0".
QString ProductVersion();

} // namespace kav
KAV_PLATFORM_END_EXPORTS
