// The whole frame of the test-drive scene, headless: the UI pass, the chase camera, the
// steering wheel, the car's physics step and the layout, with the car circling at about 60 km/h
// so the work stays the same however long the benchmark runs.
#include <benchmark/benchmark.h>

#include <string>

#include "driving/steering_wheel.h"
#include "driving/vehicle_camera.h"
#include "platform/core/engine.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/ui_event_system.h"
#include "platform/vehicle/vehicle_controller.h"

namespace tarmac {
namespace {

const std::string kScene = std::string(TARMAC_SOURCE_DIR) + "/content/scenes/test_drive.json";
constexpr float kCruise = 60;  // km/h

// `dt` of 1/60 is a frame of a phone at 60 Hz, where five frames in six run a physics step;
// 0.02 runs one in every frame.
void BM_TestDriveFrame(benchmark::State& state, double dt) {
  Engine engine;
  UiEventSystem::Of(engine);
  SceneManager::Of(engine).LoadSceneFileNow(kScene);
  engine.Step(dt);  // spawns the car
  auto* camera = engine.Find("Main Camera")->GetComponent<VehicleCamera>();
  camera->Hide_Race_Info_Panel_okbtn();
  SteeringWheel::axis = 0.5f;
  // A driver holding the speed, as a thumb on the accelerator would.
  auto frame = [&] {
    camera->CarAccelForward(camera->carScript->speedValue < kCruise ? 1.0f : 0.0f);
    engine.Step(dt);
  };
  for (int i = 0; i < 600; ++i) frame();  // up to speed, on its circle
  for (auto _ : state) frame();
  state.counters["km/h"] = camera->carScript->speedValue;
  SteeringWheel::axis = 0;
}
BENCHMARK_CAPTURE(BM_TestDriveFrame, at60Hz, 1.0 / 60)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TestDriveFrame, physicsEveryFrame, 0.02)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarmac
