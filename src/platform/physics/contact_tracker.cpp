#include "platform/physics/contact_tracker.h"

#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics_world.h"

namespace tarmac {

namespace {

// Bullet keeps points up to its breaking threshold apart; closer than this counts as touching.
constexpr btScalar kTouchDistance = 0.01f;

const void* EntryOf(const btCollisionObject* o) {
  if (const BodyEntry* b = PhysicsWorld::BodyEntryOf(o)) return b;
  return PhysicsWorld::ColliderEntryOf(o);
}

bool IsTrigger(const btCollisionObject* o) {
  return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// Dynamic: moved by the simulation (neither static nor kinematic).
bool IsDynamic(const btCollisionObject* o) {
  const BodyEntry* b = PhysicsWorld::BodyEntryOf(o);
  return b && !b->kinematic;
}

// Velocity at the point as the step began: after it the solver has already stopped the impact.
Vector3 VelocityAt(const btCollisionObject* o, const btVector3& point) {
  const BodyEntry* b = PhysicsWorld::BodyEntryOf(o);
  if (!b) {
    const ColliderEntry* c = PhysicsWorld::ColliderEntryOf(o);
    b = c ? c->owner : nullptr;
  }
  if (!b || !b->body) return {};
  btVector3 arm = point - b->body->getCenterOfMassPosition();
  return FromBullet(b->velocityBefore + b->angularVelocityBefore.cross(arm));
}

}  // namespace

void ContactTracker::Scan(PhysicsWorld& world, std::vector<ContactEvent>& out) {
  scratch_.clear();
  btCollisionDispatcher& d = world.dispatcher;
  for (int i = 0, n = d.getNumManifolds(); i < n; ++i) {
    const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    int count = m->getNumContacts();
    if (count == 0) continue;
    int deepest = 0;
    for (int j = 1; j < count; ++j)
      if (m->getContactPoint(j).getDistance() < m->getContactPoint(deepest).getDistance()) deepest = j;
    const btManifoldPoint& pt = m->getContactPoint(deepest);
    if (pt.getDistance() > kTouchDistance) continue;

    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    bool trigger = IsTrigger(a) || IsTrigger(b);
    // Solid contacts need something the simulation moves; a kinematic body grazing a static
    // wall is no event.
    if (!trigger && !IsDynamic(a) && !IsDynamic(b)) continue;
    const void* ea = EntryOf(a);
    const void* eb = EntryOf(b);
    if (!ea || !eb || ea == eb) continue;
    auto key = ea < eb ? std::make_pair(ea, eb) : std::make_pair(eb, ea);
    if (!scratch_.insert(key).second) continue;  // another manifold of the same pair
    if (touching_.count(key)) continue;

    GameObject* ga = PhysicsWorld::EventObjectOf(a);
    GameObject* gb = PhysicsWorld::EventObjectOf(b);
    if (!ga || !gb) continue;
    btVector3 point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
    ContactEvent e;
    e.a = ga;
    e.b = gb;
    e.trigger = trigger;
    e.point = FromBullet(point);
    e.normalOnA = FromBullet(pt.m_normalWorldOnB);  // Bullet's normal points from B to A
    e.velocityA = VelocityAt(a, point);
    e.velocityB = VelocityAt(b, point);
    out.push_back(std::move(e));
  }
  touching_.swap(scratch_);
}

void ContactTracker::Forget(const void* entry) {
  for (auto it = touching_.begin(); it != touching_.end();) {
    if (it->first == entry || it->second == entry) it = touching_.erase(it);
    else ++it;
  }
}

}  // namespace tarmac
