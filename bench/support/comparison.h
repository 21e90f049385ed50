#pragma once

#include <functional>

namespace kav {

/// The two sides of a benchmark, in seconds.
struct Comparison {
    double ours = 0;
    double reference = 0;
};

/// Wall-clock time of one call, averaged over as many calls as a stable figure needs, or for at least `minSeconds`.
double MeasureSeconds(const std::function<void()>& work, double minSeconds = 0);

/// Measures the two sides in many short turns, one after the other, and gives the median time of each. A load on the
/// machine that comes and goes then weighs on both sides alike, not on whichever was being measured at the time.
Comparison MeasureInTurns(const std::function<void()>& ours, const std::function<void()>& reference);

bool RegisterComparison(const char* name, Comparison (*run)());

} // namespace kav

#define KAV_BENCHMARK(name, function)                                                                                  \
    static kav::Comparison function();                                                                                 \
    [[maybe_unused]] static const bool k##function##Registered = kav::RegisterComparison(name, function);              \
    static kav::Comparison function()
