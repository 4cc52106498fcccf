#pragma once
// Component: a piece of a game object. Behaviour: a component with an enabled flag and the
// lifecycle callbacks the engine calls at its set moments.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/object.h"
#include "platform/core/reflection.h"

namespace tarmac {

class Engine;
class GameObject;
struct SceneOrder;
class Transform;
class DebugDraw;
struct Collision;

class Component : public Object {
 public:
  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Engine& engine() const;
  const TypeDescription& Type() const { return *type_; }
  const std::string& TypeName() const { return type_->name; }

  template <class T>
  T* GetComponent() const;

  // Reflected fields of every component; overridden by each described class through Describe.
  static void Describe(TypeInfo<Component>&) {}

 private:
  friend class GameObject;
  friend class Engine;
  friend SceneOrder SceneOrderOf(const Component& c);
  GameObject* owner_ = nullptr;
  const TypeDescription* type_ = nullptr;
  std::uint64_t added_ = 0;  // when it was added to its object, among all components (scene order)
};

// Contact between two colliders, as the behaviours of each side see it.
struct Collision {
  GameObject* gameObject = nullptr;  // the other object
  Vector3 point;
  Vector3 normal;
  Vector3 relativeVelocity;
};

class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Enabled, on an object active in the hierarchy, and not destroyed.
  bool isActiveAndEnabled() const;

  // Lifecycle, in the engine's order.
  virtual void Awake() {}        // when created (or first activated)
  virtual void OnEnable() {}     // each time it becomes enabled and active
  virtual void Start() {}        // once, before its first frame or fixed step
  virtual void FixedUpdate() {}  // every fixed step
  virtual void Update() {}       // every frame
  virtual void LateUpdate() {}   // every frame, after all frame callbacks and routines
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnTriggerEnter(GameObject&) {}
  virtual void OnDrawGizmos(DebugDraw&) {}
  // Before each camera on this object culls and renders, once per frame.
  virtual void OnPreCull() {}
  virtual void OnPreRender() {}
  // A reflected field of this behaviour was set by name while the game runs.
  virtual void OnEditedAtRunTime() {}

  // Calls a handler of this behaviour by name after a delay, once or every `rate` seconds.
  void Invoke(std::string_view method, float delay);
  void InvokeRepeating(std::string_view method, float delay, float rate);
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking(std::string_view method) const;

  // Starts a routine now; it runs to its first wait before this returns.
  void StartRoutine(Routine routine);
  // Starts a routine handler by name, with no argument or one.
  void StartRoutine(std::string_view method, const HandlerArg& arg = {});
  void StopAllRoutines();

  static void Describe(TypeInfo<Behaviour>&) {}

 private:
  friend class Engine;
  friend class GameObject;
  bool enabled_ = true;
  bool awakened_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable has run without a matching OnDisable
  std::size_t slot_ = 0;        // index in the engine's behaviour list
  unsigned callbacks_ = 0;      // FrameCallback bits: the frame lists it is in
  std::size_t callbackSlots_[3] = {0, 0, 0};  // its index in each of them
};

}  // namespace tarmac
