#pragma once
// Scenes by build index: the build list, synchronous and asynchronous loads that replace every
// loaded scene, and the record of loads for the state dump.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/scene/async_operation.h"
#include "platform/scene/scene_load_error.h"

namespace tarmac {

class SceneManager : public EngineSystem {
 public:
  // The engine's scene manager, added on first use.
  static SceneManager& Of(Engine& engine);
  explicit SceneManager(Engine& engine) : engine_(engine) {}

  // Reads a build list file: { "scenes": ["home.json", ...] }, paths relative to it.
  void LoadBuildList(const std::string& buildFile);
  void SetBuildList(std::vector<std::string> scenePaths) { buildList_ = std::move(scenePaths); }
  const std::vector<std::string>& BuildList() const { return buildList_; }
  int sceneCountInBuildSettings() const { return static_cast<int>(buildList_.size()); }
  // Build index of the file, or -1 when the build list does not hold it.
  int BuildIndexOf(const std::string& scenePath) const;

  // Build index of the active scene (-1 for a scene outside the build list).
  int ActiveBuildIndex() { return engine_.ActiveScene().buildIndex; }

  // Starts loading a scene; it replaces all loaded scenes at the end of the frame in which it
  // is done. An index outside the build list is an ArgumentOutOfRangeError and changes nothing.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  // Loads a scene file by its path as LoadSceneAsync loads a build index: a restart of a scene
  // opened from a file. Its build index is the file's place in the build list, else -1.
  std::shared_ptr<AsyncOperation> LoadSceneFileAsync(const std::string& path);
  // Replaces the loaded scenes at the end of this frame.
  void LoadScene(int buildIndex);
  // Replaces the loaded scenes now (tools, the runner's start). Throws SceneLoadError, in which
  // case nothing has changed.
  Scene& LoadSceneNow(int buildIndex);
  // A file named directly takes its first place in the build list as its index.
  Scene& LoadSceneFileNow(const std::string& path);

  // Every load started so far, in order.
  const std::vector<std::shared_ptr<AsyncOperation>>& Loads() const { return loads_; }

  void EndFrame() override;

 private:
  void CheckIndex(int buildIndex) const;
  Scene& LoadFile(const std::string& path, int buildIndex);
  Engine& engine_;
  std::vector<std::string> buildList_;
  std::vector<std::shared_ptr<AsyncOperation>> loads_;
  std::vector<std::shared_ptr<AsyncOperation>> pending_;
};

}  // namespace tarmac
