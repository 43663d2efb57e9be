#pragma once

#include <map>
#include <string>
#include <vector>

// Per-iteration real times in nanoseconds, by benchmark name.
using BenchTimes = std::map<std::string, double>;

// The user counters of the benchmarks, by benchmark name and counter name
// joined with "/".
using BenchCounters = std::map<std::string, double>;

// A headline ratio: the subject's time over its floor's, each divided by
// its units (whole-picture times into times per map cell).
struct HeadlineRatio {
    std::string name;
    std::string subject;
    double subjectUnits;
    std::string floor;
    double floorUnits;
};

const std::vector<HeadlineRatio>& HeadlineRatios();

// The ratio of one pair of runs, timed one right after the other.
double PairRatio(const HeadlineRatio& ratio, double subjectTime, double floorTime);

// "ratio NAME: 1.23 (1.18–1.30)": the median of the pairs' ratios and their
// range.
std::string FormatPairedRatio(const std::string& name, std::vector<double> pairRatios);

// The figures that are ratios themselves (bytes per step), as "ratio NAME:
// 1.23" lines, for the ones whose benchmarks ran.
std::string FormatFigures(const BenchCounters& counters);
