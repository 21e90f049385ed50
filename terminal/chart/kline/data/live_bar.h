#pragma once

#include "chart/export.h"

#include "chart/kline/kline_data_set.h"
#include "foundation/records/quote_record.h"

KAV_CHART_BEGIN_EXPORTS
namespace kav {

/// The length of the raw bars that quotes are merged into.
struct BarLength {
    BarKind kind = BarKind::Day;
    int count = 1; ///< base bars in one; for days, above 1 for a ready-made bar of several days
};

QuoteTotals GetQuoteTotals(const RealTimeEntry& entry);

/// The bar that the quote belongs to, with the quote merged in: `last` again, or a new one with a later date.
/// None for a quote that is older than `last`, or of a market without a trading date.
std::optional<KLineRecord> BuildLiveBar(const KLineRecord& last, const RealTimeEntry& entry, const QuoteTotals& before,
                                        BarLength length, int priceUnit);

} // namespace kav
KAV_CHART_END_EXPORTS
