#include "datastore/answers/local_answers.h"
#include "datastore/period_merge.h"
#include "foundation/markets/market_type.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace kav {
namespace {

/// A market that the empty code table has no sub-type record for.
const StockCode kNoHours{kMarketShanghai | kSubtypeAShare, "600000"};

std::vector<KLineRecord> Bars(std::initializer_list<std::uint32_t> dates)
{
    std::vector<KLineRecord> bars;
    int price = 100;
    for (std::uint32_t date : dates) {
        ++price;
        bars.push_back({.date = date, .open = price, .high = price + 5, .low = price - 5, .close = price, .volume = 1});
    }
    return bars;
}

std::vector<std::uint32_t> Dates(const std::vector<KLineRecord>& bars)
{
    std::vector<std::uint32_t> dates;
    for (const KLineRecord& bar : bars)
        dates.push_back(bar.date);
    return dates;
}

std::vector<std::uint32_t> Volumes(const std::vector<KLineRecord>& bars)
{
    std::vector<std::uint32_t> volumes;
    for (const KLineRecord& bar : bars)
        volumes.push_back(bar.volume);
    return volumes;
}

TEST(PeriodRuns, WeeksRunMondayToSundayAndHoldAtMostSevenRecords)
{
    const KLineRequestBlock week{.multiplier = KLineRequestBlock::kWeek, .code = kNoHours};
    // 2024-03-04 is a Monday; 2024-03-11 the next one, a holiday, so that week starts on Tuesday.
    const auto merged = MergeToPeriod(Bars({20240304, 20240305, 20240306, 20240307, 20240308, 20240312, 20240313,
                                            20240314, 20240315, 20240317, 20240318}),
                                      week);
    EXPECT_EQ(Dates(merged), (std::vector<std::uint32_t>{20240308, 20240317, 20240318}));
    EXPECT_EQ(Volumes(merged), (std::vector<std::uint32_t>{5, 5, 1}));

    // Eight records of one day are more than a week holds.
    const auto crowded =
        MergeToPeriod(Bars({20240304, 20240304, 20240304, 20240304, 20240304, 20240304, 20240304, 20240304}), week);
    EXPECT_EQ(Volumes(crowded), (std::vector<std::uint32_t>{7, 1}));
}

TEST(PeriodRuns, AMonthHoldsNoMoreRecordsThanItHasDays)
{
    const KLineRequestBlock month{.multiplier = KLineRequestBlock::kMonth, .code = kNoHours};
    // A month change ends the run early, also to the same month of the next year.
    EXPECT_EQ(Volumes(MergeToPeriod(Bars({20240130, 20240131, 20240201, 20250203}), month)),
              (std::vector<std::uint32_t>{2, 1, 1}));
    std::initializer_list<std::uint32_t> february = {
        20240201, 20240202, 20240203, 20240204, 20240205, 20240206, 20240207, 20240208, 20240209, 20240210,
        20240211, 20240212, 20240213, 20240214, 20240215, 20240216, 20240217, 20240218, 20240219, 20240220,
        20240221, 20240222, 20240223, 20240224, 20240225, 20240226, 20240227, 20240228, 20240229, 20240229};
    EXPECT_EQ(Volumes(MergeToPeriod(Bars(february), month)), (std::vector<std::uint32_t>{29, 1}))
        << "a leap February holds 29";
}

TEST(PeriodRuns, WithoutTradingHoursTheAfternoonFollowsTheMorningByOneMinute)
{
    const KLineRequestBlock quarter{.multiplier = 3, .baseKind = BarKind::Minute5, .code = kNoHours};
    // 09:30 is minute 0 and stays alone; 11:30 is minute 120 and 13:00 minute 121, which starts a group of its own.
    const auto merged = MergeToPeriod(Bars({2403150930, 2403150935, 2403150940, 2403150945, 2403150950, 2403151125,
                                            2403151130, 2403151300, 2403151305, 2403160935}),
                                      quarter);
    EXPECT_EQ(Volumes(merged), (std::vector<std::uint32_t>{1, 3, 1, 2, 2, 1}));
    EXPECT_EQ(merged.back().date, 2403160935u) << "a new day starts a new group";

    std::vector<KLineRecord> bars = Bars({2403150930, 2403150935, 2403150940});
    std::span<const KLineRecord> cursor = bars;
    EXPECT_EQ(NextMergedRecord(cursor, quarter).date, 2403150930u);
    EXPECT_EQ(NextMergedRecord(cursor, quarter).date, 2403150940u);
    EXPECT_TRUE(cursor.empty());
}

TEST(PeriodRuns, ADateIsATimeOnlyWithinItsRanges)
{
    EXPECT_EQ(DateToTime(20240304), QDateTime(QDate(2024, 3, 4), QTime(0, 0)).toSecsSinceEpoch());
    EXPECT_EQ(DateToTime(20240231), DateToTime(20240302)) << "the day runs on into the next month";
    for (int invalid : {18991231, 20241301, 20240001, 20240100, 20240132, 0})
        EXPECT_EQ(DateToTime(invalid), 0) << invalid;
}

TEST(StoreAnswers, TheAnswerHeadIsTheRequestsOrZeros)
{
    QByteArray answer(20, '\x7F');
    CopyAnswerHead(answer, nullptr);
    EXPECT_EQ(answer.first(16), QByteArray(16, '\0'));
    EXPECT_EQ(answer.sliced(16), QByteArray(4, '\x7F'));

    const QByteArray request = QByteArray("0123456789abcdefREST");
    const QByteArrayView view = request;
    CopyAnswerHead(answer, &view);
    EXPECT_EQ(answer, QByteArray("0123456789abcdef") + QByteArray(4, '\x7F'));
    EXPECT_TRUE(IsTimeEmpty(0));
    EXPECT_TRUE(IsTimeEmpty(-1));
    EXPECT_FALSE(IsTimeEmpty(1));
}

} // namespace
} // namespace kav
