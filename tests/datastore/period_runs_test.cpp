/*
 * Checks how bars are merged into weeks, months and minute groups, and how the store's helpers
 * test and copy their data. Bars gives each record the volume 1, so a merged volume is the number
 * of records in its group; Dates and Volumes reduce a result to one list for comparison. The
 * ex-rights map and the code table index are shared state, so the tests that fill them empty them
 * before they end.
 */
#include "datastore/answers/local_answers.h"
#include "datastore/period_merge.h"
#include "datastore/store_helpers.h"
#include "foundation/codes/code_table_base.h"
#include "foundation/markets/market_type.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace kav {
namespace {

/// A market that the empty code table has no sub-type record for.
const StockCode kNoHours{kMarketShanghai | kSubtypeAShare, "600000"};

// Prices rise by one from 101, with the high 5 above and the low 5 below, so records can be told
// apart. The dates are unsigned because a minute key such as 2403150930 exceeds the signed 32-bit
// range.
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
    // A merged bar carries the date of its last record: Friday the 8th, Sunday the 17th and Monday
    // the 18th.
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
    // The 29th stands twice, so 30 records share one month and the number of days alone ends the
    // run.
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
    // Groups span 3 * 5 = 15 minutes and include their end. Minutes 5, 10 and 15 form one group
    // and 20 the next; 115 and 120 close the morning; 121 and 126 fall into the group from 121 to
    // 135.
    EXPECT_EQ(Volumes(merged), (std::vector<std::uint32_t>{1, 3, 1, 2, 2, 1}));
    EXPECT_EQ(merged.back().date, 2403160935u) << "a new day starts a new group";

    std::vector<KLineRecord> bars = Bars({2403150930, 2403150935, 2403150940});
    std::span<const KLineRecord> cursor = bars;
    // Each call takes one group off the front of the cursor, so a caller loops until it is empty.
    // The span does not own its records; bars has to outlive it.
    EXPECT_EQ(NextMergedRecord(cursor, quarter).date, 2403150930u);
    EXPECT_EQ(NextMergedRecord(cursor, quarter).date, 2403150940u);
    EXPECT_TRUE(cursor.empty());
}

TEST(PeriodRuns, ADateIsATimeOnlyWithinItsRanges)
{
    EXPECT_EQ(DateToTime(20240304), QDateTime(QDate(2024, 3, 4), QTime(0, 0)).toSecsSinceEpoch());
    // February 2024 has 29 days, so day 31 runs on by two, to 2 March. Days up to 31 pass in any
    // month, while 32 is refused below.
    EXPECT_EQ(DateToTime(20240231), DateToTime(20240302)) << "the day runs on into the next month";
    for (int invalid : {18991231, 20241301, 20240001, 20240100, 20240132, 0})
        EXPECT_EQ(DateToTime(invalid), 0) << invalid;
}

