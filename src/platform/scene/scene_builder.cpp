/*
 * Turns scene and template JSON into engine objects and reads the files that JSON comes from.
 * BuildObject walks the tree depth first, creating objects and components and queueing a pointer
 * to each component's JSON in pending_; ApplyFields then works through that queue, with
 * FileResolver turning paths into objects and assets. The queue points into the caller's document,
 * so that document must stay alive and unchanged until the build returns. Problems found in the
 * data leave through Fail, which puts the file, object path and field into the message.
 */
#include "platform/scene/scene_builder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/parsed_file_cache.h"
#include "platform/core/reflection_json.h"
#include "platform/scene/asset_loaders.h"
#include "platform/scene/scene_load_error.h"

namespace tarmac {

using nlohmann::json;


namespace {

// The closed set of keys an object may have. BuildObject refuses any other key, so a newly
// supported one must be added here as well as read there.
const char* const kObjectKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"};

// Paths in a file: from the scene root, or below a template's root.
class FileResolver : public RefResolver {
 public:
  FileResolver(Scene* scene, Engine& engine, GameObject* templateRoot, std::string dir)
      : scene_(scene), engine_(engine), root_(templateRoot), dir_(std::move(dir)) {}

  // With a template root the search stays below that root. Otherwise the first segment must equal
  // the name of a scene root and the remainder is searched under it: "Car/Body/Wheel" splits into
  // head "Car" and rest "Body/Wheel". Returns null when nothing matches.
  GameObject* FindObject(std::string_view path) override {
    if (root_) {
      if (path.empty()) return root_;
      Transform* t = root_->transform().Find(path);
      return t ? &t->gameObject() : nullptr;
    }
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // The scene being built comes first, so its objects win over kept ones with the same path.
    for (Scene* s : {scene_, &engine_.KeptScene()}) {
      if (!s) continue;
      for (GameObject* g : s->roots()) {
        if (g->name != head) continue;
        if (rest.empty()) return g;
        // Roots may share a name, so a miss below one of them moves on to the next instead of
        // ending the search.
        if (Transform* t = g->transform().Find(rest)) return &t->gameObject();
      }
    }
    return nullptr;
  }

  std::shared_ptr<Asset> LoadAsset(std::string_view path, std::type_index type) override {
    std::string name(path);
    // Asset paths are relative to the directory of the file being built. Normalizing gives one
    // spelling per path: "../cars/a.json" named from "scenes" becomes "cars/a.json".
    std::filesystem::path file = std::filesystem::path(dir_) / name;
    return tarmac::LoadAsset(type, name, file.lexically_normal().string());
  }

