#pragma once

// The figures a benchmark hands to scripts/bench: besides its own report for
// a reader, each prints lines of the form
//   figure: <name> | <median> | <p95> | <unit>
// which the script gathers from every benchmark into one table.

#include "median.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

// The value 95 % of the samples stay at or under: the slow tail a median hides.
inline double percentile95(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const auto rank = size_t(std::ceil(0.95 * double(samples.size())));
    return samples[std::max<size_t>(rank, 1) - 1];
}

inline void printFigure(const char *name, const std::vector<double> &samples, const char *unit)
{
    std::printf("figure: %s | %.3f | %.3f | %s\n", name, median(samples), percentile95(samples), unit);
    std::fflush(stdout);
}

// A figure measured once (a growth, a share over a whole run): it has no tail.
inline void printFigure(const char *name, double value, const char *unit)
{
    std::printf("figure: %s | %.3f | - | %s\n", name, value, unit);
    std::fflush(stdout);
}
