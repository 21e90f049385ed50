/*
 * Drives the broker seat dialog against a route that records packets instead of sending them, and
 * feeds it answers built byte by byte. Selecting a seat sends a request with the dialog's owner
 * token; an answer counts only with the same token, and its groups fill the buy and sell lists for
 * the seats currently asked. Brokers and their seats come from an ini file written before each
 * test.
 */
#include "comm/answer.h"
#include "comm/records/packet_body.h"
#include "comm/request_head.h"
#include "comm/sender.h"
#include "dialogs/tools/broker_list_dialog.h"
#include "foundation/hongkong/brokers.h"
#include "platform/bytes.h"
#include "platform/ini.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_home.h"
#include "tests/uikit/support/modal_answerer.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace kav {
namespace {

using M = SampleMarkets;

/// Keeps what is sent instead of sending it.
class RecordingRoute : public ServerRoute {
public:
    // SetServerRoute hands back the route it replaces and the destructor reinstates it, so nested
    // routes have to end in reverse order.
    RecordingRoute() { m_previous = SetServerRoute(this); }
    ~RecordingRoute() override { SetServerRoute(m_previous); }
    /// Only the seat requests: other windows of the program may send meanwhile.
    Outcome Send(QByteArrayView packet, ConnectionKind kind, bool) override
    {
        if (PacketTypeWord(packet) == quint16(RequestType::BrokerSeats))
            sent.emplace_back(packet.toByteArray(), kind);
        // Packets of other types are reported as sent too, though they are not kept.
        return Outcome::Sent;
    }
    std::uint16_t MarketMask(ConnectionKind) const override { return 0xFFFF; }

    // Own copies in sending order, since the view given to Send need not outlive the call.
    std::vector<std::pair<QByteArray, ConnectionKind>> sent;

private:
    ServerRoute* m_previous = nullptr;
};

// One stock in a seat's queue: side 1 goes to the buy list, side 0 to the sell list.
struct Entry {
    StockCode code;
    quint8 side;
    qint8 levels;
    qint8 count;
};

// Lays out an answer: 20 bytes of head (type word, two zero bytes, owner, eight zero bytes, group
// count), then for each group a four-character seat, an entry count and the entries. An entry is
// its code followed by side, levels, count and a zero byte.
QByteArray SeatAnswer(std::uint32_t owner, const std::vector<std::pair<QString, std::vector<Entry>>>& groups)
{
    ByteWriter out;
    out.U16(0x0805).U8(0).U8(0).U32(owner).U64(0).I32(qint32(groups.size()));
    for (const auto& [seat, entries] : groups) {
        out.FullText(seat, 4).I32(qint32(entries.size()));
        for (const Entry& entry : entries) {
            entry.code.Write(out);
            out.U8(entry.side).I8(entry.levels).I8(entry.count).U8(0);
        }
    }
    return out.Take();
}

class BrokerListTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Broker 0 spans seats 1101 to 1103; broker 1 has the one seat 2001, as its first and last
        // are equal.
        home.WriteText("Setting/broker.ini", "[BROKER]\nNUM=2\n[DETAIL]\nNC0=模拟资本\nNE0=Mock Capital\nCS0=1101\n"
                                             "CE0=1103\nNC1=样本证券\nNE1=Sample Securities\nCS1=2001\nCE1=2001\n");
        // Drops brokers loaded earlier, so that the next lookup goes by the ini file just written.
        FreeBrokerTable();
    }
    void TearDown() override { FreeBrokerTable(); }

    TempHome home;
    SampleMarkets markets;
    RecordingRoute route;
};

