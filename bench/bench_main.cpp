#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QApplication>
#include <iostream>
#include <set>

#include "benchmarks.h"
#include "ratios.h"

namespace {

// Google Benchmark's own table, plus each run's time kept for the ratios.
// With --benchmark_repetitions the median stands for the benchmark.
// Colours only for a terminal: written to a file or a pipe the table is
// plain text.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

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
            for (const auto& [counter, value] : run.counters) counters_[name + "/" + counter] = value.value;
        }
    }
    const BenchTimes& times() const { return times_; }
    const BenchCounters& counters() const { return counters_; }

private:
    BenchTimes times_;
    BenchCounters counters_;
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
    RegisterHistoryBenchmarks();
    RegisterConvertBenchmarks();
    RegisterPictureBenchmarks();
    RegisterClipboardBenchmarks();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::cout << FormatRatios(reporter.times(), reporter.counters()) << std::flush;
    return 0;
}
