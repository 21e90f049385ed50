/*
 * Tests the short-term alert panel by building service packets, delivering them and reading back
 * the list, the selection and the scroll position. The fixture selects the alert tab on the bottom
 * set first, because the panel is taken from that set's current tab. A choice between all stocks
 * and the page's stock decides which snapshot is asked for, which push stream is accepted and what
 * a stock change clears. Other tests cover the requests that go out, mouse and keyboard input,
 * tabs that hold a window, and the text and tone of an alert.
 */
#include "column/alerts/short_term.h"
#include "column/manager/window_panel.h"
#include "comm/connection/comm_connection.h"
#include "comm/records/packet_body.h"
#include "comm/sender.h"
#include "drawbase/view/request_cycle.h"
#include "foundation/codes/code_table.h"
#include "platform/scoped_hook.h"
#include "tests/column/column_fixture.h"
#include "tests/support/recording_route.h"
#include "tests/support/wait.h"

#include <QScopeGuard>

namespace kav {
namespace {

using Choice = CDrawRShortTerm::Choice;

class ShortTermTest : public ColumnTest {
protected:
    ShortTermTest()
    {
        Bottom().SetActiveTab(RightTab::ShortTermAlerts);
        // The cast gives null if the tab has a panel of another type; the first test asserts that
        // it has not.
        alerts = dynamic_cast<CDrawRShortTerm*>(Bottom().GetTabPanel());
    }

    static ShortTermAlert Alert(int time, std::uint32_t kinds = ShortTermKind::BigBuy, StockCode code = M::kPufa)
    {
        return {.code = code, .kinds = kinds, .time = time, .value = 120};
    }

    /// An answer of the alert service with `count` in its count word and the alerts after it.
    QByteArray Packet(std::uint32_t mask, std::uint16_t kind, const std::vector<ShortTermAlert>& list,
                      std::optional<int> count = {}, std::uint32_t owner = 0, std::optional<std::uint8_t> id = {}) const
    {
        // Without an id the packet carries the current request id, and an owner of 0 stands for
        // the panel's own value, so by default the panel accepts the packet as its own.
        ByteWriter out = BeginPacket({.type = RequestType::PushRegistration,
                                      .requestId = id.value_or(NextRequestId(0)),
                                      .owner = owner ? owner : alerts->GetOwnerValue(),
                                      .stock = M::kPufa});
        // The count is a signed 16-bit word written apart from the alerts, so a test can send a
        // count that is negative or larger than the list.
        out.U32(mask).U16(kind).I16(qint16(count.value_or(int(list.size()))));
        for (const ShortTermAlert& alert : list)
            out.Bytes(alert.Write());
        return out.Take();
    }
    void Push(int time, std::uint32_t mask = CDrawRShortTerm::kAllStream)
    {
        Deliver(Packet(mask, CDrawRShortTerm::kPushKind, {Alert(time)}));
    }
    std::vector<int> Times() const
    {
        std::vector<int> times;
        for (const ShortTermAlert& alert : alerts->GetShownList())
            times.push_back(alert.time);
        return times;
    }

