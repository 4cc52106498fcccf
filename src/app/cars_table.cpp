#include "app/cars_table.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <stdexcept>

#include "platform/core/reflection_json.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/scene/asset_loaders.h"
#include "platform/vehicle/vehicle_controller.h"

namespace tarmac::app {

using nlohmann::json;

namespace {

constexpr float kStep = 0.02f;
constexpr float kTopSpeedTime = 90;  // seconds of full throttle to find the top speed

// Object paths inside the template, from its root.
class TemplateRefs final : public RefResolver {
 public:
  TemplateRefs(GameObject& root, std::filesystem::path dir) : root_(root), dir_(std::move(dir)) {}
  GameObject* FindObject(std::string_view path) override {
    if (path.empty()) return &root_;
    Transform* t = root_.transform().Find(path);
    return t ? &t->gameObject() : nullptr;
  }
  // Meshes and other assets the template names, relative to the template's own folder.
  std::shared_ptr<Asset> LoadAsset(std::string_view path, std::type_index type) override {
    const std::string name(path);
    return tarmac::LoadAsset(type, name, (dir_ / name).lexically_normal().string());
  }

 private:
  GameObject& root_;
  std::filesystem::path dir_;
};

struct PendingFields {
  Component* component;
  const json* data;
  std::string where;
};

Vector3 ReadVector(const json& j, const std::string& where, const char* key, Vector3 fallback) {
  if (!j.contains(key)) return fallback;
  const json& v = j[key];
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
    throw std::runtime_error(where + ": '" + key + "' must be [x, y, z]");
  }
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

GameObject* MakeObject(Engine& engine, const json& j, Transform* parent, const std::string& where,
                       std::vector<PendingFields>& fields) {
  if (!j.is_object()) throw std::runtime_error(where + ": an object must be a JSON object");
  if (j.contains("name") && !j["name"].is_string()) throw std::runtime_error(where + ": 'name' must be a string");
  std::string name = j.value("name", "");
  std::string here = where + "/" + name;
  GameObject* g = engine.CreateGameObject(name, parent);
  if (j.contains("tag")) {
    if (!j["tag"].is_string()) throw std::runtime_error(here + ": 'tag' must be a string");
    g->tag = j["tag"].get<std::string>();
  }
  if (j.contains("layer")) {
    if (!j["layer"].is_number_integer()) throw std::runtime_error(here + ": 'layer' must be a whole number");
    g->layer = j["layer"].get<int>();
  }
  g->transform().SetLocalPosition(ReadVector(j, here, "position", {}));
  g->transform().SetLocalRotation(Quaternion::Euler(ReadVector(j, here, "rotation", {})));
  g->transform().SetLocalScale(ReadVector(j, here, "scale", Vector3::one()));
  static const json kNone = json::array();
  // By reference: the pending fields point into the document.
  const json& components = j.contains("components") ? j["components"] : kNone;
  const json& children = j.contains("children") ? j["children"] : kNone;
  if (!components.is_array() || !children.is_array()) {
    throw std::runtime_error(here + ": 'components' and 'children' must be lists");
  }
  for (const json& c : components) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
      throw std::runtime_error(here + ": each component needs a \"type\"");
    }
    std::string type = c["type"].get<std::string>();
    const TypeDescription* desc = TypeRegistry::Find(type);
    if (!desc) continue;  // drawing components, absent from a headless build
    fields.push_back({g->AddComponent(*desc), &c, here + " " + type});
  }
  for (const json& child : children) MakeObject(engine, child, &g->transform(), here, fields);
  return g;
}

void SetFields(const PendingFields& p, RefResolver& refs) {
  const TypeDescription& type = p.component->Type();
  void* self = type.self(*p.component);
  for (auto it = p.data->begin(); it != p.data->end(); ++it) {
    const std::string& key = it.key();
    const json& value = it.value();
    if (key == "type") continue;
    const FieldDesc* f = type.FindField(key);
    if (!f) throw std::runtime_error(p.where + ": no field named '" + key + "'");
    if (f->IsRuntime()) throw std::runtime_error(p.where + ": '" + key + "' exists only at run time");
    try {
      ValueFromJson(*f->type, f->In(self), value, refs, key);
    } catch (const FieldError& e) {
      throw std::runtime_error(p.where + "." + e.field + ": " + e.what());
    }
  }
}

std::vector<std::string> DefaultCars() {
  std::vector<std::string> out;
  std::filesystem::path dir = std::filesystem::path(TARMAC_SOURCE_DIR) / "content" / "cars";
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().extension() == ".json") out.push_back(e.path().string());
  std::sort(out.begin(), out.end());
  return out;
}

std::string Fixed(float v, int decimals) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
  return buf;
}

std::string Pad(const std::string& s, std::size_t width, bool right = false) {
  if (s.size() >= width) return s;
  std::string fill(width - s.size(), ' ');
  return right ? fill + s : s + fill;
}

}  // namespace

GameObject* SpawnCarTemplate(Engine& engine, const std::string& path, Vector3 position) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path + ": cannot be opened");
  json j;
  try {
    j = json::parse(in);
  } catch (const json::exception& e) {
    throw std::runtime_error(path + ": not valid JSON: " + e.what());
  }
  std::vector<PendingFields> fields;
  engine.BeginBatch();
  try {
    GameObject* root = MakeObject(engine, j, nullptr, path + ":", fields);
    root->transform().SetPosition(position);
    TemplateRefs refs(*root, std::filesystem::path(path).parent_path());
    for (const PendingFields& p : fields) SetFields(p, refs);
    engine.EndBatch();
    return root;
  } catch (const std::exception& e) {
    engine.DiscardBatch();
    throw std::runtime_error(e.what());
  }
}

CarFigures MeasureCar(const std::string& templatePath) {
  Engine engine;
  engine.time.fixedDeltaTime = kStep;
  GameObject* ground = engine.CreateGameObject("Test ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->size = {100000, 1, 100000};
  GameObject* root = SpawnCarTemplate(engine, templatePath, {0, 0.2f, 0});
  auto* car = root->GetComponent<VehicleController>();
  if (!car) throw std::runtime_error(templatePath + ": the template's root has no VehicleController");

  CarFigures f;
  f.name = root->name;
  bool recordGears = false;
  auto step = [&] {
    engine.Step(kStep);
    if (recordGears && std::find(f.gearsUsed.begin(), f.gearsUsed.end(), car->gearNumber) == f.gearsUsed.end()) {
      f.gearsUsed.push_back(car->gearNumber);
    }
  };
  for (int i = 0; i < 50; ++i) step();  // settles on its springs
  recordGears = true;

  // Full throttle from rest: the time to 100 and the speed it tops out at.
  car->forwardThrottle = 1;
  float t = 0;
  float sinceGain = 0;
  float best = 0;
  while (t < kTopSpeedTime && sinceGain < 5) {
    step();
    t += kStep;
    if (f.zeroToHundred < 0 && car->speedValue >= 100) f.zeroToHundred = t;
    if (car->speedValue > best + 0.05f) {
      best = car->speedValue;
      sinceGain = 0;
    } else {
      sinceGain += kStep;
    }
  }
  f.topSpeed = best;

  // From 100 km/h, full brakes to a standstill.
  recordGears = false;
  if (f.zeroToHundred >= 0) {
    car->forwardThrottle = 0;
    car->reverseThrottle = 1;
    while (car->speedValue > 100) step();
    Vector3 start = root->transform().position();
    // Until it stands (the automatic selects reverse at a crawl: a few cm from standstill).
    for (float b = 0; car->speedValue > 0.5f && car->gearNumber >= 0 && b < 30; b += kStep) step();
    f.brakingDistance = Vector3::Distance(start, root->transform().position());
  }
  return f;
}

int RunCarsTable(const std::vector<std::string>& carTemplatePaths, std::ostream& out) {
  std::vector<std::string> paths = carTemplatePaths.empty() ? DefaultCars() : carTemplatePaths;
  if (paths.empty()) {
    out << "tarmac cars: no car templates found\n";
    return 1;
  }
  out << Pad("car", 16) << Pad("0-100 km/h", 12, true) << Pad("top speed", 14, true) << Pad("100-0 km/h", 13, true)
      << "   gears used\n";
  int status = 0;
  for (const std::string& path : paths) {
    CarFigures f;
    try {
      f = MeasureCar(path);
    } catch (const std::exception& e) {
      out << "error: " << e.what() << "\n";
      status = 1;
      continue;
    }
    std::string gears;
    for (int g : f.gearsUsed) gears += " " + (g < 0 ? std::string("R") : g == 0 ? std::string("N") : std::to_string(g));
    out << Pad(f.name, 16) << Pad(f.zeroToHundred < 0 ? "never" : Fixed(f.zeroToHundred, 1) + " s", 12, true)
        << Pad(Fixed(f.topSpeed, 0) + " km/h", 14, true)
        << Pad(f.brakingDistance < 0 ? "-" : Fixed(f.brakingDistance, 1) + " m", 13, true) << "  " << gears << "\n";
  }
  return status;
}

}  // namespace tarmac::app
