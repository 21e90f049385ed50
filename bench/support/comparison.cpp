/*
 * Runs the registered comparisons in order of name and prints for each both times in milliseconds
 * and their ratio. KAV_BENCHMARK registers through static initialisers, so the table is filled
 * before main reads it. A comparison may time its sides with MeasureInTurns, which calls
 * MeasureSeconds for each turn, and that runs Google Benchmark for a single figure.
 */
#include "bench/support/comparison.h"

#include "platform/paths.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <vector>

namespace kav {
namespace {

std::map<QString, Comparison (*)()>& Comparisons()
{
    // A local static is built on first use. Registration runs during static initialisation, where
    // the order between source files is not fixed, so a global map might not exist yet.
    static std::map<QString, Comparison (*)()> comparisons;
    return comparisons;
}

struct SilentReporter : benchmark::BenchmarkReporter {
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        seconds = runs.front().real_accumulated_time / double(runs.front().iterations);
    }
    double seconds = 0;
};

} // namespace

double MeasureSeconds(const std::function<void()>& work, double minSeconds)
{
    benchmark::internal::Benchmark* benchmark = benchmark::RegisterBenchmark("work", [&](benchmark::State& state) {
        for (auto _ : state)
            work();
    });
    benchmark->UseRealTime();
    if (minSeconds > 0)
        benchmark->MinTime(minSeconds);
    SilentReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Without this the next call would run this work again, through a reference that has expired.
    benchmark::ClearRegisteredBenchmarks();
    return reporter.seconds;
}

Comparison MeasureInTurns(const std::function<void()>& ours, const std::function<void()>& reference)
{
    constexpr int kTurns = 21;
    constexpr double kTurnSeconds = 0.05;
    std::vector<double> oursTimes;
    std::vector<double> referenceTimes;
    for (int turn = 0; turn < kTurns; ++turn) {
        oursTimes.push_back(MeasureSeconds(ours, kTurnSeconds));
        referenceTimes.push_back(MeasureSeconds(reference, kTurnSeconds));
    }
    const auto median = [](std::vector<double>& times) {
        // With 21 turns this puts the eleventh smallest time at index 10; the rest is only partly
        // ordered.
        std::ranges::nth_element(times, times.begin() + std::ssize(times) / 2);
        return times[times.size() / 2];
    };
    return {.ours = median(oursTimes), .reference = median(referenceTimes)};
}

bool RegisterComparison(const char* name, Comparison (*run)())
{
    return Comparisons().emplace(name, run).second;
}

} // namespace kav

int main(int argc, char** argv)
{
    // Qt chooses its platform when the application is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication application(argc, argv);
    const QString filter = QApplication::arguments().value(1);
    for (const auto& [name, run] : kav::Comparisons()) {
        if (!name.contains(filter))
            continue;
        const QTemporaryDir home;
        kav::SetProgramFolder(home.path());
        const kav::Comparison result = run();
        std::printf("%-18s %12.3fms %12.3fms %8.2f\n", qPrintable(name), result.ours * 1e3, result.reference * 1e3,
                    result.ours / result.reference);
        std::fflush(stdout);
    }
}
