// Sampling a spline and recomputing its node values.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/core/engine.h"
#include "spline/spline_former.h"

namespace tarmac {
namespace {

// A winding open spline of `count` nodes.
SplineFormer* Winding(Engine& engine, int count) {
  auto* spline = engine.CreateGameObject("Spline")->AddComponent<SplineFormer>();
  for (int i = 0; i < count; ++i) {
    // The angle grows 0.3 radians a node, a full bend in about 21 nodes, while z always advances
    // by 4, so the path never crosses itself. Node 10 is at about 2.8, -0.14, 40.
    float a = 0.3f * i;
    spline->AddNodeImmediately()->transform().SetPosition({20 * std::sin(a), 0.5f * std::sin(2 * a), 4.0f * i});
  }
  // Runs once all nodes are in place, so the benchmarks start from values that match the final
  // positions.
  spline->RecalculateValues();
  return spline;
}

void BM_SplineGetSplinePoints(benchmark::State& state) {
  Engine engine;
  SplineFormer* spline = Winding(engine, 50);
  for (auto _ : state) benchmark::DoNotOptimize(spline->GetSplinePoints(100));
  // Items are the 100 points asked for in each call.
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_SplineGetSplinePoints)->Unit(benchmark::kMicrosecond);

void BM_SplineRecalculateValues(benchmark::State& state) {
  Engine engine;
  SplineFormer* spline = Winding(engine, static_cast<int>(state.range(0)));
  // The nodes stay put, so each iteration repeats the same work.
  for (auto _ : state) spline->RecalculateValues();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SplineRecalculateValues)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The node-by-node form the one pass replaces, for comparison.
void BM_SplineRecalculateValuesNodeByNode(benchmark::State& state) {
  Engine engine;
  SplineFormer* spline = Winding(engine, static_cast<int>(state.range(0)));
  // Uses the same spline and item count as the benchmark above, so the two rates compare directly.
  for (auto _ : state) spline->RecalculateValuesNodeByNode();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SplineRecalculateValuesNodeByNode)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarmac
