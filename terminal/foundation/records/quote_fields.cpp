/*
 * Maps report columns to record fields, unpacks quotes of which only masked fields were sent,
 * words the kind of a futures trade and keeps the server's option word. That word is the one piece
 * of shared state: it is atomic and starts at 0, so no kind of bar is enabled before the first
 * SetDataOptionWord.
 */
#include "foundation/records/quote_fields.h"

#include "platform/bytes.h"
#include <algorithm>
#include <atomic>
#include <span>

namespace kav {

namespace {

constexpr std::uint16_t kReadyMadeBarsOption = 0x2000;

std::atomic<std::uint16_t> g_dataOptions;

// Bit 0 selects fields[0]. The selected words lie packed in the data: mask 0b101 reads two, into
// fields[0] and fields[2].
void ReadMasked(ByteReader& in, std::uint32_t mask, std::span<std::int32_t> fields)
{
    for (std::size_t bit = 0; bit < fields.size(); ++bit) {
        if (mask >> bit & 1)
            fields[bit] = in.I32();
    }
}

} // namespace

std::optional<int> GetRealTimeFieldIndex(int columnId)
{
    constexpr int kFirstBookColumn = 10102; // price and volume of five bids, then of five asks
    constexpr int kFirstBookField = 6;
    constexpr int kBookFields = 20;
    static constexpr std::pair<int, int> kFieldOfColumn[] = {
        {10048, 0}, {10053, 1}, {10054, 2},  {10049, 3},  {10051, 4},  {10067, 5},  {10055, 6},
        {10061, 6}, {10062, 7}, {10056, 16}, {10063, 16}, {10064, 17}, {10126, 27}, {10127, 27}};
    // Column 10102 gives field 6 and 10121 gives field 25.
    if (columnId >= kFirstBookColumn && columnId < kFirstBookColumn + kBookFields)
        return kFirstBookField + columnId - kFirstBookColumn;
    const auto* found = std::ranges::find(kFieldOfColumn, columnId, &std::pair<int, int>::first);
    return found == std::end(kFieldOfColumn) ? std::nullopt : std::optional(found->second);
}

bool UnpackMaskedFields(ByteReader& in, std::uint32_t fieldMask, std::uint32_t extraMask, MaskedQuote& quote)
{
    // Reading into a copy of the old quote keeps the fields not sent and lets a short read change
    // nothing.
    MaskedQuote result = quote;
    result.stockCode = StockCode::Read(in);
    ReadMasked(in, fieldMask, result.fields);
    ReadMasked(in, extraMask, result.extras);
    if (in.Ok())
        quote = result;
    return in.Ok();
}

// With volume 100, a change of -100 gives "双平仓", 100 "双开仓", 0 "换手", and -40 from a buyer "空平仓".
QString GetFuturesTradeKindText(std::int64_t volume, std::int64_t openInterestChange, bool buyerInitiated)
{
    if (volume + openInterestChange == 0)
        return "双平仓";
    if (volume == openInterestChange)
        return "双开仓";
    if (openInterestChange == 0)
        return "换手";
    if (openInterestChange < 0)
        return buyerInitiated ? "空平仓" : "多平仓";
    return buyerInitiated ? "多开仓" : "空开仓";
}

void SetDataOptionWord(std::uint16_t options)
{
    g_dataOptions = options;
}

bool IsDataKindEnabled(int kind)
{
    static constexpr int kKinds[] = {1, 3, 6, 7, 12, 24, 30, 90, 360};
    return (g_dataOptions & kReadyMadeBarsOption) != 0 && std::ranges::count(kKinds, kind) > 0;
}

} // namespace kav
