/*
 * Checks how the price, overlay, index and volume figures of a trend panel choose their axes, name
 * themselves, and answer tips, legends and legend clicks. Where a test needs a day, it builds one
 * in memory, slot by slot through FilledDay or from a minute answer through TradedDay, hands it to
 * a figure and reads back the plot, texts or pixels. Prices are whole numbers in the market's
 * unit: with a unit of 1000, 10'000 stands for 10.00. Some scale and selection state outlives the
 * objects that set it, so the fixture puts it back after each test.
 */
#include "trend/figures/price_figures.h"
#include "trend/figures/trend_scale.h"
#include "trend/figures/volume_figure.h"

#include "comm/records/packet_body.h"
#include "comm/request_head.h"
#include "drawbase/objects/object_types.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"
#include "trend/data/item_map.h"
#include "trend/data/stock_trend_data.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

using enum TrendSeries;
using Markets = SampleMarkets;
using Mode = TrendScale::Mode;

/// A day whose slots, previous close and day's extremes the test sets itself.
class FilledDay : public TrendData {
public:
    // Takes the sample market's record by copy and swaps in the reference as previous close, so
    // the expected ranges don't hang on the sample's own close. The code must be one the sample
    // markets know, as the record is dereferenced unchecked.
    FilledDay(const StockCode& code, std::int32_t reference)
    {
        StockRecord stock = *GetStockRecord(code);
        stock.prevClose = reference;
        ResetDay(stock, 0);
    }
    explicit FilledDay(const StockRecord& stock) { ResetDay(stock, 0); }
    // Writes from slot 0 and never lowers the filled count: a shorter second call overwrites the
    // front and leaves the later slots as they were. An empty list changes nothing, which is how a
    // test leaves a series out.
    void Fill(TrendSeries series, const std::vector<std::int32_t>& values)
    {
        for (std::size_t slot = 0; slot < values.size(); ++slot)
            m_slots.Set(series, static_cast<int>(slot), values[slot]);
        m_slots.SetFilled(std::max(m_slots.Filled(), static_cast<int>(values.size())));
    }
    // Replaces the whole quote, so anything else an earlier quote held is gone; the slots are
    // untouched.
    void SetExtremes(std::int32_t high, std::int32_t low)
    {
        m_quote = QuoteRecord::Of(StockQuoteRecord{.high = high, .low = low});
    }
};

/// A price figure with ten horizontal divisions.
class TenRows : public CDrawTStockTrend {
public:
    explicit TenRows(TrendScale* scale = nullptr, const TrendDataItemMap* items = nullptr)
        : CDrawTStockTrend(scale, items)
    {
        // The size comes first, so that the plot room is set on a figure that already has a
        // rectangle.
        MoveRect({0, 0, 800, 400}, nullptr);
        SetPlotRoom(10, 0);
    }
    // Distance from the previous close to the top of the axis. The reference is optional and is
    // dereferenced here, so call this only once the figure has a day.
    double HalfRange() const { return GetPlot().axis.maximum - *GetPlot().axis.reference; }
};

// Each test gets a new fixture, and with it a fresh home and fresh sample markets; only
// program-wide state needs TearDown.
class Figures : public testing::Test {
protected:
    void TearDown() override
    {
        // The kept fraction and the selected overlay belong to the program.
        TrendScale reset;
        // A scale made here can reach the kept fraction because it is not stored per object. The
        // order matters: this is the shared, fixed and back again path, which ends with the
        // fraction handed back instead of kept.
        reset.SetTrendScaleMode(Mode::SharedPercent);
        reset.SetTrendScaleMode(Mode::FixedPercent);
        reset.SetTrendScaleMode(Mode::FixedPercent);
        CDrawTOverlayTrend::SelectOverlay(-1);
    }

    // Declared before the markets, so the home exists before they are set up and goes away after
    // them.
    TempHome home;
    SampleMarkets markets;
};

