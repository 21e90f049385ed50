#include "chart/cost/cost_distribution.h"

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
    const MoveCostSettings saved = settings;
    ASSERT_TRUE(SaveMoveCostData());
    settings.SetDefaults();
    ASSERT_TRUE(LoadMoveCostData());
    EXPECT_EQ(settings, saved);
    settings.SetDefaults();

    QByteArray bytes = saved.ToBytes();
    ASSERT_EQ(bytes.size(), 148);
    EXPECT_EQ(bytes[60], 3);
    bytes[140] = 99;
    EXPECT_EQ(MoveCostSettings::FromBytes(bytes)->flame.count, 10);
    EXPECT_FALSE(MoveCostSettings::FromBytes(bytes.left(147)));
}

TEST(CostDistribution, CoversOneTurnoverAndCutsItByAge)
{
    const auto days = EqualDays(100);
    CostDistributionInput input{days, 99, 30000, 8000, 16000, 8, CostMode::Flame};
    const MoveCostSettings even{.spreading = CostSpreading::Even, .flame = {}, .activity = {}};

    const auto flame = ComputeCostDistribution(input, even);
    ASSERT_TRUE(flame);
    EXPECT_EQ(flame->layers[0], (std::vector<double>{0, 0, 6000, 6000, 6000, 6000, 0, 0}));
    EXPECT_DOUBLE_EQ(flame->profitRatio, 0.75);
    ASSERT_EQ(flame->bands.size(), 2U);
    EXPECT_NEAR(flame->bands[0].percent, 100 * 20 / 30.0, 1e-9);

    input.mode = CostMode::Activity;
    input.capital.reset();
    const auto activity = ComputeCostDistribution(input, even);
    EXPECT_DOUBLE_EQ(Total(activity->layers[10]), 100 * 800);
    EXPECT_DOUBLE_EQ(activity->bands.at(0).percent, 10);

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
    EXPECT_NE(image.pixelColor(295, 1100), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(295, 600), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(190, 1050), QColor(Qt::black));
}

} // namespace
} // namespace kav