 private:
  Scene* scene_;
  Engine& engine_;
  GameObject* root_;
  std::string dir_;
};

}  // namespace

namespace {

// "line L, column C" of the first place outside a string where `token` is written.
std::string PlaceOf(const std::string& text, const std::string& token) {
  // Strings are tracked so that the same digits inside a quoted value are not mistaken for the
  // number being looked for.
  bool inString = false;
  int line = 1, column = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (inString) {
      // Steps over the escaped character, so that \" does not end the string.
      if (ch == '\\') ++i;
      else if (ch == '"') inString = false;
    } else if (ch == '"') {
      inString = true;
    } else if (text.compare(i, token.size(), token) == 0) {
      return "line " + std::to_string(line) + ", column " + std::to_string(column);
    }
    if (ch == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "somewhere";
}

}  // namespace

namespace {

std::string ReadText(const std::string& path) {
  // Binary mode avoids newline translation, so the text holds the same bytes as the file.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SceneLoadError(path + ": cannot be read");
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// The two specific handlers must stay ahead of json::exception, their base class, which would
// otherwise catch both and lose the position.
json ParseJsonText(const std::string& path, const std::string& text) {
  try {
    return json::parse(text);
  } catch (const json::parse_error& e) {
    std::string what = e.what();
    // The library's message carries the line and column; drop its own prefix.
    auto pos = what.find("parse error");
    throw SceneLoadError(path + ": not valid JSON: " + (pos == std::string::npos ? what : what.substr(pos)));
  } catch (const json::out_of_range& e) {
    // A number too large for any number type; the message quotes it as written.
    std::string what = e.what();
    // Takes what stands between the first and last single quote: a message ending in '1e999' gives
    // 1e999, which PlaceOf then looks up in the text. Without quotes the number stays empty and
    // the place reads "somewhere".
    auto open = what.find('\'');
    auto close = what.rfind('\'');
    std::string number = open != std::string::npos && close > open ? what.substr(open + 1, close - open - 1) : "";
    throw SceneLoadError(path + ": " + (number.empty() ? "somewhere" : PlaceOf(text, number)) + ": the number " +
                         (number.empty() ? "" : number + " ") + "is too large to be read");
  } catch (const json::exception&) {
    throw SceneLoadError(path + ": cannot be read as JSON");
  }
}

// A level's scene and the templates it names (every car and its display model among them), with
// room to spare.
ParsedFileCache<json>& ParsedJsonFiles() {
  static ParsedFileCache<json> cache(40);
  return cache;
}

}  // namespace

json ReadJsonFile(const std::string& path) { return ParseJsonText(path, ReadText(path)); }

// The file is read from disk on each call, because its current text decides whether a kept parse
// still fits; only the parsing is saved.
std::shared_ptr<const json> ReadJsonFileShared(const std::string& path) {
  return ParsedJsonFiles().Get(path, ReadText(path), [&path](const std::string& text) {
    return std::make_shared<const json>(ParseJsonText(path, text));
  });
}

void ForgetParsedJsonFiles() { ParsedJsonFiles().Clear(); }

// dir_ is computed from file_, not from the parameter that was moved away. This relies on file_
// being declared before dir_ in the class.
SceneBuilder::SceneBuilder(Engine& engine, std::string file)
    : engine_(engine), file_(std::move(file)), dir_(std::filesystem::path(file_).parent_path().string()) {}

SceneBuilder::~SceneBuilder() = default;

// Empty parts are left out, so a full message reads like "a.json: object 'Car/Body': field
// 'layer': ...". Callers depend on this never returning and go on as if the check had passed.
void SceneBuilder::Fail(const std::string& objectPath, const std::string& field, const std::string& message) const {
  std::string where = file_;
  if (!objectPath.empty()) where += ": object '" + objectPath + "'";
  if (!field.empty()) where += ": field '" + field + "'";
  throw SceneLoadError(where + ": " + message);
}

void SceneBuilder::BuildScene(const json& data, Scene& scene) {
  scene_ = &scene;
  if (!data.is_object() || !data.contains("objects") || !data["objects"].is_array()) {
    Fail("", "", "a scene is an object with a list \"objects\"");
  }
  for (auto& [key, v] : data.items()) {
    if (key != "objects" && key != "fixedDeltaTime") Fail("", key, "unknown scene key");
  }
  engine_.BeginBatch();
  try {
    for (auto& o : data["objects"]) BuildObject(o, nullptr, &scene, "");
    ApplyFields();
  } catch (...) {
    // Catches every exception type, not just SceneLoadError, so that no error in the two passes
    // leaves the batch open.
    engine_.DiscardBatch();
    throw;
  }
}

GameObject* SceneBuilder::BuildTemplate(const json& object, Transform* parent, Scene* scene, Vector3 position,
                                        Quaternion rotation) {
  scene_ = scene;
  buildingTemplate_ = true;
  engine_.BeginBatch();
  try {
    BuildObject(object, parent, scene, "");
    // Overrides the root's "position" and "rotation" from the file; its "scale" stays in effect.
    templateRoot_->transform().SetPositionAndRotation(position, rotation);
    ApplyFields();
  } catch (...) {
    engine_.DiscardBatch();
    throw;
  }
  engine_.EndBatch();
  return templateRoot_;
}

// Runs the same two passes as BuildTemplate, so a field value that would fail there fails here
// too. The batch is discarded on success as well.
void SceneBuilder::ValidateTemplate(const json& object) {
  buildingTemplate_ = true;
  engine_.BeginBatch();
  try {
    BuildObject(object, nullptr, nullptr, "");
    ApplyFields();
  } catch (...) {
    engine_.DiscardBatch();
    throw;
  }
  engine_.DiscardBatch();
}

GameObject* SceneBuilder::BuildObject(const json& j, Transform* parent, Scene* scene, const std::string& parentPath) {
  if (!j.is_object()) Fail(parentPath, "", "an object is written as { \"name\": ..., ... }");
  // The object has no usable name yet, so the error shows its parent's path.
  if (!j.contains("name") || !j["name"].is_string()) Fail(parentPath, "name", "every object needs a name (a string)");
  const std::string name = j["name"].get<std::string>();
  const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
  for (auto& [key, v] : j.items()) {
    if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), key) == std::end(kObjectKeys)) {
      Fail(path, key, "unknown object key");
    }
  }
  // A missing key gives the fallback, while a present but malformed one is an error. FloatFromJson
  // knows only the key, so its FieldError is rethrown with the file and object path.
  auto vec = [&](const char* key, Vector3 fallback) {
    if (!j.contains(key)) return fallback;
    const json& v = j[key];
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
      Fail(path, key, "expected [x, y, z]");
    }
    try {
      return Vector3{FloatFromJson(v[0], key), FloatFromJson(v[1], key), FloatFromJson(v[2], key)};
    } catch (const FieldError& e) {
      Fail(path, key, e.what());
    }
  };
  Vector3 position = vec("position", Vector3::zero());
  Vector3 rotation = vec("rotation", Vector3::zero());
  Vector3 scale = vec("scale", Vector3::one());

  GameObject* g = engine_.CreateGameObject(name, parent, scene);
  // Parents are created before their children, so the first object made is the root. It is never
  // reset, so one builder serves one template.
  if (buildingTemplate_ && !templateRoot_) templateRoot_ = g;
  g->transform().SetLocalPosition(position);
  g->transform().SetLocalRotation(Quaternion::Euler(rotation));
  g->transform().SetLocalScale(scale);
  if (j.contains("tag")) {
    if (!j["tag"].is_string()) Fail(path, "tag", "expected a string");
    g->tag = j["tag"].get<std::string>();
  }
  if (j.contains("layer")) {
    const json& layer = j["layer"];
    // Non-negative integers are parsed as unsigned and negative ones as signed, so each is
    // compared in its own type. 5 passes, -1 and 32 fail, and 3.0 fails because it is a
    // floating-point number.
    if (!layer.is_number_integer() || (layer.is_number_unsigned() ? layer.get<std::uint64_t>() > 31
                                                                  : layer.get<std::int64_t>() < 0 ||
                                                                        layer.get<std::int64_t>() > 31)) {
      Fail(path, "layer", "expected a layer number from 0 to 31, got " + layer.dump());
    }
    g->layer = static_cast<int>(layer.get<std::int64_t>());
  }
  if (j.contains("active")) {
    if (!j["active"].is_boolean()) Fail(path, "active", "expected true or false");
    g->SetActive(j["active"].get<bool>());
  }
  if (j.contains("components")) {
    if (!j["components"].is_array()) Fail(path, "components", "expected a list of components");
    for (const json& c : j["components"]) {
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
        Fail(path, "components", "every component needs a \"type\" (a string)");
      }
      const std::string type = c["type"].get<std::string>();
      const TypeDescription* desc = TypeRegistry::Find(type);
      // A registered type without a create function is reported just like an unknown one.
      if (!desc || !desc->create) Fail(path, "type", "unknown component type '" + type + "'");
      Component* comp = g->AddComponent(*desc);
      if (c.contains("enabled")) {
        // Only a Behaviour can be switched on or off, so "enabled" on another component is an
        // error even when it is true.
        auto* b = dynamic_cast<Behaviour*>(comp);
        if (!c["enabled"].is_boolean()) Fail(path, type + ".enabled", "expected true or false");
        if (!b) Fail(path, type + ".enabled", type + " cannot be disabled");
        b->SetEnabled(c["enabled"].get<bool>());
      }
      pending_.push_back({comp, &c, path});
    }
  }
  if (j.contains("children")) {
    if (!j["children"].is_array()) Fail(path, "children", "expected a list of objects");
    // Below a template's root, paths leave the root's own name out.
    const std::string childBase = (templateRoot_ == g) ? "" : path;
    // In a template, root "Car" with child "Body" and grandchild "Wheel" gives the paths "Body"
    // and "Body/Wheel"; in a scene they are "Car/Body" and "Car/Body/Wheel".
    for (const json& child : j["children"]) BuildObject(child, &g->transform(), scene, childBase);
  }
  return g;
}

// Components are filled in the order they were queued, a parent's before its children's. Within
// one component the fields go in sorted key order, since json keeps its members sorted, so a
// setter must not count on the order written in the file.
void SceneBuilder::ApplyFields() {
  FileResolver refs(scene_, engine_, templateRoot_, dir_);
  for (Pending& p : pending_) {
    const TypeDescription& type = p.component->Type();
    void* self = type.self(*p.component);
    const std::string& shownPath = p.objectPath;
    for (auto& [key, value] : p.data->items()) {
      // BuildObject has already dealt with these two; they are not fields of the component.
      if (key == "type" || key == "enabled") continue;
      const FieldDesc* f = type.FindField(key);
      if (!f) Fail(shownPath, type.name + "." + key, "unknown field of " + type.name);
      if (f->IsRuntime()) Fail(shownPath, type.name + "." + key, "exists only at run time and cannot be set in a file");
      try {
        FieldFromJson(*f, self, value, refs, key);
      } catch (const FieldError& e) {
        Fail(shownPath, type.name + "." + e.field, e.what());
      }
    }
  }
  // Reached only when every field was accepted. The entries point into JSON that may not outlive
  // this call.
  pending_.clear();
}

}  // namespace tarmac
