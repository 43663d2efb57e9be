#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <regex>
#include <set>

#include "benchmarks.h"
#include "ratios.h"

namespace {

double RunTimeNs(const benchmark::BenchmarkReporter::Run& run) {
    return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
}

// Google Benchmark's own table, plus each run's time kept for the ratios.
// With --benchmark_repetitions the median stands for the benchmark.
// Colours only for a terminal: written to a file or a pipe the table is
// plain text.
class TableReporter : public benchmark::ConsoleReporter {
public:
    TableReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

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
            times_[name] = RunTimeNs(run);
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

// Prints nothing; keeps the time of the one benchmark a pair run asks for
// (the median of its repetitions, when there are several).
class SilentReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) times_.push_back(RunTimeNs(run));
    }
    double takeTime() {
        std::sort(times_.begin(), times_.end());
        const double time = times_.empty() ? 0 : times_[times_.size() / 2];
        times_.clear();
        return time;
    }

private:
    std::vector<double> times_;
};

std::string ExactFilter(const std::string& name) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return "^" + std::regex_replace(name, special, R"(\$&)") + "$";
}

double TimeOne(const std::string& name) {
    SilentReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter, ExactFilter(name));
    return reporter.takeTime();
}

// The subject and its floor run one right after the other, so that both
// see the machine at the same speed; the order swaps from pair to pair so
// that a machine speeding up or slowing down favours neither.
std::vector<double> PairRatios(const HeadlineRatio& ratio, int pairs) {
    std::vector<double> ratios;
    for (int pair = 0; pair < pairs; ++pair) {
        const bool subjectFirst = pair % 2 == 0;
        const double first = TimeOne(subjectFirst ? ratio.subject : ratio.floor);
        const double second = TimeOne(subjectFirst ? ratio.floor : ratio.subject);
        const double subject = subjectFirst ? first : second;
        const double floor = subjectFirst ? second : first;
        if (subject > 0 && floor > 0) ratios.push_back(PairRatio(ratio, subject, floor));
    }
    return ratios;
}

// --ratio_pairs=N (default 7) is this program's own; the rest goes to
// Google Benchmark.
int TakeRatioPairs(int& argc, char** argv) {
    int pairs = 7;
    const char* flag = "--ratio_pairs=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0)
            pairs = std::max(1, std::atoi(argv[i] + std::strlen(flag)));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return pairs;
}

}  // namespace

int main(int argc, char** argv) {
    const int pairs = TakeRatioPairs(argc, argv);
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
    RegisterTileBenchmarks();
    TableReporter table;
    benchmark::RunSpecifiedBenchmarks(&table);

    // The headline ratios whose benchmarks both ran in the table.
    for (const HeadlineRatio& ratio : HeadlineRatios())
        if (table.times().count(ratio.subject) && table.times().count(ratio.floor))
            std::cout << FormatPairedRatio(ratio.name, PairRatios(ratio, pairs)) << std::flush;
    std::cout << FormatFigures(table.counters()) << std::flush;
    benchmark::Shutdown();
    return 0;
}
