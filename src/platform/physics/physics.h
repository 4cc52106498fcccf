#pragma once
// Physics: the engine system that owns the physics world (Bullet, kept behind this header). It
// steps at the engine's fixed step; each step
//   1. brings the world up to date with the components: bodies and colliders added, removed or
//      changed, transforms moved by hand, forces given since the last step;
//   2. lets the step listeners (vehicles) act, then simulates the step;
//   3. writes the dynamic bodies' poses and velocities back, lets the listeners read the result;
//   4. calls OnCollisionEnter / OnTriggerEnter on the behaviours of both objects of each pair
//      that started touching in this step (once per new pair, not while they stay touching).
// Gravity is -9.81 m/s^2 on y. Layers 0..31 meet each other unless IgnoreLayerCollision says
// otherwise.
#include <limits>
#include <string>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/layer_matrix.h"
#include "platform/physics/raycast_hit.h"

namespace tarmac {

struct PhysicsWorld;

// Something that acts inside the physics step, such as a car's wheels.
class PhysicsStepListener {
 public:
  virtual ~PhysicsStepListener() = default;
  // After the world is up to date with the components, before it is simulated.
  virtual void BeforePhysicsStep(float dt) {}
  // After the step, once the bodies' poses are written to their transforms.
  virtual void AfterPhysicsStep(float dt) {}
  // The physics world is going away (the engine is shutting down): drop what refers to it.
  virtual void PhysicsWorldClosing() {}
};

class Physics final : public EngineSystem {
 public:
  // The engine's physics, added on first use.
  static Physics& Of(Engine& engine);
  explicit Physics(Engine& engine);
  ~Physics() override;

  Vector3 gravity{0, -9.81f, 0};
  // Whether ray casts report trigger colliders.
  bool queriesHitTriggers = true;
  // Where the search trees of mesh colliders are kept between runs (see collider_tree_cache.h);
  // empty keeps none and builds every tree.
  std::string colliderTreeFolder;

  // Whether objects on layers a and b pass through each other (and through each other's
  // triggers). Throws ArgumentOutOfRangeError for a layer outside 0..31.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;
  const LayerCollisionMatrix& layers() const { return layers_; }

  // The nearest collider along the ray from `origin` within `maxDistance`, among the layers in
  // `layerMask` (one bit per layer). `direction` need not be unit length; a zero one hits
  // nothing. Colliders added since the last step are found; transforms moved by hand since then
  // are seen from the next step on (or after SyncTransforms).
  bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
               float maxDistance = std::numeric_limits<float>::infinity(), int layerMask = kAllLayers);
  bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = std::numeric_limits<float>::infinity(),
               int layerMask = kAllLayers);

  // Brings the world up to date with the components and transforms now, as a step would.
  void SyncTransforms();

  // Listeners are called in the order they were added; they remove themselves before they go.
  void AddListener(PhysicsStepListener* listener);
  void RemoveListener(PhysicsStepListener* listener);

  void PhysicsStep(float dt) override;
  void ComponentRemoved(Component& component) override;

  Engine& engine() const { return engine_; }
  // How the mesh colliders' search trees were had so far: built, read from the folder, refused.
  int colliderTreesBuilt() const;
  int colliderTreesLoaded() const;
  int colliderTreesRefused() const;
  // How many colliders the last step brought up to date: those moving with bodies and the static
  // ones moved, rebuilt or given a new layer since. A static collider left alone is not among them.
  int collidersVisited() const;
  // The Bullet side, for the physics and vehicle sources only.
  PhysicsWorld& world() { return *world_; }

 private:
  Engine& engine_;
  LayerCollisionMatrix layers_;
  std::unique_ptr<PhysicsWorld> world_;
  std::vector<PhysicsStepListener*> listeners_;  // nulled on removal, compacted between steps
  bool compactListeners_ = false;
};

}  // namespace tarmac
