#pragma once

#include <map>
#include <string>

// Per-iteration real times in nanoseconds, by benchmark name.
using BenchTimes = std::map<std::string, double>;

// The user counters of the benchmarks, by benchmark name and counter name
// joined with "/".
using BenchCounters = std::map<std::string, double>;

// The headline ratios as "ratio NAME: 1.23" lines, for the ones whose
// benchmarks ran: times against their floors, and figures that are ratios
// themselves (bytes per step).
std::string FormatRatios(const BenchTimes& times, const BenchCounters& counters);
