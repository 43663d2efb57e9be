#include <benchmark/benchmark.h>

#include <QApplication>
#include <iostream>
#include <set>

#include "benchmarks.h"
#include "ratios.h"

namespace {

// Google Benchmark's own table, plus each run's time kept for the ratios.
// With --benchmark_repetitions the median stands for the benchmark.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name != "median") continue;
                medians_.insert(name);
            } else if (medians_.count(name)) {
                continue;
            }
            times_[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
        }
    }
    const BenchTimes& times() const { return times_; }

private:
    BenchTimes times_;
    std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The event benchmarks need real widgets but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    RegisterRenderBenchmarks();
    RegisterEventBenchmarks();
    RegisterConvertBenchmarks();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::cout << FormatRatios(reporter.times()) << std::flush;
    return 0;
}