TEST_F(BrokerListTest, AllSeatsOfABrokerGoInOneRequestOnTheHongKongConnection)
{
    CDlgBrokerList list;
    list.ShowWindow();
    ASSERT_TRUE(list.ShowBrokerSeat("1102", false));
    EXPECT_EQ(list.BrokerName(), "模拟资本");
    // "All" and the three seats 1101 to 1103, which puts 1102 in row 2.
    ASSERT_EQ(list.Seats().count(), 4);
    EXPECT_EQ(list.Seats().item(0)->text(), "All");
    EXPECT_EQ(list.Seats().currentRow(), 2);
    ASSERT_EQ(route.sent.size(), 1U);
    // 20 bytes of head and one seat of four characters; the request for all three seats below has
    // 20 + 3 × 4 = 32.
    EXPECT_EQ(route.sent[0].first.size(), 24);
    EXPECT_EQ(route.sent[0].second, ConnectionKind::HongKong);

    // Changing the row is enough to send a request.
    list.Seats().setCurrentRow(0);
    ASSERT_EQ(route.sent.size(), 2U);
    const QByteArray all = route.sent[1].first;
    ASSERT_EQ(all.size(), 32);
    ByteReader in(all);
    EXPECT_EQ(in.U16(), 0x0805);
    EXPECT_EQ(in.U8(), 2); // one more than the request before
    in.Skip(1);
    EXPECT_EQ(in.U32(), list.GetOwnerToken());
    EXPECT_EQ(in.U64(), 0U);
    EXPECT_EQ(in.U16(), 3);
    in.Skip(2);
    EXPECT_EQ(in.Bytes(12).toByteArray(), "110111021103");
}

TEST_F(BrokerListTest, AnswersFillTheBuyAndSellQueuesOfTheSeatsAsked)
{
    CDlgBrokerList list;
    list.ShowWindow();
    ASSERT_TRUE(list.ShowBrokerSeat("110199", false)); // more than four characters: the first four
    EXPECT_EQ(list.CurrentSeat(), "1101");
    const QByteArray answer =
        SeatAnswer(list.GetOwnerToken(), {{"1101", {{M::kHongKong, 1, 2, 3}, {StockCode(0x2100, ""), 1, 1, 1}}},
                                          {"1102", {{M::kHongKong, 0, 1, 1}}}});
    list.OnAnswer(Answer(answer));
    // The empty code is left out, and so is the group of another seat.
    ASSERT_EQ(list.BuyList().topLevelItemCount(), 1);
    EXPECT_EQ(list.BuyList().topLevelItem(0)->text(0), "00001");
    EXPECT_EQ(list.BuyList().topLevelItem(0)->text(1), "长和");
    EXPECT_EQ(list.BuyList().topLevelItem(0)->text(2), "2");
    EXPECT_EQ(list.BuyList().topLevelItem(0)->text(3), "3");
    EXPECT_EQ(list.SellList().topLevelItemCount(), 0);

    // With "All" selected the group of seat 1102 counts too, and its side 0 entry reaches the sell
    // list.
    list.Seats().setCurrentRow(0);
    list.OnAnswer(Answer(answer));
    EXPECT_EQ(list.SellList().topLevelItemCount(), 1);
    Screenshot(list, "broker-list");

    // Another owner's answer, or one cut short, changes nothing.
    list.OnAnswer(Answer(SeatAnswer(list.GetOwnerToken() + 1, {})));
    EXPECT_EQ(list.SellList().topLevelItemCount(), 1);
    // The four bytes cut off are the last entry's side, levels, count and zero byte, so the counts
    // promise an entry the data no longer holds.
    EXPECT_FALSE(ParseBrokerSeatAnswer(answer.left(answer.size() - 4)));
    list.OnAnswer(Answer(answer.left(answer.size() - 4)));
    EXPECT_EQ(list.SellList().topLevelItemCount(), 1);
}

TEST_F(BrokerListTest, ASeatOfNoBrokerIsRefusedWithAWarning)
{
    CDlgBrokerList list;
    list.ShowWindow();
    list.SeatEdit().setText("9999");
    {
        // Has to exist before the key is pressed, as the warning is modal and waits for an answer.
        test::ModalAnswerer user(DialogResult::Ok);
        QTest::keyClick(&list.SeatEdit(), Qt::Key_Return);
        EXPECT_EQ(user.Texts(), QStringList{"无此经纪席位号，请校对后重新输入!"});
    }
    EXPECT_TRUE(route.sent.empty());
    list.SeatEdit().setText("2001");
    QTest::keyClick(&list.SeatEdit(), Qt::Key_Return);
    EXPECT_EQ(list.BrokerName(), "样本证券");
    // Just the request for 2001: the refused seat sent none.
    EXPECT_EQ(route.sent.size(), 1U);
}

} // namespace
} // namespace kav
