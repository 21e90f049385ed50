#pragma once

#include "datastore/export.h"

#include "comm/records/ticks.h"
#include "datastore/store_paths.h"

// The whole-market files in each market's "OTHER" folder.

KAV_DATASTORE_BEGIN_EXPORTS
namespace kav {

/// For `DataFileKind::MassData` the file of big trades; for `Rankings` the name that the minute span is added to.
QString MassDataFileName(MarketType type, DataFileKind kind);
QString GetRankingsFilePath(MarketType type, int minutes);

/// The big trades of the market's current date.
std::vector<MassTrade> ReadMassDataFile(MarketType type);
/// Replaces the file of every market that has a trade here; false when one could not be written.
bool WriteMassDataItems(std::span<const MassTrade> trades);

} // namespace kav
KAV_DATASTORE_END_EXPORTS
