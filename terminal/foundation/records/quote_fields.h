#pragma once

#include "foundation/export.h"

#include "foundation/markets/stock_code.h"

#include <array>
#include <bit>
#include <optional>

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// Which 32-bit field of the real-time record a report column shows; nothing for a computed column.
std::optional<int> GetRealTimeFieldIndex(int columnId);

/// A real-time record of which the server sends only some fields.
struct MaskedQuote {
    StockCode stockCode{};
    std::array<std::int32_t, 28> fields{};
    std::array<std::int32_t, 6> extras{};
};

/// The bytes that a mask's fields take.
constexpr int MaskedFieldsSize(std::uint32_t mask)
{
    return 4 * std::popcount(mask);
}
/// Reads the key and the selected fields, leaving the others as they are; false, with the quote
/// unchanged, when the data ends early.
bool UnpackMaskedFields(ByteReader& in, std::uint32_t fieldMask, std::uint32_t extraMask, MaskedQuote& quote);

/// "双开仓", "换手" and so on, from a futures trade's volume and its change of open interest.
QString GetFuturesTradeKindText(std::int64_t volume, std::int64_t openInterestChange, bool buyerInitiated);

/// The server's word of data options.
void SetDataOptionWord(std::uint16_t options);
/// Whether the server offers bars of that kind ready-made.
bool IsDataKindEnabled(int kind);

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
