#pragma once

#include "datastore/export.h"

#include "comm/records/kline.h"
#include "foundation/finance/ex_rights.h"

// Longer bars out of base bars. Safe on any thread.

KAV_DATASTORE_BEGIN_EXPORTS
namespace kav {

/// Whether the server sends the bars of longer periods ready-made.
bool ServerMergesPeriods();
/// Weeks or months out of days.
bool IsCalendarPeriod(const KLineRequestBlock& block);

/// The local time at 00:00 of the date; 0 for a year outside 1900-9999, a month outside 1-12 or a day outside 1-31.
qint64 DateToTime(int yyyymmdd);

/// Merges the run of base bars at the front of the cursor into one bar of the block's period, and moves the cursor
/// past it.
KLineRecord NextMergedRecord(std::span<const KLineRecord>& cursor, const KLineRequestBlock& block);

/// Merges base bars, oldest first, into the block's period. Bars of seconds give nothing.
std::vector<KLineRecord> MergeToPeriod(std::span<const KLineRecord> bars, const KLineRequestBlock& block);

/// Turns bars as the server sends them into the bars to show: day bars are adjusted for ex-rights, then all are merged
/// unless the server has done so.
std::vector<KLineRecord> MergeKLineRecords(std::vector<KLineRecord> bars, const KLineRequestBlock& block,
                                           ExRightsMode exRights = ExRightsMode::None);

/// The store's converter of bars to the period of a request block, as the charts and tables ask for it.
struct CDataFileCache {
    /// The bars converted through `MergeKLineRecords`; empty when none come out.
    static std::vector<KLineRecord> Read(std::vector<KLineRecord> bars, const KLineRequestBlock& block,
                                         ExRightsMode exRights = ExRightsMode::None);
};

} // namespace kav
KAV_DATASTORE_END_EXPORTS
