// Physics: one step with one car on a 100k-triangle ground, ray casts against that ground, and
// a whole engine frame with the car driving.
#include <benchmark/benchmark.h>

#include <string>

#include "app/cars_table.h"
#include "platform/core/engine.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/vehicle_controller.h"

namespace tarmac {
namespace {

constexpr int kCells = 224;  // 2 * 224 * 224 = 100,352 triangles
constexpr float kSize = 1000;  // metres across

// A gently rolling ground, so the wheels' rays meet sloped triangles.
void BuildGround(Engine& engine) {
  std::vector<Vector3> v;
  std::vector<int> t;
  float step = kSize / kCells;
  for (int z = 0; z <= kCells; ++z)
    for (int x = 0; x <= kCells; ++x) {
      float px = -kSize / 2 + x * step;
      float pz = -kSize / 2 + z * step;
      v.push_back({px, 0.3f * std::sin(px * 0.05f) * std::cos(pz * 0.04f), pz});
    }
  for (int z = 0; z < kCells; ++z)
    for (int x = 0; x < kCells; ++x) {
      int i = z * (kCells + 1) + x;
      t.insert(t.end(), {i, i + kCells + 1, i + 1, i + 1, i + kCells + 1, i + kCells + 2});
    }
  engine.CreateGameObject("Ground")->AddComponent<MeshCollider>()->SetMesh(std::move(v), std::move(t));
}

const std::string kCar = std::string(TARMAC_SOURCE_DIR) + "/content/cars/car_00.json";

// The car circles at about 80 km/h on full lock (a circle of some 55 m, the steering limit's),
// so it stays awake and keeps meeting new triangles.
struct CarScene {
  Engine engine;
  Physics& physics = Physics::Of(engine);
  VehicleController* car = nullptr;
  CarScene() {
    BuildGround(engine);
    car = app::SpawnCarTemplate(engine, kCar, {0, 0.6f, 0})->GetComponent<VehicleController>();
    for (int i = 0; i < 50; ++i) engine.Step(0.02);
    car->steerInput = 1;
    for (int i = 0; i < 500; ++i) {
      Cruise();
      engine.Step(0.02);
    }
  }
  void Cruise() { car->forwardThrottle = car->speedValue < 80 ? 1.0f : 0.0f; }

};

void BM_PhysicsStepCarOn100kTriangles(benchmark::State& state) {
  CarScene scene;
  double speed = 0;
  int wheelsDown = 0;
  for (auto _ : state) {
    scene.Cruise();
    scene.physics.PhysicsStep(0.02f);
    speed += scene.car->speedValue;
    for (int i = 0; i < 4; ++i) wheelsDown += scene.car->WheelOnGround(i);
  }
  // What was measured: a car on its four wheels, driving.
  state.counters["km/h"] = benchmark::Counter(speed, benchmark::Counter::kAvgIterations);
  state.counters["wheels down"] = benchmark::Counter(wheelsDown, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsStepCarOn100kTriangles)->Unit(benchmark::kMicrosecond);

void BM_PhysicsRaycast100kTriangles(benchmark::State& state) {
  Engine engine;
  BuildGround(engine);
  Physics& physics = Physics::Of(engine);
  engine.Step(0.02);
  RaycastHit hit;
  float x = 0;
  for (auto _ : state) {
    x = x > 400 ? -400 : x + 3.7f;
    benchmark::DoNotOptimize(physics.Raycast({x, 10, x * 0.5f}, Vector3::down(), hit, 50));
  }
}
BENCHMARK(BM_PhysicsRaycast100kTriangles)->Unit(benchmark::kMicrosecond);

void BM_VehicleEngineFrame(benchmark::State& state) {
  CarScene scene;
  for (auto _ : state) {
    scene.Cruise();
    scene.engine.Step(0.02);
  }
}
BENCHMARK(BM_VehicleEngineFrame)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepManyBodies(benchmark::State& state) {
  Engine engine;
  Physics& physics = Physics::Of(engine);
  BuildGround(engine);
  for (int i = 0; i < state.range(0); ++i) {
    GameObject* g = engine.CreateGameObject("Crate");
    g->transform().SetPosition({(i % 20) * 2.0f, 2.0f + (i / 20) * 1.5f, 0});
    g->AddComponent<Rigidbody>();
    g->AddComponent<BoxCollider>();
  }
  engine.Step(0.02);
  for (auto _ : state) physics.PhysicsStep(0.02f);
}
BENCHMARK(BM_PhysicsStepManyBodies)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarmac
