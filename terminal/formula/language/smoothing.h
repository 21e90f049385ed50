#pragma once

#include <span>

// Running averages, `weight * value + (1 - weight) * previous`, which EMA and SMA are made of.

namespace kav {

struct SmoothingRun {
    std::span<const double> values; ///< as many as the bars
    double weight = 1;              ///< above 0, at most 1
    std::span<double> out;          ///< as many as the bars
};

/// Each average starts at the first value that is not no-data and skips the later ones that are; the bars before its
/// start are no-data. The runs are independent, so that several go through the bars together: one average waits
/// for its previous value at every bar, and others can be worked on meanwhile.
void RunSmoothings(std::span<const SmoothingRun> runs);

} // namespace kav
