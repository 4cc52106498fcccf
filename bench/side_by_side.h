#pragma once
// Figures measured next to their reference in the same run: each benchmark times the reference
// on the same input after its own loop and reports both, and their ratio, as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace tarmac::bench {

// Seconds per call of `work`: the median of `rounds` timings of `calls` calls each.
template <class Work>
double SecondsPerCall(Work&& work, int calls, int rounds = 5) {
  std::vector<double> times;
  for (int r = 0; r < rounds; ++r) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) work();
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / calls);
  }
  std::nth_element(times.begin(), times.begin() + rounds / 2, times.end());
  return times[static_cast<std::size_t>(rounds / 2)];
}

// The benchmark's own loop, timed on the wall clock alongside Google Benchmark's.
class LoopClock {
 public:
  LoopClock() : start_(std::chrono::steady_clock::now()) {}
  double SecondsPerIteration(const benchmark::State& state) const {
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    return total / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

// `unit` per item of the figure and of its reference, and how many times faster the figure is.
inline void ReportSideBySide(benchmark::State& state, double seconds, double referenceSeconds, double items,
                             const char* unit, double scale) {
  state.counters[std::string(unit)] = seconds * scale / items;
  state.counters[std::string("reference_") + unit] = referenceSeconds * scale / items;
  state.counters["ratio"] = referenceSeconds / seconds;
}

}  // namespace tarmac::bench
