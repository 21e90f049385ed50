/*
 * Tests the short-term signal monitor: the text of a signal, the packets it sends, and how answers
 * and pushes change its list. Helpers build service packets, which the tests hand to OnCommData
 * and then compare with both the signal store and the visible rows. Query answers replace the list
 * and are matched by owner, while pushes are appended and matched by scope, so the mode set
 * beforehand decides what is taken. The last test runs a whole refresh against a recording route
 * with a page in front.
 */
#include "comm/request_head.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/request_cycle.h"
#include "foundation/codes/code_table.h"
#include "platform/scoped_hook.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/recording_route.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "uikit/lists/tint_list.h"
#include "watch/alarms/short_wizard_dlg.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

namespace kav {
namespace {

// The time is a decimal hhmmss number without a leading zero: 93512 means 09:35:12.
ShortSignalRecord Signal(std::uint32_t kinds, float value, std::int32_t time = 93512,
                         const StockCode& code = SampleMarkets::kPufa)
{
    return {.code = code, .kinds = kinds, .time = time, .value = value};
}

/// An answer of the signal service: a query answer (515, 516), a clearing (256) or a push (0xF200).
QByteArray ServiceAnswer(std::uint32_t owner, std::uint32_t scope, std::uint16_t subType,
                         const std::vector<ShortSignalRecord>& records, const StockCode& stock = SampleMarkets::kPufa)
{
    // The stock stands at offset 8, the scope at 16, the subtype at 20, the count at 22 and the
    // records from 24. Requests are laid out differently, with the scope at 20 and the subtype at
    // 24. The count is a signed 16-bit number, so a test can pass at most 32767 records.
    ByteWriter out;
    out.U16(0x0F02).U8(NextRequestId(0)).U8(0).U32(owner);
    stock.Write(out);
    out.U32(scope).U16(subType).I16(qint16(records.size()));
    for (const ShortSignalRecord& record : records)
        out.Bytes(record.Write());
    return out.Take();
}

std::vector<ShortSignalRecord> Many(int count)
{
    std::vector<ShortSignalRecord> records;
    // The values run from 1 to count, so a signal's value tells its original position. The
    // remainder by 60 keeps the seconds of the time valid.
    for (int i = 0; i < count; ++i)
        records.push_back(Signal(0x10, float(i + 1), 93000 + i % 60));
    return records;
}

TEST(ShortSignalText, NameOfTheFirstKindAndTheValueInItsFormat)
{
    struct Case {
        std::uint32_t kinds;
        float value;
        const char* text;
    };
    // The number is padded to 7 places. Of several kinds the first that has a name gives the text:
    // 0x90 is named by 0x10, and 0x2000 is passed over for 0x8000. A nameless kind alone gives
    // nothing for the value 0 and a bare colon otherwise, and no kind at all gives nothing
    // whatever the value.
    for (const Case& each :
         {Case{0x10, 1200, "大单买入:   1200手"}, Case{0x1, 0, "大幅放量"}, Case{0x2000, 0, ""}, Case{0x2000, 3, ":"},
          Case{0x90, 5, "大单买入:      5手"}, Case{0x2000 | 0x8000, 1.5f, "早盘攻击:1.500"}, Case{0, 7, ""}})
        EXPECT_EQ(FormatShortSignalText(Signal(each.kinds, each.value)), QString::fromUtf8(each.text)) << each.kinds;
    EXPECT_EQ(ShortTermAlertTone(0x10), AlertTone::Up);
    EXPECT_EQ(ShortTermAlertTone(0x20), AlertTone::Down);
}

TEST(ShortSignalPackets, QueryAndRegistrationLayouts)
{
    const QByteArray query = ShortSignalQuery{ShortSignalScope::WholeMarket, SampleMarkets::kPufa, 9, 77}.Pack();
    ASSERT_EQ(query.size(), 44);
    ByteReader in(query);
    EXPECT_EQ(in.U16(), 0x0F02);
    EXPECT_EQ(in.U8(), 9);
    EXPECT_EQ(in.At(4).U32(), 77u);
    EXPECT_EQ(in.At(16).U16(), 3);
    EXPECT_EQ(in.At(20).U32(), 0u);
    EXPECT_EQ(in.At(24).U16(), 515);
    EXPECT_EQ(in.At(26).U16(), 2);
    // The stock from the head is repeated in the body, and the two must agree.
    EXPECT_EQ(query.mid(28, 8), query.mid(8, 8));
    EXPECT_EQ(in.At(36).U16(), 150);
    // The field at offset 36 depends on the scope: 150 for the whole market, 32767 for one stock.
    EXPECT_EQ(ByteReader(ShortSignalQuery{ShortSignalScope::OneStock, SampleMarkets::kPufa, 9, 77}.Pack()).At(36).U16(),
              32767);

    const QByteArray registration =
        ShortSignalRegistration{ShortSignalScope::OneStock, SampleMarkets::kPufa, 9, 77}.Pack();
    ASSERT_EQ(registration.size(), 36);
    ByteReader reg(registration);
    EXPECT_EQ(reg.At(16).U16(), 2);
    // The scope and the subtype registered here are the ones that pushes for one stock carry in
    // the tests below.
    EXPECT_EQ(reg.At(20).U32(), 1024u);
    EXPECT_EQ(reg.At(24).U16(), 0xF200);
    EXPECT_EQ(reg.At(26).U16(), 1);
}

class ShortWizard : public testing::Test {
protected:
    // The home and the markets come before the monitor, so they exist when it is built and outlive
    // it.
    TempHome home;
    SampleMarkets markets;
    CDlgShortWizard monitor{nullptr, nullptr};
};

TEST_F(ShortWizard, WholeMarketKeepsTheLast500AndOneStockAll)
{
    monitor.OnCommData(Answer(ServiceAnswer(monitor.Owner(), 0, 515, Many(600))));
    ASSERT_EQ(monitor.List()->topLevelItemCount(), 500);
    // Of 600 signals the first 100 are dropped, so the list starts with the value 101. The three
    // pushed below move the start on to 104.
    EXPECT_FLOAT_EQ(monitor.Signals().front().value, 101);
    // Having the last row selected is what counts as following the tail.
    EXPECT_EQ(monitor.List()->currentItem(), monitor.List()->topLevelItem(499));

    // Following the tail, a push drops the oldest rows and selects the new last one.
    monitor.OnCommData(Answer(ServiceAnswer(1, 512, 0xF200, Many(3))));
    EXPECT_EQ(monitor.List()->topLevelItemCount(), 500);
    EXPECT_FLOAT_EQ(monitor.Signals().front().value, 104);
    EXPECT_EQ(monitor.List()->currentItem(), monitor.List()->topLevelItem(499));

    // With another row selected the selection stays; a push of the other scope is not the mode's.
    QTreeWidgetItem* chosen = monitor.List()->topLevelItem(10);
    monitor.List()->setCurrentItem(chosen);
    monitor.OnCommData(Answer(ServiceAnswer(1, 512, 0xF200, {Signal(0x1, 2)})));
    EXPECT_EQ(monitor.List()->currentItem(), chosen);
    monitor.OnCommData(Answer(ServiceAnswer(1, 1024, 0xF200, {Signal(0x1, 2)})));
    EXPECT_EQ(monitor.Signals().back().kinds, 0x1u);
    EXPECT_EQ(monitor.Signals().size(), 500u);

    // Another owner's query answer is not this monitor's; a clearing empties the list.
    monitor.OnCommData(Answer(ServiceAnswer(monitor.Owner() + 1, 0, 515, Many(2))));
    EXPECT_EQ(monitor.Signals().size(), 500u);
    // A clearing carries no records and is addressed to the monitor's own owner value.
    monitor.OnCommData(Answer(ServiceAnswer(monitor.Owner(), 0, 256, {})));
    EXPECT_TRUE(monitor.Signals().empty());
    EXPECT_EQ(monitor.List()->topLevelItemCount(), 0);
}

TEST_F(ShortWizard, OneStockHasNoCapAndRowsShowTimeCodeNameAndText)
{
    monitor.ShowCurrentStock(); // no page: the mode changes, nothing is asked
    ASSERT_EQ(monitor.Scope(), ShortSignalScope::OneStock);
    // Sets the stock that later query answers must name in their head.
    monitor.ShowStock(SampleMarkets::kPingan);
    monitor.OnCommData(Answer(ServiceAnswer(monitor.Owner(), 0, 516, Many(600), SampleMarkets::kPingan)));
    EXPECT_EQ(monitor.List()->topLevelItemCount(), 600);
    // The stock in a push's head is not compared: this one names 600000 while the monitor shows
    // another stock, and its three signals are added.
    monitor.OnCommData(Answer(ServiceAnswer(1, 1024, 0xF200, Many(3))));
    EXPECT_EQ(monitor.List()->topLevelItemCount(), 603);
    // An answer about another stock is not this monitor's.
    monitor.OnCommData(Answer(ServiceAnswer(monitor.Owner(), 0, 516, Many(2), SampleMarkets::kMoutai)));
    EXPECT_EQ(monitor.Signals().size(), 603u);

    // A new query answer replaces the 603 signals instead of adding to them, which is why its only
    // signal is found in row 0.
    monitor.OnCommData(
        Answer(ServiceAnswer(monitor.Owner(), 0, 516, {Signal(0x10, 1200, 91500)}, SampleMarkets::kPingan)));
    const QTreeWidgetItem* row = monitor.List()->topLevelItem(0);
    EXPECT_EQ(row->text(0), "09:15:00");
    // The code column starts with a blank, which belongs to the text.
    EXPECT_EQ(row->text(1), " 600000");
    EXPECT_EQ(row->text(2), GetStockRecord(SampleMarkets::kPufa)->name);
    EXPECT_EQ(row->text(3), "大单买入:   1200手");
}

TEST_F(ShortWizard, AnUnknownStockIsShownUnderTheDefaultStock)
{
    // The default stock is that of the chart in front.
    const StockRecord moutai = *GetStockRecord(SampleMarkets::kMoutai);
    // The hook holds a copy of the record and must be set before the answer arrives, because the
    // rows are filled while it is handled.
    ScopedHook<std::function<void(StockRecord&)>> chart{SetCurrentStockHook,
                                                        [moutai](StockRecord& record) { record = moutai; }};
    const StockCode unknown(0x1101, "699999");
    monitor.OnCommData(
        Answer(ServiceAnswer(monitor.Owner(), 0, 515, {Signal(0x1, 0, 100000, unknown), Signal(0x10, 5, 100001)})));
    ASSERT_EQ(monitor.List()->topLevelItemCount(), 2);
    EXPECT_EQ(monitor.List()->topLevelItem(0)->text(1), " 600519");
    EXPECT_EQ(monitor.List()->topLevelItem(0)->text(2), moutai.name);
    // Pushed signals take another way into the list than query answers, so the replacement by the
    // default stock is checked for them as well.
    monitor.OnCommData(Answer(ServiceAnswer(0, 512, 0xF200, {Signal(0x2, 900, 100002, unknown)})));
    ASSERT_EQ(monitor.List()->topLevelItemCount(), 3);
    EXPECT_EQ(monitor.List()->topLevelItem(2)->text(1), " 600519");
}

TEST_F(ShortWizard, SignalColoursFollowTheirRowsWhenTheOldestGo)
{
    // 499 plain signals and one rise: the rise is the last row; three pushed rises move it up by three.
    std::vector<ShortSignalRecord> records = Many(499);
    // Many gives each signal the kind 0x10, which would be coloured as a rise, so the kind is
    // changed to a plain one.
    for (ShortSignalRecord& record : records)
        record.kinds = 0x1;
    records.push_back(Signal(0x10, 9));
    monitor.OnCommData(Answer(ServiceAnswer(monitor.Owner(), 0, 515, records)));
    const Color up = SchemeColor(ColorId::Up);
    const Color plain = Rgb(200, 200, 200);
    EXPECT_EQ(monitor.List()->TextColorOf(499, 3), up);
    EXPECT_EQ(monitor.List()->TextColorOf(498, 3), plain);
    EXPECT_EQ(monitor.List()->TextColorOf(0, 1), Rgb(255, 255, 0));
    // The list is exactly full, so three new rows push out three old ones and the rise goes from
    // row 499 to 496. Colours are looked up by row number and have to move along, or row 499 would
    // still show the old one.
    monitor.OnCommData(Answer(ServiceAnswer(1, 512, 0xF200, {Signal(0x1, 1), Signal(0x1, 2), Signal(0x20, 3)})));
    ASSERT_EQ(monitor.List()->topLevelItemCount(), 500);
    EXPECT_EQ(monitor.List()->TextColorOf(496, 3), up);
    EXPECT_EQ(monitor.List()->TextColorOf(497, 3), plain);
    EXPECT_EQ(monitor.List()->TextColorOf(499, 3), SchemeColor(ColorId::Down));

    // The title strip: its gradient runs from the top colour to the bottom one over its 26 rows.
    const QImage shown = Screenshot(monitor, "short-term-monitor");
    EXPECT_EQ(QColor(shown.pixel(60, 0)), QColor(56, 61, 81));
    EXPECT_EQ(QColor(shown.pixel(60, 25)), QColor(40, 44, 61));
}

/// The page in front: the stocks it shows and a push registration of its own.
class PageHost : public QWidget, public CWekMainHost {
public:
    QWidget* GetFrameWindow() override { return this; }
    std::vector<StockCode> CollectPageStocks() const override { return {SampleMarkets::kMoutai}; }
    void CollectPushRegistrations(RequestCycle& cycle) const override
    {
        // The owner 99 marks this packet as the page's, so the test can count it apart from the
        // monitor's own.
        ByteWriter out;
        RequestHead{
            .type = RequestType::PushRegistration, .requestId = cycle.id, .owner = 99, .stock = SampleMarkets::kMoutai}
            .Write(out);
        out.U32(0x20).U16(0x0101).U16(1);
        cycle.Add(out.Take());
    }
};

TEST_F(ShortWizard, RefreshSendsThePagesStocksAndPushesWithItsOwn)
{
    RecordingRoute route(true);
    ScopedHook<ServerRoute*> routeHook{SetServerRoute, &route};
    // Declared before the hook that hands it out, so the page is still alive when the hook goes.
    PageHost page;
    ScopedHook<std::function<CWekMainHost*()>> host{SetActiveHostQuery, [&]() -> CWekMainHost* { return &page; }};
    monitor.Refresh();
    // Counts the sent packets of type 0x0F02 by the owner at offset 4; queries and registrations
    // share that type.
    const auto owned = [&](std::uint32_t owner) {
        return std::ranges::count_if(route.sent, [&](const QByteArray& packet) {
            ByteReader in(packet);
            return in.U16() == 0x0F02 && in.At(4).U32() == owner;
        });
    };
    // The refresh does not send the page's registration at once, so the counts are taken only
    // after it has arrived at the route.
    ASSERT_TRUE(WaitFor([&] { return owned(99) > 0; }));
    // The monitor's query and registration, the page's registration, and the page's stock pushed again.
    EXPECT_EQ(owned(monitor.Owner()), 2);
    EXPECT_EQ(owned(99), 1);
    EXPECT_TRUE(route.Pushed().contains(SampleMarkets::kMoutai));
}

} // namespace
} // namespace kav
