// One frame of the engine loop with many behaviours doing a little work each.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"

namespace tarmac {
namespace {

class Drifter : public Behaviour {
 public:
  float speed = 1;
  void Update() override { transform().SetLocalPosition(transform().localPosition() + Vector3{speed * engine().time.deltaTime, 0, 0}); }
  void FixedUpdate() override { speed *= 0.999f; }
  static void Describe(TypeInfo<Drifter>& t) { t.Field("speed", &Drifter::speed); }
};

void BM_FrameWithBehaviours(benchmark::State& state) {
  Engine engine;
  for (int i = 0; i < state.range(0); ++i) engine.CreateGameObject("Drifter")->AddComponent<Drifter>();
  engine.Step(1.0 / 60);  // starts them
  for (auto _ : state) engine.Step(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithBehaviours)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarmac
