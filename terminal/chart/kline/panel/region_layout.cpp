#include "chart/kline/panel/region_layout.h"

#include <algorithm>
#include <numeric>

namespace kav {
namespace {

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
    const bool proportional = std::ranges::all_of(shares, [](double share) { return share > 0; });
    const double total = std::accumulate(shares.begin(), shares.end(), 0.0);
    const int gap = count > 2 ? 1 : 0;

    std::vector<Rect> regions;
    int top = area.top;
    double above = 0;
    for (int i = 0; i < count; ++i) {
        above += shares[i];
        const int bottom = i == count - 1 ? area.bottom
                           : proportional ? area.top + qRound(above / total * area.Height())
                                          : top + DefaultHeight(i, count, area.Height());
        regions.push_back({area.left, top, area.right, bottom});
        top = bottom + gap;
    }
    return regions;
}

} // namespace kav
