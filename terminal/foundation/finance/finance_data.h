#pragma once

#include "foundation/export.h"

#include "foundation/markets/stock_code.h"
#include "foundation/records/no_data.h"

#include <optional>
#include <span>
#include <utility>

// The current finance figures of every stock, kept by code text alone. Safe on any thread.

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// Field ids with a meaning of their own here; capital is in units of 10,000 shares.
namespace finance_field {
inline constexpr int kTotalShares = 11151;
inline constexpr int kBShares = 11155;
inline constexpr int kHShares = 11156;
inline constexpr int kTradableAShares = 11157;
} // namespace finance_field

struct FinanceRecord {
    static constexpr int kSize = 160; ///< in answers and per-stock finance files

    std::int32_t tag = 1; ///< the leading word; 1 in records of the finance table
    std::array<float, 39> values{};

    /// The position in `values` of a field id (11151-11159, 11172-11199).
    static std::optional<int> IndexOfField(int fieldId);
    /// kNoData for an id without a field.
    double GetFieldById(int fieldId) const;
    /// The tradable capital that fits the stock's market, in lots of 100 shares; 0 for an index.
    double GetCapital(const StockCode& code) const;

    static FinanceRecord Read(ByteReader& in);
    void Write(ByteWriter& out) const;

    friend bool operator==(const FinanceRecord&, const FinanceRecord&) = default;
};

/// "curfinance.fin" in the settings folder.
QString GetFinanceFilePath();
/// No path: loads the default file. Another file: loads it and makes it the default file.
/// The default file's own path: saves the table to it, and returns 0.
/// Returns the number of stocks; 0, with table and default file unchanged, for an unusable file.
int LoadFinanceData(const QString& path = {});
/// Writes the table to the default file; an empty table is not written.
bool SaveFinanceData();
void ClearFinanceMap();

std::optional<FinanceRecord> GetFinanceRecord(const StockCode& code);
void SetFinanceRecord(const StockCode& code, const FinanceRecord& record);
/// `SetFinanceRecord` for each in turn, done at once.
void SetFinanceRecords(std::span<const std::pair<StockCode, FinanceRecord>> records);
/// Makes these the table. Of stocks that share a code text, the first listed keeps it.
void ReplaceFinanceRecords(std::span<const std::pair<StockCode, FinanceRecord>> records);

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
