/*
 * Checks how daily K-line records become a cost distribution and how that is drawn.
 * ComputeCostDistribution works back from a chosen day and spreads volume over price rows into
 * layers, with bands and a profit ratio. The drawing tests paint through a Canvas onto a black
 * QImage and read pixels back. Settings, options and the cost mode are shared state, so tests that
 * change them put them back at the end.
 */
#include "chart/cost/cost_distribution.h"

#include "drawbase/settings/public_data.h"
#include "platform/gui/canvas.h"
#include "tests/support/temp_home.h"

#include <QImage>
#include <gtest/gtest.h>

#include <numeric>

namespace kav {
namespace {

/// Days that each trade 1000 lots between 10.00 and 14.00.
std::vector<KLineRecord> EqualDays(int count)
{
    // Identical days make totals plain multiples. In a window of 8000 to 16000 with 8 rows, even
    // spreading gives a day 1000 / 5 = 200 on each of rows 2 to 5, 800 in all.
    return std::vector<KLineRecord>(count,
                                    {.date = 20240102, .high = 14000, .low = 10000, .close = 13000, .volume = 1000});
}

double Total(const std::vector<double>& layer)
{
    return std::accumulate(layer.begin(), layer.end(), 0.0);
}

TEST(CostDistribution, SettingsRoundTripAndLimitTheirCounts)
{
    const TempHome home;
    MoveCostSettings& settings = GetCostDistributionSettings();
    settings.spreading = CostSpreading::Even;
    settings.flame = {.days = {3, 7, -1, -1, -1, -1, -1, -1, -1, -1}, .count = 2};
    // A copy is needed because settings refers to the shared object, which SetDefaults overwrites
    // before the load.
    const MoveCostSettings saved = settings;
    ASSERT_TRUE(SaveMoveCostData());
    settings.SetDefaults();
    ASSERT_TRUE(LoadMoveCostData());
    EXPECT_EQ(settings, saved);
    settings.SetDefaults();

    QByteArray bytes = saved.ToBytes();
    ASSERT_EQ(bytes.size(), 148);
    EXPECT_EQ(bytes[60], 3);
    // Byte 140 holds the flame count; 99 is cut to 10, the length of the day list. Data one byte
    // short is refused outright.
    bytes[140] = 99;
    EXPECT_EQ(MoveCostSettings::FromBytes(bytes)->flame.count, 10);
    EXPECT_FALSE(MoveCostSettings::FromBytes(bytes.left(147)));
}

TEST(CostDistribution, CoversOneTurnoverAndCutsItByAge)
{
    const auto days = EqualDays(100);
    // A capital of 30000 at 1000 a day reaches back 30 days, so a row gets 30 x 200 = 6000. The
    // close of 13000 is row 3, with three of the four filled rows at or below it: 0.75.
    CostDistributionInput input{days, 99, 30000, 8000, 16000, 8, CostMode::Flame};
    const MoveCostSettings even{.spreading = CostSpreading::Even, .flame = {}, .activity = {}};

    const auto flame = ComputeCostDistribution(input, even);
    ASSERT_TRUE(flame);
    EXPECT_EQ(flame->layers[0], (std::vector<double>{0, 0, 6000, 6000, 6000, 6000, 0, 0}));
    EXPECT_DOUBLE_EQ(flame->profitRatio, 0.75);
    ASSERT_EQ(flame->bands.size(), 2U);
    EXPECT_NEAR(flame->bands[0].percent, 100 * 20 / 30.0, 1e-9);

    input.mode = CostMode::Activity;
    // Without a capital nothing cuts the history short: 100 days count, at 800 each.
    input.capital.reset();
    const auto activity = ComputeCostDistribution(input, even);
    EXPECT_DOUBLE_EQ(Total(activity->layers[10]), 100 * 800);
    EXPECT_DOUBLE_EQ(activity->bands.at(0).percent, 10);

    // The day is an index, so 100 is one past the last record and gives no result.
    input.day = 100;
    EXPECT_FALSE(ComputeCostDistribution(input, even));
}

TEST(CostDistribution, DrawsOnATallPlot)
{
    auto days = EqualDays(50);
    for (KLineRecord& day : days)
        day.volume = 1'000'000;
    const auto result = ComputeCostDistribution({days, 49, {}, 10000, 18000, 1400, CostMode::Flame}, {});
    ASSERT_TRUE(result);
    QImage image(300, 1400, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        Canvas dc(&image);
        DrawCostBars(dc, *result, {0, 0, 300, 1400}, true);
    }
    // Prices from 14000 down to 10000 cover rows 700 to 1400, so row 600 stays black. Row 1050 is
    // the middle, and even there the bar from the right edge does not reach x = 190.
    EXPECT_NE(image.pixelColor(295, 1100), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(295, 600), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(190, 1050), QColor(Qt::black));
}

TEST(CostDistribution, TheLegendKeepsItsLinesInsideTheColumn)
{
    const TempHome home;
    CostDistResult result;
    result.mode = CostMode::Flame;
    result.date = 20250805;
    result.profitRatio = 0.9951;
    constexpr int kRight = 200;
    // The image extends 200 pixels beyond the column, so that overflow leaves ink to find.
    QImage image(kRight + 200, 300, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        Canvas dc(&image);
        DrawCostLegend(dc, result, {0, 0, kRight, 300}, 74'000'000);
    }
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == QColor(Qt::black))
                continue;
            ++inked;
            EXPECT_LT(x, kRight) << "ink at " << x << "," << y;
            // One failure is enough; going on would report further stray pixels one by one.
            if (x >= kRight)
                return;
        }
    }
    EXPECT_GT(inked, 0);
}

TEST(CostDistribution, SpreadsEachDayOverItsRows)
{
    // Prices 0 … 1000 over 100 rows: ten price units a row, row 0 at the top.
    const auto oneDay = [](std::int32_t high, std::int32_t low, CostSpreading spreading) {
        const std::vector<KLineRecord> days{{.date = 20240102, .high = high, .low = low, .close = 0, .volume = 1000}};
        const MoveCostSettings settings{.spreading = spreading, .flame = {}, .activity = {}};
        return ComputeCostDistribution({days, 0, {}, 0, 1000, 100, CostMode::Flame}, settings)->layers[0];
    };
    // With D rows between high and low, D = 0 yields nothing. For 500 to 460, D is 4: even
    // spreading divides by D + 1, and the triangular form gives 4 x 1000 x 1 / 16 = 250 beside the
    // middle and 500 on it.
    const struct {
        std::int32_t high;
        std::int32_t low;
        CostSpreading spreading;
        std::vector<std::pair<int, double>> rows; // every other row holds nothing
    } cases[] = {
        {505, 501, CostSpreading::Triangular, {}},           // high and low in one row
        {505, 501, CostSpreading::Even, {}},                 //
        {500, 490, CostSpreading::Triangular, {{50, 4000}}}, // one row deep: 4 V (yl - r) / D / D
        {500, 460, CostSpreading::Even, {{50, 200}, {51, 200}, {52, 200}, {53, 200}}}, // 1000 / 5, row 54 empty
        {500, 460, CostSpreading::Triangular, {{50, 0}, {51, 250}, {52, 500}, {53, 250}}},
    };
    for (const auto& day : cases) {
        // Starts from zeros, so volume landing in an unlisted row fails the comparison.
        std::vector<double> expected(100);
        for (const auto& [row, value] : day.rows)
            expected[row] = value;
        EXPECT_EQ(oneDay(day.high, day.low, day.spreading), expected) << day.high << '-' << day.low;
    }
}

TEST(CostDistribution, AgesAndStatisticsFollowTheLists)
{
    const auto days = EqualDays(40);
    // One limit of 10 days: the day exactly 10 days back falls under none of its tests and joins the younger band.
    MoveCostSettings settings{.spreading = CostSpreading::Even, .flame = {}, .activity = {}};
    settings.flame = {.days = {10, -1, -1, -1, -1, -1, -1, -1, -1, -1}, .count = 1};
    const auto flame = ComputeCostDistribution({days, 39, 20000, 8000, 16000, 8, CostMode::Flame}, settings);
    ASSERT_TRUE(flame);
    // 20 days: ages 0 … 10 in layer 0 only, ages 11 … 19 older than 10 days.
    EXPECT_DOUBLE_EQ(Total(flame->layers[1]), 9 * 800);
    // Layers overlap: layer 0 holds the older days too, so it totals 20 days and not 11.
    EXPECT_DOUBLE_EQ(Total(flame->layers[0]), 20 * 800);

    // The activity bands run on past an empty one and end at the first that holds every chip.
    settings.activity = {.days = {0, 5, 50, -1, -1, -1, -1, -1, -1, -1}, .count = 3};
    const auto activity = ComputeCostDistribution({days, 39, 20000, 8000, 16000, 8, CostMode::Activity}, settings);
    ASSERT_TRUE(activity);
    ASSERT_EQ(activity->bands.size(), 2U);
    EXPECT_EQ(activity->bands[0].percent, 0);
    // A limit of 5 includes age 5, which makes six days of 20. The limit of 50 covers them all and
    // adds no band.
    EXPECT_DOUBLE_EQ(activity->bands[1].percent, 100 * 6 / 20.0);

    // A close above the window's whole range: close row 0, every chip in profit.
    auto high = EqualDays(40);
    high.back().close = 20000;
    const auto above = ComputeCostDistribution({high, 39, 20000, 8000, 16000, 8, CostMode::Flame}, {});
    EXPECT_EQ(above->closeRow, 0);
    EXPECT_DOUBLE_EQ(above->profitRatio, 1);
}

