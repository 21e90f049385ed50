/*
 * Stacks chart regions down an area, by their shares when each one is positive and by fixed
 * fractions otherwise.
 */
#include "chart/kline/panel/region_layout.h"

#include <algorithm>
#include <numeric>

namespace kav {
namespace {

// A total of 800 gives 500 and 125 each with three regions, 400 and 100 each with five.
int DefaultHeight(int index, int count, int total)
{
    if (count > 3)
        return total / (2 * count - 2) * (index == 0 ? count - 1 : 1);
    const int eighth = total / 8;
    return index == 0 ? 5 * eighth : eighth + eighth / 4;
}

} // namespace

std::vector<Rect> LayOutRegions(const Rect& area, std::span<const double> shares)
{
    const int count = static_cast<int>(shares.size());
    // A single share of zero sends all regions to the fixed heights, which also keeps the division
    // by `total` away from zero.
    const bool proportional = std::ranges::all_of(shares, [](double share) { return share > 0; });
    const double total = std::accumulate(shares.begin(), shares.end(), 0.0);
    // With three regions or more, a pixel is left between those of fixed shares, and above the last one.
    const int gap = count > 2 ? 1 : 0;

    std::vector<Rect> regions;
    int bottom = area.top;
    for (int i = 0; i < count; ++i) {
        const bool last = i == count - 1;
        const int top = i == 0 ? area.top : bottom + (last || !proportional ? gap : 0);
        const int height =
            proportional ? int(shares[i] / total * area.Height()) : DefaultHeight(i, count, area.Height());
        // The last region ends at the area's edge and so takes up whatever the rounding left over.
        bottom = last ? area.bottom : top + height;
        regions.push_back({area.left, top, area.right, bottom});
    }
    return regions;
}

} // namespace kav
