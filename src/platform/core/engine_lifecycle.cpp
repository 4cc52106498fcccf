// Objects and components joining and leaving the engine: creation, activation, batches of a
// scene load, destruction, objects kept across loads and the replacement of the scenes.
#include "platform/core/engine.h"

#include <algorithm>
#include <atomic>
#include <typeinfo>
#include <unordered_set>

namespace tarmac {

namespace {
// Appends in pre-order, each parent before its children, so callbacks that RemoveObjects runs over
// the result reach a parent first.
void CollectSubtree(GameObject& g, std::vector<GameObject*>& out) {
  out.push_back(&g);
  for (Transform* c : g.transform().children()) CollectSubtree(c->gameObject(), out);
}
}  // namespace

// The parent's scene wins over `scene`; with neither given, the object joins the active scene. A
// child is listed by its parent, and only a parentless object goes into the scene's roots. The
// returned pointer is not owning, since objects_ holds the object.
GameObject* Engine::CreateGameObject(std::string name, Transform* parent, Scene* scene) {
  auto g = std::make_shared<GameObject>(*this, std::move(name));
  ++hierarchyRevision_;
  objects_.push_back(g);
  if (batchDepth_ > 0) batchObjects_.push_back(g.get());
  g->scene_ = parent ? parent->gameObject().scene() : (scene ? scene : &ActiveScene());
  // AddComponent registers the Transform while the object still has no parent, so it is first
  // listed as if it were a root. The Relist at the end corrects that once the parent is known.
  g->AddComponent<Transform>();
  if (parent) {
    g->transform_->parent_ = parent;
    parent->children_.push_back(g->transform_);
  } else {
    g->scene_->roots_.push_back(g.get());
  }
  Relist(*g->transform_);  // under an inactive parent it is not live
  return g.get();
}

std::size_t Engine::NextListSlot() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

// Orders by the object's instance id first, then by the engine-wide number the component got when
// it was registered.
SceneOrder SceneOrderOf(const Component& c) { return {c.owner_->InstanceId(), c.added_}; }

// A Behaviour counts as live from just before its OnEnable until just before its OnDisable, so one
// still waiting in a batch is left out. Other components simply follow their object's active
// state.
bool Engine::Listed(const Component& c, bool includeInactive) {
  const GameObject& g = c.gameObject();
  if (c.IsDestroyed() || g.IsDestroyed() || g.removing_) return false;
  if (includeInactive) return true;
  if (auto* b = dynamic_cast<const Behaviour*>(&c)) return b->enabledCalled_;
  return g.activeInHierarchy();
}

// The slot's parity tells the kind of list: even slots hold live components only, odd slots hold
// inactive ones too. An empty slot is skipped.
void Engine::Relist(Component& c) {
  for (std::size_t slot = 0; slot < lists_.size(); ++slot)
    if (lists_[slot]) lists_[slot]->Set(c, Listed(c, slot % 2 == 1));
}

void Engine::Relist(GameObject& g) {
  if (lists_.empty()) return;
  for (auto& c : g.components_) Relist(*c);
}

void Engine::FillList(ComponentList& list, bool includeInactive) {
  for (auto& o : objects_)
    for (auto& c : o->components_) list.Set(*c, Listed(*c, includeInactive));
}

// Entries are set to null rather than erased, because the other behaviours keep their positions as
// indices into these lists. The callers set compactBehaviours_ to have the gaps dealt with later.
void Engine::ForgetBehaviour(Behaviour& b) {
  behaviours_[b.slot_] = nullptr;
  for (unsigned callback : {kUpdate, kLateUpdate, kFixedUpdate})
    if (b.callbacks_ & callback) callers_[CallbackList(callback)][b.callbackSlots_[CallbackList(callback)]] = nullptr;
}

void Engine::RegisterComponent(Component& c) {
  c.added_ = ++componentsAdded_;
  ++hierarchyRevision_;
  Relist(c);
  auto* b = dynamic_cast<Behaviour*>(&c);
  if (!b) return;
  b->slot_ = behaviours_.size();
  behaviours_.push_back(b);
  // The type's own callbacks, when the description is the object's own class; else all of them.
  b->callbacks_ = c.type_ && c.type_->cppType == typeid(c) ? c.type_->frameCallbacks : ~0u;
  for (unsigned callback : {kUpdate, kLateUpdate, kFixedUpdate}) {
    if (!(b->callbacks_ & callback)) continue;
    auto& list = callers_[CallbackList(callback)];
    b->callbackSlots_[CallbackList(callback)] = list.size();
    list.push_back(b);
  }
  // During a batch nothing wakes yet: EndBatch activates the behaviours once the whole batch is
  // attached.
  if (batchDepth_ > 0) {
    batch_.push_back(Ref<Component>(&c));
    return;
  }
  if (b->gameObject().activeInHierarchy()) Activate(*b);
}

// Awake runs once in a behaviour's life, even when it is disabled, while OnEnable also needs the
// enabled flag. Each flag is set before its callback, so a callback that leads back here does not
// run itself again.
void Engine::Activate(Behaviour& b) {
  if (!b.awakened_) {
    b.awakened_ = true;
    Guard(b, "Awake", [&] { b.Awake(); });
  }
  // Everything is tested after Awake, which may have disabled the behaviour, deactivated its
  // object or destroyed it.
  if (b.enabled_ && !b.enabledCalled_ && b.gameObject().activeInHierarchy() && !b.IsDestroyed()) {
    b.enabledCalled_ = true;
    Relist(b);
    Guard(b, "OnEnable", [&] { b.OnEnable(); });
    if (!b.started_) pendingStart_.push_back(&b);
  }
}

// Scheduled work stops even if OnEnable never ran. EnableChanged does not do this: switching off
// only the behaviour leaves its scheduled work running, while deactivating its object ends it.
void Engine::Deactivate(Behaviour& b) {
  if (b.enabledCalled_) {
    b.enabledCalled_ = false;
    Relist(b);
    Guard(b, "OnDisable", [&] { b.OnDisable(); });
  }
  scheduler_.StopAll(b);
}

void Engine::EnableChanged(Behaviour& b) {
  ++hierarchyRevision_;
  // Before Awake, or under an inactive object, the new flag is only remembered; Activate reads it
  // when the object becomes active.
  if (!b.awakened_ || !b.gameObject().activeInHierarchy()) return;
  if (b.enabled_) {
    Activate(b);
  } else if (b.enabledCalled_) {
    b.enabledCalled_ = false;
    Relist(b);
    Guard(b, "OnDisable", [&] { b.OnDisable(); });
  }
}

void Engine::BeginBatch() { ++batchDepth_; }

void Engine::EndBatch() {
  // Only the outermost end activates: with two batches open, the first call lowers the depth to 1
  // and returns. A call without an open batch does nothing.
  if (batchDepth_ == 0 || --batchDepth_ > 0) return;
  // Moved out first, because the callbacks below may open a batch of their own and fill batch_
  // again. The depth is already 0, so a component they add outside such a batch is activated at
  // once.
  auto batch = std::move(batch_);
  batch_.clear();
  batchObjects_.clear();
  for (auto& ref : batch) {
    auto* b = dynamic_cast<Behaviour*>(ref.Get());
    if (b && b->gameObject().activeInHierarchy()) Activate(*b);
  }
}

// Closes all nested levels together, so EndBatch calls still to come from outer levels find depth
// 0 and return. The objects go without OnDisable or OnDestroy.
void Engine::DiscardBatch() {
  if (batchDepth_ == 0) return;
  batchDepth_ = 0;
  std::vector<GameObject*> doomed;
  for (auto& r : batchObjects_)
    if (GameObject* g = r.Get()) doomed.push_back(g);
  batch_.clear();
  batchObjects_.clear();
  // Only the tops of the discarded trees: their children go with them.
  std::unordered_set<GameObject*> set(doomed.begin(), doomed.end());
  std::vector<GameObject*> roots;
  // Passing a child along with its parent would make RemoveObjects collect it twice. For a new
  // chain A, B, C under an older object P, only A is kept, since P is not in the set.
  for (GameObject* g : doomed) {
    Transform* p = g->transform().parent();
    if (!p || !set.count(&p->gameObject())) roots.push_back(g);
  }
  RemoveObjects(roots, false);
}

void Engine::Destroy(GameObject* object, float delay) {
  if (!object || object->IsDestroyed()) return;
  if (delay <= 0) {
    object->removing_ = true;
    Relist(*object);  // no longer found, though it stays until the frame ends
  }
  // A negative delay counts as zero. With a positive delay the object stays listed and findable
  // until its time comes.
  doomed_.push_back({object, {}, time.time + std::max(0.0f, delay)});
}

void Engine::Destroy(Component* component) {
  if (!component || component->IsDestroyed()) return;
  // GameObject::transform() dereferences its pointer unchecked, so an object must keep its
  // Transform for life.
  if (dynamic_cast<Transform*>(component)) throw InvalidArgumentError("a Transform cannot be destroyed on its own");
  doomed_.push_back({{}, component, time.time});
}

void Engine::DestroyImmediate(GameObject* object) {
  if (object && !object->IsDestroyed()) RemoveNow(*object);
}

void Engine::DestroyImmediate(Component* component) {
  if (!component || component->IsDestroyed()) return;
  if (dynamic_cast<Transform*>(component)) throw InvalidArgumentError("a Transform cannot be destroyed on its own");
  RemoveComponentNow(*component);
}

// Acts on the whole tree: naming a child keeps its root and all that hangs below it. ReplaceScenes
// removes only the roots of scenes_, so trees moved to kept_ survive it.
void Engine::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  GameObject& root = object->transform().root().gameObject();
  if (root.scene_ == kept_.get()) return;
  ++hierarchyRevision_;
  auto& roots = root.scene_->roots_;
  roots.erase(std::remove(roots.begin(), roots.end(), &root), roots.end());
  kept_->roots_.push_back(&root);
  std::vector<GameObject*> subtree;
  CollectSubtree(root, subtree);
  for (GameObject* g : subtree) g->scene_ = kept_.get();
}

void Engine::RemoveNow(GameObject& g, bool callbacks) { RemoveObjects({&g}, callbacks); }

// Works in passes over the whole group, so that while any OnDisable or OnDestroy runs, this call
// has not yet detached or destroyed a single object. `roots` must not hold both an object and one
// of its descendants.
void Engine::RemoveObjects(const std::vector<GameObject*>& roots, bool callbacks) {
  std::vector<GameObject*> all;
  for (GameObject* r : roots)
    if (!r->IsDestroyed()) CollectSubtree(*r, all);
  if (all.empty()) return;
  ++hierarchyRevision_;
  // Unlisted before the first callback, so callbacks no longer find these objects through the
  // component lists.
  for (GameObject* g : all) {
    g->removing_ = true;
    Relist(*g);
  }
  if (callbacks) {
    // The component list is copied because a callback may add or remove components; the copy also
    // keeps each one alive during its call.
    for (GameObject* g : all)
      for (auto& c : std::vector(g->components_))
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->enabledCalled_) {
          b->enabledCalled_ = false;
          Guard(*b, "OnDisable", [&] { b->OnDisable(); });
        }
    // Starts only after every OnDisable has run. A behaviour that never awoke gets no OnDestroy.
    for (GameObject* g : all)
      for (auto& c : std::vector(g->components_))
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->awakened_) {
          Guard(*b, "OnDestroy", [&] { b->OnDestroy(); });
        }
  }
  for (GameObject* r : roots)
    if (!r->IsDestroyed()) r->transform().DetachFromParent();
  for (GameObject* g : all) {
    for (auto& c : g->components_) {
      // Systems are told while the component is not yet marked destroyed.
      ForEachSystem([&](EngineSystem& s) { s.ComponentRemoved(*c); });
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        scheduler_.Forget(*b);
        ForgetBehaviour(*b);
      }
      c->MarkDestroyed();
      Relist(*c);
    }
    g->MarkDestroyed();
  }
  compactBehaviours_ = true;
  // Keep the memory until the end of the frame: a callback of a removed object may still be
  // on the stack.
  for (auto& o : objects_)
    if (o->IsDestroyed()) graveyard_.push_back(o);
  // Runs after the copy to the graveyard; otherwise erasing could drop the last owner and free the
  // object here.
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](auto& o) { return o->IsDestroyed(); }),
                 objects_.end());
}

// Follows the order of RemoveObjects for a single component: OnDisable, OnDestroy, systems, then
// the mark.
void Engine::RemoveComponentNow(Component& c) {
  ++hierarchyRevision_;
  GameObject& g = c.gameObject();
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    if (b->enabledCalled_) {
      b->enabledCalled_ = false;
      Relist(*b);
      Guard(*b, "OnDisable", [&] { b->OnDisable(); });
    }
    if (b->awakened_) Guard(*b, "OnDestroy", [&] { b->OnDestroy(); });
    scheduler_.Forget(*b);
    ForgetBehaviour(*b);
    compactBehaviours_ = true;
  }
  ForEachSystem([&](EngineSystem& s) { s.ComponentRemoved(c); });
  c.MarkDestroyed();
  Relist(c);
  // Looked up only now, since the callbacks above may have changed the list and moved its
  // elements.
  auto it = std::find_if(g.components_.begin(), g.components_.end(), [&](auto& p) { return p.get() == &c; });
  if (it != g.components_.end()) {
    graveyard_.push_back(*it);
    g.components_.erase(it);
  }
}

// `scene` must not be null, as the result refers to it. It joins scenes_ only after the old
// objects are gone, so their last callbacks still run with the old scenes in place.
Scene& Engine::ReplaceScenes(std::unique_ptr<Scene> scene) {
  ++hierarchyRevision_;
  std::vector<GameObject*> roots;
  for (auto& s : scenes_)
    for (GameObject* r : s->roots_) roots.push_back(r);
  RemoveObjects(roots, true);
  // Graveyard objects may still point at their old scenes until the frame ends.
  for (auto& s : scenes_) retiredScenes_.push_back(std::move(s));
  scenes_.clear();
  scenes_.push_back(std::move(scene));
  // Replaced during a frame, the new scene's first frame is the next one.
  time.levelLoadTime = stepping_ ? time.time + frameDt_ : time.time;
  return *scenes_.front();
}

}  // namespace tarmac
