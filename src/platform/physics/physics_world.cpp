// The physics world: its Bullet parts, and which bodies and colliders are in it.
#include "platform/physics/physics_world.h"

#include "platform/core/engine.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/collision_mesh.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world_detail.h"
#include "platform/physics/ray_query.h"
#include "platform/physics/rigidbody.h"

namespace tarmac {

using namespace physics_world_detail;

// Members are built in the order the header declares them, so the dispatcher finds its config
// ready and the Bullet world, which keeps pointers to the other parts, comes after them.
PhysicsWorld::PhysicsWorld(Physics& p)
    : physics(p),
      engine(p.engine()),
      dispatcher(&config),
      world(&dispatcher, &broadphase, &solver, &config) {
  world.setGravity(ToBullet(p.gravity));
  // Static objects keep their bounds until moved; the world moves them through SyncStatic.
  world.setForceUpdateAllAabbs(false);
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&staticPairs);
}

bool StaticPairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  // Bullet's own group and mask test, which a filter callback replaces.
  if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask)) {
    return false;
  }
  // For collision objects Bullet stores the object itself as the proxy's client pointer. Kinematic
  // objects do not count as static here, so one that follows a body still pairs with walls.
  const auto* first = static_cast<const btCollisionObject*>(a->m_clientObject);
  const auto* second = static_cast<const btCollisionObject*>(b->m_clientObject);
  return !(first && second && first->isStaticObject() && second->isStaticObject());
}

// Bodies go first because their compounds refer to shapes the collider entries own. Clearing each
// entry_ makes a later Remove from the component return at once.
PhysicsWorld::~PhysicsWorld() {
  for (auto& b : bodies) {
    RemoveBodyObject(*b);
    b->rb->entry_ = nullptr;
  }
  for (auto& c : colliders) {
    RemoveColliderObject(*c);
    c->watched->RemoveListener(c.get());
    c->collider->entry_ = nullptr;
  }
}

// A collider with an owner is placed from its body, so only static ones need the queue.
void ColliderEntry::TransformChanged() {
  if (!owner) world->Queue(*this);
}

void PhysicsWorld::Queue(ColliderEntry& c) {
  // An entry is queued at most once, however often its transform changes before the next look.
  if (c.queued) return;
  c.queued = true;
  queued_.push_back(&c);
}

void PhysicsWorld::ReportOnce(const std::string& message) {
  if (std::find(reported_.begin(), reported_.end(), message) != reported_.end()) return;
  reported_.push_back(message);
  engine.log.Error(message);
}

int PhysicsWorld::MaskOf(int layer) const { return static_cast<int>(physics.layers().MaskOf(layer)); }

// `raw` keeps the layer as seen, even a bad one, so the error is logged once per change. Layer 40
// gives raw 40 and used 0; the next call finds raw equal and quietly returns 0.
int PhysicsWorld::LayerOf(GameObject& g, int& raw, int& used, bool& changed) {
  changed = g.layer != raw;
  if (!changed) return used;
  raw = g.layer;
  if (raw < 0 || raw >= kLayerCount) {
    engine.log.Error("physics: object '" + g.Path() + "' is on layer " + std::to_string(raw) +
                     ", outside 0..31; it collides as layer 0");
    used = 0;
  } else {
    used = raw;
  }
  return used;
}


// Only records the body; SyncStructure makes the Bullet object. The structure is marked dirty
// because colliders on or below this object may now belong to it.
void PhysicsWorld::Add(Rigidbody& rb) {
  if (rb.entry_) return;
  auto e = std::make_unique<BodyEntry>();
  e->rb = &rb;
  e->rawLayer = rb.gameObject().layer + 1;  // forces the first LayerOf to read it
  rb.entry_ = e.get();
  bodies.push_back(std::move(e));
  structureDirty = true;
  buildPending = true;
}

// The Bullet body leaves before its colliders change hands. Each of them turns static for now, and
// the dirty structure lets SyncStructure find a body further up the hierarchy, if there is one.
void PhysicsWorld::Remove(Rigidbody& rb) {
  BodyEntry* e = rb.entry_;
  if (!e) return;
  RemoveBodyObject(*e);
  for (auto& c : colliders) {
    if (c->owner == e) {
      RemoveColliderObject(*c);
      c->owner = nullptr;
      c->needsBuild = true;
      buildPending = true;
      splitStale_ = true;
      Queue(*c);  // static now: its transform is looked at again
    }
  }
  // Contact pairs are keyed by the entry's address, so they must go before the entry is freed.
  Forget(e);
  rb.entry_ = nullptr;
  bodies.erase(std::find_if(bodies.begin(), bodies.end(), [e](auto& p) { return p.get() == e; }));
  structureDirty = true;
}

void PhysicsWorld::Add(Collider& c) {
  if (c.entry_) return;
  auto e = std::make_unique<ColliderEntry>();
  e->world = this;
  e->collider = &c;
  e->order = nextOrder_++;
  e->watched = &c.transform();
  e->watched->AddListener(e.get());
  e->rawLayer = c.gameObject().layer + 1;
  c.entry_ = e.get();
  Queue(*e);  // its transform may have moved before it came
  colliders.push_back(std::move(e));
  structureDirty = true;
  buildPending = true;
  splitStale_ = true;
}

// The entry owns the shape, so it is erased last, once the body's compound, the contact pairs, the
// transform's listeners and the queue no longer point to it.
void PhysicsWorld::Remove(Collider& c) {
  ColliderEntry* e = c.entry_;
  if (!e) return;
  Detach(*e);
  Forget(e);
  e->watched->RemoveListener(e);
  if (e->queued) EraseValue(queued_, e);
  c.entry_ = nullptr;
  splitStale_ = true;
  colliders.erase(std::find_if(colliders.begin(), colliders.end(), [e](auto& p) { return p.get() == e; }));
}

void PhysicsWorld::Detach(ColliderEntry& c) {
  RemoveColliderObject(c);
  // LeaveCompound works through c.owner, so it has to run before the owner is cleared below.
  LeaveCompound(c);
  if (c.owner) {
    EraseValue(c.owner->attached, &c);
    c.owner->needsBuild = true;
    c.owner = nullptr;
    buildPending = true;
    splitStale_ = true;
  }
}

// The owner's compound refers to this collider's shape, so the body leaves the world before the
// shape can be freed; it is built again without it (or with its new shape) before the next step
// or query.
void PhysicsWorld::LeaveCompound(ColliderEntry& c) {
  if (!c.owner) return;
  auto& solids = c.owner->solids;
  // Triggers and meshes are not among the solids, so their going leaves the body in place.
  if (std::find(solids.begin(), solids.end(), &c) == solids.end()) return;
  RemoveBodyObject(*c.owner);
  // The whole compound has gone, so the list empties with it; BuildBody fills it again.
  solids.clear();
  c.owner->needsBuild = true;
  buildPending = true;
}

void PhysicsWorld::RefreshFilters() {
  for (auto& b : bodies) b->needsFilter = true;
  for (auto& c : colliders) c->needsFilter = true;
  filtersPending = true;
}

// Climbs from the collider's own object to the root and takes the nearest Rigidbody that is in the
// world. One without an entry is passed over, so the collider can join a body higher up.
BodyEntry* PhysicsWorld::FindOwner(Collider& c) const {
  for (Transform* t = &c.transform(); t; t = t->parent()) {
    if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->entry_) return rb->entry_;
  }
  return nullptr;
}

void PhysicsWorld::SyncStructure() {
  if (structureDirty) {
    structureDirty = false;
    for (auto& c : colliders) {
      BodyEntry* owner = FindOwner(*c->collider);
      if (owner == c->owner) continue;
      // Takes the collider out of its old body and marks that body for rebuilding before the new
      // owner is set.
      Detach(*c);
      c->owner = owner;
      c->needsBuild = true;
      if (owner) owner->needsBuild = true;
      else Queue(*c);
      buildPending = true;
      splitStale_ = true;
    }
  }
  if (!buildPending) return;
  // Colliders are built before bodies, because BuildBody gathers finished shapes and BuildCollider
  // may mark its owner for rebuilding.
  for (auto& c : colliders)
    if (c->needsBuild) BuildCollider(*c);
  for (auto& b : bodies)
    if (b->needsBuild) BuildBody(*b);
  // Cleared last, since LeaveCompound can set it again during the builds above.
  buildPending = false;
}

// Walks the colliders in their stored order, so both lists keep that order.
void PhysicsWorld::SortColliders() {
  if (!splitStale_) return;
  splitStale_ = false;
  owned_.clear();
  statics_.clear();
  for (auto& c : colliders) (c->owner ? owned_ : statics_).push_back(c.get());
}

}  // namespace tarmac
