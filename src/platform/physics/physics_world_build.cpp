// Building the Bullet objects of bodies and colliders: shapes, compounds of a body's solid
// colliders, and the settings of a body.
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

// The centre of mass is turned by the object's rotation but not scaled. An unrotated object at (0,
// 1, 0) with its centre of mass at (0, -0.5, 0) has its frame at (0, 0.5, 0), before conversion to
// Bullet's axes.
btTransform PhysicsWorld::BodyFrame(const Rigidbody& rb) {
  const Transform& t = rb.transform();
  Quaternion q = t.rotation();
  return ToBullet(t.position() + q * rb.centerOfMass, q);
}

// The offset already includes the scale, so only rotation and position are applied here.
btTransform PhysicsWorld::ColliderPose(const ColliderEntry& c) const {
  const Transform& t = c.collider->transform();
  Quaternion q = t.rotation();
  return ToBullet(t.position() + q * c.offset, q);
}

// Bullet's world holds a plain pointer to the object, so the object leaves the world before it is
// freed. The shape stays with the entry.
void PhysicsWorld::RemoveColliderObject(ColliderEntry& c) {
  if (c.object) {
    world.removeCollisionObject(c.object.get());
    c.object.reset();
  }
}

// The body uses the compound as its shape, so the compound is released after it. The lists of
// solids and attached colliders are left for the caller to update.
void PhysicsWorld::RemoveBodyObject(BodyEntry& b) {
  if (b.body) {
    world.removeRigidBody(b.body.get());
    b.body.reset();
  }
  b.compound.reset();
}

// Rebuilds the shape from the component's present values. Whatever refers to the old shape is
// taken down first: the collider's own object, its place in the attached list, and the owner's
// compound.
void PhysicsWorld::BuildCollider(ColliderEntry& c) {
  c.needsBuild = false;
  RemoveColliderObject(c);
  if (c.owner) EraseValue(c.owner->attached, &c);
  LeaveCompound(c);
  // Frees the old shape together with the mesh arrays and tree it points into.
  c.shape = BuiltShape{};
  Collider& col = *c.collider;
  const ColliderShape s = col.Shape();
  const Vector3 scale = col.transform().lossyScale();
  c.built = s;
  c.builtScale = scale;
  // A centre of (0, 1, 0) under a scale of 2 gives an offset of (0, 2, 0).
  c.offset = Vector3::Scale(s.center, scale);
  if (c.owner && IsSolid(s)) c.owner->needsBuild = true;  // the compound holds its shape
  if (!c.owner) Queue(c);  // its transform is looked at in this step, as a moved one's would be

  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      // Size (2, 1, 4) under scale (1, 2, 1) gives half extents (1, 1, 2). A mirrored scale makes
      // a side negative, which the absolute values below undo; sides that are too thin are raised
      // to kMinExtent.
      Vector3 half = Vector3::Scale(s.size, scale) * 0.5f;
      if (s.size.x < 0 || s.size.y < 0 || s.size.z < 0) {
        ReportOnce("BoxCollider on " + ObjectName(col) + ": size has a negative side; its length is used");
      }
      btVector3 h(std::max(std::fabs(half.x), kMinExtent), std::max(std::fabs(half.y), kMinExtent),
                  std::max(std::fabs(half.z), kMinExtent));
      auto box = std::make_unique<btBoxShape>(h);
      // The margin is held to a fifth of the thinnest half extent, so a plate with a half height
      // of 0.05 gets at most 0.01.
      box->setMargin(std::min(kDefaultMargin, h[h.minAxis()] * 0.2f));
      c.shape.shape = std::move(box);
      break;
    }
    case ColliderShape::Kind::Sphere: {
      if (s.radius <= 0) ReportOnce("SphereCollider on " + ObjectName(col) + ": radius must be above 0");
      // A sphere cannot be stretched by axis, so one factor is taken from the scale for the whole
      // radius.
      float r = std::max(std::fabs(s.radius) * MaxAbs(scale), kMinExtent);
      c.shape.shape = std::make_unique<btSphereShape>(r);
      break;
    }
    case ColliderShape::Kind::Mesh: {
      const CollisionMesh* mesh = s.mesh;
      // Leaving the shape empty means no collision object is made further down.
      if (!mesh || mesh->triangles.size() < 3) break;  // nothing to meet
      if (c.owner && !c.owner->rb->isKinematic) {
        ReportOnce("MeshCollider on " + ObjectName(col) + " cannot move with the dynamic Rigidbody on '" +
                   c.owner->rb->gameObject().Path() + "'; make the body kinematic or use box and sphere colliders");
        break;
      }
      BuiltShape& out = c.shape;
      out.vertices.reserve(mesh->vertices.size() * 3);
      for (Vector3 v : mesh->vertices) {
        // Only x, y and z are copied, because btVector3 carries a fourth component and the array
        // below is described as three scalars per vertex.
        btVector3 b = ToBullet(Vector3::Scale(v, scale));
        out.vertices.insert(out.vertices.end(), {b.x(), b.y(), b.z()});
      }
      // Mirroring z turns the winding round; swapping two corners keeps the faces facing out.
      out.indices.reserve(mesh->triangles.size());
      // Triangle (0, 1, 2) is stored as (0, 2, 1). The bound on i skips an incomplete triangle at
      // the end.
      for (std::size_t i = 0; i + 2 < mesh->triangles.size(); i += 3) {
        out.indices.insert(out.indices.end(), {mesh->triangles[i], mesh->triangles[i + 2], mesh->triangles[i + 1]});
      }
      // This keeps pointers into both vectors, so they must not grow or be replaced while the
      // shape lives.
      out.meshData = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(out.indices.size() / 3), out.indices.data(), static_cast<int>(3 * sizeof(int)),
          static_cast<int>(mesh->vertices.size()), out.vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
      // The bounds the shape would find through six passes over its triangles, in one: the
      // lowest and highest corner on each axis.
      btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
      // Going through the indices rather than the vertices keeps a vertex that no triangle uses
      // from widening the bounds.
      for (int index : out.indices) {
        const btScalar* p = &out.vertices[static_cast<std::size_t>(index) * 3];
        const btVector3 corner(p[0], p[1], p[2]);
        lo.setMin(corner);
        hi.setMax(corner);
      }
      // Must come before the shape is constructed, since its constructor reads these bounds
      // instead of working them out.
      out.meshData->setPremadeAabb(lo, hi);
      // Its tree comes from the cache when the same triangles were built before.
      auto shape = std::make_unique<btBvhTriangleMeshShape>(out.meshData.get(), true, false);
      std::string refusal;
      out.tree = ColliderTree(physics.colliderTreeFolder, *out.meshData, out.vertices, out.indices,
                              shape->getLocalAabbMin(), shape->getLocalAabbMax(), treeCounts, &refusal);
      if (!refusal.empty()) engine.log.Info(refusal);
      // The shape was constructed without a tree of its own and only points to this one, so
      // out.tree has to live as long as the shape does.
      shape->setOptimizedBvh(out.tree.get());
      out.shape = std::move(shape);
      break;
    }
  }
  if (!c.shape.shape) return;
  if (c.owner && IsSolid(s)) return;  // built into the owner's compound

  auto o = std::make_unique<btCollisionObject>();
  o->setCollisionShape(c.shape.shape.get());
  // The pointer and the kind together let contacts find their way back from a Bullet object to
  // this entry.
  o->setUserPointer(&c);
  o->setUserIndex(kColliderObject);
  int flags = o->getCollisionFlags();
  if (s.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (c.owner) {
    // Follows its body: not static, so its bounds are refreshed and it meets static objects.
    flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    o->setActivationState(DISABLE_DEACTIVATION);
    // The collider's pose as seen from the body frame. With neither rotated, a frame at height 1
    // and a collider at height 3 give a relative height of 2.
    c.relative = BodyFrame(*c.owner->rb).inverse() * ColliderPose(c);
  } else {
    // A sleeping object is skipped when Bullet refreshes bounds, which is what keeps an unmoved
    // static collider free of cost in the step.
    o->setActivationState(ISLAND_SLEEPING);
  }
  o->setCollisionFlags(flags);
  // The pose is set before the object is added, because adding it computes its broadphase bounds
  // from that pose.
  o->setWorldTransform(ColliderPose(c));
  bool changed = false;
  int layer = LayerOf(col.gameObject(), c.rawLayer, c.layer, changed);
  c.object = std::move(o);
  world.addCollisionObject(c.object.get(), GroupOf(layer), MaskOf(layer));
  c.needsFilter = false;
  // Rebuilding a trigger or mesh does not by itself rebuild the body, so it rejoins the list here.
  // It was taken out above, so it is not listed twice.
  if (c.owner) c.owner->attached.push_back(&c);
}

