#pragma once

#include "chart/export.h"

#include "comm/records/kline.h"
#include "formula/data/data_source.h"

#include <map>
#include <span>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

struct Answer;
struct KLineDataSet;

/// The big-order indicator of the lead indices of Shanghai and Shenzhen, which have no other.
inline constexpr char kLeadIndexBigOrders[] = "大单BBD(亿)";

/// Whether the indicator is one of the four that read the big-order figures of each day.
bool IsBigOrderIndicator(const QString& name);
/// The big-order indicator that suits a stock; empty for one that has no such figures.
QString GetBigOrderIndicator(const StockCode& code);

/// The big-order figures of the main stock's days.
class BigOrderFeed {
public:
    static QByteArray BuildHistoryRequest(RequestHead head, const KLineRequestBlock& bars);
    static QByteArray BuildPushRegistration(RequestHead head);
    /// Pushes arrive under any request id.
    static bool IsPush(const Answer& answer);

    void Clear() { m_days.clear(); }
    /// Takes a history answer or a push for the stock; true when it held a day. A later answer replaces
    /// the days it repeats; within the first answer the first record of a day counts.
    bool TakeAnswer(const Answer& answer, const StockCode& stock);
    /// Days of a history answer, their date in the first word: a later answer replaces the days it repeats, the
    /// first answer keeps the first record of a day. True when one was taken.
    bool MergeBigOrderDays(std::span<const ExtendedRecord> days);
    /// A push, which is of the market's trading day; nothing without one.
    bool UpdateBigOrderDay(const ExtendedRecord* push, const StockCode& stock);
    /// The pushed record replaces the working one and takes the market's trading day as its date. True when that
    /// is a new day: the working record had no date, or one of another month or day of the month. False without a
    /// trading day of the stock's market, and then the working record stays.
    static bool MergeBigOrderPush(ExtendedRecord& work, const ExtendedRecord& push, const StockCode& stock);
    const std::map<std::uint32_t, ExtendedRecord>& GetDays() const { return m_days; }
    /// Gives the set's formulas one record for each of its bars.
    void LoadInto(KLineDataSet& set) const;

private:
    std::map<std::uint32_t, ExtendedRecord> m_days;
};

} // namespace kav
KAV_CHART_END_EXPORTS
