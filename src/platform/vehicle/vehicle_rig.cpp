#include "platform/vehicle/vehicle_rig.h"

#include "platform/physics/physics_world.h"
#include "platform/physics/ray_query.h"

namespace tarmac {

namespace {

// What the chassis itself would meet, both ways as Bullet filters, except the chassis, what
// moves with it, and triggers.
struct GroundFilter final : RayFilter {
  const btRigidBody* chassis = nullptr;
  int group = 1;
  int mask = -1;
  bool Accept(const btBroadphaseProxy& proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy.m_clientObject);
    if (o == chassis) return false;
    if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
    if (const ColliderEntry* c = PhysicsWorld::ColliderEntryOf(o); c && c->owner && c->owner->body.get() == chassis) {
      return false;
    }
    return (proxy.m_collisionFilterGroup & mask) != 0 && (group & proxy.m_collisionFilterMask) != 0;
  }
};

}  // namespace

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
  GroundFilter filter;
  filter.chassis = chassis;
  // The chassis's own filter follows its layer and the collision matrix as they change.
  if (const btBroadphaseProxy* own = chassis->getBroadphaseHandle()) {
    filter.group = own->m_collisionFilterGroup;
    filter.mask = own->m_collisionFilterMask;
  }
  RayQueryHit hit;
  if (!CastRay(*world, from, to, filter, hit)) return nullptr;
  result.m_hitPointInWorld = from.lerp(to, hit.fraction);
  result.m_hitNormalInWorld = hit.normal;
  result.m_distFraction = hit.fraction;
  return const_cast<btCollisionObject*>(hit.object);
}

VehicleRig::VehicleRig(PhysicsWorld& w, btRigidBody& c) : world(w), chassis(&c) {
  raycaster.world = &world.world;
  raycaster.chassis = chassis;
  vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, &raycaster);
  vehicle->setCoordinateSystem(0, 1, 2);
  world.world.addAction(vehicle.get());
}

VehicleRig::~VehicleRig() { world.world.removeAction(vehicle.get()); }

}  // namespace tarmac
