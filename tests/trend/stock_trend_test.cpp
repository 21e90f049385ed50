/*
 * Drives a stock trend panel the way the application would and checks what comes out: the requests
 * it sends, the slots it fills, its legends, tips, menus, stored bytes and drawn pixels. A typical
 * test opens a panel on the fixture's page, reads the recorded requests through Types() and
 * Heads(), builds an answer from one of those heads, delivers it, and then pushes quotes or types
 * keys. Answers are built from the head of a live request, so a test that needs fresh data must
 * cause the request first. Prices are whole thousandths, so 10'500 is shown as 10.50, and pushed
 * volumes are running totals of the day. An ordinary day has 241 slots: slot 0 is 09:30, slot 120
 * is 13:00 and slot 240 is 15:00.
 */
#include "foundation/commands/command_id.h"
#include "trend/stock/stock_trend.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "platform/archive.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/paths.h"
#include "platform/scoped_hook.h"
#include "tests/support/wait.h"
#include "tests/trend/support/trend_fixture.h"
#include "tests/uikit/support/modal_answerer.h"
#include "trend/figures/price_figures.h"
#include "trend/index/index_trend.h"

#include <QTest>

namespace kav {
namespace {

using enum TrendSeries;
using Markets = SampleMarkets;

// Adds the two shortcuts that the tests below share: a panel whose minutes have already been
// answered, and the top of a figure's scale.
class StockTrend : public TrendTest {
protected:
    // Shows the page first, because that is what sends the request which AnswerMinutes then
    // answers. The default of 150 minutes fills slots 0 to 149, so the day ends at 13:29, past the
    // lunch break, and leaves slots 150 to 240 empty for tests that need unfilled minutes.
    CCutStockTrend& Open(const StockCode& code = Markets::kPufa, int minutes = 150)
    {
        auto& panel = Show<CCutStockTrend>(PageKind::StockTrend, code);
        AnswerMinutes(minutes);
        return panel;
    }
    // The result is in the figure's own units. For the price figure that is thousandths, so 10'500
    // with a close of 10'000 means that the scale reaches 5 percent up.
    static double Top(const CQXMinuteFigure* figure) { return Figure(figure).GetPlot().axis.maximum; }
};

// Uses Show instead of Open, since Open would already have answered the minutes and the empty
// state could not be seen.
TEST_F(StockTrend, TitleRowWaitsForTheFirstMinute)
{
    // Before the day's first minute there is no slot to show, and the row draws nothing at all.
    const auto& panel = Show<CCutStockTrend>(PageKind::StockTrend, Markets::kPufa);
    ASSERT_EQ(panel.GetTrendData().Filled(), 0);
    EXPECT_EQ(Legend(panel.GetTopFigure()), "");
    AnswerMinutes(150);
    EXPECT_EQ(Legend(panel.GetTopFigure()), "分时 浦发银行 600000|9.95|均线10.02");
}

TEST_F(StockTrend, AsksForTheDayAndShowsIt)
{
    const CCutStockTrend& panel = Open();
    EXPECT_EQ(Types(), "0301");
    // A plain request for the day is 28 bytes long; requests that carry more, such as the one for
    // the fund items, append it from offset 28 on.
    EXPECT_EQ(page.spy.packets.front().size(), 28);
    EXPECT_EQ(panel.GetTrendData().Filled(), 150);
    EXPECT_EQ(Legend(panel.GetTopFigure()), "分时 浦发银行 600000|9.95|均线10.02");
    // The title row is drawn as the painter's legend items, the volume's as its legend texts.
    EXPECT_FALSE(Figure(panel.GetTopFigure()).GetLegendRow().texts);
    EXPECT_TRUE(Figure(panel.GetBottomFigure()).GetLegendRow().texts);
    EXPECT_EQ(Legend(panel.GetBottomFigure()), "成交量|20");

    const TrendPlot plot = Figure(panel.GetTopFigure()).GetPlot();
    // The scale is symmetric about the previous close of 10'000, so that price falls on the middle
    // of the plot. One pixel is allowed for rounding.
    EXPECT_NEAR(plot.ValueY(10'000), plot.Box().Center().y(), 1);
    const QImage picture = page.Shot("trend_stock");
    const TrendPlot volume = Figure(panel.GetBottomFigure()).GetPlot();
    // Samples the picture four pixels above the bottom edge of the volume plot, low enough for a
    // short stick to reach the sampled point.
    const auto stick = [&](int slot) { return Color(picture.pixelColor(volume.SlotX(slot), volume.Box().bottom - 4)); };
    EXPECT_EQ(stick(10), SchemeColor(ColorId::VolumeUp));
    EXPECT_EQ(stick(45), SchemeColor(ColorId::VolumeDown));
}

// On paper the plots stay white, so that the price line, which is white on screen and prints black, shows.
TEST_F(StockTrend, OnPaperThePlotsStandOnWhite)
{
    const CCutStockTrend& panel = Open();
    // The plot's box is measured on the screen layout and used again for the paper picture, so
    // both counts cover the same area.
    const QRect box = Figure(panel.GetTopFigure()).GetPlot().Box().ToQRect();
    const QColor background = SchemeColor(ColorId::Background).ToQColor();
    // Shows first that the background colour really covers more than half of the plot on screen.
    // Without this, finding none of it on paper would prove nothing.
    ASSERT_GT(CountPixels(page.Shot(), background, box), box.width() * box.height() / 2);
    ASSERT_TRUE(CreatePrintSubstitutes());
    const QImage paper = page.PaperShot();
    EXPECT_EQ(CountPixels(paper, background), 0);
    EXPECT_GT(CountPixels(paper, Qt::white, box), box.width() * box.height() / 2);
    // The line needs at least one pixel in each column that it crosses. With 150 of 241 slots
    // filled it spans about 62 percent of the width, so half the width is a bound that it passes
    // with room to spare.
    EXPECT_GT(CountPixels(paper, Qt::black, box), box.width() / 2) << "the price line prints black";
    // Only EXPECT checks stand between the creation of the substitutes and this call, so a failed
    // check still gets here. An ASSERT in between would leave the test early and keep the print
    // substitutes for the tests that follow.
    DestroyPrintSubstitutes();
}

TEST_F(StockTrend, ThePriceFigureHasItsLegendBandAsCursorRectangleWhileAStockIsShownAndRoundedFrames)
{
    CCutStockTrend& panel = Open();
    const TrendFigure& price = Figure(panel.GetTopFigure());
    CChartFigurePainter& painter = price.GetPainter();
    // A change of the look brings the panel's update, which hands the price figure's painter the rectangle.
    GetPublicData()->NotifyAppearanceChanged();
    const Rect band = price.GetPlot().LegendBand();
    const Rect box = price.GetPlot().Box();
    ASSERT_TRUE(painter.GetHitRect());
    // The rectangle runs from just below the figure's top edge to the bottom of the legend band
    // and one pixel past the plot's right side. The cursor line's rectangle has the same height
    // but no width, with left and right both on the plot's left edge.
    EXPECT_EQ(*painter.GetHitRect(), (Rect{box.left, price.GetRect().top + 1, box.right + 1, band.bottom}));
    EXPECT_EQ(painter.GetCursorLineRect(), (Rect{box.left, price.GetRect().top + 1, box.left, band.bottom}));

    // Both plots are framed in the outer frame's edge, with rounded corners.
    const QImage shot = page.Shot("trend_frames");
    for (const CQXMinuteFigure* figure : {panel.GetTopFigure(), panel.GetBottomFigure()}) {
        const Rect plot = Figure(figure).GetPlot().Box();
        EXPECT_EQ(Color(shot.pixelColor(plot.left, plot.Center().y() + 3)), SchemeColor(ColorId::OuterFrameEdge));
        // A square corner would have the edge's colour in its outermost pixel as well; a rounded
        // one leaves that pixel out.
        EXPECT_NE(Color(shot.pixelColor(plot.left, plot.top)), SchemeColor(ColorId::OuterFrameEdge));
    }

    // Without a page that shows a stock, the rectangle is emptied.
    page.ClearPanels();
    // The update is passed to the panel by hand, because the page no longer lists it after
    // ClearPanels. The panel itself is still alive, and so is the painter reference taken above.
    panel.NotifyUpdate(&page);
    EXPECT_FALSE(painter.GetHitRect());
}

// Follows pushed quotes into the slots: skipped minutes are filled up, a late minute does not go
// back in time, and the price scale grows but does not shrink until the stock changes.
TEST_F(StockTrend, PushesFillGapsAndOnlyWidenTheScale)
{
    CCutStockTrend& panel = Open(Markets::kPufa, 2);
    const TrendSlots& series = panel.GetTrendData().Slots();
    // The panel starts with slots 0 and 1. The other stock's quote for minute 9 must be passed
    // over, or ten slots would be filled instead of six.
    Push({PushedQuote(Markets::kBeer, 9, 61'000, 100), PushedQuote(Markets::kPufa, 5, 10'500, 4000)});
    EXPECT_EQ(series.Filled(), 6);
    // The skipped minutes 2 to 4 take over the last known price and a volume of zero, so the line
    // runs on flat and no trade is invented.
    EXPECT_EQ(series.Value(Price, 4), series.Value(Price, 1));
    EXPECT_EQ(series.Value(Volume, 4), 0);
    // The push gives the day's total of 4000. The two answered minutes hold 2500 of it, so the
    // remaining 1500 belong to minute 5.
    EXPECT_EQ(series.Value(Volume, 5), 1500);
    EXPECT_EQ(Top(panel.GetTopFigure()), 10'500);

    // An earlier minute goes to the last slot.
    Push({PushedQuote(Markets::kPufa, 3, 10'010, 4100)});
    EXPECT_EQ(series.Value(Price, 5), 10'010);
    // The total rose from 4000 to 4100, and the 100 are added to what slot 5 already holds: 1500 +
    // 100 = 1600.
    EXPECT_EQ(series.Value(Volume, 5), 1600);
    // The last price is back at 10'010, yet the scale keeps the top that the earlier 10'500 gave
    // it.
    EXPECT_EQ(Top(panel.GetTopFigure()), 10'500);

    panel.SetStock(*GetStockRecord(Markets::kVanke));
    // A new stock starts with a new scale; the widened one of the previous stock must not carry
    // over.
    EXPECT_LT(Top(panel.GetTopFigure()), 10'200);
    Push({PushedQuote(Markets::kVanke, 3, 10'010, 4100)});
    // The new stock's minutes have not been answered yet. A push taken now would put the whole
    // day's total into a single minute, so it is left out.
    EXPECT_EQ(series.Filled(), 0);
}

// The indicator lines compute from day records, so the panel must keep one record for each filled
// slot and change both together on an answer, a push, a late push and a change of stock.
TEST_F(StockTrend, EverySlotIsADayRecordForTheIndicatorLines)
{
    CCutStockTrend& panel = Open(Markets::kPufa, 2);
    const TrendSlots& series = panel.GetTrendData().Slots();
    // Compares every record with its slot. An ASSERT inside a lambda leaves only the lambda, so a
    // wrong record count ends this comparison but not the test.
    const auto expectRecords = [&] {
        ASSERT_EQ(panel.GetIndicatorRecords().size(), std::size_t(series.Filled()));
        for (int slot = 0; slot < series.Filled(); ++slot) {
            const KLineRecord& record = panel.GetIndicatorRecords()[slot];
            // The record's date is the packed tip text read as a number, which drops the leading
            // zero: "01050930" becomes 1050930.
            EXPECT_EQ(record.date, panel.GetTipText(slot, TimeTextKind::Packed).toUInt()) << slot;
            // A slot knows one price only, so open, high, low and close are all that same price.
            for (const std::int32_t price : {record.open, record.high, record.low, record.close})
                EXPECT_EQ(price, series.Value(Price, slot)) << slot;
            EXPECT_EQ(record.volume, std::uint32_t(series.Value(Volume, slot))) << slot;
        }
    };
    expectRecords();
    Push({PushedQuote(Markets::kPufa, 5, 10'500, 4000)});
    expectRecords();
    // An earlier minute moves the last slot, whose record follows.
    Push({PushedQuote(Markets::kPufa, 3, 10'010, 4100)});
    EXPECT_EQ(panel.GetIndicatorRecords().back().close, 10'010);
    expectRecords();
    panel.SetStock(*GetStockRecord(Markets::kVanke));
    EXPECT_TRUE(panel.GetIndicatorRecords().empty());
}

TEST_F(StockTrend, CutAndStaleAnswersChangeNothing)
{
    CCutStockTrend& panel = Show<CCutStockTrend>(PageKind::StockTrend, Markets::kPufa);
    // Built from the first request's head before a second request goes out, which is what makes
    // this same answer stale further down.
    const QByteArray answer = BuildMinuteSeries(Heads().front(), SwingingDay(10'000, 30));
    // One missing byte at the end is enough for the whole answer to be refused, with no part of it
    // taken over.
    Deliver(answer.chopped(1));
    // The new request replaces the one that the complete answer belongs to, so delivering that
    // answer afterwards must not fill anything.
    page.RequestData();
    Deliver(answer);
    EXPECT_EQ(panel.GetTrendData().Filled(), 0);
    // More minutes than the day has slots are cut off at its capacity of 241.
    AnswerMinutes(500);
    EXPECT_EQ(panel.GetTrendData().Filled(), 241);
}

// Paging restarts a delay with each key press, so that leafing quickly through stocks asks only
// for the one where the user stops.
TEST_F(StockTrend, QuickPagingSendsOneRequest)
{
    const CCutStockTrend& panel = Open();
    page.spy.cycles = 0;
    for (int press = 0; press < 5; ++press)
        page.Type(Qt::Key_PageDown);
    EXPECT_EQ(page.spy.cycles, 0);
    ASSERT_TRUE(WaitFor([&] { return page.spy.cycles > 0; }));
    // Waits for twice the delay after the first request, long enough for a second one to show
    // itself if the earlier presses had left their own behind.
    QTest::qWait(2 * CCutStockTrend::kRequestDelay.count());
    EXPECT_EQ(page.spy.cycles, 1);
    // The single request must name the stock reached by the fifth press, not the one of the first.
    EXPECT_EQ(Heads().front().stock, Markets::kMoutai);
    EXPECT_EQ(panel.GetTrendData().Stock().stockCode, Markets::kMoutai);
}

// Walks End through the sub charts and back to the volume, then uses Tab to go to the single
// trades and back to the minutes.
TEST_F(StockTrend, KeysSwitchTheSubChartAndTheTicks)
{
    const CCutStockTrend& panel = Open();
    page.Type(Qt::Key_End);
    EXPECT_EQ(Types(), "0301 0303");
    AnswerMinutes(150);
    // The difference is buy less sell: 40 - 50 = -10.
    EXPECT_EQ(Legend(panel.GetBottomFigure()), "买卖力道|Buy：40|Sell：50|Diff：-10");
    page.Shot("trend_force");
    page.Type(Qt::Key_End);
    EXPECT_EQ(panel.GetDisplayKind(), TrendKind::VolumeRatio);
    page.Type(Qt::Key_End);
    EXPECT_EQ(panel.GetDisplayKind(), TrendKind::Volume);

    page.Type(Qt::Key_Tab);
    ASSERT_EQ(Types(), "0305");
    // The volumes of the ticks are running totals too, so these two trades are 100 and 300.
    Deliver(BuildTickTrend(Heads().front(), {.ticks = {{.minute = 0, .price = 10'010, .volume = 100},
                                                       {.minute = 3, .price = 10'020, .volume = 400}}}));
    // A push whose total equals the last one, 400, holds no new trade and adds no slot. The next
    // push raises the total to 900 and becomes the third trade, hence three filled slots after two
    // ticks and two pushes.
    Push({PushedQuote(Markets::kPufa, 4, 10'030, 400)});
    Push({PushedQuote(Markets::kPufa, 4, 10'030, 900)});
    EXPECT_EQ(panel.GetTrendData().Filled(), 3);
    // The axis counts the trades; every other text names a trade by its time.
    const std::pair<TimeTextKind, QString> texts[] = {{TimeTextKind::DateAndTime, "01/05-09:34"},
                                                      {TimeTextKind::Packed, "2"},
                                                      {TimeTextKind::Digits, "01050934"},
                                                      {TimeTextKind::Time, "01050934"}};
    for (const auto& [kind, text] : texts)
        EXPECT_EQ(panel.GetTipText(2, kind), text) << int(kind);
    // Slots 0 to 2 are filled; the slot after the last trade has no time and gives an empty text.
    EXPECT_EQ(panel.GetTipText(3, TimeTextKind::Digits), "");
    // For trades the packed text is a mere count, so the record's date is taken from the digits of
    // the time: "01050934" without its leading zero.
    EXPECT_EQ(panel.GetIndicatorRecords().back().date, 1050934U);
    page.Type(Qt::Key_Tab);
    EXPECT_EQ(Types(), "0301");
}

// End and Home step in opposite directions through the kinds that a market has. The open interest
// is a step for the futures stock only, and each row of the table goes once round until it is back
// at the volume.
TEST_F(StockTrend, TheKindKeysStepThroughEachMarketsSubCharts)
{
    using enum TrendKind;
    struct Case {
        StockCode stock;
        Qt::Key key;
        std::vector<TrendKind> kinds;
    };
    // A futures stock, which opens on its open interest, is first taken back to its volume by Home.
    const Case cases[] = {
        {Markets::kPufa, Qt::Key_End, {BuySellForce, VolumeRatio, Volume}},
        {Markets::kPufa, Qt::Key_Home, {VolumeRatio, BuySellForce, Volume}},
        {Markets::kFuture, Qt::Key_End, {OpenInterest, BuySellForce, VolumeRatio, Volume}},
        {Markets::kFuture, Qt::Key_Home, {VolumeRatio, BuySellForce, OpenInterest, Volume}},
    };
    for (const Case& test : cases) {
        const CCutStockTrend& panel = Open(test.stock);
        // Home leads from the open interest to the volume, as the last step of the fourth case
        // shows, so every case starts from the same kind.
        if (panel.GetDisplayKind() == OpenInterest)
            page.Type(Qt::Key_Home);
        ASSERT_EQ(panel.GetDisplayKind(), Volume);
        for (const TrendKind kind : test.kinds) {
            // The count starts anew before each press, so it tells whether this one step sent a
            // request.
            page.spy.cycles = 0;
            page.Type(test.key);
            EXPECT_EQ(panel.GetDisplayKind(), kind) << test.stock.GetCode().toStdString() << " " << test.key;
            // The buy and sell force and the open interest come with their own series at once.
            EXPECT_EQ(page.spy.cycles, kind == BuySellForce || kind == OpenInterest ? 1 : 0) << int(kind);
        }
    }
}

// The ticks have no overlays, so Tab takes them off, and going back to the minutes must not bring
// them back or keep the sub chart chosen meanwhile.
TEST_F(StockTrend, DownOnTheTicksGoesBackToTheMinutesWithoutOverlays)
{
    CCutStockTrend& panel = Open();
    ASSERT_TRUE(panel.OverlayStock(Markets::kPingan));
    page.Type(Qt::Key_Tab);
    ASSERT_TRUE(panel.TestStyle(PanelStyle::TickChart));
    EXPECT_FALSE(panel.HasOverlays());
    // Moves the sub chart off the volume on purpose. Otherwise the check after Down could not tell
    // a return to the volume from no change at all.
    panel.OnCommand(Command::VolumeRatioTrend);
    ASSERT_EQ(panel.GetDisplayKind(), TrendKind::VolumeRatio);
    page.Type(Qt::Key_Down);
    EXPECT_FALSE(panel.TestStyle(PanelStyle::TickChart | PanelStyle::MultiDay));
    EXPECT_EQ(panel.GetDisplayKind(), TrendKind::Volume);
    EXPECT_FALSE(panel.HasOverlays());
    EXPECT_EQ(Types(), "0301");
}

// Down adds an earlier day and Up takes one away. The count of extra days leaves out today, so
// four of them are titled as five days.
TEST_F(StockTrend, DownAndUpCountTheDaysAndTabLeavesTheTicksOnTheVolume)
{
    CCutStockTrend& panel = Open();
    for (int press = 0; press < 4; ++press)
        page.Type(Qt::Key_Down);
    EXPECT_EQ(panel.GetExtraDays(), 4) << "five days";
    EXPECT_TRUE(Legend(panel.GetTopFigure()).startsWith("最近5日分时"));
    for (int press = 0; press < 3; ++press)
        page.Type(Qt::Key_Up);
    ASSERT_EQ(panel.GetExtraDays(), 1);
    page.spy.cycles = 0;
    // The last Up returns to today alone, which ends the multi-day style and asks for the ordinary
    // minutes again, in one request.
    page.Type(Qt::Key_Up);
    EXPECT_EQ(panel.GetExtraDays(), 0);
    EXPECT_FALSE(panel.TestStyle(PanelStyle::MultiDay));
    EXPECT_EQ(page.spy.cycles, 1);
    EXPECT_EQ(Types(), "0301");

    page.Type(Qt::Key_Tab);
    // As with the Down key, the kind is changed while the ticks are shown, so that the return to
    // the volume by Tab can be seen.
    panel.OnCommand(Command::VolumeRatioTrend);
    ASSERT_EQ(panel.GetDisplayKind(), TrendKind::VolumeRatio);
    page.Type(Qt::Key_Tab);
    EXPECT_FALSE(panel.TestStyle(PanelStyle::TickChart));
    EXPECT_EQ(panel.GetDisplayKind(), TrendKind::Volume);
    EXPECT_FALSE(panel.HasOverlays());
}

// The futures chart lays two figures over each other in the lower area, each with a scale of its
// own. One must label the left band and the other the right one, or their numbers would be drawn
// on top of each other.
TEST_F(StockTrend, TheOpenInterestLabelsItsOwnScaleOverTheVolume)
{
    const CCutStockTrend& panel = Open(Markets::kFuture);
    ASSERT_EQ(panel.GetDisplayKind(), TrendKind::OpenInterest);
    const TrendFigure* openInterest = nullptr;
    // The open interest has no getter of its own here, so it is looked up by name among the
    // panel's children.
    for (CQXBase* child : panel.GetChildren())
        if (child->GetName() == "[总持指标]")
            openInterest = dynamic_cast<const TrendFigure*>(child);
    ASSERT_NE(openInterest, nullptr);
    ASSERT_TRUE(openInterest->IsVisible());
    const TrendPlot volume = Figure(panel.GetBottomFigure()).GetPlot();
    const TrendPlot over = openInterest->GetPlot();
    // The open interest fills the lower area, the volume stands 20 pixels lower in it, below the open interest's
    // legend row, and is the lower figure; their plots meet. The volume keeps the left band, the open interest
    // takes the right one.
    const Rect area = openInterest->GetRect();
    const Rect lowered = Figure(panel.GetBottomFigure()).GetRect();
    EXPECT_EQ(lowered.top, area.top + 20);
    EXPECT_EQ(lowered.bottom, area.bottom);
    EXPECT_EQ(over.Box().top, volume.Box().top);
    EXPECT_EQ(over.Box().bottom, volume.Box().bottom);
    EXPECT_TRUE(volume.GetAxisFrame().TestStyle(AxisStyle::LeftLabels));
    EXPECT_FALSE(volume.GetAxisFrame().TestStyle(AxisStyle::RightLabels));
    EXPECT_FALSE(over.GetAxisFrame().TestStyle(AxisStyle::LeftLabels));
    EXPECT_TRUE(over.GetAxisFrame().TestStyle(AxisStyle::RightLabels));
    // Each answer lays the companions out again, and the lower area stays where it was.
    for (int again = 0; again < 3; ++again) {
        // The lowering has to start from the full area each time. If it started from the volume's
        // present rectangle, three answers would move it down by another 60 pixels.
        AnswerMinutes(150);
        EXPECT_EQ(openInterest->GetRect(), area) << again;
        EXPECT_EQ(Figure(panel.GetBottomFigure()).GetRect(), lowered) << again;
    }
    page.Shot("trend_open_interest");
}
TEST_F(StockTrend, FundItemLinesComeFromTheirAnswers)
{
    // Opens the page with 52, the kind number that stands for the fund items, which Show cannot
    // pass. Layout and request are then started by hand, in that order.
    ASSERT_TRUE(page.OpenStock({.kind = PageKind::StockTrend, .flags = 52, .stock = Markets::kPufa}));
    page.RelayoutAll();
    page.RequestData();
    const auto& panel = dynamic_cast<const CCutStockTrend&>(*page.GetCurrentPanel());
    ASSERT_EQ(panel.GetDisplayKind(), TrendKind::FundItems);
    ASSERT_EQ(Types(), "0308 0306");
    // The fund items asked for are the fund's own lines, the two cost lines.
    ByteReader fundRequest = ByteReader(page.spy.packets.front()).At(28);
    // The elements of a braced list are evaluated from left to right, so the five reads advance
    // through the packet in order. As arguments of an ordinary call their order would not be
    // fixed.
    EXPECT_EQ(
        (std::array{fundRequest.U16(), fundRequest.U16(), fundRequest.U16(), fundRequest.U16(), fundRequest.U16()}),
        (std::array<std::uint16_t, 5>{4, 27, 28, 0xFFFF, 0xFFFF}));
    // The top of the scale before the answer, kept to show that the delivered lines really widen
    // it.
    const double before = Top(panel.GetBottomFigure());

    // The fund's two cost lines, two minutes, the second far above the close. The price and the IOPV belong to the
    // order-book lines above and are passed over here.
    ByteWriter answer;
    Heads().front().Write(answer);
    // Three items of two minutes each: every item is its id, a zero word and two values. Item 0
    // carries 20'000, far above both cost lines, so it would show in the scale at once if it were
    // taken for one of them.
    answer.U16(3).U16(2).U16(0).U16(0).I32(20'000).I32(20'000);
    answer.U16(27).U16(0).I32(10'000).I32(10'010).U16(28).U16(0).I32(11'000).I32(11'000);
    // The head was written in the form of a request. An answer's head goes without the four bytes
    // at offset 16, so they are cut out before the delivery.
    Deliver(answer.Take().remove(16, 4));
    EXPECT_GT(Top(panel.GetBottomFigure()), before);
    // The second cost line at 11'000 must fit into the scale, while the 20'000 of the price must
    // not have stretched it.
    EXPECT_GE(Top(panel.GetBottomFigure()), 11'000);
    EXPECT_LT(Top(panel.GetBottomFigure()), 20'000) << "the price is no line of the fund's own";
    page.Shot("trend_fund_items");
}

// Earlier days fill 240 slots each and stand before today's 241. Their place is decided by the
// date in the answer, not by the order of arrival or by the head that it came with.
TEST_F(StockTrend, EarlierDaysStandBeforeTodayInAnyOrderOfArrival)
{
    CCutStockTrend& panel = Open(Markets::kPufa, 10);
    const TrendSlots& series = panel.GetTrendData().Slots();
    page.Type(Qt::Key_Down);
    page.Type(Qt::Key_Down);
    ASSERT_EQ(Types(), "0304 0304");
    // Earlier days are asked for by their distance from today: -2 is the day before the previous
    // one.
    EXPECT_EQ(ParseDayTrendRequest(page.spy.packets.back())->day, -2);
    // The earlier days come from the server alone, as a multi-day batch.
    EXPECT_EQ(page.spy.flags & (send_flag::kAlsoLocal | send_flag::kMultiDay), send_flag::kMultiDay);
    Deliver(BuildDayTrend(Heads().front(), FlatDay(20240103, 9800)));
    Deliver(BuildDayTrend(Heads().front(), FlatDay(20240104, 9900)));
    // Only two earlier days are wanted. This third and oldest one arrives last and must not push
    // out either of the two newer days.
    Deliver(BuildDayTrend(Heads().front(), FlatDay(20240102, 9700)));
    // Two earlier days of 240 slots and the ten minutes of today: 2 * 240 + 10 = 490.
    EXPECT_EQ(series.Filled(), 490);
    // Each earlier day keeps its own record, in date order.
    const std::vector<TrendDataSet>& days = panel.GetTrendData().DaySets();
    ASSERT_EQ(days.size(), 2U);
    EXPECT_EQ(std::pair(days[0].date, days[0].prevClose), std::pair(20240103, 9800));
    // The record keeps the 241 points that the day arrived with, although only 240 slots of it are
    // shown.
    EXPECT_EQ(std::pair(days[1].date, days[1].pointCount), std::pair(20240104, 241));
    EXPECT_TRUE(Legend(panel.GetTopFigure()).startsWith("最近3日分时"));
    // Slot 240 opens the second day at 09:30, so slot 241 is 09:31 of January 4; slot 480 is the
    // first one of today.
    EXPECT_EQ(panel.GetTipText(241, TimeTextKind::DateAndTime), "01/04-09:31");
    EXPECT_EQ(panel.GetTipText(241, TimeTextKind::Packed), "01040931");
    EXPECT_EQ(panel.GetTipText(480, TimeTextKind::Packed), "01050930");
    // With every day at hand the panel asks for nothing more.
    panel.RequestData();
    EXPECT_EQ(Types(), "");

    Push({PushedQuote(Markets::kPufa, 10, 10'100, 23'000)});
    // The push is for minute 10 of today, which is slot 2 * 240 + 10 = 490. Slot 10 belongs to the
    // oldest day and must stay as it is.
    EXPECT_EQ(series.Value(Price, 10), 9800);
    EXPECT_EQ(series.Value(Price, 490), 10'100);
    // The volume is the pushed total less what today's slots hold. If the earlier days were
    // counted in, the difference would be far too small.
    EXPECT_EQ(series.Value(Volume, 490), 1000);
    page.Shot("trend_days");

    page.Type(Qt::Key_Up);
    // One day less drops the oldest, so January 4 moves to the front and the capacity becomes 240
    // + 241 = 481.
    EXPECT_EQ(series.Value(Price, 0), 9900);
    EXPECT_EQ(series.Capacity(), 481);
    // Far more presses than there are days to add: the count stops at nine earlier days, ten with
    // today.
    for (int press = 0; press < 12; ++press)
        page.Type(Qt::Key_Down);
    EXPECT_EQ(panel.GetExtraDays(), 9);
    panel.OnCommand(Command::SingleDayTrend);
    EXPECT_EQ(Types(), "0301");
    // Today alone may also be answered locally, in contrast to the earlier days.
    EXPECT_TRUE(page.spy.flags & send_flag::kAlsoLocal);
}

// While another page is in front the panel takes no pushes; shown again, it asks for today anew, also when it
// goes on to several days, or the first push would put all that was traded meanwhile into a single minute.
TEST_F(StockTrend, ShownAgainItAsksForTodayAnew)
{
    CCutStockTrend& panel = Open(Markets::kPufa, 10);
    const TrendSlots& series = panel.GetTrendData().Slots();
    Show<CCutMajorStockTrendL2>(PageKind::ShanghaiLead, Markets::kShanghaiIndex);
    // The same panel object comes back, with the ten minutes from before still in its slots. That
    // is why it has to know by itself that they are out of date.
    ASSERT_EQ(&Show<CCutStockTrend>(PageKind::StockTrend, Markets::kPufa), &panel);
    EXPECT_EQ(Types(), "0301");
    // The push is for minute 40 with a large total. Taken now, it would fill the gap with flat
    // minutes and put all the volume into one slot.
    Push({PushedQuote(Markets::kPufa, 40, 10'100, 90'000)});
    EXPECT_EQ(series.Filled(), 10) << "no push before the day's answer";

    panel.OnCommand(Command::FirstMultiDayTrend); // "最近2日"
    ASSERT_EQ(Types(), "0304 0304");
    // Today is out of date, so it is asked for as day 0 beside the earlier day -1. When today is
    // current, only the earlier days are requested.
    EXPECT_EQ(ParseDayTrendRequest(page.spy.packets.front())->day, 0);
    EXPECT_EQ(ParseDayTrendRequest(page.spy.packets.back())->day, -1);
    Deliver(BuildDayTrend(Heads().front(), FlatDay(20240105, 10'000)));
    EXPECT_EQ(series.Filled(), 240);
}

TEST_F(StockTrend, FewerDaysDropTheOldestAndMoveTheRestToTheFront)
{
    CCutStockTrend& panel = Open(Markets::kPufa, 10);
    const TrendSlots& series = panel.GetTrendData().Slots();
    panel.OnCommand(Command::FirstMultiDayTrend + 3); // "最近5日"
    ASSERT_EQ(Types(), "0304 0304 0304 0304");
    // The days arrive out of date order, and across the turn of the year, so that the sorting by
    // date is put to the test.
    const std::pair<int, int> days[] = {{20240104, 9900}, {20231229, 9600}, {20240103, 9800}, {20240102, 9700}};
    for (const auto& [date, price] : days)
        Deliver(BuildDayTrend(Heads().front(), FlatDay(date, price)));
    ASSERT_EQ(series.Capacity(), 4 * 240 + 241);
    // Today starts behind four earlier days, at slot 960. Its first price is remembered to find it
    // again after the move.
    const std::int32_t today = series.Value(Price, 4 * 240);

    panel.OnCommand(Command::FirstMultiDayTrend + 1); // "最近3日"
    // The days that remain are already at hand, so dropping some of them needs no request.
    EXPECT_EQ(Types(), "");
    EXPECT_EQ(series.Capacity(), 2 * 240 + 241);
    EXPECT_EQ(series.Filled(), 2 * 240 + 10);
    const std::vector<TrendDataSet>& kept = panel.GetTrendData().DaySets();
    ASSERT_EQ(kept.size(), 2U);
    EXPECT_EQ(std::pair(kept[0].date, kept[1].date), std::pair(20240103, 20240104));
    EXPECT_EQ(series.Value(Price, 0), 9800);
    EXPECT_EQ(series.Value(Price, 240), 9900);
    // With two days dropped, today has moved from slot 960 to slot 480 with its values unchanged.
    EXPECT_EQ(series.Value(Price, 2 * 240), today);
}

// A day that arrives as a day's trend has 241 points. In a multi-day chart it is stored with 240,
// also when it is today.
TEST_F(StockTrend, TodayBesideEarlierDaysGoesWithoutItsLastPoint)
{
    CCutStockTrend& panel = Open(Markets::kPufa, 10);
    page.Type(Qt::Key_Tab);
    ASSERT_TRUE(panel.TestStyle(PanelStyle::TickChart));
    panel.OnCommand(Command::FirstMultiDayTrend); // "最近2日", straight from the ticks
    ASSERT_EQ(Types(), "0304 0304");
    // The tick chart holds trades and not minutes, so today has to be requested as well, as day 0.
    EXPECT_EQ(ParseDayTrendRequest(page.spy.packets.front())->day, 0);
    Deliver(BuildDayTrend(Heads().front(), FlatDay(20240105, 10'000)));
    // The two answers may come one by one: today alone gives 240 slots, and the earlier day then
    // goes in front of it and makes 480.
    EXPECT_EQ(panel.GetTrendData().Filled(), 240);
    Deliver(BuildDayTrend(Heads().front(), FlatDay(20240104, 9900)));
    EXPECT_EQ(panel.GetTrendData().Filled(), 480);
}

TEST_F(StockTrend, SeveralDaysOfACallAuctionMarketDropTheAuctionSlots)
{
    const StockRecord stock = Markets::Stock({0x1206, "002001"}, "新和成");
    // The hook refers to the local record, which is declared before it and therefore outlives it.
    const ScopedHook current(SetCurrentStockHook, [&](StockRecord& shown) { shown = stock; });
    auto& panel = page.Open<CCutStockTrend>(Rect{}, &page, stock);
    panel.RequestData();
    Deliver(BuildMinuteSeries(Heads().front(), SwingingDay(10'000, 100)));
    const TrendSlots& series = panel.GetTrendData().Slots();
    // This market has ten slots for the call auction before the open, so the day has 10 + 241
    // slots, and 100 answered minutes fill 110 of them.
    ASSERT_EQ(std::pair(series.Capacity(), series.Filled()), std::pair(251, 110));
    const std::int32_t open = series.Value(Price, 10);
    panel.OnCommand(Command::FirstMultiDayTrend); // "最近2日"
    // The change to several days removes the ten auction slots from the capacity and from the
    // filled count alike. The earlier day has not arrived yet, so this is still one day's
    // capacity.
    EXPECT_EQ(std::pair(series.Capacity(), series.Filled()), std::pair(241, 100));
    // The price of the open moves from slot 10 to slot 0 and is 09:30 again.
    EXPECT_EQ(series.Value(Price, 0), open);
    EXPECT_EQ(panel.GetTipText(0, TimeTextKind::Time), "09:30");
}

TEST_F(StockTrend, APastDayHasItsOwnCloseAndTakesNoPush)
{
    auto& panel = page.Open<CCutStockTrend>(Rect{}, &page, *GetStockRecord(Markets::kPufa), PanelStyle::History);
    // The day has to be set before the request, since the request carries it as a full date
    // instead of a distance from today.
    panel.SetHistoryDay(20240103);
    panel.RequestData();
    EXPECT_EQ(ParseDayTrendRequest(page.spy.packets.front())->day, 20240103);
    Deliver(BuildDayTrend(Heads().front(), FlatDay(20240103, 9800)));
    // Minute 240 is filled by the past day, so a push that was wrongly taken would overwrite a
    // value that is checked below.
    Push({PushedQuote(Markets::kPufa, 240, 10'500, 900'000)});
    // Its window's title names the day; the panel's own title row stays empty.
    EXPECT_EQ(panel.GetDayTitle(), "2024/01/03 三");
    EXPECT_EQ(Legend(panel.GetTopFigure()), "");
    // The reference comes from the delivered day, 9800, and not from the stock's present close of
    // 10'000.
    EXPECT_EQ(panel.GetTrendData().Reference(), 9800);
    EXPECT_EQ(panel.GetTrendData().Slots().Value(Price, 240), 9800);
}

TEST_F(StockTrend, ASmallPastDayNamesItsDayOrItsChange)
{
    struct Case {
        std::uint32_t style;
        int close, last;
        const char* legend;
        ColorId color;
    };
    // The change is measured against the day's own previous close: 10'290 over 9800 is 0.49 or
    // 5.00 percent. For a fall from 10'000 to 9500 the amount stands without a sign, while the
    // percentage and the colour show the direction.
    const Case cases[] = {
        {0, 9800, 9800, "2024/01/03 三", ColorId::FigureTopTitle},
        {TrendStyle::NoMenu, 9800, 9800, "浦发银行-600000", ColorId::FigureTopTitle},
        {TrendStyle::Compact, 9800, 9800, "浦发银行|9.80|0.00|0.00%", ColorId::Flat},
        {TrendStyle::Compact, 9800, 10'290, "浦发银行|10.29|0.49|5.00%", ColorId::Up},
        {TrendStyle::Compact, 10'000, 9'500, "浦发银行|9.50|0.50|-5.00%", ColorId::Down},
    };
    for (const Case& test : cases) {
        auto& panel = page.Open<CCutStockTrend>(Rect{}, &page, *GetStockRecord(Markets::kPufa),
                                                TrendStyle::HistoryDay | test.style);
        panel.SetHistoryDay(20240103);
        panel.RequestData();
        DayTrend day = FlatDay(20240103, test.last);
        // Set apart from the price, because a flat day takes its price as its previous close too
        // and would show no change.
        day.prevClose = test.close;
        Deliver(BuildDayTrend(Heads().front(), day));
        EXPECT_EQ(Legend(panel.GetTopFigure()), test.legend) << test.legend;
        EXPECT_EQ(Figure(panel.GetTopFigure()).GetLegend().back().color, SchemeColor(test.color)) << test.legend;
    }
    // A unit of a split page shows the stock's quote row instead.
    page.AddViewStyle(ViewStyle::SplitUnit);
    auto& unit = page.Open<CCutStockTrend>(Rect{}, &page, *GetStockRecord(Markets::kPufa), TrendStyle::HistoryDay);
    EXPECT_TRUE(Legend(unit.GetTopFigure()).startsWith("600000浦发银行|价:"))
        << Legend(unit.GetTopFigure()).toStdString();
}

TEST_F(StockTrend, APastDayOfAnIndexTakesNoMinutesOfToday)
{
    for (const StockCode& code : {Markets::kShanghaiIndex, Markets::kPufa}) {
        auto& panel = page.Open<CCutStockTrend>(Rect{}, &page, *GetStockRecord(code), PanelStyle::History);
        panel.SetHistoryDay(20240103);
        panel.RequestData();
        // Both answers are built around the stock's own close, so only their lengths tell them
        // apart: 241 points for the past day and 150 for today's minutes.
        const int close = GetStockRecord(code)->prevClose;
        Deliver(BuildDayTrend(Heads().front(), FlatDay(20240103, close)));
        // Takes the head of the request for the past day and changes only its type, so that the
        // answer looks like ordinary minutes of today for the same stock.
        RequestHead today = Heads().front();
        today.type = RequestType::Trend;
        Deliver(BuildMinuteSeries(today, SwingingDay(close, 150)));
        // A stock takes them as the server sends them; an index keeps its day.
        const bool index = code == Markets::kShanghaiIndex;
        // Both sides are truth values: the stock must have 150 filled slots and the index must
        // not.
        EXPECT_EQ(panel.GetTrendData().Filled() == 150, !index) << code.GetTrimmedCode().toStdString();
    }
}

TEST_F(StockTrend, CallAuctionComesBeforeTheOpen)
{
    // The stock is not in the code table: its answers are known as those of the stock on show.
    const StockRecord stock = Markets::Stock({0x1206, "002001"}, "新和成");
    const ScopedHook current(SetCurrentStockHook, [&](StockRecord& shown) { shown = stock; });
    auto& panel = page.Open<CCutStockTrend>(Rect{}, &page, stock);
    panel.RequestData();
    ASSERT_EQ(Types(), "0301 030d");
    Deliver(BuildMinuteSeries(Heads().front(), SwingingDay(10'000, 100)));
    // The request for the auction goes out after the one for the minutes, so its head is the last
    // one.
    Deliver(BuildPreOpenPoints(Heads().back(), std::vector<PreOpenPoint>{{-8, 10'050, 700}, {11, 1, 1}}));
    const TrendSlots& series = panel.GetTrendData().Slots();
    EXPECT_EQ(series.Capacity(), 251);
    // Slot 1 still shows the close of 10'000, while slot 9, the last one before the open, holds
    // the 10'050 of the auction's point.
    EXPECT_EQ(series.Value(Price, 1), 10'000);
    EXPECT_EQ(series.Value(Price, 9), 10'050);
    // The slots jump twice: from 09:24 to 09:30 at slot 10, and over the lunch break from 11:29 to
    // 13:00 at slot 130. Slot 251 is one past the day's last and has no time.
    const std::pair<int, QString> times[] = {{0, "09:15"},   {9, "09:24"},   {10, "09:30"}, {129, "11:29"},
                                             {130, "13:00"}, {250, "15:00"}, {251, ""}};
    for (const auto& [slot, text] : times) {
        EXPECT_EQ(panel.GetTipText(slot, TimeTextKind::Time), text);
        EXPECT_EQ(panel.PreOpenTimeText(slot), text);
    }
    EXPECT_EQ(panel.GetTipText(9, TimeTextKind::DateAndTime), "01/05-09:24");
    EXPECT_EQ(panel.GetTipText(130, TimeTextKind::Packed), "01051300");
    EXPECT_EQ(panel.GetTipText(251, TimeTextKind::Packed), "");
    page.Shot("trend_auction");
}

TEST_F(StockTrend, EachMarketHasItsOwnTimeAxis)
{
    // Each row gives the market's number of slots, the time of the last one and the requests that
    // its page sends. The count is the trading minutes plus one for the closing minute; a market
    // open round the clock has 24 * 60 + 1 = 1441.
    const std::tuple<StockCode, int, QString, QString> cases[] = {{Markets::kFuture, 226, "15:00", "0301 060b"},
                                                                  {Markets::kHongKong, 331, "16:00", "0301"},
                                                                  {Markets::kForeign, 331, "02:30", "0301 060b"},
                                                                  {Markets::kForex, 1441, "00:00", "0301"}};
    for (const auto& [code, points, close, requests] : cases) {
        const CCutStockTrend& panel = Open(code);
        EXPECT_EQ(Types(), requests);
        EXPECT_EQ(panel.GetTrendData().Slots().Capacity(), points);
        EXPECT_EQ(panel.GetTipText(points - 1, TimeTextKind::Time), close);
        page.Shot("trend_" + code.GetTrimmedCode());
    }
    // Midnight belongs to the next day, whichever segment it ends or opens.
    const CCutStockTrend& night = Open(Markets::kForeign);
    // This session opens at 21:00, so 180 minutes later, at slot 180, the date changes; slot 179
    // is still the evening before.
    EXPECT_EQ(night.GetTipText(179, TimeTextKind::DateAndTime), "01/05-23:59");
    EXPECT_EQ(night.GetTipText(180, TimeTextKind::DateAndTime), "01/06-00:00");
    EXPECT_EQ(night.GetTipText(181, TimeTextKind::DateAndTime), "01/06-00:01");
    const CCutStockTrend& forex = Open(Markets::kForex);
    // Here midnight is the closing slot and not one in the middle, and it must carry the next
    // day's date as well.
    EXPECT_EQ(forex.GetTipText(1440, TimeTextKind::DateAndTime), "01/06-00:00");
}

TEST_F(StockTrend, CrosshairShowsTipsUntilEscape)
{
    CCutStockTrend& panel = Open();
    // Kept to compare with the picture after Escape, which has to match it pixel for pixel.
    const QImage before = page.Shot();
    const TrendPlot plot = Figure(panel.GetTopFigure()).GetPlot();
    page.MoveTo({plot.SlotX(30), plot.ValueY(10'050)});
    EXPECT_EQ(panel.GetTipBox(CCutBase::TipBox::A)->GetText(), "01/05-10:00");
    EXPECT_EQ(panel.GetTipBox(CCutBase::TipBox::B)->GetText(), "10.05");
    // Measured from the close of 10'000: 50 / 10'000 = 0.50 percent.
    EXPECT_EQ(panel.GetTipBox(CCutBase::TipBox::C)->GetText(), "0.50%");
    // The mouse alone moves the tips; the title row keeps to the last minute until a press shows the crosshair.
    const double last = panel.GetTrendData().Slots().Value(Price, 149) / 1000.0;
    EXPECT_TRUE(Legend(panel.GetTopFigure()).contains('|' + QString::number(last, 'f', 2) + '|'));
    EXPECT_EQ(panel.GetCursorBarIndex(), -1);
    page.Shot("trend_hover");
    page.Click({plot.SlotX(30), plot.ValueY(10'050)});
    EXPECT_EQ(panel.GetCursorBarIndex(), 30);
    EXPECT_TRUE(Legend(panel.GetTopFigure()).contains("|10.09|"));
    page.Shot("trend_cursor");
    // Keys and menus go to the figure under the mouse.
    EXPECT_EQ(panel.GetMainFigure(), panel.GetTopFigure());
    EXPECT_EQ(panel.GetHandleCursor(0)->shape(), Qt::CrossCursor);
    const std::optional<CCutStockTrend::BarAt> bar = panel.GetBarRecordAt({plot.SlotX(30), 0});
    ASSERT_TRUE(bar);
    EXPECT_DOUBLE_EQ(bar->price, panel.GetTrendData().Slots().Value(Price, 30) / 1000.0);
    EXPECT_EQ(bar->stock, Markets::kPufa);
    // Slot 200 lies inside the plot but beyond the 150 filled minutes, so there is no record to
    // give.
    EXPECT_FALSE(panel.GetBarRecordAt({plot.SlotX(200), 0}));
    const TrendPlot volume = Figure(panel.GetBottomFigure()).GetPlot();
    page.MoveTo({plot.SlotX(30), volume.Box().Center().y()});
    EXPECT_EQ(panel.GetMainFigure(), panel.GetBottomFigure());
    page.MoveTo({plot.SlotX(30), plot.ValueY(10'050)});
    page.Type(Qt::Key_Right, Qt::ControlModifier);
    // With Control held, the arrow moves the crosshair by 60 slots, from 30 to 90.
    EXPECT_EQ(panel.GetCursorBarIndex(), 90);
    EXPECT_TRUE(page.Type(Qt::Key_Escape));
    EXPECT_EQ(page.Shot(), before);

    // A drag of the crosshair's handle takes it along; the view's cursor mode n is the panel's n + 1.
    panel.MoveHandleTo(31, {plot.SlotX(40), plot.ValueY(10'050)}, &page);
    EXPECT_EQ(panel.GetCursorBarIndex(), 40);
    panel.SetCursorMode(2);
    EXPECT_EQ(panel.GetCursorMode(), 3);
    panel.SetCursorMode(0);
    // Mode 0 is the exception to the shift by one: it stays 0 and takes the crosshair away.
    EXPECT_EQ(panel.GetCursorMode(), 0);
    EXPECT_EQ(panel.GetCursorBarIndex(), -1);
}

TEST_F(StockTrend, ARightDragMarksMinutesAndOffersTheirStatistics)
{
    CCutStockTrend& panel = Open();
    const TrendPlot plot = Figure(panel.GetTopFigure()).GetPlot();
    const int y = plot.Box().Center().y();
    // Turns a slot into its clock as a number of hours and minutes, so 10:00 is 1000 and 13:29 is
    // 1329.
    const auto clockOf = [&](int slot) {
        const QTime time = panel.GetTrendData().SlotToTime(slot).time();
        return time.hour() * 100 + time.minute();
    };

    // Right to left, and past the last filled minute: the range is ordered and ends there.
    page.Drag({plot.Box().right - 2, y}, {plot.SlotX(30), y}, Qt::RightButton);
    ASSERT_EQ(page.menus.size(), 1u);
    ASSERT_EQ(page.menus[0].size(), 1u);
    EXPECT_EQ(page.menus[0][0].text, "阶段统计");
    EXPECT_EQ(page.menus[0][0].command, Command::PhaseStatistics);
    // A drag brings its own menu of one item, and the ordinary context menu must not open on top
    // of it.
    EXPECT_EQ(page.contextMenuRequests, 0);
    EXPECT_EQ(panel.GetSelectedClocks(), std::pair(1000, clockOf(149)));

    // The volume chart marks the same minutes.
    const TrendPlot volume = Figure(panel.GetBottomFigure()).GetPlot();
    page.Drag({volume.SlotX(30), volume.Box().Center().y()}, {volume.SlotX(60), volume.Box().Center().y()},
              Qt::RightButton);
    EXPECT_EQ(page.menus.size(), 2u);
    EXPECT_EQ(panel.GetSelectedClocks(), std::pair(1000, 1030));
    EXPECT_TRUE(panel.OnCommand(Command::PhaseStatistics));
    // The panel does not work out the statistics itself here but hands the command on to the page.
    EXPECT_EQ(page.commands, std::vector<CommandId>{Command::PhaseStatistics});

    // A click keeps the context menu, and a drag within one minute marks nothing.
    page.Click({plot.SlotX(40), y}, Qt::RightButton);
    EXPECT_EQ(page.contextMenuRequests, 1);
    // One pixel to the right is still the same slot. No new menu opens, and the range marked
    // before stays.
    page.Drag({plot.SlotX(40), y}, {plot.SlotX(40) + 1, y}, Qt::RightButton);
    EXPECT_EQ(page.menus.size(), 2u);
    EXPECT_EQ(panel.GetSelectedClocks(), std::pair(1000, 1030));

    // Every trade rather than minutes: nothing to mark, and the old range is gone.
    EXPECT_TRUE(page.Type(Qt::Key_Tab));
    // The marked range is one of minutes. Once the slots stand for trades it would mean something
    // else, so it is dropped with the switch.
    EXPECT_EQ(panel.GetSelectedClocks(), std::nullopt);
    page.Drag({plot.SlotX(30), y}, {plot.SlotX(60), y}, Qt::RightButton);
    EXPECT_EQ(page.menus.size(), 2u);
}

// The main stock and its overlays have different prices but share one scale in percent: the
// largest change of any of them sets the top for all.
TEST_F(StockTrend, OverlaysShareOnePercentage)
{
    CCutStockTrend& panel = Open();
    // Zooms in twice first, so that the return to level 0 through the new overlay can be seen.
    EXPECT_TRUE(panel.StepZoom(1) && panel.StepZoom(1));
    // A panel does not lay its own stock over itself.
    EXPECT_FALSE(panel.OverlayStock(Markets::kPufa));
    // The neighbouring notification code must not add an overlay, even with a valid stock.
    EXPECT_FALSE(panel.OnViewNotify(CCutStockTrend::kStockChosenWithCtrl - 1, Markets::kBeer));
    EXPECT_EQ(panel.FindOverlay(Markets::kBeer), nullptr);
    ASSERT_TRUE(panel.OnViewNotify(CCutStockTrend::kStockChosenWithCtrl, Markets::kBeer));
    // A new overlay shows the whole day again, from the first page.
    EXPECT_EQ(panel.GetZoomLevel(), 0);
    EXPECT_EQ(panel.GetTickPage(), 0);
    EXPECT_FALSE(panel.ShowPage(0));
    EXPECT_FALSE(panel.ShowPage(1));
    ASSERT_TRUE(panel.OverlayStock(Markets::kPingan));
    EXPECT_FALSE(panel.MapOverlay(panel.FindOverlay(Markets::kBeer)));
    // Each overlay sends a request of its own beside the one of the main stock.
    EXPECT_EQ(Types(), "0301 0302 0302");
    AnswerMinutes(150);
    // The first overlay is missing from the push.
    Push({PushedQuote(Markets::kPingan, 150, 9450, 900'000)});
    EXPECT_DOUBLE_EQ(Top(panel.GetTopFigure()), 10'500);
    EXPECT_DOUBLE_EQ(Top(panel.FindOverlay(Markets::kBeer)), 63'000);
    page.Shot("trend_overlays");
    // The overlays follow the crosshair and the zoom.
    panel.MoveCursorTo(40, -1, &page);
    EXPECT_EQ(panel.FindOverlay(Markets::kPingan)->GetCursorIndex(), 40);
    ASSERT_TRUE(panel.StepZoom(2));
    EXPECT_EQ(panel.FindOverlay(Markets::kBeer)->GetZoomLevel(), 2);
    panel.MoveCursorTo(-1, -1, &page);
    EXPECT_EQ(panel.FindOverlay(Markets::kPingan)->GetCursorIndex(), -1);

    panel.OnCommand(Command::FixedPercentScale);
    // The command works as a switch: the fixed scale ends at 10 percent, 11'000, and the second
    // call goes back to the measured 5 percent.
    EXPECT_DOUBLE_EQ(Top(panel.GetTopFigure()), 11'000);
    panel.OnCommand(Command::FixedPercentScale);
    EXPECT_DOUBLE_EQ(Top(panel.GetTopFigure()), 10'500);
    // A click on an overlay's name in the title row selects it, and deleting the figure takes that one alone.
    const TrendFigure& price = Figure(panel.GetTopFigure());
    // The overlays stand last in the title row, so the final entry belongs to the one added last.
    const Rect entry = price.LegendItemRect(static_cast<int>(price.GetLegend().size()) - 1);
    ASSERT_FALSE(entry.IsEmpty());
    page.Click(entry.Center());
    EXPECT_TRUE(panel.FindOverlay(Markets::kPingan)->IsSelectedOverlay());
    EXPECT_FALSE(panel.FindOverlay(Markets::kBeer)->IsSelectedOverlay());
    // Its line is drawn wider; its name stays as it was, in the overlay's colour.
    EXPECT_EQ(price.GetLegend().back().flags, 0);
    panel.OnCommand(Command::DeleteFigure);
    EXPECT_EQ(panel.FindOverlay(Markets::kPingan), nullptr);
    ASSERT_NE(panel.FindOverlay(Markets::kBeer), nullptr);
    // The selection is set through the class and not through a panel. With none selected, the
    // Delete key removes every remaining overlay, so only the main stock's request is left.
    CDrawTOverlayTrend::SelectOverlay(-1);
    page.Type(Qt::Key_Delete);
    EXPECT_EQ(Types(), "0301");
    EXPECT_LT(Top(panel.GetTopFigure()), 10'200);
}

TEST_F(StockTrend, AFullPanelRefusesEveryOverlayButTheKeptOne)
{
    CCutStockTrend& panel = Open();
    const QString refusal = "超出最大叠加支数，不能再叠加！";
    test::ModalAnswerer user;
    // The message box is modal, so its answers have to be lined up before it opens. Three are
    // prepared for the three refusals that are counted below.
    for (int box = 0; box < 3; ++box)
        user.Press(DialogResult::Ok);
    for (const StockCode& code : {Markets::kBeer, Markets::kPingan, Markets::kVanke})
        ASSERT_TRUE(panel.OverlayStock(code));
    EXPECT_FALSE(panel.OverlayStock(Markets::kMoutai));
    // The limit comes first, so a full panel refuses even a stock that it already shows.
    EXPECT_FALSE(panel.OverlayStock(Markets::kBeer));

    // Taking the middle one off while it is the panel's own stock keeps its place.
    panel.SetPendingItem(*GetStockRecord(Markets::kPingan));
    const auto line = [](int item) { return GetPublicData()->GetLineColorItem(item)->GetPen().color; };
    // The two that remain wear neighbouring line colours in their order, 7 and 8, with no gap for
    // the missing one.
    EXPECT_EQ(panel.FindOverlay(Markets::kBeer)->Caption().color, line(7));
    EXPECT_EQ(panel.FindOverlay(Markets::kVanke)->Caption().color, line(8));
    EXPECT_FALSE(panel.OverlayStock(Markets::kMoutai));
    panel.TakePendingItem();
    EXPECT_NE(panel.FindOverlay(Markets::kPingan), nullptr);
    EXPECT_EQ(user.Texts(), QStringList(3, refusal));

    // A kept overlay comes back even while its stock is the panel's own, and none is kept afterwards.
    panel.SetPendingItem(*GetStockRecord(Markets::kBeer));
    // The panel's own stock becomes the very one that is kept. OverlayStock would refuse it as an
    // overlay, yet taking it back has to succeed.
    ASSERT_TRUE(panel.SetStock(*GetStockRecord(Markets::kBeer)));
    EXPECT_TRUE(panel.TakePendingItem());
    EXPECT_NE(panel.FindOverlay(Markets::kBeer), nullptr);
    EXPECT_FALSE(panel.HasPendingItem());
    EXPECT_FALSE(panel.TakePendingItem());
}

TEST_F(StockTrend, EachMarketShowsTheSubChartsItHas)
{
    const StockRecord fundFuture = Markets::Stock({0x4661, "IF0001"}, "基金期货");
    const StockRecord otherFuture = Markets::Stock({0x4681, "IF0002"}, "指数期货");
    // Each row is the stock, the kind asked for and the kind shown. A kind that the market lacks
    // falls back to the volume, and on markets that show the open interest a request for the
    // volume gives the open interest instead.
    const std::tuple<StockRecord, TrendKind, TrendKind> cases[] = {
        {*GetStockRecord(Markets::kPufa), TrendKind::OpenInterest, TrendKind::Volume},
        {*GetStockRecord(Markets::kPufa), TrendKind::FundItems, TrendKind::Volume},
        {*GetStockRecord(Markets::kFuture), TrendKind::Volume, TrendKind::OpenInterest},
        {*GetStockRecord(Markets::kForeign), TrendKind::Volume, TrendKind::OpenInterest},
        {fundFuture, TrendKind::Volume, TrendKind::Volume},
        {fundFuture, TrendKind::OpenInterest, TrendKind::Volume},
        {otherFuture, TrendKind::Volume, TrendKind::Volume},
        {*GetStockRecord(Markets::kFuture), TrendKind::BuySellForce, TrendKind::BuySellForce},
    };
    for (const auto& [stock, asked, shown] : cases) {
        auto& panel = page.Open<CCutStockTrend>(Rect{}, &page, stock);
        panel.SetDisplayKind(asked, false);
        EXPECT_EQ(panel.GetDisplayKind(), shown) << stock.stockCode.GetTrimmedCode().toStdString();
    }

    // A big-order series is asked for whether or not the caller asks; the volume ratio is computed.
    CCutStockTrend& panel = Open();
    page.spy.cycles = 0;
    panel.SetDisplayKind(TrendKind::VolumeRatio, true);
    EXPECT_EQ(page.spy.cycles, 0);
    panel.SetDisplayKind(TrendKind::BigNetVolume, false);
    EXPECT_EQ(page.spy.cycles, 1);
    EXPECT_EQ(panel.GetDisplayKind(), TrendKind::BigNetVolume);
}

TEST_F(StockTrend, AFuturesPanelGivenAStockGoesBackToTheVolume)
{
    auto& panel = page.Open<CCutStockTrend>(Rect{}, &page, *GetStockRecord(Markets::kFuture));
    panel.SetDisplayKind(TrendKind::Volume, false);
    ASSERT_EQ(panel.GetDisplayKind(), TrendKind::OpenInterest);
    // The new stock's market has no open interest, so the kind has to change along with the stock
    // or the lower figure would have nothing to show.
    panel.SetStock(*GetStockRecord(Markets::kPufa));
    EXPECT_EQ(panel.GetDisplayKind(), TrendKind::Volume);

    // Without a chart host the stock stays.
    page.SetMainHost(nullptr);
    EXPECT_FALSE(panel.SetStock(*GetStockRecord(Markets::kFuture)));
    EXPECT_EQ(panel.GetTrendData().Stock().stockCode, Markets::kPufa);
    // Puts the page's host back before the rest of the test.
    page.SetMainHost(&page.host);

    // Without a view the kind stays as it is.
    CCutStockTrend alone(Rect{}, nullptr, *GetStockRecord(Markets::kPufa));
    alone.SetDisplayKind(TrendKind::BuySellForce, false);
    EXPECT_EQ(alone.GetDisplayKind(), TrendKind::Volume);
}

// The auction slots exist only in the plain chart of today. Each of the other styles, given
// already at construction, starts with 241 slots instead of 251.
TEST_F(StockTrend, OnlyTodaysMinutesHaveTheCallAuctionSlots)
{
    const StockRecord stock = Markets::Stock({0x1206, "002001"}, "新和成");
    const std::pair<std::uint32_t, int> cases[] = {{0, 251},
                                                   {PanelStyle::MultiDay, 241},
                                                   {PanelStyle::TickChart, 241},
                                                   {PanelStyle::History, 241},
                                                   {TrendStyle::HistoryDay, 241}};
    for (const auto& [style, points] : cases) {
        const CCutStockTrend panel(Rect{}, &page, stock, style);
        EXPECT_EQ(panel.GetTrendData().Slots().Capacity(), points) << style;
    }
}

TEST_F(StockTrend, ThePriceFigureKeepsItsShareOfTheHeight)
{
    CCutStockTrend& panel = page.Open<CCutStockTrend>(Rect{}, &page, *GetStockRecord(Markets::kPufa));
    const auto priceHeight = [&] { return panel.GetTopFigure()->GetRect().Height(); };
    // Laid out first from empty rectangles, the price figure takes two thirds; a new size keeps that share.
    const std::pair<int, int> cases[] = {{300, 200}, {600, 400}, {90, 60}};
    for (const auto& [height, price] : cases) {
        panel.MoveRect({0, 0, 400, height}, &page);
        EXPECT_EQ(priceHeight(), price) << height;
    }
}

// Checks the stored form from both ends: what an empty panel writes, and what a panel reads when
// the list of items at the end is replaced by hand.
TEST_F(StockTrend, AStoredPanelBringsBackItsFundItems)
{
    const StockRecord& stock = *GetStockRecord(Markets::kPufa);
    // Reads into a new panel each time and returns only the ids, as the panel is gone afterwards.
    // AtEnd makes sure that the reader took exactly as many bytes as were stored.
    const auto load = [&](const QByteArray& bytes) {
        ArchiveReader in(bytes);
        auto loaded = std::make_unique<CCutStockTrend>(Rect{}, &page, stock);
        loaded->Deserialize(in);
        EXPECT_TRUE(in.Ok());
        EXPECT_TRUE(in.AtEnd());
        std::vector<TrendDataItemMap::Id> ids;
        for (const auto& [id, values] : loaded->GetItemMap().Items())
            ids.push_back(id);
        return ids;
    };
    ArchiveWriter out;
    CCutStockTrend(Rect{}, &page, stock).Serialize(out);
    const QByteArray none = out.Take();
    EXPECT_TRUE(load(none).empty());

    // The record ends with the count of the items, then their ids as words.
    ArchiveWriter items;
    items.I32(3);
    items.U16(26);
    items.U16(27);
    items.U16(12);
    // The fund's own lines after the IOPV are not the price figure's.
    const QByteArray three = none.chopped(4) + items.Take();
    // The ids come back in ascending order, not as stored, and 27 is left out as one of the fund's
    // own lines.
    EXPECT_EQ(load(three), (std::vector<TrendDataItemMap::Id>{12, 26}));
}

TEST_F(StockTrend, ANewPanelStartsInItsPagesKindUpToTheFundItems)
{
    // The number with which the page opens picks the first sub chart. The fund items, 52, are the
    // last that count; from 53 on the panel starts with the volume.
    const std::pair<int, TrendKind> cases[] = {
        {49, TrendKind::BuySellForce}, {52, TrendKind::FundItems}, {53, TrendKind::Volume}, {56, TrendKind::Volume}};
    const StockRecord& stock = *GetStockRecord(Markets::kPufa);
    for (const auto& [period, shown] : cases) {
        auto& panel = page.Open<CCutStockTrend>(Rect{}, &page, stock);
        panel.OnPanelOpened({page, PanelSlot::Trend, stock, {}, {}, period});
        EXPECT_EQ(panel.GetDisplayKind(), shown) << period;
    }
}

TEST_F(StockTrend, AUnitShowsTheQuoteRowWithTheStockMarked)
{
    page.AddViewStyle(ViewStyle::SplitUnit);
    const CCutStockTrend& panel = Show<CCutStockTrend>(PageKind::StockTrend, Markets::kPufa);
    const std::vector<TrendCaption> row = Figure(panel.GetTopFigure()).GetLegend();
    // No minutes have been answered, so the row shows the close as its price and dashes for what
    // only a trade could give.
    EXPECT_EQ(Legend(panel.GetTopFigure()), "600000浦发银行|价:10.00|-|-%|现手:-");
    ASSERT_FALSE(row.empty());
    EXPECT_TRUE(row.front().flags & CaptionItem::kHighlighted);
    EXPECT_FALSE(row.back().flags & CaptionItem::kHighlighted);
    // Unlike the ordinary title row, the quote row is drawn from legend texts.
    EXPECT_TRUE(Figure(panel.GetTopFigure()).GetLegendRow().texts);
    page.Shot("trend_unit_quote_row");
}

TEST_F(StockTrend, BigOrderPushesOfAnotherStockAreIgnored)
{
    CCutStockTrend& panel = Open();
    panel.SetDisplayKind(TrendKind::BigNetVolume, true);
    ASSERT_EQ(Types(), "0301 0f02 0f02");
    // Eight bytes longer than the plain request of 28.
    EXPECT_EQ(page.spy.packets.back().size(), 36);
    // Builds a push with a single minute for the given stock. The time is hours, minutes and
    // seconds in one number, and the packet is padded to a head of 24 bytes and one full record.
    const auto push = [this](const StockCode& code, int time, float volume) {
        ByteWriter out = BeginPacket({.type = RequestType::PushRegistration, .stock = code});
        out.U32(BigOrderMask::Minutes).U16(0xF200).U16(1).I32(time).F32(volume).PadTo(24 + BigOrderMinute::kSize);
        Deliver(out.Take());
    };
    push(Markets::kPufa, 130000, 1.5F);
    // Noon lies in the lunch break and the third push belongs to another stock. Neither may
    // replace the 1.50 that the first push put into slot 120, the minute of 13:00.
    push(Markets::kPufa, 120000, 7);
    push(Markets::kBeer, 113000, 9);
    panel.MoveCursorTo(120, -1, &page);
    EXPECT_EQ(Legend(panel.GetBottomFigure()), "大单净量分时:1.50");
}

TEST_F(StockTrend, TheIntervalOfTwoClocksOrOfTheMarkedRange)
{
    const CCutStockTrend& panel = Open();
    TrendIntervalRequest request{
        .startDate = Markets::kDate, .endDate = Markets::kDate, .startTime = 1000, .endTime = 1030};
    // The panel answers for the figure under the mouse, so the same request succeeds only after
    // the mouse has moved over the price plot.
    EXPECT_EQ(panel.OnPanelRequest(request), 0) << "no figure under the mouse yet";
    const TrendPlot plot = Figure(panel.GetTopFigure()).GetPlot();
    page.MoveTo({plot.SlotX(20), plot.Box().Center().y()});
    ASSERT_EQ(panel.OnPanelRequest(request), 1);
    // Both ends count: 10:00 to 10:30 is slots 30 to 60, which makes 31 minutes. The price before
    // the interval comes from slot 29.
    EXPECT_EQ(request.stats->count, 31);
    EXPECT_EQ(request.stats->first.time.time(), QTime(10, 0));
    EXPECT_EQ(request.stats->previousPrice, panel.GetTrendData().Slots().Value(Price, 29));
    struct Case {
        int start, end;
    };
    // Reversed, and beyond the filled minutes.
    for (const Case test : {Case{1030, 1000}, Case{1400, 1410}}) {
        request = {
            .startDate = Markets::kDate, .endDate = Markets::kDate, .startTime = test.start, .endTime = test.end};
        EXPECT_EQ(panel.OnPanelRequest(request), 0) << test.start;
    }
    // A request without dates and clocks means the range marked by a drag, and none has been
    // marked.
    request = {};
    EXPECT_EQ(panel.OnPanelRequest(request), 0) << "nothing marked";
}

TEST_F(StockTrend, NewsMarksAreReplacedAndShownNearby)
{
    const CCutStockTrend& panel = Open();
    int time = 100015;
    {
        // The reader refers to the variable for the time, so changing it between two deliveries
        // changes the news that the next one finds. The hook ends with its block and puts the
        // former service back.
        const ScopedHook news(SetTrendInfoService, {.read = [&](const Answer&) {
                                  return std::optional(std::vector<TrendInfoItem>{{Markets::kDate, time, " 公告 "}});
                              }});
        RequestHead head = Heads().front();
        head.type = RequestType::InfoIndex;
        Deliver(BeginPacket(head).Take());
        time = 103000;
        Deliver(BeginPacket(head).Take());
    }
    // The second answer replaces the first one's list: the mark at 10:00 is gone and only the one
    // at 10:30, slot 60, is left.
    EXPECT_EQ(panel.GetTrendData().FindInfoMarkNear(30), -1);
    EXPECT_EQ(panel.GetTrendData().MinuteRecord(60).flags, TrendMinuteRecord::kHasInfo);
    EXPECT_EQ(panel.GetTrendData().MinuteRecord(30).flags, 0);
    ASSERT_EQ(panel.GetSettingsBlock()->size(), 1U);
    EXPECT_EQ(panel.GetSettingsBlock()->front().time, 103000);
    EXPECT_EQ(panel.GetTrendData().MinuteRecord(60).price, panel.GetTrendData().Slots().Value(Price, 60));
    const TrendPlot plot = Figure(panel.GetTopFigure()).GetPlot();
    // Slot 62 is two minutes from the mark at slot 60 and within reach. The tip numbers the news
    // and drops the blanks around its title.
    page.MoveTo({plot.SlotX(62), plot.Box().top + 5});
    ASSERT_EQ(page.tips.size(), 1U);
    EXPECT_EQ(page.tips.back().text, "1、公告");
    // Anywhere over the price plot and just below it, up to three minutes on either side.
    page.MoveTo({plot.SlotX(57), plot.Box().bottom + 10});
    ASSERT_EQ(page.tips.size(), 2U);
    EXPECT_EQ(page.tips.back().text, "1、公告");
    // Four minutes from the mark is out of reach. The mouse may still bring up some other tip, so
    // the check only rules out this one.
    page.MoveTo({plot.SlotX(64), plot.Box().Center().y()});
    EXPECT_TRUE(page.tips.size() == 2U || page.tips.back().text != "1、公告");

    // Only the minutes that are filled carry a mark; the next answer of minutes marks the new ones.
    {
        const ScopedHook news(SetTrendInfoService, {.read = [&](const Answer&) {
                                  return std::optional(std::vector<TrendInfoItem>{{Markets::kDate, 140000, "午后"}});
                              }});
        RequestHead head = Heads().front();
        head.type = RequestType::InfoIndex;
        Deliver(BeginPacket(head).Take());
    }
    // 14:00 is slot 180. The news is known, but the minute is still empty and its record must show
    // no mark.
    const int afternoon = panel.GetTrendData().TimeToSlot(Markets::kDate, 1400);
    ASSERT_GE(afternoon, 150);
    EXPECT_EQ(panel.GetTrendData().MinuteRecord(afternoon).flags, 0);
    // A new request has to go out first, since only an answer to a current request is taken. With
    // 200 minutes slot 180 is filled, and the news remembered from before marks it.
    page.RequestData();
    AnswerMinutes(200);
    ASSERT_EQ(panel.GetTrendData().Filled(), 200);
    EXPECT_EQ(panel.GetTrendData().MinuteRecord(afternoon).flags, TrendMinuteRecord::kHasInfo);
}

TEST_F(StockTrend, TheMenuIsChosenByThePageOrElseByTheChartsStyle)
{
    CCutStockTrend& panel = Open();
    EXPECT_EQ(panel.GetContextMenuId({}), Command::MarketTrendMenu);
    page.AddViewStyle(ViewStyle::SplitUnit);
    EXPECT_EQ(panel.GetContextMenuId({}), Command::MarketUnitTrendMenu);
    page.RemoveViewStyle(ViewStyle::SplitUnit);
    page.SetPanelKind(PanelKind::Report);
    EXPECT_EQ(panel.GetContextMenuId({}), 31901);
    page.SetPanelKind(PanelKind::Trend);
    // On a page the page decides, whatever the chart's style.
    panel.AddStyle(TrendStyle::NoMenu | TrendStyle::HistoryDay);
    EXPECT_EQ(panel.GetContextMenuId({}), Command::MarketTrendMenu);
    panel.RemoveStyle(TrendStyle::NoMenu | TrendStyle::HistoryDay);

    // A view that shows no page leaves it to the chart's style.
    TestChartPage bare;
    ASSERT_FALSE(bare.HasPage());
    const StockRecord& stock = *GetStockRecord(Markets::kPufa);
    // An empty result stands for no menu at all, which differs from a menu with some default
    // number.
    const std::pair<std::uint32_t, std::optional<int>> rows[] = {
        {0, Command::MarketTrendMenu},
        {TrendStyle::NoMenu, std::nullopt},
        {TrendStyle::HistoryDay, std::nullopt},
    };
    for (const auto& [style, menu] : rows) {
        const CCutStockTrend small(Rect{}, &bare, stock, style);
        EXPECT_EQ(small.GetContextMenuId({}), menu) << style;
    }
}

TEST_F(StockTrend, ExportsTheMinutesOrReportsFailure)
{
    CCutStockTrend& panel = Open(Markets::kPufa, 1);
    const QString path = ProgramPath("minutes.txt");
    ASSERT_EQ(panel.Export(path, ExportKind{}), ExportResult::Done);
    // The single minute is a row of its packed time, price, change, average price and volume. The
    // file is in GBK and is converted back for the comparison.
    EXPECT_EQ(FromGbk(*ReadFile(path)), "股票名称:浦发银行\t股票代码:600000\r\n\r\n时间\t\t最新价\t涨跌幅\t均价\t量\r\n"
                                        "01050930\t10.00\t0.00\t10.00\t10\r\n");
    // The path leads into the file just written, as if it were a folder, so it cannot be opened
    // for writing and the failure is certain.
    EXPECT_EQ(panel.Export(path + "/inside", ExportKind{}), ExportResult::Failed);
    EXPECT_EQ(page.messages, QStringList{"保存失败"});

    // The tick chart's rows name each trade by its time.
    page.Type(Qt::Key_Tab);
    // The totals 100, 400 and 123'456'800 are trades of 100, 300 and 123'456'400. At 100 to the
    // lot the rows show 1, 3 and 1234564.
    Deliver(BuildTickTrend(Heads().front(), {.ticks = {{.minute = 0, .price = 10'010, .volume = 100},
                                                       {.minute = 3, .price = 10'020, .volume = 400},
                                                       {.minute = 4, .price = 10'030, .volume = 123'456'800}}}));
    ASSERT_EQ(panel.Export(path, ExportKind{1}), ExportResult::Done);
    // Volumes are whole lots, however large.
    EXPECT_EQ(FromGbk(*ReadFile(path)).split("\r\n").mid(3, 3),
              (QStringList{"01050930\t10.01\t0.01\t10.01\t1", "01050933\t10.02\t0.02\t10.02\t3",
                           "01050934\t10.03\t0.03\t10.03\t1234564"}));

    // A stock without trades has the two header lines alone.
    CCutStockTrend& quiet = Open(Markets::kVanke, 0);
    ASSERT_EQ(quiet.Export(path, ExportKind{}), ExportResult::Done);
    EXPECT_EQ(FromGbk(*ReadFile(path)), "股票名称:万科Ａ\t股票代码:000002\r\n\r\n时间\t\t最新价\t涨跌幅\t均价\t量\r\n");
}

} // namespace
} // namespace kav