// Makes the compound and the body anew from the colliders that name this entry as owner.
// SyncStructure calls it after those colliders have their shapes.
void PhysicsWorld::BuildBody(BodyEntry& b) {
  b.needsBuild = false;
  RemoveBodyObject(b);
  Rigidbody& rb = *b.rb;
  const btTransform frame = BodyFrame(rb);

  b.solids.clear();
  b.attached.clear();
  b.compound = std::make_unique<btCompoundShape>(false);
  for (auto& c : colliders) {
    if (c->owner != &b) continue;
    if (c->object) {
      // Worked out again because the centre of mass, and with it the frame, may have changed since
      // the collider was built.
      c->relative = frame.inverse() * ColliderPose(*c);
      b.attached.push_back(c.get());
    } else if (c->shape.shape && IsSolid(c->built)) {
      // The index is taken before the push, so it matches the child's place in the compound: the
      // third solid gets 2.
      c->childIndex = static_cast<int>(b.solids.size());
      b.compound->addChildShape(frame.inverse() * ColliderPose(*c), c->shape.shape.get());
      b.solids.push_back(c.get());
    }
  }

  b.kinematic = rb.isKinematic;
  b.centerOfMass = rb.centerOfMass;
  // Set before construction, because a body with a motion state takes its starting pose from it
  // rather than from m_startWorldTransform.
  b.target.pose = frame;
  btRigidBody::btRigidBodyConstructionInfo info(0, b.kinematic ? &b.target : nullptr, b.compound.get());
  info.m_startWorldTransform = frame;
  b.body = std::make_unique<btRigidBody>(info);
  btRigidBody& body = *b.body;
  body.setUserPointer(&b);
  body.setUserIndex(kBodyObject);
  if (b.kinematic) {
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setActivationState(DISABLE_DEACTIVATION);
  }
  b.mass = -1;  // ApplySettings sets mass, damping and gravity
  b.drag = b.angularDrag = -1;
  // The opposite of the wanted value, so that ApplySettings sees a difference and sets the
  // gravity.
  b.useGravity = !rb.useGravity;
  // The body was constructed with mass 0, which Bullet treats as static, so its real mass is set
  // before it joins the world and is sorted among the moving ones.
  ApplySettings(b, lastStep);

  bool changed = false;
  int layer = LayerOf(rb.gameObject(), b.rawLayer, b.layer, changed);
  world.addRigidBody(&body, GroupOf(layer), MaskOf(layer));
  if (b.kinematic) body.setActivationState(DISABLE_DEACTIVATION);
  b.needsFilter = false;
  // Adding a body gives it the world's gravity; a body without gravity gets none again.
  body.setGravity(rb.useGravity ? ToBullet(physics.gravity) : btVector3(0, 0, 0));
  b.gravity = physics.gravity;
  // A kinematic body gets its velocity from the pose it is heading for, so the fields are given to
  // dynamic bodies only.
  if (!b.kinematic) {
    body.setLinearVelocity(ToBullet(rb.velocity));
    body.setAngularVelocity(AxialToBullet(rb.angularVelocity));
  }
  // Recorded as already written, so these values are not taken for velocities set by hand
  // afterwards.
  b.lastVelocity = rb.velocity;
  b.lastAngularVelocity = rb.angularVelocity;
  for (ColliderEntry* c : b.attached) FollowBody(*c);
}

// Each group of settings is compared with what was last applied, and Bullet is touched only where
// they differ.
void PhysicsWorld::ApplySettings(BodyEntry& b, float dt) {
  Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  if (rb.mass != b.mass) {
    // The component's own value is stored, not the replacement. A mass of 0 is reported, run as 1
    // kg and remembered as 0, so the next call finds no change.
    b.mass = rb.mass;
    float mass = rb.mass;
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(mass > 0) || !std::isfinite(mass)) {
      engine.log.Error("Rigidbody on " + ObjectName(rb) + ": mass " + std::to_string(rb.mass) +
                       " must be a number above 0; 1 kg is used");
      mass = 1;
    }
    if (b.kinematic) {
      body.setMassProps(0, btVector3(0, 0, 0));
      // Massless reads as static to Bullet; a kinematic body must stay among the moving ones.
      body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
      btVector3 inertia(0, 0, 0);
      if (b.compound->getNumChildShapes() > 0) {
        b.compound->calculateLocalInertia(mass, inertia);
      } else {
        // Two fifths of the mass times 0.5 squared is 0.1 times the mass, so 10 kg gives 1 on each
        // axis. With zero inertia Bullet would not let the body turn.
        inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a ball of 0.5 m, for a body of triggers only
      }
      body.setMassProps(mass, inertia);
    }
    // Derives the world-space inertia from the values just set, so it follows setMassProps.
    body.updateInertiaTensor();
  }
  // The step length is part of the test because the damping handed to Bullet is worked out from
  // it.
  if (rb.drag != b.drag || rb.angularDrag != b.angularDrag || dt != b.dampingStep) {
    if (rb.drag < 0 || rb.angularDrag < 0) {
      ReportOnce("Rigidbody on " + ObjectName(rb) + ": drag and angularDrag must not be negative; 0 is used");
    }
    b.drag = rb.drag;
    b.angularDrag = rb.angularDrag;
    b.dampingStep = dt;
    body.setDamping(DampingFor(rb.drag, dt), DampingFor(rb.angularDrag, dt));
  }
  // A change of the world's gravity matters only to a body that uses it; one that does not picks
  // up the current value when its flag is turned on.
  if (rb.useGravity != b.useGravity || (rb.useGravity && b.gravity != physics.gravity)) {
    b.useGravity = rb.useGravity;
    b.gravity = physics.gravity;
    int flags = body.getFlags();
    // The flag keeps Bullet from giving this body the world's gravity when that is set or the body
    // is added.
    body.setFlags(rb.useGravity ? (flags & ~BT_DISABLE_WORLD_GRAVITY) : (flags | BT_DISABLE_WORLD_GRAVITY));
    body.setGravity(rb.useGravity ? ToBullet(physics.gravity) : btVector3(0, 0, 0));
    // A sleeping body would otherwise stay where it is under the new gravity.
    body.activate();
  }
}

}  // namespace tarmac
