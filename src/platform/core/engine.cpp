/*
 * Keeps the lists of objects, behaviours and systems and drives them through each frame in a fixed
 * order. Components register here, are activated at once or when a batch ends, and wait in
 * pendingStart_ until their Start has run; only then do the frame loops call them. Removal works
 * in the opposite direction: Destroy queues, RemoveDestroyed carries it out late in Step, and the
 * memory stays in the graveyard until the frame is over. Callbacks may create, disable or remove
 * things at nearly any point, so loops here work on indexes, copies or moved-out lists.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/render/camera.h"
#include "platform/store/prefs.h"

namespace tarmac {

// Index loop: a system may be added while the systems run (the first use of a service).
template <class F>
void Engine::ForEachSystem(F&& f) {
  // The size is read again on each turn, so a system added by an earlier one is still called in
  // the same pass.
  for (std::size_t i = 0; i < systems_.size(); ++i) f(*systems_[i]);
}

namespace {
// Fixed steps owed beyond this in one frame are dropped, so a long frame cannot snowball.
constexpr int kMaxFixedStepsPerFrame = 5;

// Lists a parent before its children, which sets the order of the removal callbacks in
// RemoveObjects.
void CollectSubtree(GameObject& g, std::vector<GameObject*>& out) {
  out.push_back(&g);
  for (Transform* c : g.transform().children()) CollectSubtree(c->gameObject(), out);
}
}  // namespace

Engine::Engine() : scheduler_(*this) {
  scenes_.push_back(std::make_unique<Scene>());
  scenes_.front()->name = "Untitled";
  kept_ = std::make_unique<Scene>();
  kept_->name = "DontDestroyOnLoad";
}

Engine::~Engine() {
  // Systems go first: they may hold components. Then objects, without callbacks.
  systems_.clear();
  for (auto& o : objects_) o->MarkDestroyed();
  behaviours_.clear();
  objects_.clear();
  graveyard_.clear();
}

Prefs& Engine::prefs() {
  if (!prefs_) prefs_ = Prefs::Open(":memory:");
  return *prefs_;
}

// Replaces and frees the old store, so a reference obtained earlier from prefs() must not be used
// after this.
void Engine::SetPrefs(std::unique_ptr<Prefs> prefs) { prefs_ = std::move(prefs); }

// The engine owns the object through objects_; the caller gets a plain pointer. A parent's scene
// wins over the scene argument, and without either the object goes to the active scene.
GameObject* Engine::CreateGameObject(std::string name, Transform* parent, Scene* scene) {
  auto g = std::make_shared<GameObject>(*this, std::move(name));
  objects_.push_back(g);
  if (batchDepth_ > 0) batchObjects_.push_back(g.get());
  g->scene_ = parent ? parent->gameObject().scene() : (scene ? scene : &ActiveScene());
  g->AddComponent<Transform>();
  if (parent) {
    g->transform_->parent_ = parent;
    parent->children_.push_back(g->transform_);
  } else {
    g->scene_->roots_.push_back(g.get());
  }
  return g.get();
}

void Engine::RegisterComponent(Component& c) {
  auto* b = dynamic_cast<Behaviour*>(&c);
  if (!b) return;
  // The slot lets removal null this entry directly instead of searching the list.
  b->slot_ = behaviours_.size();
  behaviours_.push_back(b);
  if (batchDepth_ > 0) {
    batch_.push_back(Ref<Component>(&c));
    return;
  }
  if (b->gameObject().activeInHierarchy()) Activate(*b);
}

// May be called repeatedly: awakened_ lets Awake run once, and enabledCalled_ pairs each OnEnable
// with one OnDisable. Both flags are set before their callback, so a callback that leads back here
// does not run itself again. A disabled behaviour on an active object still gets Awake.
void Engine::Activate(Behaviour& b) {
  if (!b.awakened_) {
    b.awakened_ = true;
    Guard(b, "Awake", [&] { b.Awake(); });
  }
  // Checked after Awake, which may itself have disabled or destroyed the behaviour or switched its
  // object off.
  if (b.enabled_ && !b.enabledCalled_ && b.gameObject().activeInHierarchy() && !b.IsDestroyed()) {
    b.enabledCalled_ = true;
    Guard(b, "OnEnable", [&] { b.OnEnable(); });
    // A behaviour switched off and on again before its Start is queued twice; RunPendingStarts
    // skips the second entry through started_.
    if (!b.started_) pendingStart_.push_back(&b);
  }
}

// Also stops the behaviour's routines, which clearing only the enabled flag, through
// EnableChanged, does not do.
void Engine::Deactivate(Behaviour& b) {
  if (b.enabledCalled_) {
    b.enabledCalled_ = false;
    Guard(b, "OnDisable", [&] { b.OnDisable(); });
  }
  scheduler_.StopAll(b);
}

void Engine::EnableChanged(Behaviour& b) {
  // A behaviour still waiting in a batch has not been awakened, so nothing happens now; EndBatch
  // reads the flag when it activates it.
  if (!b.awakened_ || !b.gameObject().activeInHierarchy()) return;
  if (b.enabled_) {
    Activate(b);
  } else if (b.enabledCalled_) {
    b.enabledCalled_ = false;
    Guard(b, "OnDisable", [&] { b.OnDisable(); });
  }
}

void Engine::BeginBatch() { ++batchDepth_; }

void Engine::EndBatch() {
  // Only the outermost end activates: at depth 2 this drops to 1 and returns. A depth of 0 means
  // there is no batch left to end, as after DiscardBatch.
  if (batchDepth_ == 0 || --batchDepth_ > 0) return;
  // Moved out first, because an Awake called below may open a batch of its own and fill batch_
  // again.
  auto batch = std::move(batch_);
  batch_.clear();
  batchObjects_.clear();
  for (auto& ref : batch) {
    auto* b = dynamic_cast<Behaviour*>(ref.Get());
    if (b && b->gameObject().activeInHierarchy()) Activate(*b);
  }
}

void Engine::DiscardBatch() {
  if (batchDepth_ == 0) return;
  // Drops every nesting level at once, so the EndBatch calls of outer levels then do nothing.
  batchDepth_ = 0;
  std::vector<GameObject*> doomed;
  for (auto& r : batchObjects_)
    if (GameObject* g = r.Get()) doomed.push_back(g);
  batch_.clear();
  batchObjects_.clear();
  // Only the tops of the discarded trees: their children go with them.
  std::unordered_set<GameObject*> set(doomed.begin(), doomed.end());
  std::vector<GameObject*> roots;
  for (GameObject* g : doomed) {
    Transform* p = g->transform().parent();
    if (!p || !set.count(&p->gameObject())) roots.push_back(g);
  }
  RemoveObjects(roots, false);
}

void Engine::Destroy(GameObject* object, float delay) {
  if (!object || object->IsDestroyed()) return;
  // Hides the object from Find, FindWithTag and FindObjectsOfType right away, although it stays in
  // place until RemoveDestroyed. With a delay it remains findable until then.
  if (delay <= 0) object->removing_ = true;
  // Due at an absolute game time: a delay of 0.5 asked for at time 10 is carried out in the first
  // frame whose time reaches 10.5.
  doomed_.push_back({object, {}, time.time + std::max(0.0f, delay)});
}

void Engine::Destroy(Component* component) {
  if (!component || component->IsDestroyed()) return;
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

void Engine::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  // Works on the root, so passing a child keeps its whole tree.
  GameObject& root = object->transform().root().gameObject();
  if (root.scene_ == kept_.get()) return;
  auto& roots = root.scene_->roots_;
  roots.erase(std::remove(roots.begin(), roots.end(), &root), roots.end());
  kept_->roots_.push_back(&root);
  std::vector<GameObject*> subtree;
  CollectSubtree(root, subtree);
  // Each object's own scene pointer must follow the root, since new children take their scene from
  // their parent.
  for (GameObject* g : subtree) g->scene_ = kept_.get();
}

void Engine::RemoveNow(GameObject& g, bool callbacks) { RemoveObjects({&g}, callbacks); }

// Runs in passes: OnDisable over all the trees, then OnDestroy, then detaching and marking.
// Callbacks therefore run before this call has marked anything destroyed. DiscardBatch passes
// callbacks as false, because its objects were never awakened by the batch.
void Engine::RemoveObjects(const std::vector<GameObject*>& roots, bool callbacks) {
  std::vector<GameObject*> all;
  for (GameObject* r : roots)
    if (!r->IsDestroyed()) CollectSubtree(*r, all);
  if (all.empty()) return;
  for (GameObject* g : all) g->removing_ = true;
  if (callbacks) {
    // The component lists are copied here and below, since a callback may add or remove components
    // while they are being walked.
    for (GameObject* g : all)
      for (auto& c : std::vector(g->components_))
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->enabledCalled_) {
          b->enabledCalled_ = false;
          Guard(*b, "OnDisable", [&] { b->OnDisable(); });
        }
    for (GameObject* g : all)
      for (auto& c : std::vector(g->components_))
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->awakened_) {
          Guard(*b, "OnDestroy", [&] { b->OnDestroy(); });
        }
  }
  // Only the tops are unlinked; links inside each tree stay as they are. The check is repeated
  // because a callback may have removed a root already.
  for (GameObject* r : roots)
    if (!r->IsDestroyed()) r->transform().DetachFromParent();
  for (GameObject* g : all) {
    for (auto& c : g->components_) {
      ForEachSystem([&](EngineSystem& s) { s.ComponentRemoved(*c); });
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        scheduler_.Forget(*b);
        // Nulled, not erased, so a ForEachBehaviour loop in progress keeps its indexes and the
        // other slots stay right until CompactLists.
        behaviours_[b->slot_] = nullptr;
      }
      c->MarkDestroyed();
    }
    g->MarkDestroyed();
  }
  compactBehaviours_ = true;
  // Keep the memory until the end of the frame: a callback of a removed object may still be
  // on the stack.
  for (auto& o : objects_)
    if (o->IsDestroyed()) graveyard_.push_back(o);
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](auto& o) { return o->IsDestroyed(); }),
                 objects_.end());
}

void Engine::RemoveComponentNow(Component& c) {
  GameObject& g = c.gameObject();
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    if (b->enabledCalled_) {
      b->enabledCalled_ = false;
      Guard(*b, "OnDisable", [&] { b->OnDisable(); });
    }
    if (b->awakened_) Guard(*b, "OnDestroy", [&] { b->OnDestroy(); });
    scheduler_.Forget(*b);
    behaviours_[b->slot_] = nullptr;
    compactBehaviours_ = true;
  }
  ForEachSystem([&](EngineSystem& s) { s.ComponentRemoved(c); });
  c.MarkDestroyed();
  auto it = std::find_if(g.components_.begin(), g.components_.end(), [&](auto& p) { return p.get() == &c; });
  if (it != g.components_.end()) {
    // The graveyard takes over ownership before the erase, since the component may be removing
    // itself from one of its own methods.
    graveyard_.push_back(*it);
    g.components_.erase(it);
  }
}

Scene& Engine::ReplaceScenes(std::unique_ptr<Scene> scene) {
  std::vector<GameObject*> roots;
  for (auto& s : scenes_)
    for (GameObject* r : s->roots_) roots.push_back(r);
  RemoveObjects(roots, true);
  // Graveyard objects may still point at their old scenes until the frame ends.
  for (auto& s : scenes_) retiredScenes_.push_back(std::move(s));
  // The moved-from entries are null, so they must go before the new scene becomes the front one,
  // which ActiveScene returns.
  scenes_.clear();
  scenes_.push_back(std::move(scene));
  // Replaced during a frame, the new scene's first frame is the next one.
  time.levelLoadTime = stepping_ ? time.time + frameDt_ : time.time;
  return *scenes_.front();
}

std::vector<GameObject*> Engine::AllObjects(bool includeInactive) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (includeInactive || o->activeInHierarchy()) out.push_back(o.get());
  return out;
}

GameObject* Engine::Find(std::string_view name) const {
  for (auto& o : objects_) {
    if (o->removing_ || !o->activeInHierarchy()) continue;
    // A name containing a slash is compared with the object's whole path, any other with its own
    // name alone.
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
  // Walks a copy but tests each behaviour just before its call, so one disabled by an earlier
  // callback is passed over.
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

// Gives lines such as "Error in Car.Update on 'Car': ..."; an EngineError puts its own kind in
// place of "Error".
void Engine::ReportError(Component& c, std::string_view callback, const std::exception& e) {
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

// An unset name reads as 0, the same as one set to 0.
float Engine::GetGlobalFloat(const std::string& name) const {
  for (auto& [n, v] : globals_)
    if (n == name) return v;
  return 0;
}

template <class F>
void Engine::ForEachBehaviour(const char* name, F&& f) {
  // Index loop: callbacks may add behaviours (not called this time) or remove them (nulled).
  for (std::size_t i = 0, n = behaviours_.size(); i < n; ++i) {
    Behaviour* b = behaviours_[i];
    // Requiring started_ keeps frame and fixed callbacks from reaching a behaviour before its
    // Start.
    if (!b || !b->started_ || !b->enabled_ || !b->gameObject().activeInHierarchy()) continue;
    Guard(*b, name, [&] { f(*b); });
  }
}

void Engine::RunPendingStarts() {
  // Repeats until the queue stays empty, so behaviours enabled by another's Start are started in
  // the same pass.
  while (!pendingStart_.empty()) {
    auto list = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& r : list) {
      Behaviour* b = r.Get();
      // One that is disabled by now is dropped from the queue; Activate adds it again when it is
      // next enabled.
      if (!b || b->started_ || !b->isActiveAndEnabled()) continue;
      // Set before the call, so a Start that throws is not tried again and the behaviour still
      // gets its later callbacks.
      b->started_ = true;
      Guard(*b, "Start", [&] { b->Start(); });
    }
  }
}

// Runs a step for each fixed moment reached. With a step of 0.02, fixedTime 0.02 and time 0.05,
// steps run at 0.02 and 0.04, and fixedTime is left at 0.06 for a later frame.
void Engine::RunFixedSteps() {
  const float fdt = time.fixedDeltaTime;
  // A paused game owes no steps, not even the one due at this very moment.
  if (fdt <= 0 || time.timeScale == 0) return;
  int steps = 0;
  while (time.fixedTime <= time.time + kTimeTolerance && steps < kMaxFixedStepsPerFrame) {
    float frameDt = time.deltaTime;
    // Callbacks that read deltaTime see the step's length while it runs; the frame's value is put
    // back afterwards.
    time.deltaTime = fdt;
    time.inFixedStep = true;
    ForEachBehaviour("FixedUpdate", [](Behaviour& b) { b.FixedUpdate(); });
    scheduler_.ResumeFixedStepRoutines();
    ForEachSystem([&](EngineSystem& s) { s.PhysicsStep(fdt); });
    time.inFixedStep = false;
    time.deltaTime = frameDt;
    time.fixedTime += fdt;
    ++steps;
    // Behaviours enabled during this step are started here, in time for the next one.
    RunPendingStarts();
  }
  // Still behind after the cap, so the rest is dropped: at time 1.0 with fixedTime at 0.3 after
  // five steps, the next step moves to 1.02.
  if (time.fixedTime <= time.time) time.fixedTime = time.time + fdt;
}

void Engine::RenderCameras() {
  for (Camera* cam : FindObjectsOfType<Camera>()) {
    if (!cam->enabled()) continue;
    for (auto& c : std::vector(cam->gameObject().components()))
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->started_ && b->isActiveAndEnabled())
        Guard(*b, "OnPreCull", [&] { b->OnPreCull(); });
    // A second walk, so the camera object's OnPreCull calls are all done before its first
    // OnPreRender.
    for (auto& c : std::vector(cam->gameObject().components()))
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->started_ && b->isActiveAndEnabled())
        Guard(*b, "OnPreRender", [&] { b->OnPreRender(); });
    ForEachSystem([&](EngineSystem& s) { s.RenderCamera(*cam); });
  }
  ForEachSystem([&](EngineSystem& s) { s.RenderOverlay(); });
  ForEachSystem([&](EngineSystem& s) { s.PresentFrame(); });
}

void Engine::RemoveDestroyed() {
  // Moved out because an OnDestroy below may call Destroy; such new entries wait for the next
  // pass.
  auto doomed = std::move(doomed_);
  doomed_.clear();
  for (auto& d : doomed) {
    if (d.at > time.time + kTimeTolerance) {
      doomed_.push_back(d);  // a delayed destroy, not yet due
      continue;
    }
    if (GameObject* g = d.object.Get()) RemoveNow(*g);
    if (Component* c = d.component.Get()) RemoveComponentNow(*c);
  }
}

// Step calls this after the frame's behaviour loops, since erasing shifts the indexes they use. A
// list of A, null, B becomes A, B, and B's slot changes from 2 to 1.
void Engine::CompactLists() {
  if (!compactBehaviours_) return;
  compactBehaviours_ = false;
  behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
  for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->slot_ = i;
}

bool Engine::GameHeld() const {
  for (auto& s : systems_)
    if (s->HoldsGame()) return true;
  return false;
}

// Destroy requests and the graveyard are left alone and wait for the next ordinary Step. The frame
// count still moves on.
void Engine::StepHeld(double wallDt, const std::function<void()>& feedInput) {
  // Game time stands still; the wall clock does not.
  time.deltaTime = 0;
  time.unscaledDeltaTime = static_cast<float>(wallDt);
  log.frame = time.frameCount;
  stepping_ = true;
  frameDt_ = 0;
  if (feedInput) {
    try {
      feedInput();
    } catch (...) {
      stepping_ = false;
      throw;
    }
  }
  ForEachSystem([&](EngineSystem& s) { s.HeldFrame(wallDt); });
  RenderCameras();
  input.EndFrame();
  stepping_ = false;
  time.unscaledTime += wallDt;
  ++time.frameCount;
}

void Engine::Step(double wallDt, const std::function<void()>& feedInput) {
  if (GameHeld()) {
    StepHeld(wallDt, feedInput);
    return;
  }
  time.unscaledDeltaTime = static_cast<float>(wallDt);
  // Written as a negated test so that NaN fails it too. Negative, NaN and infinite scales become
  // 1, while 0 stays valid as a pause.
  if (!(time.timeScale >= 0) || !std::isfinite(time.timeScale)) time.timeScale = 1;
  const double dt = wallDt * time.timeScale;
  time.deltaTime = static_cast<float>(dt);
  log.frame = time.frameCount;
  stepping_ = true;
  // Kept for ReplaceScenes, which adds it to the current time to get the moment of the new scene's
  // first frame.
  frameDt_ = dt;
  if (feedInput) {
    try {
      feedInput();
    } catch (...) {
      stepping_ = false;
      throw;
    }
  }
  // Cleared at the start, so that rays added by frame code and shapes from OnDrawGizmos end up in
  // the same picture.
  if (debug.collect) debug.Clear();
  ForEachSystem([&](EngineSystem& s) { s.BeginFrame(); });

  RunPendingStarts();
  RunFixedSteps();

  RunPendingStarts();
  ForEachBehaviour("Update", [](Behaviour& b) { b.Update(); });
  scheduler_.RunDueCalls();
  scheduler_.ResumeFrameRoutines();
  ForEachBehaviour("LateUpdate", [](Behaviour& b) { b.LateUpdate(); });

  ForEachSystem([&](EngineSystem& s) { s.EndFrame(); });

  if (debug.collect) {
    debug.color = Color::white();
    ForEachBehaviour("OnDrawGizmos", [this](Behaviour& b) { b.OnDrawGizmos(debug); });
  }
  RenderCameras();

  // After drawing, so an object destroyed in Update is still in this frame's picture.
  RemoveDestroyed();
  CompactLists();
  input.EndFrame();
  // The frame's callbacks have returned by now, so removed objects and then the old scenes they
  // may point at can be freed.
  graveyard_.clear();
  retiredScenes_.clear();
  stepping_ = false;
  // Advanced last, so time.time holds one value for the whole frame; 0.02 wall seconds at a scale
  // of 0.5 add 0.01 here and 0.02 to the unscaled clock.
  time.time += dt;
  time.unscaledTime += wallDt;
  ++time.frameCount;
}

}  // namespace tarmac
