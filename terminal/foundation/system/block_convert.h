#pragma once

#include "foundation/export.h"

#include <QString>

#include <stop_token>

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// The system block list in the two-file form that servers send.
struct BlockConversion {
    QString definitionFile{}; ///< an ini file: name = first item, item count
    QString dataFile{};       ///< 12-byte items
    QString targetFolder{};
};

/// Writes "block.def" and one ".blk" file for each block. Meant for a worker thread, whose owner
/// announces the new blocks when it returns true. Failures go to the run log.
bool ConvertSystemBlocks(const BlockConversion& job, std::stop_token stop = {});

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
