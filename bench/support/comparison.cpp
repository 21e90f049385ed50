#include "bench/support/comparison.h"

#include "platform/paths.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace kav {
namespace {

std::map<QString, Comparison (*)()>& Comparisons()
{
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

double MeasureSeconds(const std::function<void()>& work)
{
    benchmark::RegisterBenchmark("work", [&](benchmark::State& state) {
        for (auto _ : state)
            work();
    })->UseRealTime();
    SilentReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::ClearRegisteredBenchmarks();
    return reporter.seconds;
}

bool RegisterComparison(const char* name, Comparison (*run)())
{
    return Comparisons().emplace(name, run).second;
}

} // namespace kav

int main(int argc, char** argv)
{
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
