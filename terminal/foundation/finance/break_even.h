#pragma once

#include "foundation/export.h"

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// The price at which a sale of `quantity` shares bought at `buyPrice` covers the fees of both sides, each the rate
/// `feeRate` of its amount but at least `minimumFee`. 0 without a quantity, and 0 for a rate of 1 or more, which
/// leaves nothing of a sale.
double BreakEvenPrice(double quantity, double buyPrice, float feeRate, double minimumFee);

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
