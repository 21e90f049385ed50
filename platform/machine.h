#pragma once

#include "platform/export.h"

#include <QString>

KAV_PLATFORM_BEGIN_EXPORTS
namespace kav {

/// Of the last disk that tells one, at most 20 characters; empty when none does. `blockFolder` is where the system
/// lists its disks.
QString GetDiskSerialNumber(const QString& blockFolder = "/sys/block");

} // namespace kav
KAV_PLATFORM_END_EXPORTS
