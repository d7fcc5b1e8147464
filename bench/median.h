#pragma once

#include <algorithm>
#include <vector>

// The middle of a benchmark's samples: one slow run on a shared machine
// does not move it, as it would move a mean.
inline double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}
