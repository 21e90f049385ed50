/*
 * Builds, stores and compares the key of a security. Read and Write keep one order, the market
 * type and then six fixed code bytes. Looser matching goes through NormalizedCodeKey, which
 * IsSameStockCode uses and MapLeadIndexCode relies on through it.
 */
#include "foundation/markets/stock_code.h"

#include "foundation/records/stock_record.h"
#include "platform/bytes.h"
#include "platform/gbk.h"
#include <algorithm>
#include <cstring>
#include <utility>

namespace kav {

StockCode::StockCode(MarketType type, const QString& text) : StockCode(type, ToGbk(text, kCodeLength).constData()) {}

StockCode StockCode::FromRecord(const StockRecord* record)
{
    return record ? record->stockCode : StockCode();
}

StockCode StockCode::Read(ByteReader& in)
{
    StockCode result;
    result.marketType = in.U16();
    std::ranges::copy(in.Bytes(kCodeLength), result.code.begin());
    return result;
}

void StockCode::Write(ByteWriter& out) const
{
    out.U16(marketType).Bytes({code.data(), kCodeLength});
}

QString StockCode::GetCode() const
{
    return FromGbkField({code.data(), kCodeLength});
}

QString StockCode::GetTrimmedCode() const
{
    return GetCode().trimmed();
}

int StockCode::CompareToRecord(const StockRecord* record) const
{
    // memcmp promises just a sign, so the clamp turns its result into -1, 0 or 1.
    return record ? std::clamp(std::memcmp(this, &record->stockCode, kSize), -1, 1) : 0;
}

// Packs the characters with the first one highest: "2a01" padded with blanks or zeros gives
// 0x32413031.
std::uint64_t NormalizedCodeKey(const StockCode& code)
{
    std::uint64_t key = 0;
    for (const char c : code.code) {
        if (c == '\0')
            break;
        key = key << 8 | static_cast<std::uint8_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    // Drops trailing blanks; an all-blank code shrinks to 0, where the loop ends.
    while ((key & 0xFF) == ' ')
        key >>= 8;
    return key;
}

bool IsSameStockCode(const StockCode& a, const StockCode& b)
{
    return a.marketType == b.marketType && NormalizedCodeKey(a) == NormalizedCodeKey(b);
}

StockCode MapLeadIndexCode(const StockCode& code)
{
    static constexpr std::pair<const char*, const char*> kNewsCodes[] = {{"1A0001", "000001"}, {"2A01", "399001"}};
    for (const auto& [own, news] : kNewsCodes) {
        // The index test keeps other securities with the same code from being mapped.
        if (code.IsIndex() && IsSameStockCode(code, {code.marketType, own}))
            return {code.marketType, news};
    }
    return code;
}

} // namespace kav
