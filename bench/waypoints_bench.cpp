// Projecting a moving position onto a path of 100 waypoints, with and without the previous
// result as the search hint.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "side_by_side.h"
#include "spline/spline_former.h"

namespace tarmac {
namespace {

// A closed loop of radius 100 with 100 waypoints, and positions that go round it just off the
// path, a little less than a waypoint spacing apart.
class Circuit {
 public:
  Circuit() {
    spline = engine.CreateGameObject("Road")->AddComponent<SplineFormer>();
    spline->Loop = true;
    const int nodes = 12;
    for (int i = 0; i <= nodes; ++i) {
      float a = 2 * Mathf::kPi * (i % nodes) / nodes;
      spline->AddNodeImmediately()->transform().SetPosition({100 * std::cos(a), 0, 100 * std::sin(a)});
    }
    spline->WaypointsModule->Enabled = true;
    spline->WaypointsModule->WaypointsNumber = 100;
    spline->TryToRebuildMesh();
    for (int i = 0; i < 1000; ++i) {
      float a = 2 * Mathf::kPi * i / 1000;
      float r = 100 + 2 * std::sin(13.0f * a);
      positions.push_back({r * std::cos(a), 0.5f, r * std::sin(a)});
    }
  }
  const WaypointsModule& module() const { return *spline->WaypointsModule; }

  Engine engine;
  SplineFormer* spline;
  std::vector<Vector3> positions;
};

// The full scan every hinted query is measured against, in nanoseconds per query.
double FullScanNanoseconds(const Circuit& c) {
  const PathIntersectionData none;
  std::size_t i = 0;
  float sink = 0;
  const double seconds = bench::SecondsPerCall(
      [&] {
        sink += c.module().GetPathIntersectionData(c.positions[i], none).PathDistance;
        if (++i == c.positions.size()) i = 0;
      },
      20000);
  benchmark::DoNotOptimize(sink);
  return seconds;
}

// The result passed back as the next query's hint, returned as a new record each time.
void BM_PathIntersectionHinted(benchmark::State& state) {
  Circuit c;
  PathIntersectionData data;
  std::size_t i = 0;
  bench::LoopClock clock;
  for (auto _ : state) {
    data = c.module().GetPathIntersectionData(c.positions[i], data);
    benchmark::DoNotOptimize(data.PathDistance);
    if (++i == c.positions.size()) i = 0;
  }
  const double seconds = clock.SecondsPerIteration(state);
  bench::ReportSideBySide(state, seconds, FullScanNanoseconds(c), 1, "ns", 1e9);
}
BENCHMARK(BM_PathIntersectionHinted);

// The same queries updating the record in place, as a kart does every frame.
void BM_PathIntersectionUpdate(benchmark::State& state) {
  Circuit c;
  PathIntersectionData data;
  std::size_t i = 0;
  bench::LoopClock clock;
  for (auto _ : state) {
    c.module().UpdatePathIntersectionData(c.positions[i], data);
    benchmark::DoNotOptimize(data.PathDistance);
    if (++i == c.positions.size()) i = 0;
  }
  const double seconds = clock.SecondsPerIteration(state);
  bench::ReportSideBySide(state, seconds, FullScanNanoseconds(c), 1, "ns", 1e9);
}
BENCHMARK(BM_PathIntersectionUpdate);

void BM_PathIntersectionFresh(benchmark::State& state) {
  Circuit c;
  const PathIntersectionData none;
  std::size_t i = 0;
  for (auto _ : state) {
    PathIntersectionData data = c.module().GetPathIntersectionData(c.positions[i], none);
    benchmark::DoNotOptimize(data.PathDistance);
    if (++i == c.positions.size()) i = 0;
  }
}
BENCHMARK(BM_PathIntersectionFresh);

void BM_WaypointsRecalculate(benchmark::State& state) {
  Circuit c;
  for (auto _ : state) c.spline->WaypointsModule->RecalculateWaypoints(*c.spline);
}
BENCHMARK(BM_WaypointsRecalculate)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarmac
