/*
 * Ties a collider's presence in the physics world to its being enabled.
 */
#include "platform/physics/collider.h"

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"

namespace tarmac {

void Collider::Describe(TypeInfo<Collider>& t) { t.Field("isTrigger", &Collider::isTrigger); }

void Collider::OnEnable() { Physics::Of(engine()).world().Add(*this); }

// The physics system may be gone by now; then there is no world to leave.
void Collider::OnDisable() {
  if (auto* p = engine().GetSystem<Physics>()) p->world().Remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return entry_ && entry_->owner ? entry_->owner->rb : nullptr; }

}  // namespace tarmac
