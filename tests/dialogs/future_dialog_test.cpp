/*
 * Checks the arithmetic behind a chart's forecast bars: stepping a date key to the next bar,
 * turning keys into text and QDateTime values into keys, and converting between values,
 * percentages and amounts with units. No state is shared, since the functions are called with
 * literal arguments. The period number decides whether a key is a plain yyyymmdd day or a
 * MakeMinuteKey value, so the two must not be mixed.
 */
#include "dialogs/tools/future_kline.h"
#include "foundation/time/dates.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(FutureKLine, TheNextBarOfEachPeriod)
{
    struct Case {
        int period;
        std::uint32_t date;
        std::uint32_t next;
    };
    // Breaks in trading are jumped: 11:30 is followed by 13:05 in period 2, and Friday 15:00 by
    // Monday 10:30 in period 5.
    const Case cases[] = {
        {6, 20240105, 20240108}, // a Friday goes on to Monday
        {6, 20240102, 20240103},
        {9, 20240106, 20240108},
        {7, 20240105, 20240112},
        {8, 20240131, 20240229}, // the month's last day, not a day past it
        {8, 20240115, 20240215},
        {1, MakeMinuteKey(20240105, 1000), MakeMinuteKey(20240105, 1001)},
        {2, MakeMinuteKey(20240105, 1130), MakeMinuteKey(20240105, 1305)},
        {5, MakeMinuteKey(20240105, 1500), MakeMinuteKey(20240108, 1030)},
        // Minute keys of later years pass 2^31 and stay right.
        {3, MakeMinuteKey(20250303, 1445), MakeMinuteKey(20250303, 1500)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextPeriodDate(c.period, c.date), c.next) << c.period << " " << c.date;
    // Makes sure that the 2025 case above really uses a key too large for a signed 32-bit integer.
    EXPECT_GT(MakeMinuteKey(20250303, 1445), 2147483648U);
    EXPECT_EQ(FormatPeriodDate(6, 20240108), "2024年1月8日");
    EXPECT_EQ(FormatPeriodDate(1, MakeMinuteKey(20250303, 1445)), "2025/3/3 14:45");
    // Minutes are not padded, so 10:05 reads "10:5".
    EXPECT_EQ(FormatPeriodDate(2, MakeMinuteKey(20240105, 1005)), "2024/1/5 10:5");
    EXPECT_EQ(EncodePeriodDate(6, QDateTime(QDate(2024, 1, 5), QTime(10, 30))), 20240105U);
    EXPECT_EQ(EncodePeriodDate(1, QDateTime(QDate(2024, 1, 5), QTime(10, 30))), MakeMinuteKey(20240105, 1030));
}

TEST(FutureKLine, PercentagesAgainstTheBarBefore)
{
    EXPECT_EQ(FormatPercent(13200, 12000, 2), "+10.00");
    EXPECT_EQ(FormatPercent(11400, 12000, 2), "-5.00");
    EXPECT_EQ(FormatPercent(12000, 12000, 2), "0.00");
    // A reference of 0 divides as 1.
    EXPECT_EQ(FormatPercent(5, 0, 2), "+500.00");
    EXPECT_EQ(FormatAmountPercent(1100, 1000, 2), "+10.00");
    EXPECT_EQ(FormatAmountPercent(1000, 1000, 2), "0.00");
    EXPECT_EQ(FormatAmountPercent(900, 1000, 2), "-10.00");
    EXPECT_EQ(FormatAmountPercent(5, 0, 2), "+500.00");
    EXPECT_EQ(ValueAtPercent(10, 12000), 13200);
    EXPECT_EQ(ValueAtPercent(-5, 12000), 11400);

    // Amounts come in thousands: 123456789 thousand is about 1.23 * 10^11, hence 千亿, and 1234
    // thousand is 123万, shown without decimals.
    const ForecastAmount big = FormatForecastAmount(123456789, false, 2);
    EXPECT_EQ(big.text, "1.23");
    EXPECT_EQ(big.unit, "千亿");
    EXPECT_EQ(FormatForecastAmount(250000, false, 2).unit, "亿");
    EXPECT_EQ(FormatForecastAmount(1234, false, 2).text, "123");
    EXPECT_EQ(FormatForecastAmount(1234, false, 2).unit, "万");
    EXPECT_EQ(FormatForecastAmount(1234, true, 2).unit, "");
    EXPECT_DOUBLE_EQ(AmountUnitFactor("亿", false), 1e5);
    EXPECT_DOUBLE_EQ(AmountUnitFactor("亿", true), 1);
}

} // namespace
} // namespace kav
