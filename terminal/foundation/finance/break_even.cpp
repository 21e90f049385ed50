#include "foundation/finance/break_even.h"

#include <cmath>

namespace kav {

double BreakEvenPrice(double quantity, double buyPrice, float feeRate, double minimumFee)
{
    // Money is compared on its value to five decimals, cut off, so that rounding noise decides nothing.
    constexpr double kScale = 100000;
    // The rate is held in single precision, and computes as it is held.
    const double rate = feeRate;
    if (quantity == 0 || rate >= 1)
        return 0;
    const double price = (1 + rate) * buyPrice / (1 - rate);
    // The fee of the sale at that price must reach the least fee; otherwise the least fees of both sides count.
    if (std::trunc(rate * price * quantity * kScale) >= std::trunc(minimumFee * kScale))
        return price;
    return (buyPrice * quantity + 2 * minimumFee) / quantity;
}

} // namespace kav
