#pragma once
// Builds objects from the JSON of a scene or a template file. Objects are created inside an
// engine batch, their fields filled in a second pass once every object exists (so references
// can point anywhere in the file), and the batch is discarded on the first error, leaving the
// engine as it was.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/engine.h"

namespace tarmac {

class SceneBuilder {
 public:
  // `file` names the data in error messages and anchors "@" asset paths.
  SceneBuilder(Engine& engine, std::string file);
  ~SceneBuilder();

  // Builds a whole scene file ({"objects": [...]}) into `scene`; references are paths from the
  // scene root, also reaching objects kept across loads. Leaves the batch open: the caller ends
  // it once the new scene has replaced the old ones. Throws SceneLoadError.
  void BuildScene(const nlohmann::json& data, Scene& scene);
  // Builds one template object under `parent` (or at the root of `scene`); paths start below the
  // template's root and "" names the root. Throws SceneLoadError.
  // The root is placed at the world position and rotation before any callback runs.
  GameObject* BuildTemplate(const nlohmann::json& object, Transform* parent, Scene* scene, Vector3 position,
                            Quaternion rotation);
  // Builds a template and throws it away again, without callbacks: a check of the file.
  void ValidateTemplate(const nlohmann::json& object);

 private:
  struct Pending {
    Component* component;
    const nlohmann::json* data;
    std::string objectPath;
  };
  GameObject* BuildObject(const nlohmann::json& j, Transform* parent, Scene* scene, const std::string& parentPath);
  void ApplyFields();
  [[noreturn]] void Fail(const std::string& objectPath, const std::string& field, const std::string& message) const;

  Engine& engine_;
  std::string file_;
  std::string dir_;
  std::vector<Pending> pending_;
  Scene* scene_ = nullptr;
  GameObject* templateRoot_ = nullptr;
  bool buildingTemplate_ = false;
};

// Reads a JSON file, or throws SceneLoadError naming the file and the position of a syntax error.
nlohmann::json ReadJsonFile(const std::string& path);
// The same, shared: a file read before with the same bytes is not parsed again (scenes and
// templates, loaded again and again in a run).
std::shared_ptr<const nlohmann::json> ReadJsonFileShared(const std::string& path);
// Drops the parses ReadJsonFileShared keeps, so the next read of each file parses it (benchmarks).
void ForgetParsedJsonFiles();

}  // namespace tarmac
