#pragma once

#include "comm/export.h"

#include "comm/records/quotes.h"
#include "comm/request_head.h"

#include <array>

// The decision data of big-order money flow (DDE): one 626-byte record a stock, asked for, sorted by and pushed
// through registrations (0x0F02).

KAV_COMM_BEGIN_EXPORTS
namespace kav {

/// The kinds of a DDE registration, and the mask under which its records are pushed.
enum class DdeKind : std::uint16_t { List = 0x0103, SortedPage = 0x0108, Push = 0xF200 };
inline constexpr std::uint32_t kDdePushMask = 0x4;

/// Where the figures that a report shows stand in the record, and how they are scaled.
struct DdeField {
    int offset;
    int columnId;
    double scale;
};
inline constexpr DdeField kDdeFields[] = {
    {32, 10078, 1},    {36, 10082, 1},    {40, 10083, 1},    {44, 10084, 1},     {48, 10085, 1}, {56, 10079, 1e-7},
    {60, 10093, 1e-7}, {64, 10094, 1e-7}, {68, 10095, 1e-7}, {72, 10096, 1e-7},  {80, 10080, 1}, {84, 10089, 1},
    {88, 10090, 1},    {92, 10091, 1},    {96, 10092, 1},    {164, 10081, 1e-7},
};

struct DdeRecord {
    static constexpr int kSize = 626;
    static constexpr int kBlockSize = 608;

    StockCode code{};
    /// The record's bytes 8-615; the figures are 32-bit floats at the offsets of `kDdeFields`.
    std::array<char, kBlockSize> block{};
    std::uint16_t minute = 0; ///< of the day's trading minutes
    std::int32_t latest = 0;  ///< in the market's price unit
    std::uint32_t volume = 0;

    /// The float at that offset of the whole record (8 to 612).
    float Float(int offset) const;
    void SetFloat(int offset, float value);

    static DdeRecord Read(ByteReader& in);
    void Write(ByteWriter& out) const;
};

/// An answer to a DDE registration: its mask, its kind and the records that it really holds.
struct DdeAnswer {
    std::uint32_t mask = 0;
    std::uint16_t kind = 0;
    std::vector<DdeRecord> records{};

    bool IsPush() const { return kind == std::uint16_t(DdeKind::Push) && mask == kDdePushMask; }
};
/// Nothing for an answer of another kind. A count beyond the records sent, or below zero, is cut to what came.
std::optional<DdeAnswer> ParseDdeAnswer(QByteArrayView packet);
QByteArray BuildDdeAnswer(const RequestHead& head, std::uint32_t mask, DdeKind kind,
                          std::span<const DdeRecord> records);

/// Whether the server keeps DDE records of the stock: Shanghai and Shenzhen securities.
bool HasDdeRecords(const StockCode& code);

/// 0x0F02 kind 0x103 over `rowCount` rows, with the codes of those among them that have DDE records; the packet keeps
/// room for every row. Empty without such a code. A push registration (mask 4, kind 0xF200) names the same codes,
/// `first` moved to the front when it is among them.
QByteArray BuildDdeListRequest(const RequestHead& head, int rowCount, std::span<const StockCode> codes);
QByteArray BuildDdePushRegistration(const RequestHead& head, int rowCount, std::vector<StockCode> codes,
                                    const StockCode& first);

/// 0x0F02 kind 0x108: a page of the selection sorted by a DDE column. A selection by list names its stocks, one by
/// block its name and one figure a row; any other only its kind.
QByteArray BuildDdeSortedRequest(const RequestHead& head, const SortedPageRequest& request);
std::optional<SortedPageRequest> ParseDdeSortedRequest(QByteArrayView packet);

} // namespace kav
KAV_COMM_END_EXPORTS
