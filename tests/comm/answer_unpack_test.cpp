/*
 * Checks the way of an answer from a connection's bytes to its receivers, and the packet shapes
 * which that way relies on. The fixture records the size and last byte of each answer that the
 * dispatcher distributes, so a test can read both order and content from two vectors. Small
 * answers are expected within the call, whereas large compressed ones arrive later and need
 * WaitFor. The remaining tests call the unpacking, the inflate allowance and the head and batch
 * functions directly, without a dispatcher.
 */
#include "comm/answer.h"
#include "comm/containers.h"
#include "comm/dispatch/answer_dispatcher.h"
#include "comm/dispatch/answer_unpack.h"
#include "comm/request_batch.h"
#include "comm/request_head.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"

#include <QElapsedTimer>
#include <QTimer>

#include <ctime>

#include <gtest/gtest.h>

namespace kav {
namespace {

/// An answer that the program keeps for nobody, of `size` bytes in all.
QByteArray Notice(qsizetype size, char fill = 0)
{
    // The head is written first and the rest filled up by resize, so `size` has to be at least the
    // head's length or the head itself is cut. The last byte then tells one notice from another.
    ByteWriter out;
    RequestHead{.type = RequestType::UncachedNotice}.Write(out);
    QByteArray answer = out.Take();
    answer.resize(size, fill);
    return answer;
}

class AnswerUnpacking : public testing::Test {
protected:
    AnswerUnpacking()
    {
        QObject::connect(&dispatcher, &AnswerDispatcher::AnswerDistributed, [this](const Answer& answer) {
            sizes.push_back(answer.bytes.size());
            // Answers of 20 bytes or less are recorded as a zero byte, which keeps `fills` in step
            // with `sizes`.
            fills.push_back(answer.bytes.size() > 20 ? answer.bytes.back() : '\0');
        });
    }

    TempHome home;
    CCommDataManager manager;
    AnswerDispatcher dispatcher{manager};
    std::vector<qsizetype> sizes;
    std::vector<char> fills;
};

TEST_F(AnswerUnpacking, TheRegisteredWindowsGetAnAnswerAfterThePages)
{
    struct Window : AnswerReceiver {
        std::vector<qsizetype>* seen = nullptr;
        // Writes -1, which no answer can have as its size, into the same vector as the fixture.
        // The order of the two entries thus shows who was served first.
        void OnAnswer(const Answer&) override { seen->push_back(-1); }
    } window;
    window.seen = &sizes;
    RegisterAnswerWindow(&window);
    dispatcher.OnAnswerData(Notice(30), ConnectionKind::Quote);
    ASSERT_TRUE(WaitFor([&] { return sizes.size() == 2; }));
    EXPECT_EQ(sizes, (std::vector<qsizetype>{30, -1}));
}

TEST_F(AnswerUnpacking, AnswersThatUnpackToAGreatDealLeaveTheEventLoopOnTime)
{
    // Honest answers of 64 kB each, which unpack to 64 MiB: they are taken in, but off the loop and at a bounded pace.
    constexpr int kAnswers = 4;
    const QByteArray packed = CompressAnswer(Notice(kMaxAnswerSize));
    ASSERT_LT(packed.size(), 100'000);

    QElapsedTimer clock;
    clock.start();
    // How long the loop was held between two ticks, in the main thread's own processor time: a busy machine makes
    // the ticks late without the loop being held, and that is no fault of the program's.
    const auto busy = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
    };
    qint64 latest = 0;
    qint64 before = busy();
    int ticks = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = busy();
        latest = std::max(latest, now - before);
        before = now;
        ++ticks;
    });
    tick.start(5);
    // Posted to the loop rather than called here, so that the time OnAnswerData itself takes falls
    // between two ticks and is measured too.
    for (int answer = 0; answer < kAnswers; ++answer)
        QTimer::singleShot(0, &dispatcher, [&] { dispatcher.OnAnswerData(packed, ConnectionKind::Quote); });
    ASSERT_TRUE(WaitFor([&] { return int(sizes.size()) == kAnswers; }, std::chrono::seconds(30)));
    // The tick after the last answer tells how long that one held the loop.
    const int ticksThen = ticks;
    ASSERT_TRUE(WaitFor([&] { return ticks > ticksThen; }));

    EXPECT_LT(latest, 50) << "ms of the loop held at most";
    EXPECT_EQ(sizes, std::vector<qsizetype>(kAnswers, kMaxAnswerSize));
    // What one connection may make the program unpack in a second, and as much at once.
    const double least = double(kAnswers * kMaxAnswerSize - InflateRate::kPerSecond) / double(InflateRate::kPerSecond);
    EXPECT_GE(clock.elapsed(), qint64(900 * least));
}

TEST_F(AnswerUnpacking, WhatComesBehindALargeAnswerWaitsForItButOtherConnectionsDoNot)
{
    const QByteArray large = CompressAnswer(Notice(8 << 20, 'L'));
    const QByteArray small = CompressAnswer(Notice(1000, 's'));
    const QByteArray plain = Notice(100, 'p');
    const QByteArray other = Notice(100, 'o');
    const std::array parts{small, large, plain};
    dispatcher.OnAnswerData(BuildBatch(parts), ConnectionKind::Quote);
    dispatcher.OnAnswerData(plain, ConnectionKind::Quote);
    dispatcher.OnAnswerData(other, ConnectionKind::Futures);
    // No event loop has run yet, so the futures answer was handed on within its call. Even 's',
    // which stands before the large answer in the batch, is still waiting.
    EXPECT_EQ(fills, std::vector<char>{'o'});
    ASSERT_TRUE(WaitFor([&] { return fills.size() == 5; }));
    // The second 'p' needs no unpacking and came in a packet of its own, yet it keeps its place
    // behind the batch of its connection.
    EXPECT_EQ(fills, (std::vector<char>{'o', 's', 'L', 'p', 'p'}));

    // Once the worker is done, small answers are handed on at once again.
    dispatcher.OnAnswerData(small, ConnectionKind::Quote);
    EXPECT_EQ(fills.size(), 6u);
}

