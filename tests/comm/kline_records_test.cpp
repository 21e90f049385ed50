/*
 * Builds K-line answers, parses them back and checks that the bars come through unchanged, and
 * that an answer whose count does not fit its bytes is refused. Bars() makes the same three
 * records on each call, so one call fills the answer and another serves as the expected value.
 */
#include "comm/records/kline.h"
#include "comm/records/packet_body.h"
#include "comm/request_head.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kav {
namespace {

constexpr StockCode kShare{0x1101, "600000"};

std::vector<KLineRecord> Bars()
{
    std::vector<KLineRecord> bars;
    for (int i = 0; i < 3; ++i) {
        // 4000000000 does not fit a signed 32-bit integer and low is below zero, so a field read
        // with the wrong sign would not compare equal.
        bars.push_back({.date = 20240102u + i,
                        .open = 1000 + i,
                        .high = 1100 + i,
                        .low = -900 - i,
                        .close = 1050 + i,
                        .amount = 123456 * (i + 1),
                        .volume = 4000000000u + i,
                        .extra = -7 * i});
    }
    return bars;
}

TEST(KLineRecords, AnAnswerGivesItsBarsBackOnlyWhenItHoldsAllItCounts)
{
    for (const RequestType type : {RequestType::KLineHistory, RequestType::KLineWithStart}) {
        const QByteArray answer = BuildKLineAnswer({.type = type, .stock = kShare}, Bars(), 17);
        const std::optional<KLineAnswer> parsed = ParseKLineAnswer(answer);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->bars, Bars());
        if (type == RequestType::KLineWithStart)
            EXPECT_EQ(parsed->newStart, 17);

        // Short of one byte of its last bar, or counting more bars than came, or fewer than none.
        EXPECT_FALSE(ParseKLineAnswer(answer.chopped(1)));
        // The count stands right behind the echoed head, so overwriting it there leaves the three
        // bars themselves untouched.
        const qsizetype countAt = kEchoedHeadSize;
        for (const qint32 count : {4, -1}) {
            QByteArray wrong = answer;
            std::memcpy(wrong.data() + countAt, &count, sizeof count);
            EXPECT_FALSE(ParseKLineAnswer(wrong)) << count;
        }
    }
    // Counting no bars is valid: the result is set and holds an empty list.
    const std::optional<KLineAnswer> none = ParseKLineAnswer(BuildKLineAnswer({.stock = kShare}, {}));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->bars.empty());
}

} // namespace
} // namespace kav
