#pragma once

#include "formula/export.h"

#include <QtGlobal>

#include <span>

// Running averages, `weight * value + (1 - weight) * previous`, which EMA and SMA are made of.

KAV_FORMULA_BEGIN_EXPORTS
namespace kav {

/// The values of an average that are those of averages before it in the same call of `RunSmoothings`, bar by bar:
/// of the average `first` alone, or its sum with or difference from `second`, no-data where either is.
struct SmoothingInput {
    int first = -1;
    int second = -1;
    bool subtract = false;
};

/// What a run of values of its own averages of them, as the operators give it: the values, their magnitudes (ABS), or
/// the greater or the lesser of each and a number (MAX, MIN); no-data where a value is.
struct SmoothingTransform {
    enum class Kind : quint8 { None, Abs, Max, Min };
    Kind kind = Kind::None;
    double number = 0; ///< of MAX and MIN; not no-data
};

struct SmoothingRun {
    std::span<const double> values; ///< as many as the bars, unless `input` makes them
    SmoothingTransform transform{}; ///< of a run whose values are not made by `input`
    double weight = 1;              ///< above 0, at most 1
    std::span<double> out;          ///< as many as the bars
    SmoothingInput input{};
    /// Where given, of a run whose values are made of two others', those values.
    std::span<double> madeValues{};
    /// Where given, of such a run, its values less its average at each bar, times `differenceFactor`, as the
    /// operators work it out: no-data where either is.
    std::span<double> difference{};
    double differenceFactor = 1; ///< not no-data
    /// Whether anybody reads `out`. Of the runs that feed one that gives its values and their difference from its
    /// average, an unread `out` may be left as it is past the bars where the averages start.
    bool outRead = true;
};

inline constexpr int kMostSmoothingsTogether = 8;

/// Each average starts at the first value that is not no-data and skips the later ones that are; the bars before its
/// start are no-data. Several go through the bars together: one average waits for its previous value at every bar,
/// and others can be worked on meanwhile. An average of earlier ones, such as the signal line of the difference of
/// two, goes with them when it is the last of at most `kMostSmoothingsTogether` runs of one length and its averages
/// are the first two, or the first; otherwise it follows them.
void RunSmoothings(std::span<const SmoothingRun> runs);

/// A line that divides one average by another and multiplies the quotient by the factor, bar by bar as the operators
/// do: no-data where either average is, where the divisor is 0, and where the quotient is no-data's number.
struct SmoothingQuotient {
    double factor = 1; ///< not no-data
    std::span<double> out;
};

/// Runs the averages of `runs`, each of its own values, which come in pairs, and gives into each quotient's `out` its
/// pair's first average divided by the second. The averages themselves are not kept: the runs' `out` is not written.
/// The pairs go through the bars together when there are at most `kMostSmoothingsTogether` runs of one length.
void RunSmoothingQuotients(std::span<const SmoothingRun> runs, std::span<const SmoothingQuotient> quotients);

} // namespace kav
KAV_FORMULA_END_EXPORTS
