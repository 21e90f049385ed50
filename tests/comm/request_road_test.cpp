#include "comm/answer.h"
#include "comm/containers.h"
#include "comm/request_batch.h"
#include "platform/scoped_hook.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

using enum ConnectionKind;

const StockCode kBank(0x1101, "600000");
const StockCode kHongKongShare(0x2101, "00001");

QByteArray Request(const StockCode& stock, std::uint8_t id = 0, std::uint8_t flags = 0, ConnectionKind kind = NotSet)
{
    ByteWriter out;
    RequestHead{.type = RequestType::Trend, .requestId = id, .flags = flags, .kind = kind, .count = 1}.Write(out);
    stock.Write(out);
    return out.Take();
}

struct RequestRoad : testing::Test, ServerRoute, LocalStore {
    const ScopedHook<ServerRoute*> route{SetServerRoute, this};
    const ScopedHook<LocalStore*> store{SetLocalStore, this};

    Outcome Send(QByteArrayView packet, ConnectionKind kind, bool) override
    {
        sent.emplace_back(kind, packet.toByteArray());
        return outcome;
    }
    std::uint16_t MarketMask(ConnectionKind) const override { return 0; }
    bool SendData(const DiskRequest& request) override
    {
        handed.push_back({request.kind, request.date, request.length, request.data.toByteArray(), request.mode});
        if (request.kind == DiskRequest::kReadLocal)
            localReads.push_back(request.mode == 1);
        return true;
    }
    bool IsAutoReadOn() const override { return false; }

    Outcome outcome = Outcome::Sent;
    std::vector<std::pair<ConnectionKind, QByteArray>> sent;
    std::vector<bool> localReads;
    std::vector<std::tuple<std::uint16_t, std::int32_t, std::int32_t, QByteArray, std::int32_t>> handed;
};

TEST_F(RequestRoad, LaterCallReplacesPendingBatchButBothClear)
{
    constexpr std::size_t kClearingPackets = 6;
    SendRequestBatch(1, {Request(kBank, 1)}, {&kBank, 1}, 0);
    SendRequestBatch(2, {Request(kBank, 2)}, {&kBank, 1}, 0);
    SendRequestBatch(2, {Request(kHongKongShare, 2)}, {}, send_flag::kIncremental | send_flag::kKeepPendingOfSameId);
    EXPECT_EQ(sent.size(), 2 * kClearingPackets);
    ASSERT_TRUE(WaitFor([&] { return sent.size() > 2 * kClearingPackets; }));
    ASSERT_EQ(sent.size(), 2 * kClearingPackets + 1);
    const auto entries = SplitBatch(sent.back().second).value();
    ASSERT_EQ(entries.size(), 7u);
    EXPECT_EQ(entries[0].toByteArray(), Request(kBank, 2));
    EXPECT_EQ(entries[1].size(), 36);
    EXPECT_EQ(entries[6].size(), 28);
    // The batch deferred after that flush goes out in its turn too, once.
    SendRequestBatch(3, {Request(kBank, 3)}, {&kBank, 1}, 0);
    ASSERT_TRUE(WaitFor([&] { return sent.size() > 3 * kClearingPackets + 1; }));
    EXPECT_EQ(SplitBatch(sent.back().second).value()[0].toByteArray(), Request(kBank, 3));
    SendRequestBatch(4, {Request(kBank, 4)}, {&kBank, 1}, 0);
    ASSERT_TRUE(WaitFor([&] { return sent.size() > 4 * kClearingPackets + 2; }));
    EXPECT_EQ(sent.size(), 4 * kClearingPackets + 3);
    EXPECT_EQ(SplitBatch(sent.back().second).value()[0].toByteArray(), Request(kBank, 4));
}

TEST_F(RequestRoad, SortsByConnectionAndDropsPacketsWithoutOne)
{
    SendRequestBatch(1,
                     {Request(kHongKongShare), Request(kBank, 0, 2), Request(kBank, 0, 0, Unknown), QByteArray(15, 1)},
                     {}, send_flag::kAtOnce | send_flag::kIncremental);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].first, HongKong);
    EXPECT_EQ(quint8(sent[0].second[3]), 0xFF);
    const auto entries = SplitBatch(sent[0].second).value();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(quint8(entries[0][3]), 0xFE);
}

TEST_F(RequestRoad, StockListsAloneGoToEveryQuoteConnectionAndPacketsWithoutAConnectionOnlyClear)
{
    SendRequestBatch(1, {}, {&kBank, 1}, 0);
    ASSERT_EQ(sent.size(), 5U) << "one batch of stock lists for each kind, and no clearing";
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].first, kQuoteKinds[i]);
        EXPECT_EQ(SplitBatch(sent[i].second).value().size(), 6U);
    }
    sent.clear();
    SendRequestBatch(2, {Request(kBank, 0, 0, Unknown), QByteArray(40000, 0)}, {}, send_flag::kAtOnce);
    EXPECT_EQ(sent.size(), 6U) << "the clearing packets alone: five empty lists' batch and five cancels";
    for (const auto& [kind, packet] : sent)
        EXPECT_NE(packet.size(), 40000 + BatchPacketHead::kSize + 2);
}

