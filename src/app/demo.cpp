#include "app/demo.h"

#include <cstdio>
#include <filesystem>

#include "app/autopilot.h"
#include "app/game_setup.h"
#include "driving/vehicle_camera.h"
#include "flow/best_times.h"
#include "flow/race_timer.h"
#include "flow/win_cracker_script.h"
#include "platform/core/game_object.h"
#include "platform/vehicle/vehicle_controller.h"
#include "spline/spline_former.h"
#include "platform/core/error_text.h"

namespace tarmac::app {

namespace {

constexpr double kRaceLimit = 120;      // s of game time before the demo gives up
constexpr double kProgressEvery = 2;    // s between progress lines
constexpr double kAfterTheFinish = 4;  // s: the finish sequence's victory panel is up

// The finish has been crossed once the win trigger at the line has set off its effects.
bool FinishReached(Engine& engine) {
  for (WinCrackerScript* w : engine.FindObjectsOfType<WinCrackerScript>()) {
    bool all = !w->WinCrackerParticle.empty();
    for (const auto& effect : w->WinCrackerParticle) all = all && effect && effect->activeSelf();
    if (all) return true;
  }
  return false;
}

}  // namespace

int RunDemo(const std::string& executable) {
  RunOptions options;
  options.scene = "2";
  options.autopilot = true;
  // The demo keeps its own store, away from the player's progress.
  const auto folder = std::filesystem::temp_directory_path() / "tarmac-demo";
  options.dataDir = folder.string();
  options.screenshotFile = (folder / "finish.png").string();
  Engine engine;
  try {
    SetUpEngine(engine, options, executable);
    LoadFirstScene(engine, options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tarmac: %s\n", OneLine(e.what()).c_str());
    return 2;
  }
  auto* autopilot = engine.FindObjectOfType<Autopilot>();
  auto* camera = engine.FindObjectOfType<VehicleCamera>();
  if (!autopilot || !camera || !autopilot->road) {
    std::fprintf(stderr, "tarmac: the demo level has no autopilot, chase camera or road\n");
    return 2;
  }
  std::printf("Headless race: level 1, driven by the autopilot (%.0f m of road)\n", autopilot->road->SplineLength());
  std::fflush(stdout);

  double nextLine = 0, finishTime = -1;
  while (engine.time.timeSinceLevelLoad() < kRaceLimit) {
    engine.Step(options.dt, [&] { Autopilot::CloseFullScreenAd(engine); });
    const double t = engine.time.timeSinceLevelLoad();
    if (finishTime < 0 && FinishReached(engine)) {
      finishTime = t;
      std::printf("Finish after %.2f s\n", finishTime);
      std::fflush(stdout);
    }
    if (finishTime >= 0 && t >= finishTime + kAfterTheFinish) break;
    if (t >= nextLine) {
      const float speed = camera->carScript ? camera->carScript->speedValue : 0;
      std::printf("  %6.1f s  %7.1f m along the road  %5.0f km/h\n", t, autopilot->pathDistance, speed);
      std::fflush(stdout);
      nextLine += kProgressEvery;
    }
  }
  if (finishTime < 0) {
    std::fprintf(stderr, "tarmac: the autopilot did not reach the finish in %.0f s\n", kRaceLimit);
    return 1;
  }
  // The scene's time above counts the race-info card and the start's count as well; the race
  // clock is the time driven, the one the level keeps as its best.
  if (auto* timer = engine.FindObjectOfType<Race_Timer>()) {
    std::printf("Race time %s\n", BestTimes::Format(timer->elapsed).c_str());
  }
  std::string error;
  if (!TakeScreenshot(engine, options, &error)) {
    std::fprintf(stderr, "tarmac: %s\n", OneLine(error).c_str());
    return 1;
  }
  std::printf("Screenshot of the finish: %s\n", options.screenshotFile.c_str());
  return 0;
}

}  // namespace tarmac::app
