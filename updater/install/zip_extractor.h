#pragma once

#include "platform/result.h"

namespace kav {

/// Unpacks every entry with its time and its execute bits. An archive that is empty or damaged, or that holds a link
/// or a name which leads out of the folder, fails.
Status ExtractAll(const QString& archivePath, const QString& targetFolder);

} // namespace kav
