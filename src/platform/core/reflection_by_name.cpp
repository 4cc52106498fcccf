// Fields and static fields reached by name, as the input script's set action, the state dump
// and the tools reach them, and the object paths of the loaded scenes.
#include "platform/core/reflection_json.h"

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/error_text.h"

namespace tarmac {

using nlohmann::json;

namespace {
const FieldDesc& FieldNamed(Component& c, std::string_view name) {
  const FieldDesc* f = c.Type().FindField(name);
  if (!f) throw InvalidArgumentError(c.TypeName() + " has no field named " + Quoted(name));
  return *f;
}

// The split is at the last dot, so "A.B.speed" looks up type "A.B" and field "speed". A missing
// dot, an unknown type and an unknown field each fail with their own message.
const StaticDesc& StaticNamed(std::string_view qualified) {
  auto dot = qualified.rfind('.');
  if (dot == std::string_view::npos) throw InvalidArgumentError("a static field is named Class.field, not " + Quoted(qualified));
  const TypeDescription* t = TypeRegistry::Find(qualified.substr(0, dot));
  if (!t) throw InvalidArgumentError("no type named " + Quoted(qualified.substr(0, dot)));
  const StaticDesc* s = t->FindStatic(qualified.substr(dot + 1));
  if (!s) throw InvalidArgumentError(t->name + " has no static field named " + Quoted(qualified.substr(dot + 1)));
  return *s;
}
}  // namespace

json ReadField(Component& c, std::string_view name) {
  const FieldDesc& f = FieldNamed(c, name);
  return ValueToJson(*f.type, f.In(c.Type().self(c)), f.ByText());
}

// The write goes through FieldFromJson, so the field's limits hold here too, and error paths start
// at the field's own name. A bad value throws before the behaviour is told of any edit.
void WriteField(Component& c, std::string_view name, const json& value, RefResolver& refs) {
  const FieldDesc& f = FieldNamed(c, name);
  FieldFromJson(f, c.Type().self(c), value, refs, f.name);
  auto* b = dynamic_cast<Behaviour*>(&c);
  // The hook must follow the write so that it sees the new value. Components that are not
  // behaviours have no such hook, and outside play it is not called.
  if (b && c.engine().IsPlaying()) {
    c.engine().Guard(*b, "OnEditedAtRunTime", [&] { b->OnEditedAtRunTime(); });
  }
}

json ReadStatic(std::string_view qualified) {
  const StaticDesc& s = StaticNamed(qualified);
  return ValueToJson(*s.type, s.address);
}

// A static has no FieldDesc and so no atMost limit: the value goes straight to ValueFromJson, with
// the full "Class.field" as the path in errors.
void WriteStatic(std::string_view qualified, const json& value, RefResolver& refs) {
  const StaticDesc& s = StaticNamed(qualified);
  ValueFromJson(*s.type, s.address, value, refs, std::string(qualified));
}

json AllStaticsToJson() {
  json out = json::object();
  for (const TypeDescription* t : TypeRegistry::All())
    for (auto& s : t->statics) out[t->name + "." + s.name] = ValueToJson(*s.type, s.address);
  return out;
}

// Compares full paths in AllObjects order, so the first live object wins when several share one
// path.
GameObject* SceneObjectResolver::FindObject(std::string_view path) {
  for (GameObject* g : engine_.AllObjects())
    if (!g->IsDestroyed() && g->Path() == path) return g;
  return nullptr;
}

// ValueFromJson catches this and rethrows it as a FieldError naming the field. It also stripped
// the '@', which is why the message puts it back.
std::shared_ptr<Asset> SceneObjectResolver::LoadAsset(std::string_view path, std::type_index) {
  throw std::runtime_error("assets cannot be named here ('@" + std::string(path) + "')");
}

}  // namespace tarmac
