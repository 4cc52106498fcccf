// The largest race level: loading it (scene, road rebuild, collider; again in a run, first in a
// run, and with nothing kept from before), one headless race frame of logic and physics with the
// autopilot driving (with and without the three rivals), and the renderer's CPU work for a frame of it
// seen from the chase camera.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "render_frames.h"
#include "app/autopilot.h"
#include "flow/progress_keys.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_file.h"
#include "platform/render/texture_file.h"
#include "platform/render/offscreen_renderer.h"
#include "platform/render/render_target.h"
#include "platform/render/renderer.h"
#include "platform/scene/json_file.h"
#include "platform/scene/scene_builder.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"

namespace tarmac {
namespace {

constexpr int kLargestLevel = 11;  // the longest road and the most scenery
constexpr double kFrame = 1.0 / 60;

// The colliders' trees are kept here, as a run of the game keeps them in the user's cache.
std::string TreeFolder() { return (std::filesystem::temp_directory_path() / "tarmac_levels_bench" / "colliders").string(); }

std::unique_ptr<Engine> LevelEngine() {
  auto engine = std::make_unique<Engine>();
  engine->screen = {1280, 720};
  Physics::Of(*engine).colliderTreeFolder = TreeFolder();
  // Silent: a game's engine has its sound device open long before a level loads, and opening
  // and closing one for every engine of the loop only measures the sound driver's thread.
  engine->AddSystem(std::make_unique<AudioMixer>(*engine, false));
  SceneManager::Of(*engine).LoadBuildList(std::string(TARMAC_SOURCE_DIR) + "/content/build.json");
  return engine;
}

// How far a load finds its work done before: `again` a level loaded before in the run (files
// parsed, trees kept), `firstInRun` the first load of a run (the trees kept on disk by an
// earlier run), `firstEver` nothing kept at all.
enum class Kept { again, firstInRun, firstEver };

void LoadLargestLevel(benchmark::State& state, Kept kept) {
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = LevelEngine();
    if (kept != Kept::again) {
      ForgetParsedJsonFiles();
      ForgetParsedMeshFiles();
      ForgetDecodedTextureFiles();
    }
    if (kept == Kept::firstEver) Physics::Of(*engine).colliderTreeFolder.clear();
    state.ResumeTiming();
    SceneManager::Of(*engine).LoadSceneNow(kLargestLevel);
    engine->Step(kFrame);  // the first frame rebuilds the road and hands the collider over
    benchmark::DoNotOptimize(engine.get());
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
}

void BM_LoadLargestLevel(benchmark::State& state) { LoadLargestLevel(state, Kept::again); }
void BM_LoadLargestLevelFirstInRun(benchmark::State& state) { LoadLargestLevel(state, Kept::firstInRun); }
void BM_LoadLargestLevelFirstEver(benchmark::State& state) { LoadLargestLevel(state, Kept::firstEver); }
BENCHMARK(BM_LoadLargestLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLargestLevelFirstInRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLargestLevelFirstEver)->Unit(benchmark::kMillisecond);

// With rivals (argument 1, the default setting): four cars drive, three of them rivals; with 0
// the player's car alone, a time trial.
void BM_RaceFrameLargestLevel(benchmark::State& state) {
  auto engine = LevelEngine();
  engine->prefs().SetInt(progress::kRivals, static_cast<int>(state.range(0)));
  Autopilot::engaged = true;
  SceneManager::Of(*engine).LoadSceneNow(kLargestLevel);
  // The level's interstitial comes up after a second; closed as the autopilot closes it, else
  // every frame measured would be one held under the ad.
  auto closeAd = [&] { Autopilot::CloseFullScreenAd(*engine); };
  for (int i = 0; i < 300; ++i) engine->Step(kFrame, closeAd);  // under way, out of the start
  for (auto _ : state) engine->Step(kFrame, closeAd);
  Autopilot::engaged = false;
}
// 3000 frames, 50 s of the race from just after GO: every car under way, none finished yet.
BENCHMARK(BM_RaceFrameLargestLevel)->ArgName("rivals")->Arg(0)->Arg(1)->Iterations(3000)->Unit(benchmark::kMicrosecond);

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
