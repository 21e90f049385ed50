/*
 * Checks how bar times are packed as decimal digits into a 32-bit number and which bar records
 * count as invalid.
 */
#include "uikit/support/bar_time.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(BarTimeTest, PacksTheYearCodeMonthDayHourAndMinuteAsOneNumber)
{
    // The year code is the year less 1990: 2009 gives 19, followed by 06 15 09 30. Years of 0 and
    // below give 0.
    const struct {
        int year, month, day, hour, minute;
        std::uint32_t packed;
    } cases[] = {
        {2009, 6, 15, 9, 30, 1906150930U},
        {1995, 1, 2, 3, 4, 501020304U}, // year code 5: the leading zero is lost in the number
        {2012, 1, 1, 0, 0, 2201010000U},
        {2099, 12, 31, 23, 59, std::uint32_t(10912312359ULL % (1ULL << 32))}, // wraps around
        {0, 6, 15, 9, 30, 0U},
        {-5, 6, 15, 9, 30, 0U},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PackBarTime(c.year, c.month, c.day, c.hour, c.minute), c.packed) << c.year;
    // 2'201'010'000 is past the signed range; less 2^32 it is -2'093'957'296.
    EXPECT_EQ(static_cast<std::int32_t>(PackBarTime(2012, 1, 1, 0, 0)), -2093957296);
}

TEST(BarTimeTest, PacksTheLocalMonthDayTimeAndTellsBadBars)
{
    const QDateTime local(QDate(2024, 3, 5), QTime(7, 8, 9));
    const std::int64_t seconds = local.toSecsSinceEpoch();
    // The digits are 3 05 07 08 09; the month's leading zero is lost.
    EXPECT_EQ(PackMonthDayTime(&seconds), 305070809U);
    EXPECT_EQ(PackMonthDayTime(nullptr), 0U);

    EXPECT_TRUE(IsBarRecordInvalid(0, 1, 1, 1, 1));
    EXPECT_TRUE(IsBarRecordInvalid(1906150930U, 1, 1, 0, 1));
    EXPECT_TRUE(IsBarRecordInvalid(1906150930U, -1, 1, 1, 1));
    // This time would be negative as a signed number, yet it is valid.
    EXPECT_FALSE(IsBarRecordInvalid(2201010000U, 1, 1, 1, 1));
}

} // namespace
} // namespace kav
