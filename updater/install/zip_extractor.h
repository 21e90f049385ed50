#pragma once

#include "updater/export.h"

#include "platform/result.h"

KAV_UPDATER_BEGIN_EXPORTS
namespace kav {

/// Unpacks every entry with its time and its execute bits. An archive that is empty or damaged, or that holds a link
/// or a name which leads out of the folder, fails.
Status ExtractAll(const QString& archivePath, const QString& targetFolder);

} // namespace kav
KAV_UPDATER_END_EXPORTS
