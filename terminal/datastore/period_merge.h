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

/// Merges base bars, oldest first, into the block's period. Bars of seconds give nothing.
std::vector<KLineRecord> MergeToPeriod(std::span<const KLineRecord> bars, const KLineRequestBlock& block);

/// Turns bars as the server sends them into the bars to show: day bars are adjusted for ex-rights, then all are merged
/// unless the server has done so.
std::vector<KLineRecord> MergeKLineRecords(std::vector<KLineRecord> bars, const KLineRequestBlock& block,
                                           ExRightsMode exRights = ExRightsMode::None);

} // namespace kav
KAV_DATASTORE_END_EXPORTS