TEST(StoreAnswers, TheAnswerHeadIsTheRequestsOrZeros)
{
    // The filler 0x7F shows which bytes are touched: the first 16 are overwritten, and the four
    // behind them stay.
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

TEST(StoreAnswers, ADayHeadIsValidByItsOffsetCountRoomAndDate)
{
    QByteArray head(kDayHeadSize + 4, '\x55');
    // The array starts four bytes too long and full of 0x55; the call both cuts it to size and
    // zeroes it. A zeroed head has no offset and no records, so it is not valid.
    InitDayHead(head);
    EXPECT_EQ(head, QByteArray(kDayHeadSize, '\0'));
    EXPECT_FALSE(IsDayHeadValid(head));
    const auto entry = [](qint32 date, qint32 offset, quint16 count, quint16 room, qint32 headDate, qint32 last) {
        ByteWriter out;
        // The fields add up to 4 + 4 + 4 + 2 + 2 + 4 + 116 + 4 = 140 bytes. The first sixteen are
        // the directory part; the day head with its own date follows.
        out.U32(0).I32(date).I32(offset).U16(count).U16(room).I32(headDate).Zeros(116).I32(last);
        return out.Take();
    };
    struct Case {
        const char* what;
        QByteArray entry;
        bool head;
        bool whole;
    };
    const std::vector<Case> cases{
        {"valid", entry(20240104, 5'000, 3, 3, 20240104, 1), true, true},
        {"more room than records", entry(20240104, 5'000, 3, 9, 20240104, 1), true, true},
        {"no offset", entry(20240104, 0, 3, 3, 20240104, 1), false, false},
        {"no records", entry(20240104, 5'000, 0, 3, 20240104, 1), false, false},
        {"less room than records", entry(20240104, 5'000, 4, 3, 20240104, 1), false, false},
        {"another date in the day head", entry(20240104, 5'000, 3, 3, 20240103, 1), true, false},
        {"no last value", entry(20240104, 5'000, 3, 3, 20240104, 0), true, false},
        {"only the sixteen bytes of the head", entry(20240104, 5'000, 3, 3, 20240104, 1).first(16), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.entry.size() == kDayHeadSize || c.entry.size() == 16);
        // The head check needs an offset, at least one record and room for them. The entry check
        // also wants the same date in both places, a last value other than 0 and the full length,
        // so an entry can pass the first and fail the second.
        EXPECT_EQ(IsDayHeadValid(c.entry), c.head);
        EXPECT_EQ(IsDayEntryValid(c.entry), c.whole);
    }
}

TEST(StoreAnswers, FinanceAndExRightsAreReachedThroughTheStore)
{
    const StockCode code = kNoHours;
    EXPECT_FALSE(GetFinanceRecord2(code, 1).has_value());
    const ExRightsList events{{.date = 20240104, .bonusShares = 0.1f}, {.date = 20240704, .dividend = 0.2f}};
    SetExRightsList(code, events);
    ExRightsList copy{{.date = 1}};
    // The copy replaces what the list held, here the event dated 1, and returns the new count. For
    // a code without events it returns 0 and leaves the list empty, so old entries never remain.
    EXPECT_EQ(CopyExRights2(code, copy), 2);
    EXPECT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy[1].date, 20240704);
    EXPECT_EQ(CopyExRights2({kNoHours.marketType, "600001"}, copy), 0);
    EXPECT_TRUE(copy.empty());
    ClearExRightsMap();
}

TEST(StoreAnswers, TheCodeTableIndexKeepsTheFirstKeyOfACell)
{
    CCodeTableBase& index = GetStoreCodeTable();
    EXPECT_EQ(&index, &GetStoreCodeTable());
    EXPECT_FALSE(index.Create(0));
    const std::int32_t one = 1;
    const std::int32_t two = 2;
    EXPECT_FALSE(index.SetAt(0, &one)) << "no cells";
    ASSERT_TRUE(index.Create(7));
    // "a" (97) and "h" (104) both fall in cell 6 of 7.
    EXPECT_TRUE(index.SetAt(QString("a"), &one));
    // The cell is taken, so the second key is refused. Cells do not remember their key: looking up
    // "h" yields the value stored for "a".
    EXPECT_FALSE(index.SetAt(QString("h"), &two));
    ASSERT_NE(index.Lookup(QString("h")), nullptr);
    EXPECT_EQ(*index.Lookup(QString("h")), 1);
    // "b" is 98, which falls in cell 0 of 7, and nothing was stored there.
    EXPECT_EQ(index.Lookup(QString("b")), nullptr);
    EXPECT_FALSE(index.SetAt(3, nullptr));
    EXPECT_FALSE(index.SetAt(7, &two));
    EXPECT_EQ(index.Lookup(-1), nullptr);

    // A code's cell: the six characters weighted by powers of 33, modulo 999999; beyond the cells it is refused.
    const StockCode code = kNoHours;
    std::uint32_t sum = 0;
    const std::uint32_t weights[] = {39'135'393u, 1'185'921u, 35'937u, 1'089u, 33u, 1u};
    // For 600000 the sum is 54 * 39135393 + 48 * 1222981 = 2172014310, and modulo 999999 that is
    // cell 16482. Larger sums would wrap at 32 bits, as unsigned arithmetic does.
    for (int i = 0; i < 6; ++i)
        sum += weights[i] * std::uint32_t(std::int32_t(code.code[std::size_t(i)]));
    const int cell = int(sum % 999'999u);
    EXPECT_FALSE(index.SetAt(&code, &two));
    // The remainder is at most 999998, so a million cells have room for any code; with the seven
    // from above the same call was refused.
    ASSERT_TRUE(index.Create(1'000'000));
    EXPECT_EQ(index.CodeCell(&code), cell);
    EXPECT_TRUE(index.SetAt(&code, &two));
    ASSERT_NE(index.Lookup(cell), nullptr);
    EXPECT_EQ(*index.Lookup(&code), 2);
    // The index is one shared object, so its contents would otherwise still be there for the next
    // user.
    index.RemoveAll();
    EXPECT_EQ(index.Lookup(&code), nullptr);
}

} // namespace
} // namespace kav
