#pragma once
// Figures measured next to their reference in the same run: each benchmark times the reference
// on the same input after its own loop and reports both, and their ratio, as counters. Both are
// timed in the thread's processor time.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tarmac::bench {

// The calling thread's processor time in seconds: on a machine shared with other work it
// counts the work measured, not the time spent waiting for a core.
inline double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Seconds per call of `work`: the median of `rounds` timings of `calls` calls each.
template <class Work>
double SecondsPerCall(Work&& work, int calls, int rounds = 5) {
  std::vector<double> times;
  for (int r = 0; r < rounds; ++r) {
    const double start = ThreadSeconds();
    for (int i = 0; i < calls; ++i) work();
    times.push_back((ThreadSeconds() - start) / calls);
  }
  std::nth_element(times.begin(), times.begin() + rounds / 2, times.end());
  return times[static_cast<std::size_t>(rounds / 2)];
}

// The benchmark's own loop, timed in thread time alongside Google Benchmark's clocks.
class LoopClock {
 public:
  LoopClock() : start_(ThreadSeconds()) {}
  double SecondsPerIteration(const benchmark::State& state) const {
    return (ThreadSeconds() - start_) / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  }

 private:
  double start_;
};

// `unit` per item of the figure and of its reference, and how many times faster the figure is.
inline void ReportSideBySide(benchmark::State& state, double seconds, double referenceSeconds, double items,
                             const char* unit, double scale) {
  state.counters[std::string(unit)] = seconds * scale / items;
  state.counters[std::string("reference_") + unit] = referenceSeconds * scale / items;
  state.counters["ratio"] = referenceSeconds / seconds;
}

}  // namespace tarmac::bench
