#pragma once

#include "datastore/export.h"

#include "comm/records/ticks.h"
#include "datastore/store_paths.h"

#include <memory>

// The whole-market files in each market's "OTHER" folder.

KAV_DATASTORE_BEGIN_EXPORTS
namespace kav {

/// For `DataFileKind::MassData` the file of big trades; for `Rankings` the name that the minute span is added to.
QString MassDataFileName(MarketType type, DataFileKind kind);
QString GetRankingsFilePath(MarketType type, int minutes);

/// The market's file of big trades, open for reading and writing; it is emptied to a fresh header of the market's
/// current date when `startNew` is set or its header is not that. Null for a market without a table, or when the file
/// cannot be opened.
std::unique_ptr<QFile> OpenMassDataFile(MarketType type, bool startNew);
/// The big trades of the market's current date.
std::vector<MassTrade> ReadMassDataFile(MarketType type);
/// Each run of consecutive trades of one market type replaces that market's file. False only when there is no trade.
bool WriteMassDataItems(std::span<const MassTrade> trades);

} // namespace kav
KAV_DATASTORE_END_EXPORTS
