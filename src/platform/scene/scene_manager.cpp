/*
 * Keeps the build list and carries out scene loads, either at once or from a queue that EndFrame
 * works through. A request puts one shared operation into both loads_, the lasting record, and
 * pending_, which it leaves when its load is attempted. Both routes end in LoadFile, which builds
 * the new scene inside an engine batch and swaps it in only once the build has succeeded.
 */
#include "platform/scene/scene_manager.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/core/reflection_json.h"
#include "platform/scene/json_file.h"
#include "platform/scene/scene_builder.h"

namespace tarmac {

namespace {
// An asynchronous load reports 0.45 and 0.9 over the two frames after it starts and is done
// in the third, so a loading bar has something to follow.
constexpr float kProgressPerFrame = 0.45f;
constexpr float kLoadedProgress = 0.9f;
}  // namespace

SceneManager& SceneManager::Of(Engine& engine) {
  if (auto* s = engine.GetSystem<SceneManager>()) return *s;
  return *engine.AddSystem(std::make_unique<SceneManager>(engine));
}

void SceneManager::LoadBuildList(const std::string& buildFile) {
  nlohmann::json data = ReadJsonFile(buildFile);
  if (!data.is_object() || !data.contains("scenes") || !data["scenes"].is_array()) {
    throw SceneLoadError(buildFile + ": a build list is an object with a list \"scenes\" of scene files");
  }
  std::vector<std::string> scenes;
  auto dir = std::filesystem::path(buildFile).parent_path();
  for (std::size_t i = 0; i < data["scenes"].size(); ++i) {
    const auto& s = data["scenes"][i];
    if (!s.is_string()) throw SceneLoadError(buildFile + ": scenes[" + std::to_string(i) + "] is not a file name");
    // Entries are relative to the build file's directory: "home.json" listed in "data/build.json"
    // becomes "data/home.json".
    scenes.push_back((dir / s.get<std::string>()).lexically_normal().string());
  }
  // Assigned only after every entry has passed, so a bad file leaves the previous list in place.
  buildList_ = std::move(scenes);
}

int SceneManager::BuildIndexOf(const std::string& scenePath) const {
  auto wanted = std::filesystem::path(scenePath).lexically_normal();
  std::error_code ec;
  for (std::size_t i = 0; i < buildList_.size(); ++i) {
    // The plain comparison works even for files that do not exist; equivalent() then catches
    // different spellings of one file, such as a link or an absolute path. Passing ec makes it
    // answer false instead of throwing. The first match wins.
    if (std::filesystem::path(buildList_[i]) == wanted || std::filesystem::equivalent(buildList_[i], wanted, ec)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void SceneManager::CheckIndex(int buildIndex) const {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    throw ArgumentOutOfRangeError("build index " + std::to_string(buildIndex) + " is outside the build list (" +
                                  std::to_string(sceneCountInBuildSettings()) + " scenes)");
  }
}

// Only the index is stored. It is turned into a file when the load completes, using the build list
// as it is then, which is why LoadSceneNow checks it again.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  CheckIndex(buildIndex);
  auto op = std::make_shared<AsyncOperation>(buildIndex, engine_.CurrentFrame());
  loads_.push_back(op);
  pending_.push_back(op);
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneFileAsync(const std::string& path) {
  // The path is not checked here; a file that cannot be loaded shows up as a logged error in
  // EndFrame.
  auto op = std::make_shared<AsyncOperation>(BuildIndexOf(path), engine_.CurrentFrame());
  op->file_ = path;
  loads_.push_back(op);
  pending_.push_back(op);
  return op;
}

void SceneManager::LoadScene(int buildIndex) {
  CheckIndex(buildIndex);
  auto op = std::make_shared<AsyncOperation>(buildIndex, engine_.CurrentFrame());
  op->progress_ = kLoadedProgress;  // nothing to show: it completes at the end of this frame
  loads_.push_back(op);
  pending_.push_back(op);
}

Scene& SceneManager::LoadSceneNow(int buildIndex) {
  CheckIndex(buildIndex);
  // The index asked for, not the file's first place: two levels may share one file.
  return LoadFile(buildList_[static_cast<std::size_t>(buildIndex)], buildIndex);
}

Scene& SceneManager::LoadSceneFileNow(const std::string& path) { return LoadFile(path, BuildIndexOf(path)); }

Scene& SceneManager::LoadFile(const std::string& path, int buildIndex) {
  // Held until the function returns, because the builder keeps pointers into this document while
  // it works.
  const std::shared_ptr<const nlohmann::json> file = ReadJsonFileShared(path);
  const nlohmann::json& data = *file;
  auto scene = std::make_unique<Scene>();
  scene->name = std::filesystem::path(path).stem().string();
  scene->path = path;
  scene->buildIndex = buildIndex;
  std::optional<float> fixedDeltaTime;
  if (data.is_object() && data.contains("fixedDeltaTime")) {
    try {
      fixedDeltaTime = FloatFromJson(data.at("fixedDeltaTime"), "fixedDeltaTime");
    } catch (const FieldError& e) {
      throw SceneLoadError(path + ": field 'fixedDeltaTime': " + e.what());
    }
    // Written as a negation so that NaN is refused too.
    if (!(*fixedDeltaTime > 0)) throw SceneLoadError(path + ": field 'fixedDeltaTime': must be above 0");
  }
  SceneBuilder builder(engine_, path);
  builder.BuildScene(data, *scene);  // on failure nothing has changed
  // A scene without the key keeps the step already in force, including one set by an earlier
  // scene.
  if (fixedDeltaTime) engine_.time.fixedDeltaTime = *fixedDeltaTime;
  Scene& replaced = engine_.ReplaceScenes(std::move(scene));
  engine_.EndBatch();
  return replaced;
}

void SceneManager::EndFrame() {
  // Works on a copy, because entries are erased below and code run by a finishing load may request
  // another; that one waits for the next EndFrame.
  auto pending = pending_;
  for (auto& op : pending) {
    // From 0 the progress goes to 0.45, then 0.9, and the third pass falls through to the load.
    // LoadScene starts at 0.9, so it loads on its first pass.
    if (op->progress_ < kLoadedProgress) {
      op->progress_ = std::min(kLoadedProgress, op->progress_ + kProgressPerFrame);
      continue;
    }
    // Removed before the attempt, so a load that fails is not tried again every frame.
    pending_.erase(std::find(pending_.begin(), pending_.end(), op));
    try {
      if (op->file_.empty()) LoadSceneNow(op->buildIndex_);
      else LoadFile(op->file_, op->buildIndex_);
      op->progress_ = 1;
    } catch (const std::exception& e) {
      engine_.log.Error(std::string("scene load failed: ") + e.what());
    }
    // Set after a failure as well, so nobody waits forever; a failed load is done with its
    // progress still below 1.
    op->done_ = true;
  }
}

}  // namespace tarmac
