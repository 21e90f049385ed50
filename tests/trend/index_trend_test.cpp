#include "trend/index/index_trend.h"

#include "comm/records/big_orders.h"
#include "drawbase/settings/public_data.h"
#include "platform/scoped_hook.h"
#include "tests/trend/support/trend_fixture.h"
#include "trend/figures/volume_figure.h"
#include "trend/index/index_indicator.h"
#include "trend/index/multi_index.h"

namespace kav {
namespace {

using enum TrendSeries;
using IndexTrend = TrendTest;
constexpr StockCode kIndex = SampleMarkets::kShanghaiIndex;

TEST_F(IndexTrend, TitleRowWaitsForTheFirstMinute)
{
    const auto& panel = Show<CCutMajorStockTrendL2>(PageKind::ShanghaiLead, kIndex);
    ASSERT_EQ(panel.GetTrendData().Filled(), 0);
    EXPECT_EQ(Legend(panel.GetTopFigure()), "");
    AnswerMinutes(150);
    EXPECT_EQ(Legend(panel.GetTopFigure()), "上证指数|分时2985.39|领先2991.30");
}

TEST_F(IndexTrend, LeadPageShowsTheLeadAndPushesChangeTodayOnly)
{
    const auto& panel = Show<CCutMajorStockTrendL2>(PageKind::ShanghaiLead, kIndex);
    EXPECT_EQ(Types(), "0702 0706");
    AnswerMinutes(150);
    EXPECT_EQ(Legend(panel.GetTopFigure()), "上证指数|分时2985.39|领先2991.30");
    EXPECT_EQ(panel.GetTopFigure()->GetLineProperty().name, "上证领先");
    page.Shot("trend_lead");

    page.Type(Qt::Key_Down);
    ASSERT_EQ(Types(), "0309");
    DayTrend cut = FlatDay(20240103, 1);
    cut.points.pop_back();
    Deliver(BuildDayTrend(Heads().front(), cut));
    Deliver(BuildDayTrend(Heads().front(), FlatDay(20240104, 2'990'000)));
    Push({PushedQuote(kIndex, 150, 3'064'000, 1)});
    const TrendSlots& series = panel.GetTrendData().Slots();
    EXPECT_EQ(series.Value(Price, 150), 2'990'000);
    EXPECT_EQ(series.Value(Price, 390), 3'064'000);
    EXPECT_EQ(series.Value(Volume, 390), 0);
    EXPECT_EQ(series.Value(Lead, 390), series.Value(Lead, 389));
    EXPECT_EQ(Figure(panel.GetTopFigure()).GetPlot().axis.maximum, 3'090'000);
    // With its day at hand and today shown, the panel asks for nothing more.
    page.RequestData();
    EXPECT_EQ(Types(), "");
}

// Showing the index page again leaves the earlier days: the page asks for today again, not for no days at all.
TEST_F(IndexTrend, ShowingTheIndexPageAgainLeavesTheMultiDayStyle)
{
    const auto& panel = Show<CCutMajorStockTrendL2>(PageKind::ShanghaiLead, kIndex);
    page.Type(Qt::Key_Down);
    ASSERT_TRUE(panel.TestStyle(PanelStyle::MultiDay));
    const auto& again = Show<CCutMajorStockTrendL2>(PageKind::ShanghaiLead, kIndex);
    EXPECT_EQ(&again, &panel);
    EXPECT_FALSE(panel.TestStyle(PanelStyle::MultiDay));
    EXPECT_EQ(Types(), "0702 0706");
}

// The index page shows one day: its sub-charts' own data is asked for, on a new panel and on one shown again.
// The several-days style would leave the buying and selling force and the big orders unasked.
TEST_F(IndexTrend, TheIndexPageAsksForTheDataOfItsSubCharts)
{
    auto& panel = Show<CCutMajorStockTrendL2>(PageKind::ShanghaiTrend, kIndex);
    EXPECT_FALSE(panel.TestStyle(PanelStyle::MultiDay));
    EXPECT_TRUE(Types().contains("0706")) << Types().toStdString();
    panel.SetTrendKind(TrendKind::BigOrderNet);
    EXPECT_TRUE(Types().contains("0f02")) << Types().toStdString();

    panel.AddStyle(PanelStyle::MultiDay);
    page.RequestData();
    EXPECT_FALSE(Types().contains("0706")) << "several days: no force asked for";
    EXPECT_FALSE(Types().contains("0f02")) << "several days: no big orders asked for";

    auto& again = Show<CCutMajorStockTrendL2>(PageKind::ShanghaiTrend, kIndex);
    EXPECT_EQ(&again, &panel);
    EXPECT_FALSE(again.TestStyle(PanelStyle::MultiDay));
    EXPECT_TRUE(Types().contains("0706")) << Types().toStdString();
    again.SetTrendKind(TrendKind::BigOrderNet);
    EXPECT_TRUE(Types().contains("0f02")) << Types().toStdString();
}

TEST_F(IndexTrend, TheIndexPageSplitsAtTwoThirdsOfItsOwnHeight)
{
    auto& panel = Show<CCutMajorStockTrendL2>(PageKind::ShanghaiTrend, kIndex);
    // 302 pixels from y = 37: two thirds counted in whole thirds, 2 × 100, below the panel's top.
    panel.MoveRect({0, 37, 400, 339}, &page);
    EXPECT_EQ(Figure(panel.GetTopFigure()).GetRect().bottom, 237);
    EXPECT_EQ(Figure(panel.GetBottomFigure()).GetRect().top, 237);
    EXPECT_EQ(Figure(panel.GetBottomFigure()).GetRect().bottom, 339);
    // Each kind takes the place below the same split.
    panel.SetTrendKind(TrendKind::BuySellForce);
    EXPECT_EQ(panel.GetBottomFigure()->GetName(), "[买卖力道]");
    EXPECT_EQ(Figure(panel.GetBottomFigure()).GetRect().top, 237);
}

TEST_F(IndexTrend, TheBuyingAndSellingForceTakesEachMinuteAsItComes)
{
    auto& panel = Show<CCutMajorStockTrendL2>(PageKind::ShanghaiTrend, kIndex);
    AnswerMinutes(3);
    panel.SetTrendKind(TrendKind::BuySellForce);
    RequestHead head = Heads().front();
    head.type = RequestType::IndexBuySell;
    Deliver(BuildMinuteSeries(head,
                              {.items = {{.bidVolume = 50, .askVolume = 30}, {}, {.bidVolume = 70, .askVolume = 10}}}));
    const TrendSlots& series = panel.GetTrendData().Slots();
    // A minute without force keeps its 0.
    EXPECT_EQ(std::pair(series.Value(BuyVolume, 0), series.Value(SellVolume, 0)), std::pair(50, 30));
    EXPECT_EQ(std::pair(series.Value(BuyVolume, 1), series.Value(SellVolume, 1)), std::pair(0, 0));
    EXPECT_EQ(std::pair(series.Value(BuyVolume, 2), series.Value(SellVolume, 2)), std::pair(70, 10));
    // The force comes with its own answers alone; the order books of a push are not it.
    Push({{kIndex,
           {.minute = 2},
           QuoteRecord::Of(IndexQuoteRecord{.latest = 2'990'000, .bidVolume = 999, .askVolume = 9})}});
    EXPECT_EQ(series.Value(Price, 2), 2'990'000);
    EXPECT_EQ(std::pair(series.Value(BuyVolume, 2), series.Value(SellVolume, 2)), std::pair(70, 10));
}

TEST_F(IndexTrend, BigOrderHistoryRepeatsItsGapsAndPushesOutsideTheMinutesAreSkipped)
{
    auto& panel = Show<CCutMajorStockTrendL2>(PageKind::ShanghaiTrend, kIndex);
    AnswerMinutes(8);
    panel.SetTrendKind(TrendKind::BigOrderNet);
    RequestHead head = Heads().front();
    head.type = RequestType::PushRegistration;
    std::vector<BigOrderMinute> minutes;
    for (int item = 0; item < 7; ++item) {
        const float n = item + 1.0F;
        minutes.push_back({.time = 93000 + 100 * item, .netVolume = n * 1e6F, .amount = n * 1e9F});
    }
    minutes[0].time = 0; // the first keeps its own values
    minutes[5].time = 0; // a later one repeats the minute before
    Deliver(BuildBigOrderHistory(head, minutes));
    const TrendSlots& series = panel.GetTrendData().Slots();
    const auto at = [&](int slot) {
        return std::pair(series.Value(BigNetVolume, slot), series.Value(BigAmount, slot));
    };
    for (const auto& [slot, values] : std::vector<std::pair<int, std::pair<int, int>>>{
             {0, {1, 1}}, {4, {5, 5}}, {5, {5, 5}}, {6, {7, 7}}, {7, {7, 7}}})
        EXPECT_EQ(at(slot), values) << slot;

    const auto push = [this](int time, float volume) {
        ByteWriter out = BeginPacket({.type = RequestType::PushRegistration, .stock = kIndex});
        out.U32(BigOrderMask::Minutes).U16(0xF200).U16(1).I32(time).F32(volume).PadTo(24 + BigOrderMinute::kSize);
        Deliver(out.Take());
    };
    push(0, 9e6F);
    EXPECT_EQ(at(0), std::pair(1, 1)) << "a time of 0 lies outside the trading minutes";
    push(93100, 9e6F);
    EXPECT_EQ(series.Value(BigNetVolume, 1), 9);
}

TEST_F(IndexTrend, TodayStartsAtTheOpenAndTheLeadCarriesOverItsGaps)
{
    const TrendSlots* series = &Show<CCutMajorStockTrendL2>(PageKind::ShanghaiTrend, kIndex).GetTrendData().Slots();
    const RequestHead plain = Heads().front();
    ASSERT_EQ(plain.type, RequestType::IndexMinutes);
    // A first minute without price or volume starts at the open, or at the previous close without one.
    for (const auto& [open, first] : {std::pair{2'950'000, 2'950'000}, {0, 3'000'000}}) {
        Deliver(BuildMinuteSeries(plain, {.quote = QuoteRecord::Of(IndexQuoteRecord{.open = open}),
                                          .items = {{}, {.price = 2'960'000, .volume = 100}}}));
        EXPECT_EQ(series->Value(Price, 0), first) << open;
        EXPECT_EQ(series->Value(Price, 1), 2'960'000);
    }

    series = &Show<CCutMajorStockTrendL2>(PageKind::ShanghaiLead, kIndex).GetTrendData().Slots();
    const RequestHead lead = Heads().front();
    ASSERT_EQ(lead.type, RequestType::IndexTrend);
    Deliver(BuildMinuteSeries(lead, {.items = {{.price = 2'990'000, .volume = 10, .lead = 120},
                                               {.price = 2'991'000, .volume = 20},
                                               {.price = 2'992'000, .volume = 30, .lead = -50}}}));
    // The lead is the previous close moved by its ten-thousandths; a 0 repeats the minute before.
    EXPECT_EQ(series->Value(Lead, 0), 3'036'000);
    EXPECT_EQ(series->Value(Lead, 1), 3'036'000);
    EXPECT_EQ(series->Value(Lead, 2), 2'985'000);

    // A push two minutes past the last carries that minute forward without volume.
    Push({PushedQuote(kIndex, 4, 2'995'000, 50)});
    EXPECT_EQ(std::pair(series->Value(Price, 3), series->Value(Volume, 3)), std::pair(2'992'000, 0));
    EXPECT_EQ(series->Value(Lead, 3), 2'985'000);
    EXPECT_EQ(series->Value(Price, 4), 2'995'000);
    EXPECT_EQ(series->Value(Volume, 4), 20);
}

TEST_F(IndexTrend, EarlierDaysAreOverwrittenInPlaceAndFewerDaysDropTheEarliest)
{
    auto& panel = Show<CCutMajorStockTrendL2>(PageKind::ShanghaiLead, kIndex);
    AnswerMinutes(10);
    panel.OnCommand(Command::FirstMultiDayTrend + 8);
    ASSERT_EQ(panel.GetExtraDays(), 9);
    const RequestHead head = Heads().front();
    ASSERT_EQ(head.type, RequestType::DayTrend);
    EXPECT_EQ(page.spy.flags & (send_flag::kAlsoLocal | send_flag::kMultiDay), send_flag::kMultiDay);
    const int dates[] = {20231221, 20231222, 20231226, 20231227, 20231228, 20231229, 20240102, 20240103, 20240104};
    for (const int date : dates)
        Deliver(BuildDayTrend(head, FlatDay(date, 2'900'000 + date % 100)));
    const IndexTrendData& data = panel.GetTrendData();
    ASSERT_EQ(data.EarlierDayCount(), 9);
    EXPECT_EQ(data.DayOffset(), 9 * 240);

    // A day already held is written again where it stands; today makes no day of its own.
    Deliver(BuildDayTrend(head, FlatDay(20231227, 2'800'000)));
    EXPECT_EQ(data.EarlierDayCount(), 9);
    EXPECT_EQ(data.Slots().Value(Price, 3 * 240 + 10), 2'800'000);
    Deliver(BuildDayTrend(head, FlatDay(SampleMarkets::kDate, 2'700'000)));
    EXPECT_EQ(data.EarlierDayCount(), 9);

    // Four days keep the latest four; today then starts at slot 4 x 240.
    const int today = data.Slots().Value(Price, data.DayOffset());
    panel.OnCommand(Command::FirstMultiDayTrend + 3);
    ASSERT_EQ(data.EarlierDayCount(), 4);
    EXPECT_EQ(data.DayOffset(), 960);
    EXPECT_EQ(data.DaySets().front().date, 20231229);
    EXPECT_EQ(data.Slots().Value(Price, 960), today);
    EXPECT_EQ(data.Slots().Value(Price, 0), 2'900'029);

    // Today alone starts the day anew and asks for it.
    panel.OnCommand(Command::SingleDayTrend);
    EXPECT_EQ(std::pair(data.EarlierDayCount(), data.Filled()), std::pair(0, 0));
    EXPECT_FALSE(panel.TestStyle(PanelStyle::MultiDay));
    EXPECT_EQ(Types(), "0702 0706");
}

TEST_F(IndexTrend, NewsHandedOnByTheBrowserIsTakenOverSeveralDaysToo)
{
    auto& panel = Show<CCutMajorStockTrendL2>(PageKind::ShanghaiLead, kIndex);
    AnswerMinutes(150);
    page.Type(Qt::Key_Down);
    ASSERT_TRUE(panel.TestStyle(PanelStyle::MultiDay));
    const ScopedHook read(SetTrendInfoService, {.read = [](const Answer&) {
                              return std::optional(std::vector<TrendInfoItem>{{SampleMarkets::kDate, 103000, "公告"}});
                          }});
    RequestHead head = Heads().front();
    head.type = RequestType::InfoIndex;
    panel.OnData2({.data = BeginPacket(head).Take()}, &page);
    EXPECT_EQ(panel.GetTrendData().MinuteRecord(panel.GetTrendData().DayOffset() + 60).flags,
              TrendMinuteRecord::kHasInfo);
}

TEST_F(IndexTrend, TheIndexNewsLiesInTheTopStripFromThreeBeforeToTwoAfter)
{
    const auto& panel = Show<CCutMajorStockTrendL2>(PageKind::ShanghaiTrend, kIndex);
    AnswerMinutes(150);
    {
        const ScopedHook read(SetTrendInfoService, {.read = [](const Answer&) {
                                  return std::optional(std::vector<TrendInfoItem>{
                                      {SampleMarkets::kDate, 100000, "早讯"}, {SampleMarkets::kDate, 103000, "公告"}});
                              }});
        RequestHead head = Heads().front();
        head.type = RequestType::InfoIndex;
        Deliver(BeginPacket(head).Take());
    }
    ASSERT_EQ(panel.GetTrendData().MinuteRecord(60).flags, TrendMinuteRecord::kHasInfo);
    // The browser gets all of the panel's items, at the first of the minute opened.
    QStringList opened;
    QStringList listed;
    const ScopedHook open(SetTrendInfoService,
                          {.open = [&](const StockRecord&, const std::vector<TrendInfoItem>& items, std::size_t at) {
                              listed.clear();
                              for (const TrendInfoItem& item : items)
                                  listed << item.title;
                              opened << items.at(at).title;
                          }});
    const TrendPlot plot = Figure(panel.GetTopFigure()).GetPlot();
    const int strip = plot.Box().top + 5;
    page.MoveTo({plot.SlotX(62), strip});
    ASSERT_FALSE(page.tips.empty());
    EXPECT_EQ(page.tips.back().title, "大盘信息地雷");
    EXPECT_EQ(page.tips.back().text, "1、公告");
    // Below the strip the price plot gives its own tips.
    const std::size_t shown = page.tips.size();
    page.MoveTo({plot.SlotX(60), plot.Box().Center().y()});
    EXPECT_TRUE(page.tips.size() == shown || page.tips.back().text != "1、公告");
    // Two slots right of the mark opens it, three slots left does not.
    page.DoubleClick({plot.SlotX(57), strip});
    EXPECT_TRUE(opened.isEmpty());
    page.Type(Qt::Key_Escape);
    page.DoubleClick({plot.SlotX(62), strip});
    EXPECT_EQ(opened, QStringList{"公告"});
    EXPECT_EQ(listed, QStringList({"早讯", "公告"}));
}

TEST_F(IndexTrend, TheCursorKeysAndTheDayKeysOfTheIndex)
{
    auto& panel = Show<CCutMajorStockTrendL2>(PageKind::ShanghaiTrend, kIndex);
    AnswerMinutes(150);
    page.Type(Qt::Key_Right);
    page.Type(Qt::Key_Right);
    ASSERT_EQ(panel.GetCursorBarIndex(), 1);
    // With the first slot in view a step past it changes nothing; one that reaches it does.
    EXPECT_FALSE(page.Type(Qt::Key_Left, Qt::ControlModifier));
    EXPECT_EQ(panel.GetCursorBarIndex(), 1);
    page.Type(Qt::Key_Left);
    EXPECT_EQ(panel.GetCursorBarIndex(), 0);
    page.Type(Qt::Key_Escape);
    // Without a cursor Ctrl+Home starts it at the first slot in view.
    for (int press = 0; press < 8; ++press)
        page.Type(Qt::Key_Up);
    ASSERT_EQ(panel.GetZoomLevel(), 7);
    page.Type(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(panel.GetCursorBarIndex(), Figure(panel.GetTopFigure()).GetFirstShown());
    EXPECT_GT(panel.GetCursorBarIndex(), 0);

    // On a lead page Up takes a day away from one to nine earlier days only.
    auto& lead = Show<CCutMajorStockTrendL2>(PageKind::ShanghaiLead, kIndex);
    lead.OnCommand(Command::FirstMultiDayTrend + 9);
    ASSERT_EQ(lead.GetExtraDays(), 10);
    page.Type(Qt::Key_Up);
    EXPECT_EQ(lead.GetExtraDays(), 10);
}

TEST_F(IndexTrend, ScaleOfALargeMoveDoesNotOverflow)
{
    const auto& panel = Show<CCutMajorStockTrendL2>(PageKind::ShanghaiTrend, kIndex);
    EXPECT_EQ(panel.GetTopFigure()->GetLineProperty().name, "上证指数");
    AnswerMinutes(5);
    Push({PushedQuote(kIndex, 5, 2'750'000, 1)});
    EXPECT_EQ(Figure(panel.GetTopFigure()).GetPlot().axis.minimum, 2'730'000);
}

TEST_F(IndexTrend, IndicatorPagesHaveThreeFiguresAndOneCursor)
{
    const std::tuple<PageKind, QString, QString> cases[] = {
        {PageKind::ShanghaiIndicator1, "0704", "ＡＤＬ指标|ＡＤＬ：19"},
        {PageKind::ShanghaiIndicator2, "0705", "多空指标|多空：1"},
        {PageKind::ShanghaiIndicator3, "0706", "买卖力道|Buy：51|Sell：50|Diff：1"}};
    for (const auto& [kind, request, legend] : cases) {
        const auto& panel = Show<CCutMajorIndexADLBBI>(kind, kIndex);
        EXPECT_EQ(Types(), request);
        EXPECT_EQ(page.spy.packets.front().size(), 28);
        AnswerMinutes(150);
        EXPECT_EQ(panel.GetTopFigure()->GetRect().Height(), 300);
        EXPECT_EQ(panel.GetBottomFigure()->GetRect().Height(), 150);
        page.Shot("trend_index_" + request);
        page.Type(Qt::Key_End);
        EXPECT_EQ(panel.GetCursorBarIndex(), 149);
        // The cursor is one vertical line through the three figures.
        const QPoint point = *Figure(panel.GetTopFigure()).PointOfSlot(149);
        EXPECT_NE(Color(page.Shot().pixelColor(point.x() - 40, point.y())), SchemeColor(ColorId::CursorLine));
        page.Type(Qt::Key_Home);
        page.Type(Qt::Key_Right);
        EXPECT_EQ(Legend(panel.GetBottomFigure()), legend);
        // Without the cursor the legends keep the point last under it, until the next update shows the last one.
        page.Type(Qt::Key_Escape);
        EXPECT_EQ(panel.GetCursorBarIndex(), -1);
        EXPECT_EQ(Legend(panel.GetBottomFigure()), legend);
        if (kind != PageKind::ShanghaiIndicator3) {
            const QString atOne = Legend(panel.GetBottomFigure());
            AnswerMinutes(150);
            EXPECT_NE(Legend(panel.GetBottomFigure()), atOne);
        }
    }
}

TEST_F(IndexTrend, TheIndicatorUnitFillsItsMinutesAsTheDayGoes)
{
    const auto& panel = Show<CCutMajorIndexADLBBI>(PageKind::ShanghaiIndicator1, kIndex);
    const TrendSlots& series = panel.GetTrendData().Slots();
    // Minute 0 without a trade takes the previous close; a later one repeats the minute before; no more minutes
    // than the day has.
    MinuteSeries day;
    day.items = {{.price = 0, .volume = 0}, {.price = 3'010'000, .volume = 500}, {.price = 0, .volume = 500}};
    day.items.resize(300, {.price = 3'020'000, .volume = 900});
    Deliver(BuildMinuteSeries(Heads().front(), day));
    EXPECT_EQ(series.Filled(), 241);
    EXPECT_EQ(series.Value(Price, 0), 3'000'000);
    EXPECT_EQ(series.Value(Price, 2), 3'010'000);

    // A record three minutes ahead of the count fills the two missing ones with the last, without volume.
    MinuteSeries short_day;
    short_day.items = {{.price = 3'010'000, .volume = 500}, {.price = 3'011'000, .volume = 700}};
    Deliver(BuildMinuteSeries(Heads().front(), short_day));
    ASSERT_EQ(series.Filled(), 2);
    Push({PushedQuote(kIndex, 4, 3'015'000, 1'000)});
    EXPECT_EQ(series.Filled(), 5);
    for (const int slot : {2, 3}) {
        EXPECT_EQ(series.Value(Price, slot), 3'011'000) << slot;
        EXPECT_EQ(series.Value(Volume, slot), 0) << slot;
    }
    EXPECT_EQ(series.Value(Price, 4), 3'015'000);
    EXPECT_EQ(series.Value(Volume, 4), 300);
}

TEST_F(IndexTrend, TheForceUnitRepeatsAMinuteWithoutForceAndTakesItFromPushes)
{
    const auto& panel = Show<CCutMajorIndexADLBBI>(PageKind::ShanghaiIndicator3, kIndex);
    ASSERT_EQ(Types(), "0706");
    Deliver(BuildMinuteSeries(Heads().front(),
                              {.items = {{.price = 3'000'000, .volume = 100, .bidVolume = 50, .askVolume = 30},
                                         {.price = 3'001'000, .volume = 200},
                                         {.price = 3'002'000, .volume = 300, .bidVolume = 70, .askVolume = 10}}}));
    const TrendSlots& series = panel.GetTrendData().Slots();
    EXPECT_EQ(std::pair(series.Value(BuyVolume, 1), series.Value(SellVolume, 1)), std::pair(50, 30));
    EXPECT_EQ(std::pair(series.Value(BuyVolume, 2), series.Value(SellVolume, 2)), std::pair(70, 10));
    // A push gives its minute the force of its record; the minutes it skipped have none.
    Push({{kIndex,
           {.minute = 5},
           QuoteRecord::Of(IndexQuoteRecord{.latest = 2'990'000, .volume = 400, .bidVolume = 999, .askVolume = 9})}});
    ASSERT_EQ(series.Filled(), 6);
    EXPECT_EQ(std::pair(series.Value(BuyVolume, 3), series.Value(SellVolume, 4)), std::pair(0, 0));
    EXPECT_EQ(std::pair(series.Value(BuyVolume, 5), series.Value(SellVolume, 5)), std::pair(999, 9));
}

TEST_F(IndexTrend, TheIndicatorUnitsCursorAndZoomKeys)
{
    auto& panel = Show<CCutMajorIndexADLBBI>(PageKind::ShanghaiIndicator2, kIndex);
    AnswerMinutes(150);
    page.Type(Qt::Key_End);
    ASSERT_EQ(panel.GetCursorBarIndex(), 149);
    // Ctrl+Left goes back a quarter of the points in view.
    page.Type(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(panel.GetCursorBarIndex(), 149 - 241 / 4);
    page.Type(Qt::Key_Home);
    ASSERT_EQ(panel.GetCursorBarIndex(), 0);
    EXPECT_FALSE(page.Type(Qt::Key_Left)) << "at point 0 with the first point in view";
    page.Type(Qt::Key_Escape);
    for (int press = 0; press < 8; ++press)
        page.Type(Qt::Key_Up);
    EXPECT_EQ(panel.GetZoomLevel(), 7);
}

TEST_F(IndexTrend, UpAndDownZoomTowardsTheLastMinute)
{
    const auto& panel = Show<CCutMajorStockTrendL2>(PageKind::ShanghaiTrend, kIndex);
    AnswerMinutes(150);
    const auto& price = Figure(panel.GetTopFigure());
    const TrendPlot whole = price.GetPlot();
    page.Type(Qt::Key_Up);
    EXPECT_EQ(panel.GetZoomLevel(), 0);
    EXPECT_EQ(price.GetShownCount(), 241);
    for (int press = 0; press < 8; ++press)
        page.Type(Qt::Key_Up);
    EXPECT_EQ(panel.GetZoomLevel(), 7);
    EXPECT_EQ(price.GetShownCount(), 30);
    EXPECT_EQ(Figure(panel.GetBottomFigure()).GetFirstShown(), 120);
    EXPECT_EQ(price.SlotX(149), whole.Box().right - 2);
    page.Type(Qt::Key_Home);
    EXPECT_EQ(panel.GetCursorBarIndex(), 120);
    page.Type(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(price.GetFirstShown(), 0);
    page.Shot("trend_index_zoom");
    for (int press = 0; press < 9; ++press)
        page.Type(Qt::Key_Down);
    EXPECT_EQ(panel.GetZoomLevel(), 0);
    EXPECT_EQ(price.SlotX(240), whole.SlotX(240));

    // Back to today alone, a lead page shows the whole day again and asks for it.
    const auto& lead = Show<CCutMajorStockTrendL2>(PageKind::ShanghaiLead, kIndex);
    page.Type(Qt::Key_Down);
    ASSERT_EQ(lead.GetExtraDays(), 1);
    page.Type(Qt::Key_Up);
    EXPECT_EQ(lead.GetExtraDays(), 0);
    EXPECT_FALSE(lead.TestStyle(PanelStyle::MultiDay));
    EXPECT_EQ(Types(), "0702 0706");
    EXPECT_EQ(lead.GetZoomLevel(), 0);
    EXPECT_EQ(Figure(lead.GetTopFigure()).GetShownCount(), 241);
    // Down adds days up to nine earlier ones, ten in all; past that it only zooms out.
    for (int press = 0; press < 9; ++press)
        page.Type(Qt::Key_Down);
    EXPECT_EQ(lead.GetExtraDays(), 9);
    page.Type(Qt::Key_Down);
    EXPECT_EQ(lead.GetExtraDays(), 9);

    const auto& adl = Show<CCutMajorIndexADLBBI>(PageKind::ShanghaiIndicator1, kIndex);
    AnswerMinutes(150);
    for (int press = 0; press < 3; ++press)
        page.Type(Qt::Key_Up);
    EXPECT_EQ(Figure(adl.GetBottomFigure()).GetShownCount(), 241 * 6 / 8);
}

TEST_F(IndexTrend, SixIndicesFillAGrid)
{
    std::vector indices{SampleMarkets::Stock(kIndex, "上证指数")};
    for (const char* code :
         {"1A0002", "1A0003", "1B0001", "1B0002", "1B0004", "1B0005", "1B0006", "2D01", "3B0007", "3B0008"})
        indices.push_back(SampleMarkets::Stock({kIndex.marketType, code}, QString("指数") + code, 2'000'000));
    ImportMarketBlock(EncodeMarketBlock(SampleMarkets::Block("上证", indices)));

    const auto& panel = Show<CCutMulIndex>(PageKind::ShanghaiMultiIndex, kIndex);
    ASSERT_EQ(Types(), "0703 0703 0703 0703 0703 0703");
    const StockCode last = Heads().back().stock;
    EXPECT_EQ(last.GetCode(), "3B0007");
    Push({PushedQuote(last, 7, 2'010'000, 1)});
    Deliver(BuildMinuteSeries(Heads().back(), SwingingDay(2'000'000, 9)).chopped(3));
    EXPECT_EQ(panel.GetIndexData(5).Filled(), 0);
    AnswerMinutes(100);
    Push({PushedQuote(last, 102, 2'010'000, 1)});
    EXPECT_EQ(panel.GetIndexData(5).Filled(), 103);
    EXPECT_EQ(panel.GetIndexData(4).Filled(), 100);
    // A record two minutes ahead repeats the last minute for the gap.
    const TrendSlots& sixth = panel.GetIndexData(5).Slots();
    EXPECT_EQ(sixth.Value(Price, 100), sixth.Value(Price, 99));
    EXPECT_EQ(sixth.Value(Price, 101), sixth.Value(Price, 99));
    // Name, value and the change after an arrow mark, in the painter's legend texts.
    const TrendFigure& sixthFigure = *panel.GetFigures<TrendFigure>().back();
    EXPECT_EQ(Legend(&sixthFigure), "指数3B0007|2010.00|10.00");
    EXPECT_TRUE(sixthFigure.GetLegend().back().flags & CaptionItem::kArrow);
    EXPECT_TRUE(sixthFigure.GetLegendRow().texts);
    EXPECT_EQ(sixthFigure.GetLegend().back().color, SchemeColor(ColorId::Up));
    EXPECT_FALSE(sixthFigure.GetLegend().back().ArrowDown());
    // A falling index shows its change without a sign, after a down arrow.
    Push({PushedQuote(last, 102, 1'990'000, 2)});
    EXPECT_EQ(Legend(&sixthFigure), "指数3B0007|1990.00|10.00");
    EXPECT_TRUE(sixthFigure.GetLegend().back().ArrowDown());
    Push({PushedQuote(last, 102, 2'000'000, 3)});
    // A change of 0 is not printed.
    EXPECT_EQ(Legend(&sixthFigure), "指数3B0007|2000.00|");
    EXPECT_EQ(sixthFigure.GetLegend().back().color, SchemeColor(ColorId::Flat));
    // The third column ends two pixels short of the edge.
    EXPECT_EQ(panel.GetFigures().back()->GetRect(), (Rect{532, 300, 798, 600}));
    page.Shot("trend_six");
    // Esc takes the cursor away but is not taken.
    page.Type(Qt::Key_End);
    ASSERT_EQ(panel.GetCursorBarIndex(), 99);
    EXPECT_FALSE(page.Type(Qt::Key_Escape));
    EXPECT_EQ(panel.GetCursorBarIndex(), -1);

    const auto& both = Show<CCutSHSZIndex>(PageKind::BothIndices, kIndex);
    EXPECT_EQ(Types(), "0703 0703");
    AnswerMinutes(100);
    page.Shot("trend_both");
    // The volumes follow the cursor, and keep its point once it goes.
    const TrendFigure& volume = Figure(dynamic_cast<const CQXMinuteFigure*>(both.GetFigures<CDrawTVolume>().front()));
    const QString atLast = Legend(&volume);
    page.Type(Qt::Key_Home);
    page.Type(Qt::Key_Right);
    page.Type(Qt::Key_Right);
    ASSERT_EQ(both.GetCursorBarIndex(), 2);
    const QString atOne = Legend(&volume);
    EXPECT_NE(atOne, atLast);
    page.Type(Qt::Key_Escape);
    EXPECT_EQ(Legend(&volume), atOne);
    // The answer's lot is the unit of the volumes' scale.
    MinuteSeries lotDay = SwingingDay(3'000'000, 10);
    lotDay.quote = QuoteRecord::Of(IndexQuoteRecord{.latest = 3'000'000, .lot = 100});
    Deliver(BuildMinuteSeries(Heads().front(), lotDay));
    EXPECT_EQ(volume.GetPlot().axis.unit, 100);
    // Another stock of the page leaves the two indices as they are.
    auto& stacked = const_cast<CCutSHSZIndex&>(both);
    const StockRecord other{.stockCode = SampleMarkets::kPufa};
    EXPECT_FALSE(stacked.OnStockChanged(other));
    EXPECT_EQ(both.GetIndexData(0).Filled(), 10);
    page.Type(Qt::Key_Up);
    page.Type(Qt::Key_Up);
    EXPECT_EQ(Figure(both.GetFigures<TrendFigure>().back()).GetShownCount(), 241 * 7 / 8);
}

} // namespace
} // namespace kav
