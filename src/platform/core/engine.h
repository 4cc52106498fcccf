#pragma once
// Engine: owns the scenes and their objects and runs the frame:
//   1. systems begin the frame (input, UI events);
//   2. the fixed steps owed by the elapsed time: fixed callbacks, routines waiting for the
//      fixed step, the physics step with its contact and trigger callbacks;
//   3. start callbacks of newly enabled behaviours, frame callbacks, scheduled calls that are
//      due, routines whose wait has passed, late callbacks;
//   4. systems end the frame (scene loads advance and may replace the scenes);
//   5. the systems draw: the views (per camera, its before-cull and before-render callbacks,
//      then the picture), the overlays, and the finished frame;
//   6. objects destroyed during the frame are removed.
// Tests drive the same loop with a manual clock: Step(dt) runs one frame.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/component_lists.h"
#include "platform/core/debug_draw.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/scheduler.h"
#include "platform/core/time.h"
#include "platform/core/input.h"

namespace tarmac {

class Prefs;

// Size of the window or offscreen target in pixels.
struct Screen {
  int width = 1280;
  int height = 720;
};

// What the device says about the game's place among its windows and apps.
struct Application {
  // False while the window has lost the focus, is minimised or hidden, or the app has gone to the
  // background: the player is not looking, so a race should not run on.
  bool hasFocus = true;
};

// A platform service that takes part in the frame (input devices, physics, scene loading,
// rendering). Systems are owned by the engine and called in the order they were added.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void BeginFrame() {}
  virtual void PhysicsStep(float dt) {}
  virtual void EndFrame() {}
  // Draws what the scene's viewpoints see; the engine core knows no camera of its own.
  virtual void RenderViews() {}
  virtual void RenderOverlay() {}
  virtual void PresentFrame() {}
  // A component is about to be removed (its object destroyed, or the component itself).
  virtual void ComponentRemoved(Component&) {}
  // While a system holds the game (a full-screen ad is up), a frame runs only every system's
  // HeldFrame and the drawing: game time, fixed steps, behaviours, scheduled calls and the UI
  // stand still. `dt` is the frame's own time, which the holder may count down with.
  virtual bool HoldsGame() const { return false; }
  virtual void HeldFrame(double dt) {}
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Time time;
  Screen screen;
  Application application;
  Input input;
  Log log;
  Random random;
  DebugDraw debug;
  Scheduler& scheduler() { return scheduler_; }

  // The persisted store of the player's progress. Until one is attached, a store that lives
  // only in memory.
  Prefs& prefs();
  void SetPrefs(std::unique_ptr<Prefs> prefs);

  // Runs one frame of `wallDt` wall-clock seconds; game time moves by wallDt * time.timeScale.
  // `feedInput`, when given, runs first inside the frame, before the systems read the input, so
  // what it does belongs to this frame exactly as a device's event would (a headless run's
  // script). If it throws, the frame does not run.
  void Step(double wallDt, const std::function<void()>& feedInput = {});
  // While a system holds the game (a full-screen ad), frames run held (see EngineSystem).
  bool GameHeld() const;
  // The game time this frame moves on by, in full: time.deltaTime is it rounded to a float.
  double FrameGameTime() const { return frameDt_; }
  // Index of the frame now running, or of the last one when called between frames.
  long CurrentFrame() const { return stepping_ ? time.frameCount : time.frameCount - 1; }

  // False while the scene is being edited and the game is not running (tools and tests).
  bool IsPlaying() const { return playing_; }
  void SetPlaying(bool playing) { playing_ = playing; }

  // Objects. New objects go into the active scene, or under `parent`.
  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr, Scene* scene = nullptr);
  // Removes an object (with its children) or a component at the end of the frame, or after
  // `delay` seconds.
  void Destroy(GameObject* object, float delay = 0);
  void Destroy(Component* component);
  // Removes it at once.
  void DestroyImmediate(GameObject* object);
  void DestroyImmediate(Component* component);
  // Keeps a root object (and its children) across scene loads.
  void DontDestroyOnLoad(GameObject* object);

  // Creates objects and components without calling their callbacks until the batch ends, so
  // that a scene's references can all be filled in before the first Awake. Batches nest.
  void BeginBatch();
  void EndBatch();
  // Abandons a batch: its objects are removed at once with no callbacks (a failed load).
  void DiscardBatch();

  // Scenes. There is always an active scene; the kept scene holds the objects kept across loads.
  Scene& ActiveScene() { return *scenes_.front(); }
  Scene& KeptScene() { return *kept_; }
  const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes_; }
  // Replaces every loaded scene with `scene` (empty), destroying their objects at once.
  Scene& ReplaceScenes(std::unique_ptr<Scene> scene);

  // Changes whenever an object or component is created or removed, an object is activated,
  // deactivated, re-parented or kept across loads, or a behaviour is enabled or disabled: a
  // reader may keep what it found in the hierarchy as long as it stays.
  std::uint64_t hierarchyRevision() const { return hierarchyRevision_; }

  // All live objects in creation order, kept ones included.
  std::vector<GameObject*> AllObjects(bool includeInactive = true) const;
  // The first active object with this name, searching every loaded scene.
  GameObject* Find(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& o : objects_) {
      if (o->removing_ || (!includeInactive && !o->activeInHierarchy())) continue;
      for (auto& c : o->components())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  // The components of type T that the engine keeps listed (see component_lists.h): the live ones,
  // or every one with `includeInactive`, in scene order. For the systems that run every frame;
  // the list changes as components come and go, so copy it before calling out to behaviours.
  template <class T>
  const std::vector<T*>& ComponentsOfType(bool includeInactive = false) {
    const std::size_t slot = ListSlot<T>() * 2 + (includeInactive ? 1 : 0);
    if (slot >= lists_.size()) lists_.resize(slot + 1);
    if (!lists_[slot]) {
      lists_[slot] = std::make_unique<TypedComponentList<T>>();
      FillList(*lists_[slot], includeInactive);
    }
    return static_cast<const TypedComponentList<T>&>(*lists_[slot]).items();
  }
  template <class T>
  T* FindObjectOfType() const {
    auto all = FindObjectsOfType<T>();
    return all.empty() ? nullptr : all.front();
  }
  // What FindObjectOfType finds, read from the kept list of every T (see ComponentsOfType): for
  // what runs every frame, which would otherwise scan the whole scene.
  template <class T>
  T* FirstOfType() {
    for (T* t : ComponentsOfType<T>(true))
      if (t->gameObject().activeInHierarchy()) return t;
    return nullptr;
  }

  // Systems.
  template <class S>
  S* AddSystem(std::unique_ptr<S> system) {
    S* raw = system.get();
    systems_.push_back(std::move(system));
    return raw;
  }
  template <class S>
  S* GetSystem() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<S*>(s.get())) return t;
    return nullptr;
  }

  // Physics events, delivered to the started, enabled behaviours of both objects.
  void DeliverContact(GameObject& a, GameObject& b, const Collision& seenByA, const Collision& seenByB);
  void DeliverTriggerEnter(GameObject& a, GameObject& b);

  // Runs a callback, catching the engine's errors: a failure is logged with the object and the
  // callback name, and the rest of the frame goes on.
  template <class F>
  void Guard(Component& c, const char* callback, F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      ReportError(c, callback, e);
    }
  }
  void ReportError(Component& c, std::string_view callback, const std::exception& e);

  // Runs `f` on each started, active and enabled behaviour of `g`, guarded like every callback
  // (the views' before-cull and before-render callbacks).
  template <class F>
  void ForStartedBehavioursOf(GameObject& g, const char* callback, F&& f) {
    for (auto& c : std::vector(g.components()))
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->started_ && b->isActiveAndEnabled())
        Guard(*b, callback, [&] { f(*b); });
  }

  // Global shader values, read by the renderer (the curved world sets three of them).
  void SetGlobalFloat(const std::string& name, float value);
  float GetGlobalFloat(const std::string& name) const;

 private:
  friend class GameObject;
  friend class Behaviour;
  friend class Transform;

  void RegisterComponent(Component& c);
  // Puts a component into the kept lists or takes it out, as its state now says.
  void Relist(Component& c);
  void Relist(GameObject& g);
  void FillList(ComponentList& list, bool includeInactive);
  static bool Listed(const Component& c, bool includeInactive);
  static std::size_t NextListSlot();
  template <class T>
  static std::size_t ListSlot() {
    static const std::size_t slot = NextListSlot();
    return slot;
  }
  void Activate(Behaviour& b);       // the behaviour's object became active (or it was added)
  void Deactivate(Behaviour& b);
  void EnableChanged(Behaviour& b);
  void RunPendingStarts();
  void RunFixedSteps();
  void Draw();
  void StepHeld(double dt, const std::function<void()>& feedInput);
  void RemoveDestroyed();
  void RemoveNow(GameObject& g, bool callbacks = true);
  void RemoveObjects(const std::vector<GameObject*>& roots, bool callbacks);
  void CompactLists();
  void RemoveComponentNow(Component& c);
  template <class F>
  void ForEachBehaviour(const char* name, F&& f);
  // The same over the behaviours whose type has its own body for the callback (FrameCallback).
  template <class F>
  void ForEachCaller(unsigned callback, const char* name, F&& f);
  static std::size_t CallbackList(unsigned callback);
  void ForgetBehaviour(Behaviour& b);
  // Index loop: a system may be added while the systems run (the first use of a service).
  template <class F>
  void ForEachSystem(F&& f) {
    for (std::size_t i = 0; i < systems_.size(); ++i) f(*systems_[i]);
  }

  bool playing_ = true;
  bool stepping_ = false;
  double frameDt_ = 0;
  Scheduler scheduler_;
  std::vector<std::shared_ptr<GameObject>> objects_;
  std::vector<Behaviour*> behaviours_;  // in creation order; nulled on removal, compacted later
  // The behaviours with an Update, a LateUpdate and a FixedUpdate of their own, kept like
  // behaviours_: a frame visits only those, not every behaviour of the scenery.
  std::vector<Behaviour*> callers_[3];
  std::vector<Behaviour*> scratch_;
  std::vector<Ref<Behaviour>> pendingStart_;
  struct Doomed {
    Ref<GameObject> object;
    Ref<Component> component;
    double at = 0;
  };
  std::vector<Doomed> doomed_;
  int batchDepth_ = 0;
  std::vector<Ref<Component>> batch_;
  std::vector<Ref<GameObject>> batchObjects_;
  std::vector<std::shared_ptr<Object>> graveyard_;  // removed this frame, freed at its end
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::vector<std::unique_ptr<Scene>> retiredScenes_;
  std::unique_ptr<Scene> kept_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::vector<std::pair<std::string, float>> globals_;
  std::unique_ptr<Prefs> prefs_;
  bool compactBehaviours_ = false;
  std::uint64_t componentsAdded_ = 0;
  std::uint64_t hierarchyRevision_ = 0;
  std::vector<std::unique_ptr<ComponentList>> lists_;  // two per listed type: live, every one
};

}  // namespace tarmac
