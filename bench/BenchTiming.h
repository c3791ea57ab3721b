#pragma once
// Timing shared by the benchmarks: the best of several trials, each long enough to measure,
// and the median of interleaved passes.
#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <vector>

namespace BenchTiming {

// Best time in ns per run of work, over `trials` trials of at least `minimumNs` each.
inline double bestNsPerRun(const std::function<void()>& work, int trials = 5,
                           qint64 minimumNs = 300'000'000) {
    double best = 0;
    for (int trial = 0; trial < trials; ++trial) {
        QElapsedTimer timer;
        timer.start();
        qint64 runs = 0;
        do {
            work();
            ++runs;
        } while (timer.nsecsElapsed() < minimumNs);
        const double ns = double(timer.nsecsElapsed()) / double(runs);
        if (trial == 0 || ns < best) best = ns;
    }
    return best;
}

// The median of a set of timings.
inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    if (n == 0) return 0;
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace BenchTiming
