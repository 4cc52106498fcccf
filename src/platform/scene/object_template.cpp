#include "platform/scene/object_template.h"

#include <nlohmann/json.hpp>

#include "platform/scene/asset_loaders.h"
#include "platform/scene/scene_builder.h"
#include "platform/scene/scene_load_error.h"

namespace tarmac {

struct ObjectTemplate::Data {
  std::shared_ptr<const nlohmann::json> object;
  std::string file;
};

namespace {

std::shared_ptr<Asset> LoadTemplate(const std::string& name, const std::string& file) {
  auto t = std::make_shared<ObjectTemplate>();
  t->path = name;
  auto data = std::make_shared<ObjectTemplate::Data>();
  data->object = ReadJsonFileShared(file);
  data->file = file;
  // A broken template fails the scene that names it, not a later Instantiate.
  Engine scratch;
  SceneBuilder(scratch, file).ValidateTemplate(*data->object);
  t->data = std::move(data);
  return t;
}

}  // namespace

TARMAC_ASSET_LOADER(ObjectTemplate, LoadTemplate)

GameObject* Instantiate(Engine& engine, const std::shared_ptr<ObjectTemplate>& original, Vector3 position,
                        Quaternion rotation, Transform* parent) {
  if (!IsSet(original) || !original->data) throw MissingReferenceError("the object template is not set");
  SceneBuilder builder(engine, original->data->file);
  return builder.BuildTemplate(*original->data->object, parent, nullptr, position, rotation);
}

}  // namespace tarmac