    CDrawRShortTerm* alerts = nullptr;
};

TEST_F(ShortTermTest, AsksForTheSnapshotAndThePushesOfTheChosenList)
{
    ASSERT_NE(alerts, nullptr);
    const auto packets = [&] {
        RequestCycle cycle = RequestCycle::Continue();
        alerts->MakeDataRequest(cycle);
        return cycle.packets;
    };
    std::vector<QByteArray> sent = packets();
    // The snapshot request comes first and the push registration second; the checks below rely on
    // that order.
    ASSERT_EQ(sent.size(), 2u);
    ByteReader snapshot(sent[0]);
    EXPECT_EQ(sent[0].size(), 44);
    EXPECT_EQ(snapshot.At(16).U16(), 3);
    EXPECT_EQ(snapshot.At(24).U16(), 515);
    EXPECT_EQ(snapshot.At(26).U16(), 2);
    EXPECT_EQ(StockCode::Read(snapshot.Seek(28)), M::kPufa);
    EXPECT_EQ(ByteReader(sent[0]).At(36).U16(), 150);
    EXPECT_EQ(sent[1].size(), 36);
    EXPECT_EQ(ByteReader(sent[1]).At(20).U32(), 512u);
    EXPECT_EQ(ByteReader(sent[1]).At(24).U16(), 0xF200);
    // Both packets carry the panel's owner value at offset 4. Answers are matched by it, as the
    // next test shows.
    for (const QByteArray& packet : sent) {
        EXPECT_EQ(ByteReader(packet).U16(), 0x0F02);
        EXPECT_EQ(ByteReader(packet).At(4).U32(), alerts->GetOwnerValue());
    }
    EXPECT_EQ(ByteReader(sent[1]).At(16).U16(), 2);
    EXPECT_EQ(ByteReader(sent[1]).At(26).U16(), 1);
    EXPECT_EQ(StockCode::Read(ByteReader(sent[1]).Seek(28)), M::kPufa);

    // The choice changes three fields: the snapshot kind goes from 515 to 516, the word at offset
    // 36 from 150 to 32767, and the registered stream from 512 to 1024.
    alerts->SetChoice(Choice::Current);
    sent = packets();
    EXPECT_EQ(ByteReader(sent[0]).At(24).U16(), 516);
    EXPECT_EQ(ByteReader(sent[0]).At(36).U16(), 32767);
    EXPECT_EQ(ByteReader(sent[1]).At(20).U32(), 1024u);
}

TEST_F(ShortTermTest, SnapshotsReplacePushesAppendAndTheOtherStreamIsIgnored)
{
    Deliver(Packet(0, CDrawRShortTerm::kAllSnapshot, {Alert(93000), Alert(93100)}));
    Push(93200);
    Push(93300, CDrawRShortTerm::kCurrentStream); // not the list shown
    EXPECT_EQ(Times(), (std::vector{93000, 93100, 93200}));
    // The selection follows the newest alert: three alerts, so index 2.
    EXPECT_EQ(alerts->GetSelected(), 2);

    // Another owner's snapshot, and one of an earlier round, change nothing.
    Deliver(Packet(0, CDrawRShortTerm::kAllSnapshot, {Alert(100000)}, {}, alerts->GetOwnerValue() + 1));
    // An argument of 0 reads the current id without moving on; the call after it starts a new
    // round, which makes this id an old one.
    const std::uint8_t earlier = NextRequestId(0);
    NextRequestId();
    Deliver(Packet(0, CDrawRShortTerm::kAllSnapshot, {Alert(100000)}, {}, 0, earlier));
    EXPECT_EQ(Times().size(), 3u);

    // With the current id and owner the same alert is taken, and it replaces the three before it
    // instead of joining them.
    Deliver(Packet(0, CDrawRShortTerm::kAllSnapshot, {Alert(100000)}));
    EXPECT_EQ(Times(), (std::vector{100000}));
    Deliver(Packet(0, CDrawRShortTerm::kCleared, {}));
    EXPECT_TRUE(Times().empty());
}

TEST_F(ShortTermTest, CountsAreKeptToWhatCame)
{
    // The count says 1000 but only two alerts follow, so reading must end with the bytes.
    Deliver(Packet(0, CDrawRShortTerm::kAllSnapshot, {Alert(93000), Alert(93100)}, 1000));
    EXPECT_EQ(Times().size(), 2u);
    // A negative count does not even replace the list: the two earlier alerts stay, and the alert
    // in this packet is not read.
    Deliver(Packet(0, CDrawRShortTerm::kAllSnapshot, {Alert(94000)}, -5));
    Deliver(Packet(CDrawRShortTerm::kAllStream, CDrawRShortTerm::kPushKind, {}, 0));
    EXPECT_EQ(Times().size(), 2u);
    QByteArray cut = Packet(0, CDrawRShortTerm::kAllSnapshot, {Alert(95000)});
    // Three bytes less leave the only entry incomplete, and the old list stays instead of being
    // emptied.
    cut.chop(3);
    Deliver(cut);
    EXPECT_EQ(Times().size(), 2u) << "a short entry is no entry";
}

TEST_F(ShortTermTest, ADayOfPushesKeepsEveryAlert)
{
    // Sends 200 packets of 500 alerts, since one packet's signed count cannot go beyond 32,767.
    for (int i = 0; i < 100'000; i += 500) {
        std::vector<ShortTermAlert> batch;
        for (int j = 0; j < 500; ++j)
            batch.push_back(Alert(i + j));
        Deliver(Packet(CDrawRShortTerm::kAllStream, CDrawRShortTerm::kPushKind, batch));
    }
    ASSERT_EQ(alerts->GetShownList().size(), 100'000u);
    EXPECT_EQ(alerts->GetShownList().front().time, 0);
    EXPECT_EQ(alerts->GetShownList().back().time, 99'999);
    EXPECT_EQ(alerts->GetSelected(), 99'999);
}

TEST_F(ShortTermTest, KeysAndScrollingStayWithinTheList)
{
    // Lines are 18 high, so 90 holds five; the first two are not alert rows, which leaves three.
    alerts->MoveRect({0, 0, 240, 90}, &page);
    EXPECT_EQ(alerts->GetPageRows(), 3);
    std::vector<ShortTermAlert> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back(Alert(93000 + i));
    Deliver(Packet(0, CDrawRShortTerm::kAllSnapshot, ten));
    // The list follows its end: ten alerts less three rows makes 7 the first visible.
    EXPECT_EQ(alerts->GetFirstVisible(), 7);

    const auto key = [&](VirtualKey k) { return alerts->OnKeyDown({.key = k}); };
    EXPECT_FALSE(key(VirtualKey::Home)) << "only once the list is selected";
    page.GetSelection().AddLast(*alerts);
    key(VirtualKey::Home);
    EXPECT_EQ(alerts->GetSelected(), 0);
    EXPECT_FALSE(alerts->IsFollowing());
    // From first row 0 the page moves by three, so rows 3 to 5 show and the last of them is
    // selected.
    key(VirtualKey::PageDown);
    EXPECT_EQ(alerts->GetFirstVisible(), 3);
    EXPECT_EQ(alerts->GetSelected(), 5);
    key(VirtualKey::End);
    EXPECT_EQ(alerts->GetSelected(), 9);
    EXPECT_EQ(alerts->GetFirstVisible(), 7);
    // Down on the last alert goes no further, and the list is following new alerts again.
    key(VirtualKey::Down);
    EXPECT_EQ(alerts->GetSelected(), 9);
    EXPECT_TRUE(alerts->IsFollowing());

    // A list shorter than a page, and an empty one.
    Deliver(Packet(0, CDrawRShortTerm::kAllSnapshot, {Alert(1), Alert(2)}));
    // Two alerts less three rows would be -1; the first visible row is kept at 0.
    key(VirtualKey::End);
    EXPECT_EQ(alerts->GetFirstVisible(), 0);
    Deliver(Packet(0, CDrawRShortTerm::kCleared, {}));
    key(VirtualKey::PageDown);
    EXPECT_EQ(alerts->GetSelected(), -1);
    EXPECT_EQ(alerts->GetFirstVisible(), 0);
    // A height of 20 holds one line, fewer than the two above the alerts, so the row count stops
    // at 0 instead of going negative.
    alerts->MoveRect({0, 0, 240, 20}, &page);
    EXPECT_EQ(alerts->GetPageRows(), 0);
}

TEST_F(ShortTermTest, PressesChooseTheListAndSelectWithinIt)
{
    std::vector<ShortTermAlert> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back(Alert(93000 + i));
    Deliver(Packet(0, CDrawRShortTerm::kAllSnapshot, ten));
    const Rect r = alerts->GetRect();
    ASSERT_GT(alerts->GetPageRows(), 12);
    const auto row = [&](int line) { return QPoint(r.left + 120, r.top + 18 * line + 9); };

    page.Click(row(4));
    EXPECT_EQ(alerts->GetSelected(), 2);
    page.Click(row(14));
    EXPECT_EQ(alerts->GetSelected(), 9) << "below the list the last is selected";
    // The hit test is more than a query: a press that misses the panel also clears the selection.
    EXPECT_EQ(alerts->HitTestHandle({r.left + 120, r.top - 5}, &page, HitMode::Press), 0);
    EXPECT_EQ(alerts->GetSelected(), -1) << "a press outside drops the selection";

    page.Click({r.left + 60, r.top + 27});
    EXPECT_EQ(alerts->GetChoice(), Choice::Current);
    Push(93300);
    EXPECT_TRUE(Times().empty()) << "pushes of all stocks are then ignored";
}

TEST_F(ShortTermTest, ATabClickAsksForTheChosenListAtOnce)
{
    RecordingRoute route(true);
    // Declared after the route, so it is destroyed first, while the route still exists.
    ScopedHook<ServerRoute*> routeHook{SetServerRoute, &route};
    // Counts only this panel's snapshot requests, by type word, owner and kind, since other
    // packets may take the same route.
    const auto snapshots = [&](std::uint16_t kind) {
        return std::ranges::count_if(route.sent, [&](const QByteArray& packet) {
            ByteReader in(packet);
            return in.U16() == 0x0F02 && in.At(4).U32() == alerts->GetOwnerValue() && in.At(24).U16() == kind;
        });
    };
    ASSERT_EQ(alerts->GetOwner(), &Bottom()) << "the column's set asks for its tab";
    const Rect r = alerts->GetRect();
    // With the left edge at 0 the x values of the clicks below are also offsets within the panel.
    ASSERT_EQ(r.left, 0);
    page.Click({75, r.top + 27});
    EXPECT_EQ(alerts->GetChoice(), Choice::Current);
    // The request may reach the route after the click has returned, so the test waits for it.
    EXPECT_TRUE(WaitFor([&] { return snapshots(CDrawRShortTerm::kCurrentSnapshot) > 0; }));
    page.Click({20, r.top + 27});
    EXPECT_EQ(alerts->GetChoice(), Choice::All);
    EXPECT_TRUE(WaitFor([&] { return snapshots(CDrawRShortTerm::kAllSnapshot) > 0; }));
    page.Click({130, r.top + 27});
    EXPECT_EQ(alerts->GetChoice(), Choice::All) << "the row right of the tabs chooses nothing";
}

TEST_F(ShortTermTest, ThePushCycleOfTheColumnCarriesTheListsRegistrationOnlyOnItsTab)
{
    const auto pushes = [&] {
        RequestCycle cycle = RequestCycle::Continue();
        Bottom().MakePushRequest(cycle);
        return cycle.packets;
    };
    const std::vector<QByteArray> sent = pushes();
    // The push cycle carries only the registration, without the snapshot request that
    // MakeDataRequest adds.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].size(), 36);
    EXPECT_EQ(ByteReader(sent[0]).At(24).U16(), 0xF200);
    EXPECT_EQ(ByteReader(sent[0]).At(4).U32(), alerts->GetOwnerValue());
    Bottom().SetActiveTab(RightTab::Trades);
    EXPECT_TRUE(pushes().empty());
}

TEST_F(ShortTermTest, TheWheelScrollsOnlyASelectedListButIsTakenInsideThePanel)
{
    alerts->MoveRect({0, 0, 240, 90}, &page);
    std::vector<ShortTermAlert> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back(Alert(93000 + i));
    Deliver(Packet(0, CDrawRShortTerm::kAllSnapshot, ten));
    // True means the event is taken, not that anything moved: the point is inside the panel, but
    // the list is not selected.
    EXPECT_TRUE(alerts->OnMouseWheel({.pos = {100, 60}, .delta = WheelEvent::kNotch}));
    EXPECT_EQ(alerts->GetSelected(), 9) << "not selected: the list stays";
    EXPECT_FALSE(alerts->OnMouseWheel({.pos = {100, 95}, .delta = WheelEvent::kNotch}));
    page.GetSelection().AddLast(*alerts);
    // One notch up moves the selection from 9 to 8 and stops following; one notch down returns to
    // the last alert and follows again.
    EXPECT_TRUE(alerts->OnMouseWheel({.pos = {100, 60}, .delta = WheelEvent::kNotch}));
    EXPECT_EQ(alerts->GetSelected(), 8);
    EXPECT_FALSE(alerts->IsFollowing());
    EXPECT_TRUE(alerts->OnMouseWheel({.pos = {100, 60}, .delta = -WheelEvent::kNotch}));
    EXPECT_EQ(alerts->GetSelected(), 9);
    EXPECT_TRUE(alerts->IsFollowing());
}

TEST_F(ShortTermTest, AStockChangeEmptiesTheListsOnlyWhileThePageStocksAlertsAreShown)
{
    Deliver(Packet(0, CDrawRShortTerm::kAllSnapshot, {Alert(93000)}));
    SwitchTo(M::kVanke);
    EXPECT_EQ(Times(), std::vector{93000}) << "the alerts of all stocks stay";

    SwitchTo(M::kPufa);
    alerts->SetChoice(Choice::Current);
    Deliver(Packet(0, CDrawRShortTerm::kCurrentSnapshot, {Alert(93100)}));
    ASSERT_EQ(Times(), std::vector{93100});
    // The list shown belongs to the old page stock, so it must not stay under the new one.
    SwitchTo(M::kVanke);
    EXPECT_TRUE(Times().empty());
    // The alerts of all stocks received earlier do not come back with the choice; the list stays
    // empty until new ones arrive.
    alerts->SetChoice(Choice::All);
    EXPECT_TRUE(Times().empty());
}

TEST_F(ShortTermTest, AWindowTabHidesItsWindowWhenADrawnTabComes)
{
    // The factory is set through a free function and not held by the fixture, so the end of the
    // test empties it for the tests that follow.
    SetTabWindowFactory(RightTab::Finance, {.create = [](QWidget* parent) { return new QWidget(parent); },
                                            .follow = [](QWidget*, const StockRecord&) {}});
    Bottom().SetActiveTab(RightTab::Finance);
    auto* panel = dynamic_cast<CDrawRWindowPanel*>(Bottom().GetTabPanel());
    ASSERT_TRUE(panel && panel->Window());
    EXPECT_TRUE(panel->Window()->isVisible());
    Bottom().SetActiveTab(RightTab::ShortTermAlerts);
    // Reads the window through the old panel, so the panel has to stay alive after another tab is
    // shown.
    EXPECT_FALSE(panel->Window()->isVisible());
    SetTabWindowFactory(RightTab::Finance, {});
}

TEST_F(ShortTermTest, AWindowTabAsksOnlyWhileRequestsGoOut)
{
    // A window that asks for its market once would wait for nothing after a request that was never sent.
    int asked = 0;
    SetTabWindowFactory(RightTab::BigOrders, {.create = [](QWidget* parent) { return new QWidget(parent); },
                                              .follow = [](QWidget*, const StockRecord&) {},
                                              .request =
                                                  [&asked](QWidget*, std::uint8_t) {
                                                      ++asked;
                                                      return std::vector<QByteArray>{QByteArray("packet")};
                                                  }});
    // Runs also when an assertion leaves the test early. It removes the factory before the counter
    // that its lambda refers to is gone.
    const auto restore = qScopeGuard([] {
        SetRequestSendEnabled(true);
        SetTabWindowFactory(RightTab::BigOrders, {});
    });
    // Switched off before the tab is selected, so that selecting it cannot raise the counter.
    SetRequestSendEnabled(false);
    Bottom().SetActiveTab(RightTab::BigOrders);
    auto* panel = dynamic_cast<CDrawRWindowPanel*>(Bottom().GetTabPanel());
    ASSERT_TRUE(panel);
    RequestCycle held = RequestCycle::Next();
    panel->MakeDataRequest(held);
    // The window must not be asked at all; asking it and dropping its packets would leave it
    // waiting.
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(held.packets.empty());

    SetRequestSendEnabled(true);
    RequestCycle sent = RequestCycle::Next();
    panel->MakeDataRequest(sent);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(sent.packets.size(), 1u);
}

TEST(ShortTermAlertText, TakesTheLowestKindAndItsColour)
{
    // Two kinds are set, and the lowest bit decides the text; the value is shown without decimals
    // here and with three in the next check.
    EXPECT_EQ(ShortTermAlertText({.kinds = ShortTermKind::BigBuy | ShortTermKind::Rocket, .value = 1234}),
              "大单买入:1234手");
    EXPECT_EQ(ShortTermAlertText({.kinds = ShortTermKind::HugeVolume, .value = 2.5f}), "大幅放量:2.500");
    EXPECT_EQ(ShortTermAlertText({.kinds = ShortTermKind::Dive}), "高台跳水");
    // A bit without a known kind gives an empty text.
    EXPECT_EQ(ShortTermAlertText({.kinds = 0x2000}), "");
    // The tone is that of the move away from the limit: leaving the upper limit counts as down,
    // leaving the lower one as up.
    EXPECT_EQ(ShortTermAlertTone(ShortTermKind::LimitUpOpened), AlertTone::Down);
    EXPECT_EQ(ShortTermAlertTone(ShortTermKind::LimitDownOpened), AlertTone::Up);
    EXPECT_EQ(ShortTermAlertTone(ShortTermKind::HugeDeal), AlertTone::Plain);
}

} // namespace
} // namespace kav
