// The engine's objects by name and tag, the progress store, the errors of callbacks, the
// global shader values and the delivery of physics events.
#include "platform/core/engine.h"

#include "platform/store/prefs.h"

namespace tarmac {

Engine::Engine() : scheduler_(*this) {
  // ActiveScene returns scenes_.front(), so a scene has to be in the list from the start.
  scenes_.push_back(std::make_unique<Scene>());
  scenes_.front()->name = "Untitled";
  kept_ = std::make_unique<Scene>();
  kept_->name = "DontDestroyOnLoad";
}

Engine::~Engine() {
  // Systems go first: they may hold components. Then objects, without callbacks.
  systems_.clear();
  for (auto& o : objects_) o->MarkDestroyed();
  // These lists hold raw pointers to behaviours, so they are emptied before the objects that the
  // pointers lead to are released.
  behaviours_.clear();
  for (auto& list : callers_) list.clear();
  objects_.clear();
  graveyard_.clear();
}

Prefs& Engine::prefs() {
  // The in-memory store is opened on first use. SetPrefs destroys the store it replaces, so a
  // reference taken from here does not outlast that call.
  if (!prefs_) prefs_ = Prefs::Open(":memory:");
  return *prefs_;
}

void Engine::SetPrefs(std::unique_ptr<Prefs> prefs) { prefs_ = std::move(prefs); }

std::vector<GameObject*> Engine::AllObjects(bool includeInactive) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (includeInactive || o->activeInHierarchy()) out.push_back(o.get());
  return out;
}

GameObject* Engine::Find(std::string_view name) const {
  for (auto& o : objects_) {
    if (o->removing_ || !o->activeInHierarchy()) continue;
    // A name without a slash is compared with the object's own name, one with a slash with its
    // whole path: "Wheel" is matched against name, "Car/Wheel" against Path().
    if (name.find('/') == std::string_view::npos ? o->name == name : o->Path() == name) return o.get();
  }
  return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (!o->removing_ && o->activeInHierarchy() && o->tag == tag) return o.get();
  return nullptr;
}

namespace {
template <class F>
void ForBehavioursOf(Engine& e, GameObject& g, const char* name, F&& f) {
  // Loops over a copy, because a callback may add or remove components of the object. The state is
  // tested just before each call, so a behaviour that an earlier callback switched off is passed
  // over.
  for (auto& c : std::vector(g.components()))
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->isActiveAndEnabled()) e.Guard(*b, name, [&] { f(*b); });
}
}  // namespace

void Engine::DeliverContact(GameObject& a, GameObject& b, const Collision& seenByA, const Collision& seenByB) {
  // A callback may destroy either object; each side is told only while both still exist.
  Ref<GameObject> aRef = &a, bRef = &b;
  ForBehavioursOf(*this, a, "OnCollisionEnter", [&](Behaviour& x) { if (bRef) x.OnCollisionEnter(seenByA); });
  if (aRef && bRef) ForBehavioursOf(*this, b, "OnCollisionEnter", [&](Behaviour& x) { if (aRef) x.OnCollisionEnter(seenByB); });
}

void Engine::DeliverTriggerEnter(GameObject& a, GameObject& b) {
  Ref<GameObject> aRef = &a, bRef = &b;
  ForBehavioursOf(*this, a, "OnTriggerEnter", [&](Behaviour& x) { if (bRef) x.OnTriggerEnter(b); });
  if (aRef && bRef) ForBehavioursOf(*this, b, "OnTriggerEnter", [&](Behaviour& x) { if (aRef) x.OnTriggerEnter(a); });
}

void Engine::ReportError(Component& c, std::string_view callback, const std::exception& e) {
  // An exception that is not an EngineError is reported under the kind "Error", as in: Error in
  // Car.Update on 'Road/Car': message.
  auto* ee = dynamic_cast<const EngineError*>(&e);
  std::string kind = ee ? ee->Kind() : "Error";
  log.Error(kind + " in " + c.TypeName() + "." + std::string(callback) + " on '" + c.gameObject().Path() +
            "': " + e.what());
}

void Engine::SetGlobalFloat(const std::string& name, float value) {
  for (auto& [n, v] : globals_)
    if (n == name) {
      v = value;
      return;
    }
  globals_.emplace_back(name, value);
}

float Engine::GetGlobalFloat(const std::string& name) const {
  for (auto& [n, v] : globals_)
    if (n == name) return v;
  // A name that was never set reads as 0, the same as one set to 0.
  return 0;
}

}  // namespace tarmac
