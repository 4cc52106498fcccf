// Each physics step: the changes made to bodies and colliders since the last step, the step
// itself and the poses and velocities written back.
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

// Compares what scripts may have written with what was last built and only raises flags; the
// SyncStructure call that follows in Prepare acts on them. Bodies come first, so a mesh flagged
// through its owner is already marked when the colliders are walked.
void PhysicsWorld::DetectChanges() {
  for (auto& bp : bodies) {
    BodyEntry& b = *bp;
    Rigidbody& rb = *b.rb;
    if (!b.body) continue;
    if (rb.isKinematic != b.kinematic || rb.centerOfMass != b.centerOfMass) {
      b.needsBuild = true;
      // A mesh may or may not move with the body now.
      for (auto& c : colliders)
        if (c->owner == &b && c->built.kind == ColliderShape::Kind::Mesh) c->needsBuild = true;
    }
    bool changed = false;
    LayerOf(rb.gameObject(), b.rawLayer, b.layer, changed);
    if (changed) b.needsFilter = true;
  }
  for (auto& cp : colliders) {
    ColliderEntry& c = *cp;
    if (!c.owner) {
      DetectStatic(c);
      continue;
    }
    Collider& col = *c.collider;
    Transform& t = col.transform();
    // The scale is compared only when the transform reports a change, which spares computing
    // lossyScale for colliders at rest.
    if (col.Shape() != c.built || (t.hasChanged && t.lossyScale() != c.builtScale)) {
      c.needsBuild = true;
      buildPending = true;
      continue;
    }
    bool changed = false;
    LayerOf(col.gameObject(), c.rawLayer, c.layer, changed);
    if (changed) c.needsFilter = true;
    // A collider on a child object may have been moved against its body.
    if (c.owner && c.owner->body && !c.owner->needsBuild && t.hasChanged &&
        &t != &c.owner->rb->transform()) {
      // The collider's pose in the body's frame. With the body at x = 10 and the collider at x =
      // 12, unrotated, it is 2; when both move by 5 it is still 2, so a collider that just travels
      // with its body causes no rebuild.
      btTransform rel = BodyFrame(*c.owner->rb).inverse() * ColliderPose(c);
      // A collider with its own object keeps its offset in relative, one merged into the compound
      // has it there as a child transform. With no valid child index, rel stands in for it, so the
      // test below finds no move.
      btTransform current = c.object ? c.relative
                                     : (c.childIndex >= 0 && c.childIndex < c.owner->compound->getNumChildShapes()
                                            ? c.owner->compound->getChildTransform(c.childIndex)
                                            : rel);
      if (!Near(rel, current)) {
        // An object of its own only needs the new offset, which FollowBody applies later in the
        // same Prepare. A compound child is part of the body's shape, so the body has to be
        // rebuilt.
        if (c.object) c.relative = rel;
        else {
          c.owner->needsBuild = true;
          buildPending = true;
        }
      }
    }
  }
}

// A static collider's settings and layer are fields anyone may write, so they are compared;
// its transform is looked at only when it is queued, which every change to it makes it.
void PhysicsWorld::DetectStatic(ColliderEntry& c) {
  Collider& col = *c.collider;
  Transform& t = *c.watched;
  if (!col.ShapeIs(c.built) || (c.queued && t.hasChanged && t.lossyScale() != c.builtScale)) {
    c.needsBuild = true;
    buildPending = true;
    return;
  }
  GameObject& g = col.gameObject();
  if (g.layer == c.rawLayer) return;
  bool changed = false;
  LayerOf(g, c.rawLayer, c.layer, changed);
  if (changed) {
    c.needsFilter = true;
    // Prepare normally visits only queued static colliders, so without this the new filter would
    // wait until something else queued the collider.
    Queue(c);
  }
}

// Bullet takes the group and mask when an object is added, so a new layer means removing and
// adding again. Adding can also give the body the world's gravity, which is why its own is set
// afterwards.
void PhysicsWorld::ReAdd(BodyEntry& b) {
  b.needsFilter = false;
  world.removeRigidBody(b.body.get());
  world.addRigidBody(b.body.get(), GroupOf(b.layer), MaskOf(b.layer));
  b.body->setGravity(b.rb->useGravity ? ToBullet(physics.gravity) : btVector3(0, 0, 0));
  b.body->activate();
}

void PhysicsWorld::ReAdd(ColliderEntry& c) {
  c.needsFilter = false;
  if (!c.object) return;
  world.removeCollisionObject(c.object.get());
  world.addCollisionObject(c.object.get(), GroupOf(c.layer), MaskOf(c.layer));
}

