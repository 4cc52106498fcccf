// The whole headless frame of a race: every system a headless run or the window runs, drawing
// aside (the UI events and layout, the sound mixer moving its voices on, the ads, the camera
// views, the scene loads), set up as a run sets it up, with the autopilot driving. Each race
// level of the build list (2 to 11) and the kart race (12), as built and with its scenery
// doubled (scenery:2): a copy of every scenery object, so the growth shows what a frame pays per object of
// the scene that it does not serve.
//
// The frames measured are a fixed stretch of the race (from 5 s to 15 s after the start of the
// run), so every repetition times the same frames whatever the machine's speed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/game_setup.h"
#include "app/run_options.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/engine.h"

namespace tarmac {
namespace {

constexpr int kWarmFrames = 300;
constexpr int kMeasuredFrames = 600;
constexpr int kKartRace = 12;

std::filesystem::path ContentDir() { return std::filesystem::path(TARMAC_SOURCE_DIR) / "content"; }

std::filesystem::path SceneFile(int index) {
  const std::filesystem::path build = ContentDir() / "build.json";
  std::ifstream in(build);
  const nlohmann::json list = nlohmann::json::parse(in);
  return ContentDir() / list.at("scenes").at(static_cast<std::size_t>(index)).get<std::string>();
}

// Asset names are relative to the scene's folder; the doubled copy is written elsewhere, so
// they are made absolute.
void AbsoluteAssets(nlohmann::json& j, const std::filesystem::path& sceneDir) {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if (s.size() > 1 && s[0] == '@' && s[1] == '.') j = "@" + (sceneDir / s.substr(1)).lexically_normal().string();
  } else if (j.is_object() || j.is_array()) {
    for (auto& v : j) AbsoluteAssets(v, sceneDir);
  }
}

// The scene with every scenery object twice (the copies on the same spots): the children of a
// race level's "Scenery" object, the kart race's trees (root objects "Tree N").
std::filesystem::path DoubledScenery(const std::filesystem::path& scene, std::string* error) {
  std::ifstream in(scene);
  nlohmann::json j = nlohmann::json::parse(in);
  AbsoluteAssets(j, scene.parent_path());
  auto copyOf = [](const nlohmann::json& object) {
    nlohmann::json copy = object;
    copy["name"] = copy.value("name", "") + " copy";
    return copy;
  };
  nlohmann::json& objects = j.at("objects");
  std::vector<nlohmann::json> rootCopies;
  std::size_t copied = 0;
  for (auto& object : objects) {
    const std::string name = object.value("name", "");
    if (name.rfind("Tree ", 0) == 0) rootCopies.push_back(copyOf(object));
    if (name != "Scenery" || !object.contains("children")) continue;
    nlohmann::json& children = object["children"];
    const std::size_t n = children.size();
    for (std::size_t i = 0; i < n; ++i) children.push_back(copyOf(children[i]));
    copied += n;
  }
  copied += rootCopies.size();
  for (auto& copy : rootCopies) objects.push_back(std::move(copy));
  if (copied == 0) {
    *error = "no scenery in " + scene.string();
    return {};
  }
  const auto out = std::filesystem::temp_directory_path() / ("tarmac_race_frame_" + scene.filename().string());
  std::ofstream(out) << j.dump();
  return out;
}

void BM_RaceFrame(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  const bool doubled = state.range(1) == 2;
  std::string error;
  app::RunOptions options;
  options.scene = std::to_string(index);
  if (doubled) {
    options.scene = DoubledScenery(SceneFile(index), &error).string();
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  options.autopilot = true;
  options.dataDir = (std::filesystem::temp_directory_path() / "tarmac_race_frame_bench").string();
  std::filesystem::remove_all(options.dataDir);  // a fresh player: the same frames every run

  Engine engine;
  engine.AddSystem(std::make_unique<AudioMixer>(engine, false));  // as a headless run has it
  try {
    app::SetUpEngine(engine, options, "tarmac_bench");
    app::LoadFirstScene(engine, options);
    // As a headless run with the autopilot: it closes a full-screen ad when one comes up.
    for (int i = 0; i < kWarmFrames; ++i) engine.Step(1.0 / 60, [&] { Autopilot::CloseFullScreenAd(engine); });
  } catch (const std::exception& e) {
    Autopilot::engaged = false;
    state.SkipWithError(e.what());
    return;
  }
  for (auto _ : state) engine.Step(1.0 / 60, [&] { Autopilot::CloseFullScreenAd(engine); });
  Autopilot::engaged = false;
  state.counters["objects"] = static_cast<double>(engine.AllObjects().size());
}
BENCHMARK(BM_RaceFrame)
    ->ArgNames({"level", "scenery"})
    ->ArgsProduct({benchmark::CreateDenseRange(2, kKartRace, 1), {1, 2}})
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarmac
