#pragma once

#include "drawbase/export.h"

#include <cstdint>
#include <span>

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

struct QuoteCommonBlock;
struct QuoteRecord;
struct StockRecord;

/// The parts of a domestic stock's real-time record that a column needs.
namespace QuoteNeed {
enum : std::uint32_t {
    Open = 0x1,
    High = 0x2,
    Low = 0x4,
    Latest = 0x8,
    Volume = 0x10,
    Amount = 0x20,
    FirstBid = 0x40, ///< bid price 1; then bid volume 1, bid price 2 and so on, a bit each
    FirstAsk = 0x10000,
    InLots = 0x4000000, ///< the column shows a volume in lots
};
} // namespace QuoteNeed

/// The parts of the block before the record that a column needs.
namespace QuoteExtraNeed {
enum : std::uint32_t {
    CurrentVolume = 0x2,
    OuterVolume = 0x4,
    InnerVolume = 0x8,
};
} // namespace QuoteExtraNeed

struct QuoteFieldMasks {
    std::uint32_t need = 0;  ///< QuoteNeed bits
    std::uint32_t extra = 0; ///< QuoteExtraNeed bits
};

/// What the columns need of the quote; true when they need anything. Unknown ids add nothing.
bool GetQuoteFieldMask(QuoteFieldMasks& masks, std::span<const int> fieldIds);

/// The figure of a report column (10048 "开盘" to 10124 "市盈率", and the finance columns 11151-11170
/// and 11172-11221) for a domestic stock, in the scale of the scatter chart: prices divided by the
/// price unit, volumes in lots, 10070 "振幅" as a fraction. 0 when an input is missing, the figure
/// cannot be had, or the id is unknown. Finance columns need only the stock.
double GetQuoteFieldValue(const QuoteRecord* quote, const QuoteCommonBlock* extra, const StockRecord* stock,
                          int priceUnit, int fieldId);

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
