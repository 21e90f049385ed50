/*
 * Estimates how many chips lie at each price by walking back from the chosen day and spreading
 * each day's volume over the pixel rows of its price range. A day's age picks the layer it goes
 * to, and the walk stops once the traded volume covers the share capital. The layers are then
 * summed into one another until one of them holds all chips. The longest row and the band
 * percentages are read from these running totals, so the summing must come first.
 */
#include "chart/cost/cost_distribution.h"

#include "drawbase/settings/public_data.h"
#include "platform/numbers.h"

#include <algorithm>
#include <numeric>

namespace kav {
namespace {

constexpr int kFallbackDays = 500;
constexpr int kPlainBands = 5;

/// How many days before the chosen one it takes for the whole capital to change hands.
int DaysOfOneTurnover(const CostDistributionInput& input)
{
    if (!input.capital)
        return kFallbackDays;
    // With a capital of 100 and volumes of 40, 30 and 50 going back from day 10, the sum runs 40,
    // 70, 120 and the result is 2, so ages 0 to 2 count.
    double traded = 0;
    for (int day = input.day; day >= 1; --day) {
        traded += input.days[day].volume;
        if (traded >= *input.capital)
            return input.day - day;
    }
    return input.day;
}

/// A day exactly on a limit belongs to the band that ends there, but for the first limit, which starts one. None
/// where no band holds the age (a day exactly on the only limit); the day then joins the band of the day after it.
std::optional<int> LayerOfAge(int age, std::span<const std::int32_t> limits)
{
    // Needs at least one limit, in ascending order. With limits 10, 20 and 30, age 9 gives layer
    // 0, ages 10 and 20 give 1, 21 gives 2 and 31 gives 3.
    const int n = static_cast<int>(limits.size());
    for (int j = 0; j < n - 1; ++j) {
        if (limits[j] <= age && age <= limits[j + 1])
            return j + 1;
    }
    if (age < limits.front())
        return 0;
    if (age > limits.back())
        return n;
    return std::nullopt;
}

// Row 0 is the maximum: on a scale from 1000 to 2000 with 100 rows, price 1500 lands on row 50.
// Prices off the scale give rows outside it, which the users of the result clip.
int RowOfPrice(const CostDistributionInput& input, double price)
{
    return TruncateToInt((input.maximum - price) / std::max(input.maximum - input.minimum, 1.0) * input.rows);
}

void SpreadDay(std::vector<double>& layer, const KLineRecord& day, const CostDistributionInput& input,
               CostSpreading spreading)
{
    const std::int64_t highRow = RowOfPrice(input, day.high);
    const std::int64_t lowRow = RowOfPrice(input, day.low);
    const std::int64_t volume = day.volume;
    const std::int64_t top = std::max<std::int64_t>(highRow, 0);
    const std::int64_t bottom = std::min<std::int64_t>(lowRow, input.rows);
    const std::int64_t depth = bottom - top;
    const std::int64_t even = volume / std::max<std::int64_t>(lowRow - highRow + 1, 1);
    for (std::int64_t row = top; row < bottom; ++row) {
        const std::int64_t fromEdge = row < (top + bottom) / 2 ? row - top : bottom - row;
        // A volume of 1000 over rows 0 to 9 gives 0, 40, 80, 120, 160, 200, 160, 120, 80, 40. The
        // loop runs only with a depth above 0, so the divisions never meet zero.
        const std::int64_t triangular = 4 * volume * fromEdge / depth / depth;
        layer[row] += static_cast<double>(spreading == CostSpreading::Even ? even : triangular);
    }
}

void AddLayer(std::vector<double>& sum, const std::vector<double>& part)
{
    std::ranges::transform(sum, part, sum.begin(), std::plus{});
}

double Sum(std::span<const double> rows)
{
    return std::accumulate(rows.begin(), rows.end(), 0.0);
}

void AddStatistics(CostDistResult& result, std::span<const double> total, std::span<const std::int32_t> limits)
{
    const double all = Sum(total);
    if (all == 0)
        return;
    // The close may lie below the scale, and a subspan may not start past the end, hence the
    // limit.
    result.profitRatio = Sum(total.subspan(std::min<std::size_t>(result.closeRow, total.size()))) / all;
    for (int band = 0; band < std::ssize(limits); ++band) {
        const int layer = result.mode == CostMode::Flame ? band + 1 : band;
        const double part = Sum(result.layers[layer]);
        // The flame bands end at the first empty one, the activity bands at the first that holds every chip.
        if (result.mode == CostMode::Flame ? part == 0 : part == all)
            break;
        result.bands.push_back({limits[band], layer, part / all * 100});
    }
}

} // namespace

CostMode GetCostMode()
{
    if (HasOption(Option::CostFlame))
        return CostMode::Flame;
    return HasOption(Option::CostActivity) ? CostMode::Activity : CostMode::Plain;
}

void SetCostMode(CostMode mode)
{
    GetPublicData()->SetOption(Option::CostPlain, mode == CostMode::Plain);
    GetPublicData()->SetOption(Option::CostFlame, mode == CostMode::Flame);
    GetPublicData()->SetOption(Option::CostActivity, mode == CostMode::Activity);
    // Comes last because it reads the mode back from the options just set.
    InitPainterColors();
}

std::optional<CostDistResult> ComputeCostDistribution(const CostDistributionInput& input,
                                                      const MoveCostSettings& settings)
{
    const bool plain = input.mode == CostMode::Plain;
    const auto limits = (input.mode == CostMode::Flame ? settings.flame : settings.activity).Used();
    if (input.day < 0 || input.day >= std::ssize(input.days) || input.rows < 1 || (!plain && limits.empty()))
        return std::nullopt;

    CostDistResult result;
    result.mode = input.mode;
    result.layers.fill(std::vector<double>(input.rows));
    const int window = DaysOfOneTurnover(input);
    int layer = 0;
    for (int age = 0; age <= std::min(window, input.day); ++age) {
        // A window of 500 makes plain bands of 101 days: age 0 goes to layer 4, age 101 to 3 and
        // age 500 to 0. The added 1 keeps the oldest age from falling below layer 0.
        layer = plain ? kPlainBands - 1 - age / (window / kPlainBands + 1) : LayerOfAge(age, limits).value_or(layer);
        SpreadDay(result.layers[layer], input.days[input.day - age], input, settings.spreading);
    }

    const int last = plain ? kPlainBands - 1 : static_cast<int>(limits.size());
    // Each step adds a neighbour that is already summed. Layers holding 5, 3 and 2 on a row become
    // 5, 8, 10 in the activity mode and 10, 5, 2 in the others.
    for (int step = 0; step < last; ++step) {
        if (input.mode == CostMode::Activity)
            AddLayer(result.layers[step + 1], result.layers[step]);
        else
            AddLayer(result.layers[last - step - 1], result.layers[last - step]);
    }
    const std::vector<double>& total = result.layers[input.mode == CostMode::Activity ? last : 0];
    // The drawing divides by this, so it stays at least 1 even when no row holds chips.
    result.largest = std::max(std::ranges::max(total), 1.0);
    result.date = input.days[input.day].date;
    result.closeRow = std::max(RowOfPrice(input, input.days[input.day].close), 0);
    if (!plain)
        AddStatistics(result, total, limits);
    return result;
}

} // namespace kav