// Order matters: a transform moved by hand is taken first, then MovePosition and MoveRotation
// start from that pose, then velocities set by hand replace the body's, and only then do pending
// pushes add to them. Needs an existing b.body.
void PhysicsWorld::SyncBody(BodyEntry& b, float dt) {
  Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  ApplySettings(b, dt);
  if (b.needsFilter) ReAdd(b);

  Transform& t = rb.transform();
  Rigidbody::Pending& p = rb.pending_;
  b.movedKinematic = false;
  if (t.hasChanged) {
    // Moved by hand: the body goes there at once.
    t.hasChanged = false;
    btTransform frame = BodyFrame(rb);
    if (IsFinite(t.position()) && IsFinite(t.rotation())) {
      body.setWorldTransform(frame);
      // Bullet derives a kinematic body's velocity from the gap between these two transforms;
      // setting both makes the jump a teleport without speed.
      body.setInterpolationWorldTransform(frame);
      b.target.pose = frame;
      body.activate();
      world.updateSingleAabb(&body);
    } else {
      ReportOnce("Rigidbody on " + ObjectName(rb) + ": its transform was moved to a point that is not finite; "
                 "the body stays where it was");
    }
  }
  if (p.movePosition || p.moveRotation) {
    // A kinematic body gets to its target only during the step, so the target, not the body's
    // present transform, is the pose to continue from.
    btTransform current = b.kinematic ? b.target.pose : body.getWorldTransform();
    Quaternion q = p.moveRotation ? p.targetRotation.normalized() : FromBullet(current.getRotation());
    // Bullet's frame sits at the centre of mass, the object's origin at frame - q * centerOfMass.
    // With only a rotation asked for, the centre of mass therefore stays put: frame y = 6, centre
    // (0, 1, 0) and a half turn about x give origin y = 7, and the next line returns to 6.
    Vector3 origin = p.movePosition ? p.targetPosition
                                    : FromBullet(current.getOrigin()) - q * rb.centerOfMass;
    btTransform next = ToBullet(origin + q * rb.centerOfMass, q);
    if (b.kinematic) {
      b.target.pose = next;  // Bullet gives the body the velocity that gets it there in the step
      b.movedKinematic = true;
    } else {
      body.setWorldTransform(next);
      body.setInterpolationWorldTransform(next);
      body.activate();
    }
    p.movePosition = p.moveRotation = false;
  }
  if (b.kinematic) {
    // Forces and velocity changes given to a kinematic body are dropped here, so they do not pile
    // up and act once it turns dynamic.
    p = Rigidbody::Pending{};
    return;
  }

  // Velocities set by hand since the world last wrote them.
  if (rb.velocity != b.lastVelocity) {
    body.setLinearVelocity(ToBullet(rb.velocity));
    body.activate();
  }
  if (rb.angularVelocity != b.lastAngularVelocity) {
    body.setAngularVelocity(AxialToBullet(rb.angularVelocity));
    body.activate();
  }
  bool push = p.force != Vector3::zero() || p.torque != Vector3::zero() || p.impulse != Vector3::zero() ||
              p.angularImpulse != Vector3::zero() || p.acceleration != Vector3::zero() ||
              p.velocityChange != Vector3::zero() || p.angularAcceleration != Vector3::zero() ||
              p.angularVelocityChange != Vector3::zero();
  if (push) {
    body.applyCentralForce(ToBullet(p.force));
    body.applyTorque(AxialToBullet(p.torque));
    body.applyCentralImpulse(ToBullet(p.impulse));
    body.applyTorqueImpulse(AxialToBullet(p.angularImpulse));
    // Accelerations and velocity changes bypass the mass: 10 m/s^2 over a step of 0.02 s adds 0.2
    // m/s to any body. The velocity is read back after the impulses, so those are kept.
    body.setLinearVelocity(body.getLinearVelocity() + ToBullet(p.acceleration * dt + p.velocityChange));
    body.setAngularVelocity(body.getAngularVelocity() +
                            AxialToBullet(p.angularAcceleration * dt + p.angularVelocityChange));
    body.activate();
  }
  p = Rigidbody::Pending{};
}

// A transform change stays flagged while there is no object to move, and VisitStatic relies on
// that to keep the collider queued.
void PhysicsWorld::SyncStatic(ColliderEntry& c) {
  if (c.needsFilter) ReAdd(c);
  Transform& t = c.collider->transform();
  if (!t.hasChanged || !c.object) return;
  t.hasChanged = false;
  if (!IsFinite(t.position()) || !IsFinite(t.rotation())) {
    ReportOnce(c.collider->TypeName() + " on " + ObjectName(*c.collider) +
               ": its transform was moved to a point that is not finite; the collider stays where it was");
    return;
  }
  c.object->setWorldTransform(ColliderPose(c));
  world.updateSingleAabb(c.object.get());
  // Whatever rests on it has to notice that it moved.
  btVector3 lo, hi;
  c.object->getCollisionShape()->getAabb(c.object->getWorldTransform(), lo, hi);
  for (auto& b : bodies) {
    if (!b->body || b->body->isActive()) continue;
    btVector3 blo, bhi;
    b->body->getAabb(blo, bhi);
    // Bounds that merely touch count as overlapping, so a body starting at y = 1 wakes for a
    // collider whose top is at y = 1.
    if (TestAabbAgainstAabb2(lo, hi, blo, bhi)) b->body->activate();
  }
}

