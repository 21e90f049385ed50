#pragma once

#include "datastore/export.h"

#include "comm/records/kline.h"
#include "datastore/exchange/day_files.h"
#include "foundation/finance/ex_rights.h"

// The K-line history of each stock on disk. Safe on any thread; every result belongs to its caller.

KAV_DATASTORE_BEGIN_EXPORTS
namespace kav {

enum class KLineReadMode {
    Window = 0, ///< `barCount` bars that end `localCount` bars before the newest, as stored
    Merged = 1, ///< the whole file, merged by the multiplier
    Whole = 2,  ///< the whole file as stored; nothing when the asker already holds local bars
};

/// The file of the block's stock and period. Futures go by their short code.
QString GetKLineFilePath(const KLineRequestBlock& block);
/// Nothing for a file that is missing or not made of whole records. Bars that cannot be right are left out (see
/// `DropImpossibleBars`), and a damaged file is named once.
std::optional<std::vector<KLineRecord>> ReadKLineFile(const QString& path);
/// Without the bars whose high is below their low or which have a price of 0 or below, and keeping of the rest the
/// longest run of rising dates.
std::vector<KLineRecord> DropImpossibleBars(std::vector<KLineRecord> bars);

/// Oldest first; empty when the files hold nothing. A period whose own file is missing is merged from the base file.
std::vector<KLineRecord> ReadLocalData(const KLineRequestBlock& block, KLineReadMode mode = KLineReadMode::Merged,
                                       ExRightsMode exRights = ExRightsMode::None);
/// All day bars of the stock.
std::vector<KLineRecord> ReadLocalDataToBlock(const StockCode& code);

/// The reader of the local day and minute files that the charts read through (the program has one of it,
/// `GetDataFileReader`): the store's own reading of a block's files, and the day files of a folder by their codes.
class LocalDataReader final : public DayFolderReader {
public:
    std::vector<KLineRecord> ReadLocalData(const KLineRequestBlock& block, KLineReadMode mode = KLineReadMode::Merged,
                                           ExRightsMode exRights = ExRightsMode::None) const
    {
        return kav::ReadLocalData(block, mode, exRights);
    }
};

/// Replaces the file. Failures go to the run log.
bool SaveKLineFile(const KLineRequestBlock& block, std::span<const KLineRecord> bars);
/// Adds the bars to those of the file; a bar replaces the stored one of its date. A file that cannot be read is left
/// alone, and the result is false.
bool MergeIntoKLineFile(const KLineRequestBlock& block, std::span<const KLineRecord> bars);

} // namespace kav
KAV_DATASTORE_END_EXPORTS
