// The largest race level: loading it (scene, road rebuild, collider), one headless race frame of
// logic and physics with the autopilot driving, and the renderer's CPU work for a frame of it
// seen from the chase camera.
#include <benchmark/benchmark.h>

#include "render_frames.h"
#include "app/autopilot.h"
#include "platform/core/engine.h"
#include "platform/render/offscreen_renderer.h"
#include "platform/render/render_target.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_manager.h"

namespace tarmac {
namespace {

constexpr int kLargestLevel = 11;  // the longest road and the most scenery
constexpr double kFrame = 1.0 / 60;

std::unique_ptr<Engine> LevelEngine() {
  auto engine = std::make_unique<Engine>();
  engine->screen = {1280, 720};
  SceneManager::Of(*engine).LoadBuildList(std::string(TARMAC_SOURCE_DIR) + "/content/build.json");
  return engine;
}

void BM_LoadLargestLevel(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = LevelEngine();
    state.ResumeTiming();
    SceneManager::Of(*engine).LoadSceneNow(kLargestLevel);
    engine->Step(kFrame);  // the first frame rebuilds the road and hands the collider over
    benchmark::DoNotOptimize(engine.get());
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadLargestLevel)->Unit(benchmark::kMillisecond);

void BM_RaceFrameLargestLevel(benchmark::State& state) {
  auto engine = LevelEngine();
  Autopilot::engaged = true;
  SceneManager::Of(*engine).LoadSceneNow(kLargestLevel);
  // The level's interstitial comes up after a second; closed as the autopilot closes it, else
  // every frame measured would be one held under the ad.
  auto closeAd = [&] { Autopilot::CloseFullScreenAd(*engine); };
  for (int i = 0; i < 300; ++i) engine->Step(kFrame, closeAd);  // under way, out of the start
  for (auto _ : state) engine->Step(kFrame, closeAd);
  Autopilot::engaged = false;
}
BENCHMARK(BM_RaceFrameLargestLevel)->Unit(benchmark::kMicrosecond);

void BM_RenderLargestLevel(benchmark::State& state) {
  auto engine = LevelEngine();
  std::string error;
  auto offscreen = OffscreenRenderer::Create(*engine, &error);
  RenderTarget target;
  // A tiny target keeps the software rasteriser's share small; the projection is 1280x720's.
  if (!offscreen || !target.Create(16, 16, &error)) {
    state.SkipWithError(("no GL context: " + error).c_str());
    return;
  }
  Autopilot::engaged = true;
  SceneManager::Of(*engine).LoadSceneNow(kLargestLevel);
  for (int i = 0; i < 600; ++i) engine->Step(kFrame);  // the chase camera out on the course
  Autopilot::engaged = false;
  Renderer& r = offscreen->renderer();
  r.SetTarget(&target);
  bench::TimeRendererFrames(state, r);
}
BENCHMARK(BM_RenderLargestLevel)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarmac
