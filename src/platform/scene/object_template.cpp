#include "platform/scene/object_template.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/scene/asset_loaders.h"
#include "platform/scene/json_file.h"
#include "platform/scene/scene_builder.h"
#include "platform/scene/scene_load_error.h"

namespace tarmac {

struct ObjectTemplate::Data {
  std::shared_ptr<const nlohmann::json> object;
  std::string file;
};

namespace {

// Far more than any content uses; each template read inside another goes deeper in the stack.
constexpr std::size_t kMaxTemplateChain = 16;

// The template files being read, outermost first: a template is cached only once it is read
// whole, so one that names itself (or a template that names it) would be read again and again.
std::vector<std::string>& TemplatesBeingRead() {
  static thread_local std::vector<std::string> files;
  return files;
}

class ReadingTemplate {
 public:
  explicit ReadingTemplate(const std::string& file) {
    auto& files = TemplatesBeingRead();
    if (std::find(files.begin(), files.end(), file) != files.end()) {
      throw SceneLoadError(file + ": the template names itself, through its own fields or a template it names");
    }
    if (files.size() >= kMaxTemplateChain) {
      throw SceneLoadError(file + ": templates name templates more than " + std::to_string(kMaxTemplateChain) +
                           " deep");
    }
    files.push_back(file);
  }
  ~ReadingTemplate() { TemplatesBeingRead().pop_back(); }
  ReadingTemplate(const ReadingTemplate&) = delete;
  ReadingTemplate& operator=(const ReadingTemplate&) = delete;
};

std::shared_ptr<Asset> LoadTemplate(const std::string& name, const std::string& file) {
  ReadingTemplate reading(file);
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
