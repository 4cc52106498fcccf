// The kart race's per-step and per-frame work with eight karts on the kart road: every bot's
// physics step (closest-waypoint scan, bot rule, drive force) and one standings frame (each kart
// projected onto the road with its previous record as the hint, laps, ranking, dots and text).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "karts/kart_script.h"
#include "karts/waypoint_map.h"
#include "platform/core/engine.h"
#include "platform/core/reflection_json.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/text_mesh.h"
#include "spline/spline_former.h"

namespace tarmac {
namespace {

const std::string kScene = std::string(TARMAC_SOURCE_DIR) + "/content/scenes/kart_race.json";
constexpr int kKarts = 8;

// The kart race with two karts more than it has, all of them bots, strung out along the road.
class KartRace {
 public:
  KartRace() {
    SceneManager::Of(engine).LoadSceneFileNow(kScene);
    engine.Step(0.02);
    road = engine.Find("Road")->GetComponent<SplineFormer>();
    for (KartScript* k : engine.FindObjectsOfType<KartScript>()) karts.push_back(k);
    for (int i = static_cast<int>(karts.size()); i < kKarts; ++i) {
      GameObject* g = engine.CreateGameObject("Extra " + std::to_string(i));
      g->AddComponent<Rigidbody>();
      g->AddComponent<BoxCollider>()->size = {1.3f, 0.5f, 2.2f};
      karts.push_back(g->AddComponent<KartScript>());
    }
    for (KartScript* k : karts) k->controlType = KartScript::ControlType::Bot;
    engine.Step(0.02);
  }
  const WaypointsModule& module() const { return *road->WaypointsModule; }
  // Moves every kart on along the road, a quarter of a unit a step, a little off its line;
  // the places are worked out beforehand so that only setting them is timed.
  void MoveOn() {
    if (route.empty()) {
      for (std::size_t i = 0; i < kRouteSteps; ++i)
        for (int k = 0; k < kKarts; ++k)
          route.push_back(module().GetPointAtDistance(0.25f * static_cast<float>(i) + 7.0f * static_cast<float>(k)) + Vector3{0.8f, 0.1f, 0});
    }
    for (int k = 0; k < kKarts; ++k)
      karts[static_cast<std::size_t>(k)]->transform().SetPosition(route[step * kKarts + static_cast<std::size_t>(k)]);
    step = (step + 1) % kRouteSteps;
  }

  static constexpr std::size_t kRouteSteps = 4000;
  std::vector<Vector3> route;
  std::size_t step = 0;

  Engine engine;
  SplineFormer* road = nullptr;
  std::vector<KartScript*> karts;
};

void BM_KartPhysicsStep8(benchmark::State& state) {
  KartRace race;
  for (auto _ : state) {
    race.MoveOn();
    for (KartScript* k : race.karts) k->FixedUpdate();
  }
}
BENCHMARK(BM_KartPhysicsStep8)->Unit(benchmark::kMicrosecond);

void BM_StandingsFrame8(benchmark::State& state) {
  KartRace race;
  GameObject* text = race.engine.CreateGameObject("Bench Standings");
  text->AddComponent<TextMesh>();
  WaypointMap* map = race.engine.CreateGameObject("Bench Map")->AddComponent<WaypointMap>();
  SceneObjectResolver refs(race.engine);
  nlohmann::json places = nlohmann::json::array();
  for (KartScript* k : race.karts) places.push_back({{"KartTransform", k->gameObject().Path()}, {"Color", {1, 0, 0, 1}}});
  WriteField(*map, "_places", places, refs);
  WriteField(*map, "_splineFormer", "Road", refs);
  WriteField(*map, "_text", "Bench Standings", refs);
  WriteField(*map, "_player", race.karts.front()->gameObject().Path(), refs);
  race.engine.Step(0.02);  // the map's set-up
  for (auto _ : state) {
    race.MoveOn();
    map->Update();
  }
  state.counters["laps"] = static_cast<double>(map->Places().front().Laps);
}
BENCHMARK(BM_StandingsFrame8)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarmac
