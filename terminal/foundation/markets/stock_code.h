#pragma once

#include "foundation/export.h"

#include "foundation/markets/market_type.h"

#include <QHashFunctions>
#include <QMetaType>
#include <QString>

#include <array>
#include <bit>
#include <compare>
#include <functional>
#include <string_view>

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

class ByteReader;
class ByteWriter;
struct StockRecord;

/// The key of a security in every packet, table and file. Equality is byte for byte.
struct StockCode {
    static constexpr int kCodeLength = 6;
    static constexpr int kSize = 8; ///< on disk and wire

    MarketType marketType = 0;
    /// Not terminated; a short code is padded with blanks or zeros, as the server sends it.
    std::array<char, kCodeLength> code{};

    constexpr StockCode() = default;
    constexpr StockCode(MarketType type, const char* text) : marketType(type)
    {
        for (std::size_t i = 0; i < code.size() && text[i] != '\0'; ++i)
            code[i] = text[i];
    }
    StockCode(MarketType type, const QString& text);

    /// The record's key; all zero without a record.
    static StockCode FromRecord(const StockRecord* record);
    static StockCode Read(ByteReader& in);
    void Write(ByteWriter& out) const;

    /// The code characters with their padding blanks ("2A01  "); zero padding is left out.
    /// It comes from outside: check it before it becomes part of a path.
    QString GetCode() const;
    /// The code as it is shown ("2A01").
    QString GetTrimmedCode() const;
    constexpr bool IsEmpty() const { return code[0] == '\0'; }
    constexpr bool IsIndex() const { return IsIndexType(marketType); }
    /// -1, 0 or 1 by the order of the stored bytes; 0 without a record.
    int CompareToRecord(const StockRecord* record) const;

    friend constexpr bool operator==(const StockCode&, const StockCode&) = default;
    friend constexpr auto operator<=>(const StockCode&, const StockCode&) = default;
};

/// The code in a form for look-ups: the same whatever its letter case and padding; 0 when blank.
std::uint64_t NormalizedCodeKey(const StockCode& code);

/// Equal market types, and codes that differ at most in letter case and padding.
bool IsSameStockCode(const StockCode& a, const StockCode& b);

/// The code under which a lead index has its news and requests: "1A0001" is "000001" and "2A01" is "399001"; every
/// other code is itself.
StockCode MapLeadIndexCode(const StockCode& code);

inline size_t qHash(const StockCode& code, size_t seed = 0) noexcept
{
    return ::qHash(std::bit_cast<quint64>(code), seed);
}

} // namespace kav

template <>
struct std::hash<kav::StockCode> {
    std::size_t operator()(const kav::StockCode& code) const noexcept { return kav::qHash(code); }
};

Q_DECLARE_METATYPE(kav::StockCode)
KAV_FOUNDATION_END_EXPORTS