TEST_F(RequestRoad, TimedEntriesCountTheirSubHeadAndTheBatchFlagIsZero)
{
    BatchTimingSwitch() = true;
    SendRequestBatch(1, {Request(kBank, 0, 1)}, {}, send_flag::kAtOnce | send_flag::kIncremental);
    BatchTimingSwitch() = false;
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(quint8(sent[0].second[3]), 0);
    const QByteArray& batch = sent[0].second;
    EXPECT_EQ(ByteReader(batch).At(BatchPacketHead::kSize).U16(), Request(kBank).size() + TimedSubHead::kSize);
    const auto entries = SplitBatch(batch).value();
    EXPECT_EQ(ByteReader(entries.at(0)).U16(), 0x0904);
}

TEST_F(RequestRoad, LongListsAreSplitWithoutRepeatsOrOtherMarkets)
{
    std::vector<StockCode> stocks{kHongKongShare, kBank};
    for (int i = 0; i < 4093; ++i)
        stocks.emplace_back(0x1101, QString::number(600000 + i));
    const RequestList requests = BuildCodeListRequest(stocks, 1, Quote);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].size(), 28 + 8 * 4092);
    EXPECT_EQ(requests[1].size(), 28 + 8);
}

TEST_F(RequestRoad, LocalStoreStandsInForTheServer)
{
    SendToServer(Request(kBank), 0, Quote);
    EXPECT_TRUE(localReads.empty());
    SendToServer(Request(kBank), send_flag::kAlsoLocal, Quote);
    SendToServer(Request(kBank), send_flag::kLocalOnly, Quote);
    outcome = Outcome::Failed;
    SendToServer(Request(kBank), 0, Quote);
    outcome = Outcome::NoConnection;
    SendToServer(Request(kBank), 0, Quote);
    EXPECT_EQ(localReads, (std::vector{false, true, false, true}));
    EXPECT_EQ(handed.back(),
              std::tuple(std::uint16_t(0x0C12), 0, std::int32_t(Request(kBank).size()), Request(kBank), 1))
        << "a request carries its length, the packet and the local-read mode";
    EXPECT_TRUE(CacheAnswer(QByteArray("\x02\x05")));
    EXPECT_FALSE(CacheAnswer(QByteArray("\x01\x06")));
    EXPECT_EQ(handed.back(), std::tuple(std::uint16_t(0x0C11), GetLocalQuoteDate(), 2, QByteArray("\x02\x05"), 2))
        << "a kept answer carries the quote date and its length twice";
}

TEST(Answers, ContainersRefuseEveryTruncationAndWrongLength)
{
    const QByteArray batch = BuildBatch(RequestList{Request(kBank), {}, Request(kHongKongShare)});
    const QByteArray packed = CompressAnswer(batch);
    EXPECT_EQ(InflateAnswer(packed), batch);
    for (qsizetype size = 0; size < batch.size(); ++size)
        EXPECT_FALSE(SplitBatch(batch.first(size))) << size;
    for (qsizetype size = 2; size < packed.size(); ++size)
        EXPECT_FALSE(InflateAnswer(packed.first(size))) << size;
    for (quint32 claimed : {0u, quint32(batch.size() + 1), 0x7FFFFFFFu}) {
        ByteWriter out;
        out.Bytes(packed).PatchU32(8, claimed);
        EXPECT_FALSE(InflateAnswer(out.Data())) << claimed;
    }
}

TEST(Answers, StaleIdIsRefusedExceptForPushes)
{
    QByteArray packet = Request(kBank, NextRequestId(1));
    EXPECT_TRUE(IsCurrentAnswer(Answer(packet)));
    NextRequestId(1);
    EXPECT_FALSE(IsCurrentAnswer(Answer(packet)));
    // The same answer as a stock-list answer, type 0x0A05, and the ends of that range.
    for (const std::uint8_t low : {0x05, 0x00, 0xFF}) {
        packet[0] = char(low);
        packet[1] = 0x0A;
        EXPECT_TRUE(IsCurrentAnswer(Answer(packet))) << int(low);
    }
}

TEST(Answers, TheIdWrapsFrom255To0AndAnswersOfId0PassAgain)
{
    while (NextRequestId(0) != 255)
        NextRequestId(1);
    const QByteArray stamped0 = Request(kBank, 0);
    EXPECT_FALSE(IsCurrentAnswer(Answer(stamped0)));
    EXPECT_EQ(NextRequestId(1), 0);
    EXPECT_TRUE(IsCurrentAnswer(Answer(stamped0)));
}

TEST(Answers, EntryWalkStaysInsideThePacket)
{
    ByteWriter out;
    out.Zeros(16).I32(0x7FFFFFFF);
    for (const StockCode& code : {kHongKongShare, kBank}) {
        code.Write(out);
        out.Zeros(8).I32(2).Zeros(16);
    }
    const QByteArrayView packet = out.Data();
    EXPECT_EQ(FindStockEntryItems(Answer(packet), kBank).value().data() - packet.data(), 20 + 36);
    EXPECT_FALSE(FindStockEntryItems(Answer(packet.chopped(1)), kBank));
}

TEST(Answers, ReceiverMayDieDuringDelivery)
{
    struct Window : AnswerReceiver {
        std::function<void()> action;
        void OnAnswer(const Answer&) override { action(); }
    };
    int deliveries = 0;
    auto victim = std::make_unique<Window>();
    victim->action = [] { ADD_FAILURE(); };
    Window killer;
    killer.action = [&] {
        victim.reset();
        ++deliveries;
    };
    for (Window* window : {victim.get(), &killer, &killer})
        RegisterAnswerWindow(window);
    const QByteArray packet = Request(kBank);
    SendToAnswerWindows(Answer(packet));
    EXPECT_EQ(deliveries, 2);
}

} // namespace
} // namespace kav
