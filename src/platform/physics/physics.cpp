/*
 * Runs one physics step as a fixed sequence around the Bullet world and turns its new contacts
 * into engine events. A step brings the world up to date, lets the listeners act, simulates,
 * writes poses back, lets the listeners read them, and delivers contacts last. Ray casts bring
 * only the structure up to date, while SyncTransforms runs the same Prepare as a step.
 */
#include "platform/physics/physics.h"

#include <algorithm>

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace tarmac {

Physics& Physics::Of(Engine& engine) {
  if (auto* p = engine.GetSystem<Physics>()) return *p;
  return *engine.AddSystem(std::make_unique<Physics>(engine));
}

Physics::Physics(Engine& engine) : engine_(engine), world_(std::make_unique<PhysicsWorld>(*this)) {}

Physics::~Physics() {
  // Listeners first: a car's vehicle lives in the world and refers to its body.
  for (PhysicsStepListener* l : std::vector(listeners_))
    if (l) l->PhysicsWorldClosing();
  listeners_.clear();
  world_.reset();
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  // Already in the wanted state: returning here spares a refresh of every body's and collider's
  // filter.
  if (layers_.Collides(a, b) == !ignore) return;
  layers_.Ignore(a, b, ignore);
  world_->RefreshFilters();
}

bool Physics::GetIgnoreLayerCollision(int a, int b) const { return !layers_.Collides(a, b); }

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
  world_->SyncStructure();
  return world_->Raycast(origin, direction, maxDistance, layerMask, queriesHitTriggers, &hit);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask) {
  world_->SyncStructure();
  return world_->Raycast(origin, direction, maxDistance, layerMask, queriesHitTriggers, nullptr);
}

void Physics::SyncTransforms() { world_->Prepare(engine_.time.fixedDeltaTime); }

void Physics::AddListener(PhysicsStepListener* listener) {
  if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
    listeners_.push_back(listener);
  }
}

// Nulls the slot instead of erasing it, so the index loops in PhysicsStep keep their place when a
// callback removes a listener. The next step compacts the list before its loops start.
void Physics::RemoveListener(PhysicsStepListener* listener) {
  for (auto& l : listeners_) {
    if (l == listener) {
      l = nullptr;
      compactListeners_ = true;
    }
  }
}

int Physics::colliderTreesBuilt() const { return world_->treeCounts.built; }
int Physics::colliderTreesLoaded() const { return world_->treeCounts.loaded; }
int Physics::colliderTreesRefused() const { return world_->treeCounts.refused; }
int Physics::collidersVisited() const { return world_->collidersVisited; }

void Physics::PhysicsStep(float dt) {
  if (dt <= 0) return;
  if (compactListeners_) {
    compactListeners_ = false;
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), nullptr), listeners_.end());
  }
  world_->Prepare(dt);
  // Index loops: a listener may add or remove listeners from its callback.
  for (std::size_t i = 0; i < listeners_.size(); ++i)
    if (listeners_[i]) listeners_[i]->BeforePhysicsStep(dt);
  world_->Simulate(dt);
  world_->WriteBack();
  for (std::size_t i = 0; i < listeners_.size(); ++i)
    if (listeners_[i]) listeners_[i]->AfterPhysicsStep(dt);

  std::vector<ContactEvent> events;
  world_->NewContacts(events);
  // Delivered as the input script's trigger action is, to the behaviours of both objects.
  for (const ContactEvent& e : events) {
    GameObject* a = e.a.Get();
    GameObject* b = e.b.Get();
    // A handler run for an earlier event may have destroyed either object, so both are looked up
    // again for each event.
    if (!a || !b) continue;
    if (e.trigger) {
      engine_.DeliverTriggerEnter(*a, *b);
      continue;
    }
    // Each side sees the other's velocity relative to its own. If a moves at 10 along x into a
    // static b, a is told -10 and b is told 10.
    const Collision seenByA{b, e.point, e.normalOnA, e.velocityB - e.velocityA};
    const Collision seenByB{a, e.point, -e.normalOnA, e.velocityA - e.velocityB};
    engine_.DeliverContact(*a, *b, seenByA, seenByB);
  }
}

// Remove returns at once when the component has no entry, so a second removal does no harm.
void Physics::ComponentRemoved(Component& component) {
  // Rigidbodies and colliders leave in OnDisable; this catches any removed without it.
  if (auto* rb = dynamic_cast<Rigidbody*>(&component)) world_->Remove(*rb);
  else if (auto* c = dynamic_cast<Collider*>(&component)) world_->Remove(*c);
}

}  // namespace tarmac
