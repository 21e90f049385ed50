#pragma once

#include "foundation/export.h"

#include <array>
#include <cstdint>

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// All that formulas can ask about a stock's current quote. Prices are in price units, volumes in shares.
struct FormulaQuote {
    struct Level {
        std::int32_t price = 0;
        std::uint32_t volume = 0;
    };

    std::int32_t prevClose = 0;
    std::uint32_t avgVolume5 = 0;
    int currentMinute = 0;
    int dayMinutes = 0;
    std::uint32_t currentVolume = 0;
    std::uint32_t outerVolume = 0; ///< bought at the ask
    std::uint32_t innerVolume = 0; ///< sold at the bid
    std::int32_t open = 0;
    std::int32_t high = 0;
    std::int32_t low = 0;
    std::int32_t latest = 0;
    std::uint32_t totalVolume = 0;
    float totalAmount = 0;
    std::array<Level, 5> bids{};
    std::array<Level, 5> asks{};
    int lot = 0;          ///< shares per lot; below 1 means 100
    double shareBase = 0; ///< of the turnover rate (FinanceRecord::GetCapital)
    double earningsPerShare = 0;
};

/// One figure, chosen by a selector of the formula language (3-39) or by its report column id;
/// kNoData when it cannot be had.
double GetFormulaQuoteValue(const FormulaQuote& quote, int fieldId, int priceUnit);

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
