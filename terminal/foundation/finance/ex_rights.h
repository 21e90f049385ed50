#pragma once

#include "foundation/export.h"

#include "foundation/markets/stock_code.h"
#include "foundation/records/kline_record.h"

#include <any>
#include <deque>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// Ex-rights (除权) events of every stock, kept by code text alone, and the adjustment of bars by
// them. Safe on any thread.

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// One event; all quantities are per share.
struct ExRightsRecord {
    static constexpr std::uint8_t kAdjusting = 1;

    std::int32_t date = 0;          ///< yyyymmdd
    float bonusShares = 0;          ///< 送股
    float rightsShares = 0;         ///< 配股
    float rightsPrice = 0;          ///< 配股价
    float dividend = 0;             ///< 红利
    std::uint8_t kind = kAdjusting; ///< any other kind only marks its bar

    /// Shares held afterwards for each share held before.
    float Factor() const;
    /// Cash paid in, less cash paid out.
    float Addend() const;

    friend bool operator==(const ExRightsRecord&, const ExRightsRecord&) = default;
};

/// Oldest first.
using ExRightsList = std::vector<ExRightsRecord>;

enum class ExRightsMode : std::uint32_t {
    None = 0,
    Forward = 0x20000,  ///< 向前复权: earlier bars are brought to today's prices
    Backward = 0x40000, ///< 向后复权: later bars are brought to the first day's prices
};

/// What hangs on one bar. Charts choose the types of the items that they attach.
struct BarMarks {
    std::any info{}; ///< information items
    /// The end of the trading link that falls on the bar: 1 the buy, 2 the stop; 0 none.
    int tradeSignal = 0;
    std::optional<ExRightsRecord> exRights{};
    std::any seriesEntry{}; ///< a screening hint
};

/// Owns the marks of a chart's bars. Clear it only together with the bars' pointers.
class BarMarkStore {
public:
    /// The bar's marks, made on first use.
    BarMarks& MarksOf(KLineRecord& bar);
    void AttachExRights(KLineRecord& bar, const ExRightsRecord& event);
    void Clear() { m_marks.clear(); }

private:
    std::deque<BarMarks> m_marks;
};

/// "default.PWR" in the settings folder.
QString GetExRightsFilePath();
/// No path: loads the default file. Another file: loads it and makes it the default file.
/// The default file's own path: saves the table to it, and returns 0.
/// Returns the number of stocks; 0, with table and default file unchanged, for an unusable file.
int LoadExRightsData(const QString& path = {});
/// Writes the table to the default file; an empty table is not written.
bool SaveExRightsData();
void ClearExRightsMap();

/// A copy of the stock's events; to edit them, hand the list back to SetExRightsList.
ExRightsList GetExRightsList(const StockCode& code);
void SetExRightsList(const StockCode& code, ExRightsList events);
/// Empties `out` and copies the stock's events into it; returns their number.
int CopyExRights(const StockCode& code, ExRightsList& out);
/// `SetExRightsList` for each in turn, done at once.
void SetExRightsLists(std::vector<std::pair<StockCode, ExRightsList>> lists);

/// One price carried over one event.
std::int32_t AdjustPrice(std::int32_t price, const ExRightsRecord& event, ExRightsMode mode, int priceUnit);
/// Adjusts one bar. With a store, the event of the bar's own date is also attached to it.
void ApplyExRights(KLineRecord& bar, std::span<const ExRightsRecord> events, ExRightsMode mode, int priceUnit,
                   BarMarkStore* marks = nullptr);
/// Adjusts bars by the stock's events; false when there is no mode or no event.
bool ApplyExRightsToKLine(std::span<KLineRecord> bars, const StockCode& code, ExRightsMode mode);

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
