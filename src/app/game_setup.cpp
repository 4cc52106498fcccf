#include "app/game_setup.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

#include "app/autopilot.h"
#include "platform/ads/house_ads.h"
#include "platform/ads/offline_ad_network.h"
#include "platform/render/offscreen_renderer.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui_event_system.h"
#include "platform/core/error_text.h"

namespace tarmac::app {

namespace {

// A store that cannot be opened must not stop the game: it plays on with its progress in memory,
// and one line says so. The engine's store lives in memory until one is attached.
void OpenProgressStore(Engine& engine, const RunOptions& options) {
  auto say = [&engine](const std::string& line) {
    engine.log.Info(line);
    std::fprintf(stderr, "tarmac: %s\n", OneLine(line).c_str());
  };
  try {
    const std::string path = options.dataDir.empty() ? Prefs::DefaultPath() : Prefs::PathInDir(options.dataDir);
    engine.SetPrefs(Prefs::Open(path, say));
  } catch (const std::exception& e) {
    say(std::string("warning: ") + e.what() + "; progress will not be kept this time");
    engine.SetPrefs(Prefs::Open(":memory:"));
  }
}

// The game's own house ads, next to its build list. Without the file the network keeps its plain
// ad; a file that cannot be read is one error line, and the plain ad stays.
void LoadHouseAds(Engine& engine, const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  try {
    OfflineAdNetwork* network = engine.GetSystem<OfflineAdNetwork>();
    if (network) network->SetHouseAds(ReadHouseAds(file.string()));
  } catch (const std::exception& e) {
    engine.log.Error(std::string("house ads: ") + e.what() + "; the plain house ad is shown");
  }
}

// The mesh colliders' trees are a cache: beside the progress store when --data-dir names its
// folder (so a test's run keeps them in its own folder), else in the user's cache folder. With
// no home to put it in, none is kept.
std::string ColliderTreeFolder(const RunOptions& options) {
  namespace fs = std::filesystem;
  if (!options.dataDir.empty()) return (fs::path(options.dataDir) / "cache" / "colliders").string();
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "tarmac" / "colliders").string();
  const char* home = std::getenv("HOME");
  if (home && *home) return (fs::path(home) / ".cache" / "tarmac" / "colliders").string();
  return "";
}

}  // namespace

void SetUpEngine(Engine& engine, const RunOptions& options, const std::string& executable) {
  engine.SetPlaying(true);
  engine.log.echo = options.echoLog;
  engine.debug.collect = options.debugShapes;
  Autopilot::engaged = options.autopilot;
  Autopilot::novice = options.autopilotNovice;
  engine.random.Seed(options.seed);
  if (options.fixedDt) engine.time.fixedDeltaTime = static_cast<float>(*options.fixedDt);
  engine.screen = {options.width, options.height};
  UiEventSystem::Of(engine);
  OfflineAdSettings ads;
  ParseAdFill(options.adsMode, &ads.fill);
  ads.loadDelay = options.adsDelay;
  OfflineAdNetwork::Install(engine, ads);

  OpenProgressStore(engine, options);
  Physics::Of(engine).colliderTreeFolder = ColliderTreeFolder(options);

  std::string buildFile = ResolveBuildFile(options, executable);
  if (buildFile.empty()) {
    if (!options.buildFile.empty()) throw UsageError("build list " + options.buildFile + " not found");
    return;  // a scene file can still run on its own
  }
  SceneManager::Of(engine).LoadBuildList(buildFile);
  LoadHouseAds(engine, std::filesystem::path(buildFile).parent_path() / "ads" / "house_ads.json");
}

void LoadFirstScene(Engine& engine, const RunOptions& options) {
  SceneManager& scenes = SceneManager::Of(engine);
  const std::string& s = options.scene.empty() ? std::string("0") : options.scene;
  int index = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), index);
  if (ec == std::errc() && end == s.data() + s.size()) {
    if (index < 0 || index >= scenes.sceneCountInBuildSettings()) {
      throw UsageError("build index " + s + " is outside the build list (" +
                       std::to_string(scenes.sceneCountInBuildSettings()) + " scenes)");
    }
    scenes.LoadSceneNow(index);
  } else {
    scenes.LoadSceneFileNow(s);
  }
}

bool TakeScreenshot(Engine& engine, const RunOptions& options, std::string* error) {
  if (RenderScreenshot(engine, options.screenshotFile, options.width, options.height, error)) return true;
  *error = "screenshot " + options.screenshotFile + " failed: " + *error;
  return false;
}

}  // namespace tarmac::app
