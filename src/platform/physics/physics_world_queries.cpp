// Rays cast into the world, and the engine objects behind Bullet's.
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

namespace {

// Objects on the layers of a mask, triggers included or not.
struct LayerFilter final : RayFilter {
  // Casts rays into the Bullet world and leads from Bullet objects back to components. The way
  // back is the user index and pointer stored when an object was built: the index says which entry
  // type the pointer has, so it is checked before each cast. Raycast uses this to fill in a hit,
  // and EventObjectOf to choose the object that gets an event.
  LayerFilter(int mask, bool triggers) : layerMask(mask), hitTriggers(triggers) {}
  int layerMask;
  bool hitTriggers;
  // A group is the single bit of its layer: layer 3 has group 8, so mask 8 accepts it and mask 5,
  // layers 0 and 2, does not.
  bool Accept(const btBroadphaseProxy& proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy.m_clientObject);
    if (!hitTriggers && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
    return (proxy.m_collisionFilterGroup & layerMask) != 0;
  }
};

}  // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, bool hitTriggers,
                           RaycastHit* hit) {
  Vector3 dir = direction.normalized();
  // Written as a negation so that a NaN distance is refused too; infinity passes and gets the
  // finite length below.
  if (dir == Vector3::zero() || !(maxDistance > 0) || !IsFinite(origin)) return false;
  // Bullet needs an end point; a ray without a length reaches far beyond any track.
  float length = std::isfinite(maxDistance) ? maxDistance : 1e6f;
  btVector3 from = ToBullet(origin);
  btVector3 to = ToBullet(origin + dir * length);
  RayQueryHit found;
  if (!CastRay(world, from, to, LayerFilter(layerMask, hitTriggers), found)) return false;
  // A caller that only wants a yes or no passes nullptr. On a miss the hit is left untouched.
  if (hit) {
    *hit = RaycastHit{};
    hit->point = FromBullet(from.lerp(to, found.fraction));
    hit->normal = FromBullet(found.normal);
    // The fraction runs from 0 to 1 along the ray: 0.2 of a 50 m ray is 10 m.
    hit->distance = found.fraction * length;
    const btCollisionObject* o = found.object;
    if (const BodyEntry* b = BodyEntryOf(o)) {
      hit->rigidbody = b->rb;
      int i = found.childIndex;
      // Child order matches solids. With an index outside the list the collider stays null and the
      // hit names the body's object.
      if (i >= 0 && i < static_cast<int>(b->solids.size())) hit->collider = b->solids[static_cast<std::size_t>(i)]->collider;
    } else if (const ColliderEntry* c = ColliderEntryOf(o)) {
      hit->collider = c->collider;
      hit->rigidbody = c->owner ? c->owner->rb : nullptr;
    }
    // A collider on a child object gives that child here, while EventObjectOf gives the object of
    // the body.
    hit->gameObject = hit->collider ? &hit->collider->gameObject() : (hit->rigidbody ? &hit->rigidbody->gameObject() : nullptr);
  }
  return true;
}

btRigidBody* PhysicsWorld::BodyOf(const Rigidbody& rb) { return rb.entry_ ? rb.entry_->body.get() : nullptr; }

const BodyEntry* PhysicsWorld::BodyEntryOf(const btCollisionObject* o) {
  return o && o->getUserIndex() == kBodyObject ? static_cast<const BodyEntry*>(o->getUserPointer()) : nullptr;
}

const ColliderEntry* PhysicsWorld::ColliderEntryOf(const btCollisionObject* o) {
  return o && o->getUserIndex() == kColliderObject ? static_cast<const ColliderEntry*>(o->getUserPointer()) : nullptr;
}

GameObject* PhysicsWorld::EventObjectOf(const btCollisionObject* o) {
  if (const BodyEntry* b = BodyEntryOf(o)) return &b->rb->gameObject();
  if (const ColliderEntry* c = ColliderEntryOf(o)) {
    return c->owner ? &c->owner->rb->gameObject() : &c->collider->gameObject();
  }
  return nullptr;
}

}  // namespace tarmac