TEST(UnpackAnswers, StopsWhereTheAdmissionSaysAndDropsWhatIsDamaged)
{
    const QByteArray a = Notice(30, 'a');
    const QByteArray b = CompressAnswer(Notice(3000, 'b'));
    const QByteArray damaged = b.chopped(1);
    const std::array inner{a, b};
    // A compressed batch within a batch, then an answer that lacks its last byte, then a plain
    // one. The result has to be flat and in order: a and b from the inner batch, nothing for the
    // damaged one, and a again.
    const std::array outer{CompressAnswer(BuildBatch(inner)), damaged, a};
    const QByteArray packet = BuildBatch(outer);

    UnpackedAnswers all;
    std::vector<qint64> asked;
    ASSERT_TRUE(UnpackAnswers(packet, [&](qint64 bytes) { return asked.push_back(bytes), true; }, all));
    ASSERT_EQ(all.answers.size(), 3u);
    EXPECT_EQ(all.answers[0], a);
    EXPECT_EQ(all.answers[1], Notice(3000, 'b'));
    EXPECT_EQ(all.answers[2], a);
    // The admission is asked with the unpacked size, for compressed entries alone: the inner
    // batch, b, and the damaged b, whose damage shows only after the question. Neither plain a is
    // asked about.
    EXPECT_EQ(asked, (std::vector<qint64>{BuildBatch(inner).size(), 3000, 3000}));

    UnpackedAnswers some;
    // The inner batch is small enough to be admitted and yields a. The refusal of b's 3000 bytes
    // then ends the whole run, so the plain a at the end is not reached.
    EXPECT_FALSE(UnpackAnswers(packet, [](qint64 bytes) { return bytes < 3000; }, some));
    EXPECT_EQ(some.answers.size(), 1u);

    InlineInflateAllowance allowance;
    // Refused for its size alone. It must not use up any of the allowance, or the count below
    // would fall short.
    EXPECT_FALSE(allowance.Admit(InlineInflateAllowance::kMostAtOnce + 1));
    int admitted = 0;
    while (allowance.Admit(InlineInflateAllowance::kMostAtOnce))
        ++admitted;
    EXPECT_EQ(admitted, InlineInflateAllowance::kMostPerSecond / InlineInflateAllowance::kMostAtOnce);
}

} // namespace
} // namespace kav

namespace kav {

TEST(PacketHeads, KindsBatchesAndStockListsTakeTheirShapes)
{
    // Builds a zeroed packet with the type in its first two bytes, low byte first, and the flags
    // in byte 3. The connection kind sits above the flags' two lowest bits, so 5 << 2 is kind 5.
    const auto packet = [](int size, std::uint8_t flagByte, quint16 type = 0x0A01) {
        QByteArray bytes(size, '\0');
        bytes[0] = char(type & 0xFF);
        bytes[1] = char(type >> 8);
        bytes[3] = char(flagByte);
        return bytes;
    };
    EXPECT_EQ(GetRequestMarketKind(packet(15, 1 << 2)), ConnectionKind::Unknown) << "too short for a head";
    EXPECT_EQ(GetRequestMarketKind(packet(16, 5 << 2)), ConnectionKind::HongKong);
    // With kind bits of 0 the kind is taken from the first stock, which starts at byte 20, just
    // where this packet ends.
    EXPECT_EQ(GetRequestMarketKind(packet(20, 0)), ConnectionKind::Unknown) << "no stock can be read";
    EXPECT_EQ(GetRequestMarketKind(packet(16, 0xFC)), ConnectionKind::Unknown) << "kind bits read with their sign";
    QByteArray listed = packet(28, 0);
    listed[21] = 0x40; // the first stock's market word 0x4000: futures
    EXPECT_EQ(GetRequestMarketKind(listed), ConnectionKind::Futures);
    EXPECT_EQ(GetRequestMarketKind(packet(40, 0, 0x8FFE)), ConnectionKind::Unknown) << "a batch has no kind of its own";

    const RequestList empty = BuildCodeListRequest({}, 7, ConnectionKind::Quote);
    ASSERT_EQ(empty.size(), 1U);
    // An empty list still makes one packet, with 0 in the word right behind the 16 bytes of the
    // head.
    EXPECT_EQ(empty[0].size(), 28);
    EXPECT_EQ(ByteReader(empty[0]).At(16).U16(), 0);

    const std::array entries{QByteArray("ab"), QByteArray(), QByteArray("c")};
    const QByteArray batch = BuildBatch(entries);
    EXPECT_EQ(batch.size(), BatchPacketHead::kSize + 2 * 3 + 3);
    // The length words stand together before the contents: 2, 0, 1 and then "abc". The second is
    // therefore 2 bytes behind the head, where interleaved entries would have "ab".
    EXPECT_EQ(ByteReader(batch).At(BatchPacketHead::kSize + 2).U16(), 0) << "the empty entry keeps its length word";
    // The parts are views into `batch`, which has to outlive them unchanged.
    const std::optional<std::vector<QByteArrayView>> split = SplitBatch(batch);
    ASSERT_TRUE(split && split->size() == 3);
    EXPECT_TRUE((*split)[1].empty());
    EXPECT_EQ((*split)[2], "c");
}

} // namespace kav