// Places a collider that has its own object at body frame * relative, the reverse of the offset
// taken in DetectChanges. For a kinematic body that frame is the target, where the step will bring
// it.
void PhysicsWorld::FollowBody(ColliderEntry& c) {
  if (!c.object || !c.owner || !c.owner->body) return;
  const btRigidBody& body = *c.owner->body;
  const btTransform& frame = c.owner->kinematic ? c.owner->target.pose : body.getWorldTransform();
  c.object->setWorldTransform(frame * c.relative);
  world.updateSingleAabb(c.object.get());
}

// The first SyncStructure settles pending builds so that DetectChanges compares against current
// entries; the second carries out what it found. Bodies are synced before colliders because
// FollowBody reads their new poses.
void PhysicsWorld::Prepare(float dt) {
  lastStep = dt;
  SyncStructure();
  DetectChanges();
  SyncStructure();
  for (auto& b : bodies)
    if (b->body) SyncBody(*b, dt);
  SortColliders();
  collidersVisited = 0;
  if (filtersPending) {
    // Every filter is set again: every collider, in order.
    filtersPending = false;
    for (auto& c : colliders) {
      if (c->needsFilter && c->owner) ReAdd(*c);
      if (!c->owner) {
        VisitStatic(*c);
      } else {
        FollowBody(*c);
        ++collidersVisited;
      }
    }
  } else {
    // The colliders of bodies and the queued static ones, in the order of the colliders, as
    // Bullet is told of them.
    std::sort(queued_.begin(), queued_.end(), [](auto* a, auto* b) { return a->order < b->order; });
    const std::size_t queued = queued_.size();
    std::size_t q = 0;
    for (ColliderEntry* c : owned_) {
      // Merges two lists sorted by order: queued 0, 3, 7 and owned 1, 4 are visited as 0, 1, 3, 4,
      // 7. It relies on owned_ being in that order already.
      for (; q < queued && queued_[q]->order < c->order; ++q) VisitStatic(*queued_[q]);
      if (c->needsFilter) ReAdd(*c);
      FollowBody(*c);
      ++collidersVisited;
    }
    for (; q < queued; ++q) VisitStatic(*queued_[q]);
  }
  queued_.erase(std::remove_if(queued_.begin(), queued_.end(), [](auto* c) { return !c->queued; }), queued_.end());
}

// Its transform, if it changed, moves its object; it stays queued while a change is not taken
// (it has no object yet).
void PhysicsWorld::VisitStatic(ColliderEntry& c) {
  // A collider may have gained a body since it was queued; the owned path handles it then.
  if (c.owner) {
    c.queued = false;
    return;
  }
  SyncStatic(c);
  ++collidersVisited;
  if (!c.watched->hasChanged) c.queued = false;
}

void PhysicsWorld::Simulate(float dt) {
  world.setGravity(ToBullet(physics.gravity));
  for (auto& b : bodies) {
    if (!b->body) continue;
    // Kept because the step overwrites them. Impulses and velocity changes from SyncBody are
    // already included, forces are not, as Bullet integrates those during the step.
    b->velocityBefore = b->body->getLinearVelocity();
    b->angularVelocityBefore = b->body->getAngularVelocity();
  }
  // One step of exactly dt: the engine already runs physics at its fixed step.
  world.stepSimulation(dt, 0, dt);
}

void PhysicsWorld::WriteBack() {
  for (auto& bp : bodies) {
    BodyEntry& b = *bp;
    if (!b.body) continue;
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    if (b.kinematic) {
      if (b.movedKinematic) {
        Quaternion q = FromBullet(b.target.pose.getRotation());
        // Goes back from the centre of mass to the object's origin: an upright frame at y = 6 with
        // the centre 1 above the origin puts the object at y = 5.
        rb.transform().SetPositionAndRotation(FromBullet(b.target.pose.getOrigin()) - q * rb.centerOfMass, q);
        rb.transform().hasChanged = false;
      }
    } else if (body.isActive()) {
      const btTransform& w = body.getWorldTransform();
      Quaternion q = FromBullet(w.getRotation());
      Vector3 p = FromBullet(w.getOrigin()) - q * rb.centerOfMass;
      if (IsFinite(p) && IsFinite(q)) {
        rb.transform().SetPositionAndRotation(p, q);
        // Without this the next SyncBody would take the world's own write for a move by hand and
        // teleport the body.
        rb.transform().hasChanged = false;
      } else if (!b.badPoseReported) {
        b.badPoseReported = true;
        engine.log.Error("Rigidbody on " + ObjectName(rb) + ": the simulation gave a pose that is not finite");
      }
    }
    // Both copies get the same value, so a difference at the next SyncBody can only come from
    // outside the world.
    rb.velocity = b.lastVelocity = FromBullet(body.getLinearVelocity());
    rb.angularVelocity = b.lastAngularVelocity = AxialFromBullet(body.getAngularVelocity());
  }
  SortColliders();
  // Bullet moved the bodies but not these separate objects, so they are brought to the poses the
  // step ended with.
  for (ColliderEntry* c : owned_) FollowBody(*c);
}

}  // namespace tarmac