TEST(CostDistribution, PlainLayersDarkenTheirItemsColourAndWrap)
{
    // Each step takes 0x19 from a channel modulo 256: 0x20 becomes 0x07, then 7 - 25 = -18 wraps
    // to 0xEE.
    EXPECT_EQ(GetCostLayerColor(CostMode::Plain, 0), Color(0x202020));
    EXPECT_EQ(GetCostLayerColor(CostMode::Plain, 1), Color(0x070707));
    EXPECT_EQ(GetCostLayerColor(CostMode::Plain, 2), Color(0xEEEEEE));
}

TEST(CostDistribution, BarsFromTheLeftEdgeStartNinePixelsLower)
{
    const std::vector<KLineRecord> days{{.date = 20240102, .high = 1000, .low = 900, .close = 950, .volume = 1000}};
    const auto result = ComputeCostDistribution({days, 0, {}, 0, 1000, 100, CostMode::Plain},
                                                {.spreading = CostSpreading::Even, .flame = {}, .activity = {}});
    ASSERT_TRUE(result);
    // Finds the topmost painted row, or -1 on a blank image. The plot begins at y = 20 and the
    // high of 1000 is row 0, so bars from the right start at 20.
    const auto firstRow = [&](bool fromRight) {
        QImage image(100, 140, QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            Canvas dc(&image);
            DrawCostBars(dc, *result, {0, 20, 100, 120}, fromRight);
        }
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != Qt::black)
                    return y;
        return -1;
    };
    EXPECT_EQ(firstRow(true), 20);
    EXPECT_EQ(firstRow(false), 29);
}

TEST(CostDistribution, LayerColoursFollowTheModeThatTheOptionsChoose)
{
    const bool wasPlain = HasOption(Option::CostPlain);
    const CostMode before = GetCostMode();
    SetCostMode(CostMode::Flame); // the flame item's red 0x0000FF
    // The reference stays bound to the shared set, so the later mode change shows through it
    // without a new call.
    const CostLayerColorSet& set = GetCostLayerColors();
    ASSERT_EQ(set.colors.size(), 11U);
    const Color red = SchemeColor(ColorId::FlameMountain);
    EXPECT_EQ(set.property.id, ColorId::FlameMountain);
    EXPECT_EQ(set.colors[0].color, Rgb(red.Red(), 255, 0));
    EXPECT_EQ(set.colors[3].color, Rgb(red.Red(), 56, red.Blue()));
    SetCostMode(CostMode::Activity);
    EXPECT_EQ(set.colors[10].color, Rgb(SchemeColor(ColorId::Activity).Red(), 255, 0));
    EXPECT_EQ(set.colors[2].color, Rgb(SchemeColor(ColorId::Activity).Red(), 56, 255 - 56));

    // With no mode chosen a colour stays as it was.
    for (const Option mode : {Option::CostPlain, Option::CostFlame, Option::CostActivity})
        GetPublicData()->SetOption(mode, false);
    CostLayerColor layer{3, Color(0x123456)};
    layer.Compute(1, 2, 3);
    EXPECT_EQ(layer.color, Color(0x123456));

    // The mode and the plain option outlive this test, so the values read at the start go back.
    SetCostMode(before);
    GetPublicData()->SetOption(Option::CostPlain, wasPlain);
}

} // namespace
} // namespace kav