// Feeds one figure a series of days and checks the half range left after the last. The two
// assertions on unit and decimals guard the smallest price step, 10, on which the first case's 50
// rests.
TEST_F(Figures, PriceHalfRangeTakesTheFirstCaseThatApplies)
{
    ASSERT_EQ(GetPriceUnit(Markets::kPufa), 1000);
    ASSERT_EQ(GetPriceDecimals(Markets::kPufa), 2);
    struct Step {
        std::vector<std::int32_t> prices;
        std::vector<std::int32_t> averages;
        // Left at 0, high and low mean no extremes are known. Were they counted, a low of 0 would
        // lie 10'000 below the close and swamp the expected 100 of the second case.
        std::int32_t high = 0;
        std::int32_t low = 0;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool averageInScale;
        double halfRange;
    };
    // The half range is the largest distance from the close of 10'000 on either side. With prices
    // 10'100 and 9'950 it is 100, and with the average's 10'500 let in it is 500. Extremes of
    // 10'300 and 9'800 give 300, not 200. In the last case the high equals the low, so the earlier
    // 400 is dropped and 10'100 alone gives 100.
    const Case cases[] = {
        // One price step per division: trunc(10000 + 10 x 5 + 0.5) - 10000.
        {"a day that never moved", {{{10'000, 10'000}, {10'000, 10'000}, 10'000, 10'000}}, false, 50},
        {"the average stays out of the scale", {{{10'100, 9'950}, {10'500, 10'500}}}, false, 100},
        {"unless the panel puts it in", {{{10'100, 9'950}, {10'500, 10'500}}}, true, 500},
        {"the day's extremes", {{{10'100}, {10'000}, 10'300, 9'800}}, false, 300},
        {"a narrower day keeps the axis", {{{10'400}, {}, 10'400, 9'900}, {{10'100}, {}, 10'100, 9'900}}, false, 400},
        {"a day that stopped moving starts again",
         {{{10'400}, {}, 0, 0}, {{10'100, 10'100}, {}, 10'100, 10'100}},
         false,
         100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilledDay day(Markets::kPufa, 10'000);
        // One figure lives through all steps of a case, since the axis kept from an earlier step
        // is part of what is checked.
        TenRows figure;
        figure.SetAverageInScale(c.averageInScale);
        for (const Step& step : c.steps) {
            day.Fill(Price, step.prices);
            day.Fill(Average, step.averages);
            day.SetExtremes(step.high, step.low);
            figure.SetTrendData(day, 0);
        }
        // The 50 of the unmoved day is five divisions of 10 above the close, so the row count has
        // to hold before the range means anything.
        ASSERT_EQ(figure.GetPlot().Rows(), 10);
        EXPECT_EQ(figure.HalfRange(), c.halfRange);
    }
}

// Counterpart of the unmoved day above: with no decimals the axis is not opened by one price step
// per division, so both ends meet on 5'000 and the division step is 0. Code that divides by the
// range has to expect this.
TEST_F(Figures, WholeNumberPricesThatNeverMovedHaveNoRange)
{
    ASSERT_EQ(GetPriceDecimals(Markets::kFuture), 0);
    FilledDay day(Markets::kFuture, 5'000);
    day.Fill(Price, {5'000, 5'000});
    TenRows figure;
    figure.SetTrendData(day, 0);
    EXPECT_EQ(figure.GetPlot().axis.maximum, figure.GetPlot().axis.minimum);
    ExchangeScaleRecord scale;
    ASSERT_TRUE(figure.ExchangeScale(&scale, false));
    EXPECT_EQ(scale.step, 0);
}

TEST_F(Figures, ItemLinesWidenTheScaleOnlyAboveTheClose)
{
    TrendDataItemMap items;
    items.AddItems({TrendDataItemMap::kIopv});
    items.ResizeAll(4);
    // The IOPV, two minutes, far below the close.
    ByteWriter answer = BeginPacket({.type = RequestType::TrendItems, .stock = Markets::kPufa});
    answer.U16(1).U16(2).U16(TrendDataItemMap::kIopv).U16(0).I32(9'000).I32(9'100);
    // The answer must be accepted first; otherwise the item map would hold no line and the test
    // would pass for the wrong reason.
    ASSERT_TRUE(items.TakeAnswer(answer.Take(), 0));
    FilledDay day(Markets::kPufa, 10'000);
    day.Fill(Price, {10'900, 10'900});
    day.SetExtremes(10'200, 9'900);
    TenRows figure(nullptr, &items);
    figure.SetTrendData(day, 0);
    // Neither the records nor a line below the close count; the extremes do.
    EXPECT_EQ(figure.HalfRange(), 200);
}

// The shared scale holds a fraction, not a price distance. The first stock needs 100 of 10'000, or
// 1 per cent, the second 600 of 20'000, or 3 per cent; at 3 per cent the half ranges become 300
// and 600.
TEST_F(Figures, TheWidestOverlaidStockSetsTheSharedPercentage)
{
    TrendScale scale;
    scale.SetTrendScaleMode(Mode::SharedPercent);
    FilledDay narrow(Markets::kPufa, 10'000);
    narrow.Fill(Price, {10'100});
    FilledDay wide(Markets::kBeer, 20'000);
    wide.Fill(Price, {20'600});
    TenRows first(&scale);
    TenRows second(&scale);
    first.SetTrendData(narrow, 0);
    second.SetTrendData(wide, 0);
    // The narrow stock goes in again after the wide one. Its own 1 per cent must not pull the
    // fraction back down, and its axis must now show the 3 per cent.
    first.SetTrendData(narrow, 0);
    EXPECT_DOUBLE_EQ(scale.Fraction(), 0.03);
    EXPECT_DOUBLE_EQ(first.HalfRange(), 300);
    EXPECT_DOUBLE_EQ(second.HalfRange(), 600);
}

// The overlay has another close than the main stock, so an equal percentage gives an unequal price
// distance. In a multi-day panel it takes the main figure's 400 as a distance around its own
// close.
TEST_F(Figures, AnOverlayOfAMultiDayPanelTakesThePanelsOwnStep)
{
    TrendScale scale;
    FilledDay day(Markets::kPufa, 10'000);
    day.Fill(Price, {10'400});
    TenRows main(&scale);
    main.SetTrendData(day, 0);
    CQXBase panel(Rect{0, 0, 10, 10});
    CDrawTOverlayTrend overlay(&scale, *GetStockRecord(Markets::kBeer), StockTrendData::Form::Minutes);
    overlay.SetOwner(&panel);
    const double close = overlay.GetPlot().axis.reference.value_or(0);
    EXPECT_NE(overlay.GetPlot().axis.maximum - close, 400);
    // Nothing is fed between the two reads, so the plot has to follow the owner's style at the
    // time it is asked for.
    panel.AddStyle(PanelStyle::MultiDay);
    EXPECT_DOUBLE_EQ(overlay.GetPlot().axis.maximum - close, 400);
}

// A fixed percentage request works as a toggle. From shared at 0.04 it goes to fixed at 0.1, and
// the next one returns to shared at 0.04; from Own it returns to Own with a fraction of 0.
TEST_F(Figures, TheFixedPercentageCommandKeepsTheSharedFractionForTheProgram)
{
    struct Step {
        Mode requested;
        Mode mode;
        double fraction;
    };
    struct Case {
        const char* name;
        Mode start;
        std::vector<Step> steps;
    };
    // In the third case, asking for the shared mode while fixed ends in Own, not in shared. In the
    // fourth, the request made from Own brings back shared at 0.04 instead of going to fixed,
    // because a fraction is still kept.
    const Case cases[] = {
        {"from shared and back",
         Mode::SharedPercent,
         {{Mode::FixedPercent, Mode::FixedPercent, 0.1}, {Mode::FixedPercent, Mode::SharedPercent, 0.04}}},
        {"from own and back",
         Mode::Own,
         {{Mode::FixedPercent, Mode::FixedPercent, 0.1}, {Mode::FixedPercent, Mode::Own, 0}}},
        {"shared while fixed",
         Mode::Own,
         {{Mode::FixedPercent, Mode::FixedPercent, 0.1}, {Mode::SharedPercent, Mode::Own, 0}}},
        // The kept fraction waits out a request that goes elsewhere.
        {"kept across another request",
         Mode::SharedPercent,
         {{Mode::FixedPercent, Mode::FixedPercent, 0.1},
          {Mode::Own, Mode::Own, 0},
          {Mode::FixedPercent, Mode::SharedPercent, 0.04},
          {Mode::FixedPercent, Mode::FixedPercent, 0.1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrendScale scale;
        scale.SetTrendScaleMode(c.start);
        // Only a start in shared mode gets this 0.04 back later; the cases that start in Own
        // expect 0 after leaving the fixed mode.
        scale.Widen(0.04);
        for (const Step& step : c.steps) {
            scale.SetTrendScaleMode(step.requested);
            EXPECT_EQ(scale.GetMode(), step.mode);
            EXPECT_DOUBLE_EQ(scale.Fraction(), step.fraction);
        }
        // Run between cases too: a fraction still kept by one case would turn the next case's
        // first fixed request into a return to shared.
        TearDown();
    }
    // Another panel's command brings back what this one kept.
    TrendScale here;
    TrendScale there;
    here.SetTrendScaleMode(Mode::SharedPercent);
    here.Widen(0.05);
    here.SetTrendScaleMode(Mode::FixedPercent);
    // This scale was never shared or widened, yet its first fixed request yields shared at 0.05
    // instead of fixed at 0.1.
    there.SetTrendScaleMode(Mode::FixedPercent);
    EXPECT_EQ(there.GetMode(), Mode::SharedPercent);
    EXPECT_DOUBLE_EQ(there.Fraction(), 0.05);
}

TEST_F(Figures, TheTickChartRenamesThePriceFigureOnly)
{
    CQXBase panel(Rect{0, 0, 10, 10});
    CDrawTStockTrend figure(nullptr);
    figure.SetOwner(&panel);
    EXPECT_EQ(figure.GetName(), "[分时走势]");
    // The style is added after the figure got its owner, so the name must be worked out on each
    // call and not stored by SetOwner.
    panel.AddStyle(PanelStyle::TickChart);
    EXPECT_EQ(figure.GetName(), "[TICK图]");
    CDrawTVolume volume;
    volume.SetOwner(&panel);
    EXPECT_EQ(volume.GetName(), "[分时成交量]");
}

// The tip's point decides which line is named: at slot 1 the average lies at 9'800 and the price
// at 10'200, far enough apart for each point to meet one line. Only the average's title depends on
// the market.
TEST_F(Figures, ThePriceTipNamesTheAverageByMarket)
{
    const StockCode blockIndex{0x4661, "881001"};
    struct Case {
        StockCode code;
        const char* title;
    };
    for (const Case& c : {Case{blockIndex, "均线"}, Case{Markets::kPufa, "均价"}}) {
        SCOPED_TRACE(c.title);
        FilledDay coded(StockRecord{.stockCode = c.code, .prevClose = 10'000});
        coded.Fill(Price, {10'000, 10'200});
        coded.Fill(Average, {10'000, 9'800});
        TenRows figure;
        figure.SetTrendData(coded, 0);
        const TrendPlot plot = figure.GetPlot();
        DataTipTexts texts;
        ASSERT_TRUE(figure.GetDataTipTexts(texts, 1, {plot.SlotX(1), plot.ValueY(9'800)}));
        EXPECT_EQ(texts.title, c.title);
        DataTipTexts latest;
        ASSERT_TRUE(figure.GetDataTipTexts(latest, 1, {plot.SlotX(1), plot.ValueY(10'200)}));
        EXPECT_EQ(latest.title, "最新");
    }
}

/// A day of the stock whose second minute traded 12345 shares (or ticks), as its answer gives it: Hong Kong and
/// forex by the minute, the others as a running total.
StockTrendData TradedDay(const StockCode& code, int lot)
{
    // The first minute has 1000, so a running total must reach 13'345 for the second minute to
    // come out as 12'345.
    const std::uint32_t second = IsHongKong(code.marketType) || IsForex(code.marketType) ? 12'345 : 13'345;
    StockTrendData data;
    // The stock is set before the minutes arrive, since its market decides whether their volumes
    // are totals to be subtracted.
    data.Reset(*GetStockRecord(code));
    MinuteSeries day;
    const std::int32_t price = GetStockRecord(code)->prevClose;
    day.items = {{.price = price, .volume = 1000}, {.price = price, .volume = second}};
    day.quote = QuoteRecord::Of(StockQuoteRecord{.open = price, .lot = lot});
    data.TakeMinutes(day);
    return data;
}

// For lots of 100, 12'345 becomes 123, the rest being cut off. Hong Kong stays at 12'345 despite
// its lot of 1000, and so does the index despite its 100. Forex has a lot of 0, which must never
// become a divisor.
TEST_F(Figures, TheVolumeLegendDividesByTheLotWhereTheMarketDoes)
{
    struct Case {
        const char* name;
        StockCode code;
        int lot;
        const char* legend;
    };
    const Case cases[] = {
        {"shares in lots", Markets::kPufa, 100, "成交量|123"},
        {"Hong Kong in shares", Markets::kHongKong, 1000, "成交量|12345"},
        {"an index undivided", Markets::kShanghaiIndex, 100, "成交量|12345"},
        {"forex ticks", Markets::kForex, 0, "跳动量12345"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StockTrendData data = TradedDay(c.code, c.lot);
        // Confirms that the minute's volume was derived as intended, so that a wrong legend below
        // points to the figure and not to the data.
        ASSERT_EQ(data.Slots().Value(Volume, data.DayOffset() + 1), 12'345);
        CDrawTVolume figure;
        figure.MoveRect({0, 0, 800, 200}, nullptr);
        figure.SetTrendData(data, 0);
        figure.SetVolumeCursor(data.DayOffset() + 1);
        QStringList texts;
        // Title and value may be separate captions; the bar put in by the join shows where one
        // ends, and forex has both in a single caption.
        for (const TrendCaption& item : figure.GetLegend())
            texts << (item.text + item.ValueText()).trimmed();
        EXPECT_EQ(texts.join('|'), c.legend);
    }
}

// The same minute that the legend shows as 123 lots reads 12'345 here. The stick is hit just above
// the bottom of the box, and a point 3 pixels over its top gives no tip.
TEST_F(Figures, TheVolumeTipShowsTheSticksVolumeUndivided)
{
    const StockTrendData data = TradedDay(Markets::kPufa, 100);
    CDrawTVolume figure;
    figure.MoveRect({0, 0, 800, 200}, nullptr);
    figure.SetTrendData(data, 0);
    const int slot = data.DayOffset() + 1;
    const TrendPlot plot = figure.GetPlot();
    DataTipTexts texts;
    ASSERT_TRUE(figure.GetDataTipTexts(texts, slot, {plot.SlotX(slot), plot.Box().bottom - 2}));
    EXPECT_EQ(texts.title, "量");
    EXPECT_EQ(texts.text, "12345");
    DataTipTexts above;
    EXPECT_FALSE(figure.GetDataTipTexts(above, slot, {plot.SlotX(slot), plot.ValueY(12'345) - 3}));
}

// Prices fall by 1 in each slot, so every stick would be down if the first one shown were compared
// with the slot before the window. It is drawn up instead, and the next one, compared within the
// window, is down.
TEST_F(Figures, TheFirstStickOfTheWindowIsUpAndAVolumeOfNoneHasNone)
{
    FilledDay day(Markets::kPufa, 20'000);
    std::vector<std::int32_t> prices;
    std::vector<std::int32_t> volumes;
    for (int slot = 0; slot < day.Slots().Capacity(); ++slot) {
        prices.push_back(20'000 - slot); // falling all day
        volumes.push_back(1000);
    }
    CDrawTVolume figure;
    figure.MoveRect({0, 0, 800, 200}, nullptr);
    figure.SetBands({});
    figure.SetZoomLevel(4);
    const int first = day.Slots().Capacity() / 2 + 1;
    // Must be set before the list is copied into the day by Fill.
    volumes[first + 2] = 0;
    day.Fill(Price, prices);
    day.Fill(Volume, volumes);
    figure.SetTrendData(day, 0);
    // The sticks sampled below are counted from this slot; another window would compare the wrong
    // ones.
    ASSERT_EQ(figure.GetFirstShown(), first);
    QImage image(800, 200, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The inner scope ends the drawing context before any pixel of the image is read.
        CQXDC dc(&image);
        figure.Draw(dc, nullptr);
    }
    // A row near the bottom crosses every stick with a volume, as all of those are equally high at
    // 1000; at the slot with 0 it shows neither colour.
    const int y = figure.GetPlot().Box().bottom - 3;
    const auto stick = [&](int slot) { return Color(image.pixelColor(figure.SlotX(slot), y)); };
    EXPECT_EQ(stick(first), SchemeColor(ColorId::VolumeUp));
    EXPECT_EQ(stick(first + 1), SchemeColor(ColorId::VolumeDown));
    EXPECT_NE(stick(first + 2), SchemeColor(ColorId::VolumeDown));
    EXPECT_NE(stick(first + 2), SchemeColor(ColorId::VolumeUp));
}

// The largest distance of price or lead from the base is rounded up to a whole per cent and
// applied to both sides. A move of 6'000 on 300'000 stays at 2 per cent, while 6'030 goes to 3, or
// 9'000 each way.
TEST_F(Figures, TheIndexScaleEndsAtTheNextWholePerCent)
{
    struct Case {
        const char* name;
        std::int32_t base;
        std::vector<std::int32_t> prices;
        std::vector<std::int32_t> leads;
        double minimum;
        double maximum;
    };
    // Without a base the value itself is the range: 4'321.5 is cut to 4'321 and -4'320.5 to
    // -4'320, so the ends are not mirror images. For 3'333, a move of 40 is 1.2 per cent and takes
    // 2: 3'399.66 becomes 3'400 and 3'266.34 becomes 3'266.
    const Case cases[] = {
        {"exactly 2 per cent", 300'000, {306'000}, {}, 294'000, 306'000},
        {"2.01 per cent", 300'000, {306'030}, {}, 291'000, 309'000},
        {"1.5 per cent", 300'000, {304'500}, {}, 294'000, 306'000},
        {"a falling day", 300'000, {294'000, 293'970}, {}, 291'000, 309'000},
        {"a lead that strays further", 300'000, {301'000}, {309'000}, 291'000, 309'000},
        // Each end adds 0.5 and is truncated.
        {"no base", 0, {4'321}, {}, -4'320, 4'321},
        // 2 per cent of 3333 is 66.66: both ends are rounded.
        {"ends in whole units", 3'333, {3'373}, {}, 3'266, 3'400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilledDay day(StockRecord{.stockCode = Markets::kShanghaiIndex, .prevClose = c.base});
        day.Fill(Price, c.prices);
        day.Fill(Lead, c.leads);
        CDrawTMajorIndexTrend figure;
        figure.MoveRect({0, 0, 800, 400}, nullptr);
        figure.SetBands({});
        figure.OnUpdate(day, 0);
        EXPECT_DOUBLE_EQ(figure.GetPlot().axis.minimum, c.minimum);
        EXPECT_DOUBLE_EQ(figure.GetPlot().axis.maximum, c.maximum);
    }
}

// Moves of 2.01 and 2.67 per cent both round up to 3, so the axis stands at 309'000 after either
// update.
TEST_F(Figures, TheIndexScaleOnlyGrowsUntilTheDataIsEmptied)
{
    FilledDay day(StockRecord{.stockCode = Markets::kShanghaiIndex, .prevClose = 300'000});
    CDrawTMajorIndexTrend figure;
    figure.MoveRect({0, 0, 800, 400}, nullptr);
    figure.SetBands({});
    day.Fill(Price, {306'030});
    figure.OnUpdate(day, 0);
    day.Fill(Price, {308'000});
    figure.OnUpdate(day, 0);
    EXPECT_DOUBLE_EQ(figure.GetPlot().axis.maximum, 309'000);
    // Lets go of the 3 per cent reached so far. The next value is 1 per cent from the base and
    // gives 303'000; an axis that only grows would have stayed at 309'000.
    figure.ResetScale();
    day.Fill(Price, {303'000});
    figure.OnUpdate(day, 0);
    EXPECT_DOUBLE_EQ(figure.GetPlot().axis.maximum, 303'000);
}

// The limit applies to each direction by itself: an offset of 2 and -2 still hits, while 3 in one
// direction alone misses. Price and lead lie 1 per cent on either side of the base, so no point is
// near both lines.
TEST_F(Figures, TheIndexTipNeedsTheLinesPointWithinTwoPixels)
{
    FilledDay day(StockRecord{.stockCode = Markets::kShanghaiIndex, .prevClose = 300'000});
    std::vector<std::int32_t> prices(241, 303'000);
    std::vector<std::int32_t> leads(241, 297'000);
    day.Fill(Price, prices);
    day.Fill(Lead, leads);
    CDrawTMajorIndexTrend figure;
    figure.MoveRect({0, 0, 800, 400}, nullptr);
    figure.SetBands({});
    figure.SetZoomLevel(CDrawTMajorIndexTrend::kMaxZoomLevel);
    figure.OnUpdate(day, 0);
    const int slot = figure.GetFirstShown() + 5;
    // With slots more than 8 pixels apart, a point 3 pixels to the side is still far from the
    // neighbouring slot's point, so a miss is due to the distance limit.
    ASSERT_GT(figure.SlotX(slot + 1) - figure.SlotX(slot), 8) << "wide slots";
    const TrendPlot plot = figure.GetPlot();
    struct Case {
        int dx;
        int dy;
        std::int32_t value;
        const char* title; ///< null: no tip
    };
    const Case cases[] = {{0, 0, 303'000, "指数"},  {2, -2, 303'000, "指数"}, {3, 0, 303'000, nullptr},
                          {0, 3, 303'000, nullptr}, {-2, 2, 297'000, "领先"}, {-3, 0, 297'000, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " " << c.value);
        DataTipTexts texts;
        const QPoint at(figure.SlotX(slot) + c.dx, plot.ValueY(c.value) + c.dy);
        EXPECT_EQ(figure.GetDataTipTexts(texts, slot, at), c.title != nullptr);
        // A refused tip must also leave the title empty.
        EXPECT_EQ(texts.title, c.title ? QString(c.title) : QString());
    }
}

// The first argument packs the entry's extent: the low word 0x64 is its left edge, 100, and the
// high word 0x32 its width, 50. Hits therefore run from x 100 to 149 and from the band's top to 19
// pixels below it; 150 and top + 20 are already outside.
TEST_F(Figures, AnOverlaysLegendEntryIsTwentyPixelsHighFromTheFramesTop)
{
    TrendScale scale;
    CDrawTOverlayTrend overlay(&scale, *GetStockRecord(Markets::kBeer), StockTrendData::Form::Minutes);
    overlay.MoveRect({0, 0, 800, 400}, nullptr);
    overlay.SetBands({});
    overlay.SetOverlayId(2);
    const int top = overlay.GetPlot().LegendBand().top;
    struct Case {
        QPoint point;
        bool hit;
    };
    const Case cases[] = {{{100, top}, true}, {{149, top + 19}, true},  {{150, top}, false},
                          {{99, top}, false}, {{100, top + 20}, false}, {{120, top - 1}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        // The selection is shared by all overlays, so a hit from the case before would otherwise
        // still show after a miss.
        CDrawTOverlayTrend::SelectOverlay(-1);
        EXPECT_EQ(overlay.HitTestLegend(0x00320064, c.point.x(), c.point.y()), c.hit);
        EXPECT_EQ(overlay.IsSelectedOverlay(), c.hit);
        EXPECT_EQ(CDrawTOverlayTrend::SelectedOverlay(), c.hit ? 2 : -1);
    }
}

// With false as second argument a figure writes its scale into the record; with true it takes the
// scale from it. A price figure without a day has nothing to give and returns false.
TEST_F(Figures, ScalesPassBetweenFiguresAndFiguresWithoutSlotsHaveNoIndex)
{
    FilledDay day(Markets::kPufa, 10'000);
    day.Fill(Price, {10'300});
    TenRows figure;
    EXPECT_EQ(figure.IndexAtPoint(10, 10, 0), -1);
    EXPECT_FALSE(figure.ExchangeScale(nullptr, false));
    figure.SetTrendData(day, 0);
    ExchangeScaleRecord given;
    ASSERT_TRUE(figure.ExchangeScale(&given, false));
    EXPECT_EQ(given.halfRange, 300);
    // The half range of 300 spread over the five divisions on one side of the close.
    EXPECT_DOUBLE_EQ(given.step, 60);
    EXPECT_EQ(given.reference, 10'000);

    TenRows other;
    other.SetTrendData(day, 0);
    // With only a step given, the half range is rebuilt from it: 100 times five divisions is 500,
    // in place of the 300 this day would have.
    ExchangeScaleRecord stepOnly{.step = 100};
    ASSERT_TRUE(other.ExchangeScale(&stepOnly, true));
    EXPECT_DOUBLE_EQ(other.HalfRange(), 500);

    CDrawTVolume volume;
    EXPECT_FALSE(volume.ExchangeScale(nullptr, true));
    // The volume figure uses the reference field for its largest value. Taking in a default record
    // afterwards succeeds but does not replace the 7'000, as the final read shows.
    ExchangeScaleRecord largest{.reference = 7'000};
    ASSERT_TRUE(volume.ExchangeScale(&largest, true));
    ExchangeScaleRecord kept;
    ASSERT_TRUE(volume.ExchangeScale(&kept, true));
    ExchangeScaleRecord read;
    ASSERT_TRUE(volume.ExchangeScale(&read, false));
    EXPECT_EQ(read.reference, 7'000);
}

} // namespace
} // namespace kav
