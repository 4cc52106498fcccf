// The renderer's share of a race level's frame: a level of the game's build list loaded as a
// run loads it, driven for a moment, then drawn again and again into a small target (so the
// software rasteriser's part stays small). Reports the draws and the CPU time spent preparing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "render_frames.h"
#include "app/game_setup.h"
#include "app/run_options.h"
#include "platform/core/engine.h"
#include "platform/render/offscreen_renderer.h"
#include "platform/render/render_target.h"
#include "platform/render/renderer.h"

namespace tarmac {
namespace {

void BM_RenderLevelFrame(benchmark::State& state) {
  const std::string scene = "content/scenes/level_" + std::string(state.range(0) < 10 ? "0" : "") +
                            std::to_string(state.range(0)) + ".json";
  const std::string path = std::string(TARMAC_SOURCE_DIR) + "/" + scene;
  if (!std::filesystem::exists(path)) {
    state.SkipWithError(("no level " + scene).c_str());
    return;
  }
  Engine engine;
  app::RunOptions options;
  options.scene = path;
  options.dataDir = (std::filesystem::temp_directory_path() / "tarmac_level_frame_bench").string();
  std::string error;
  std::unique_ptr<OffscreenRenderer> offscreen;
  RenderTarget target;
  try {
    app::SetUpEngine(engine, options, "tarmac_bench");
    app::LoadFirstScene(engine, options);
    for (int i = 0; i < 30; ++i) engine.Step(1.0 / 60);
    offscreen = OffscreenRenderer::Create(engine, &error);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  if (!offscreen || !target.Create(64, 36, &error)) {
    state.SkipWithError(("no GL context: " + error).c_str());
    return;
  }
  engine.screen = {64, 36};
  Renderer& r = offscreen->renderer();
  r.SetTarget(&target);
  bench::TimeRendererFrames(state, r);
}
BENCHMARK(BM_RenderLevelFrame)->ArgName("level")->DenseRange(2, 11)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarmac
