#pragma once

#include <functional>

namespace kav {

/// The two sides of a benchmark, in seconds.
struct Comparison {
    double ours = 0;
    double reference = 0;
};

/// Wall-clock time of one call, averaged over as many calls as a stable figure needs.
double MeasureSeconds(const std::function<void()>& work);

bool RegisterComparison(const char* name, Comparison (*run)());

} // namespace kav

#define KAV_BENCHMARK(name, function)                                                                                  \
    static kav::Comparison function();                                                                                 \
    [[maybe_unused]] static const bool k##function##Registered = kav::RegisterComparison(name, function);              \
    static kav::Comparison function()
