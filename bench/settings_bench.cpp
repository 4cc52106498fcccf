// The settings are read from the progress store every frame by the race scene's behaviours (the
// controls setup, the controls hint, the scenery density, the settings menu), so a change shows
// at once. This measures one read of all five settings on a real progress file, and a whole
// frame of the test drive (car, HUD, pause and settings behaviours, no drawing) for scale.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "flow/game_settings.h"
#include "platform/core/engine.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"

namespace tarmac {
namespace {

std::string TempStoreDir() {
  std::string dir = (std::filesystem::temp_directory_path() / "tarmac-settings-bench-XXXXXX").string();
  return mkdtemp(dir.data()) ? dir : std::string();
}

void BM_ReadAllSettings(benchmark::State& state) {
  const std::string dir = TempStoreDir();
  if (dir.empty()) {
    state.SkipWithError("no temporary directory");
    return;
  }
  {
    Engine engine;
    engine.SetPrefs(Prefs::Open(dir + "/progress.db"));
    GameSettings{}.Write(engine.prefs());
    for (auto _ : state) benchmark::DoNotOptimize(GameSettings::Read(engine.prefs(), engine.log));
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_ReadAllSettings);

// What the behaviours pay each frame while nothing is written.
void BM_CurrentSettingsUnchanged(benchmark::State& state) {
  const std::string dir = TempStoreDir();
  if (dir.empty()) {
    state.SkipWithError("no temporary directory");
    return;
  }
  {
    Engine engine;
    engine.SetPrefs(Prefs::Open(dir + "/progress.db"));
    GameSettings{}.Write(engine.prefs());
    for (auto _ : state) benchmark::DoNotOptimize(GameSettings::Current(engine));
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_CurrentSettingsUnchanged);

void BM_TestDriveFrameWithScreens(benchmark::State& state) {
  const std::string dir = TempStoreDir();
  if (dir.empty()) {
    state.SkipWithError("no temporary directory");
    return;
  }
  {
    Engine engine;
    engine.SetPrefs(Prefs::Open(dir + "/progress.db"));
    SceneManager::Of(engine).LoadSceneFileNow(std::string(TARMAC_SOURCE_DIR) + "/content/scenes/test_drive.json");
    engine.Step(1.0 / 60);
    for (auto _ : state) engine.Step(1.0 / 60);
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_TestDriveFrameWithScreens)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarmac
