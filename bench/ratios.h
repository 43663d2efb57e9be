#pragma once

#include <map>
#include <string>

// Per-iteration real times in nanoseconds, by benchmark name.
using BenchTimes = std::map<std::string, double>;

// The headline ratios as "ratio NAME: 1.23" lines, for the ones whose
// benchmarks ran.
std::string FormatRatios(const BenchTimes& times);
