/*
 * Mirrors Rigidbody and Collider components into a Bullet world and carries the simulated motion
 * back. Each component has an entry with its Bullet objects and the settings they were built from.
 * Solid colliders under a body merge into its compound shape; triggers and meshes become objects
 * of their own that follow the body, and colliders without a body stand alone. Changes mostly just
 * set flags, which SyncStructure and Prepare act on, so a step must run Prepare, Simulate and
 * WriteBack in that order. Bullet holds plain pointers, so users of a shape leave before it is
 * freed.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/collision_mesh.h"
#include "platform/physics/physics.h"
#include "platform/physics/ray_query.h"
#include "platform/physics/rigidbody.h"

namespace tarmac {

namespace {

// Bullet keeps a margin inside boxes; small shapes need a smaller one or their corners round off.
constexpr btScalar kDefaultMargin = 0.04f;
// Below this a box side or a sphere radius is taken as this: Bullet cannot build flat shapes.
constexpr float kMinExtent = 0.001f;
// A child collider moved against its body by more than this is rebuilt into the compound.
constexpr float kRelativeMoveTolerance = 1e-5f;

// Removes every copy of the value and keeps the order of the rest; a value that is not there
// changes nothing, so callers need not check first.
template <class T>
void EraseValue(std::vector<T>& v, const T& value) {
  v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

// The sign is dropped so that a mirrored scale still gives a positive size: (-3, 2, 1) gives 3.
float MaxAbs(Vector3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// Bullet's damping keeps (1 - d)^dt of the speed over a step; drag is meant as v' = v / (1 + drag dt).
btScalar DampingFor(float drag, float dt) {
  // With drag 1 and dt 0.02 this gives 1 - 1.02^-50, about 0.63; Bullet then keeps 0.37^0.02 of
  // the speed in the step, which is 1 / 1.02. The early return also avoids dividing by a zero dt.
  if (drag <= 0 || dt <= 0) return 0;
  return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

// A quaternion and its negative are the same rotation, so the dot product is taken without its
// sign: both 1 and -1 count as equal. Distances are compared squared, which saves a root.
bool Near(const btTransform& a, const btTransform& b) {
  return (a.getOrigin() - b.getOrigin()).length2() < kRelativeMoveTolerance * kRelativeMoveTolerance &&
         std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1) < kRelativeMoveTolerance;
}

std::string ObjectName(const Component& c) { return "'" + c.gameObject().Path() + "'"; }

// Decides whether a shape goes into its body's compound. A trigger needs collision flags of its
// own, and a mesh is kept as a separate object.
bool IsSolid(const ColliderShape& s) { return !s.isTrigger && s.kind != ColliderShape::Kind::Mesh; }

}  // namespace

PhysicsWorld::PhysicsWorld(Physics& p)
    : physics(p),
      engine(p.engine()),
      dispatcher(&config),
      world(&dispatcher, &broadphase, &solver, &config) {
  world.setGravity(ToBullet(p.gravity));
  // Static objects keep their bounds until moved; the world moves them through SyncStatic.
  world.setForceUpdateAllAabbs(false);
}

// Bodies go first because their compounds refer to shapes that the collider entries own. Clearing
// entry_ leaves no component pointing at an entry that is about to be freed.
PhysicsWorld::~PhysicsWorld() {
  for (auto& b : bodies) {
    RemoveBodyObject(*b);
    b->rb->entry_ = nullptr;
  }
  for (auto& c : colliders) {
    RemoveColliderObject(*c);
    c->collider->entry_ = nullptr;
  }
}

// The whole text is the key, so the same problem on an object with another path is still reported.
void PhysicsWorld::ReportOnce(const std::string& message) {
  if (std::find(reported_.begin(), reported_.end(), message) != reported_.end()) return;
  reported_.push_back(message);
  engine.log.Error(message);
}

// The bits are kept as they are: a full row of 0xFFFFFFFF becomes -1, the same value as
// kAllLayers.
int PhysicsWorld::MaskOf(int layer) const { return static_cast<int>(physics.layers().MaskOf(layer)); }

// Keeps the layer as the object states it in raw and the one to collide as in used. Layer 40 is
// stored as raw 40 and used 0 and logged; later calls find raw unchanged and return 0 without
// logging again.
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

// --- membership ---------------------------------------------------------------------------

void PhysicsWorld::Add(Rigidbody& rb) {
  // A set entry_ means the component is already in the world, so adding it twice does nothing.
  if (rb.entry_) return;
  auto e = std::make_unique<BodyEntry>();
  e->rb = &rb;
  e->rawLayer = rb.gameObject().layer + 1;  // forces the first LayerOf to read it
  rb.entry_ = e.get();
  bodies.push_back(std::move(e));
  structureDirty = true;
}

// Takes a body out and sets its colliders free. They are marked for building, and the next
// SyncStructure gives them to another body further up or lets them stand alone. The entry's own
// lists need no tidying, since the whole entry is erased.
void PhysicsWorld::Remove(Rigidbody& rb) {
  BodyEntry* e = rb.entry_;
  if (!e) return;
  RemoveBodyObject(*e);
  for (auto& c : colliders) {
    if (c->owner == e) {
      RemoveColliderObject(*c);
      c->owner = nullptr;
      c->needsBuild = true;
    }
  }
  // Done while the entry still exists; the erase below frees it, and its address may then be used
  // again.
  Forget(e);
  rb.entry_ = nullptr;
  bodies.erase(std::find_if(bodies.begin(), bodies.end(), [e](auto& p) { return p.get() == e; }));
  structureDirty = true;
}

void PhysicsWorld::Add(Collider& c) {
  if (c.entry_) return;
  auto e = std::make_unique<ColliderEntry>();
  e->collider = &c;
  e->rawLayer = c.gameObject().layer + 1;
  c.entry_ = e.get();
  colliders.push_back(std::move(e));
  structureDirty = true;
}

// Detach has to come before the erase, because the owner's lists and compound still point into
// this entry. No other collider changes owner by this, so structureDirty stays as it is; the old
// owner is marked by its own flag.
void PhysicsWorld::Remove(Collider& c) {
  ColliderEntry* e = c.entry_;
  if (!e) return;
  Detach(*e);
  Forget(e);
  c.entry_ = nullptr;
  colliders.erase(std::find_if(colliders.begin(), colliders.end(), [e](auto& p) { return p.get() == e; }));
}

void PhysicsWorld::Detach(ColliderEntry& c) {
  RemoveColliderObject(c);
  // Needs c.owner to find the compound, so the owner is cleared last.
  LeaveCompound(c);
  if (c.owner) {
    EraseValue(c.owner->attached, &c);
    c.owner->needsBuild = true;
    c.owner = nullptr;
  }
}

// The owner's compound refers to this collider's shape, so the body leaves the world before the
// shape can be freed; it is built again without it (or with its new shape) before the next step
// or query.
void PhysicsWorld::LeaveCompound(ColliderEntry& c) {
  if (!c.owner) return;
  auto& solids = c.owner->solids;
  // Triggers and meshes are not in the compound, so the body can stay in the world when they
  // leave.
  if (std::find(solids.begin(), solids.end(), &c) == solids.end()) return;
  RemoveBodyObject(*c.owner);
  // Only the list of children is emptied; the other colliders keep their shapes, and BuildBody
  // collects them again.
  solids.clear();
  c.owner->needsBuild = true;
}

// Bullet stores group and mask when an object is added, so a changed matrix means taking each
// object out and adding it again. That waits for the next Prepare.
void PhysicsWorld::RefreshFilters() {
  for (auto& b : bodies) b->needsFilter = true;
  for (auto& c : colliders) c->needsFilter = true;
}

// Climbs from the collider's own object towards the root, and the nearest body wins. A Rigidbody
// that is not in the world has no entry and is passed over, so a collider below it can belong to a
// body higher up.
BodyEntry* PhysicsWorld::FindOwner(Collider& c) const {
  for (Transform* t = &c.transform(); t; t = t->parent()) {
    if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->entry_) return rb->entry_;
  }
  return nullptr;
}

// Brings owners, collider shapes and bodies up to date, in that order. Colliders must be built
// before bodies: building one can mark its owner, and the owner's compound needs the finished
// shapes.
void PhysicsWorld::SyncStructure() {
  if (structureDirty) {
    structureDirty = false;
    for (auto& c : colliders) {
      BodyEntry* owner = FindOwner(*c->collider);
      if (owner == c->owner) continue;
      // Also marks the old owner for building, so its compound no longer counts this collider.
      Detach(*c);
      c->owner = owner;
      c->needsBuild = true;
      if (owner) owner->needsBuild = true;
    }
  }
  for (auto& c : colliders)
    if (c->needsBuild) BuildCollider(*c);
  for (auto& b : bodies)
    if (b->needsBuild) BuildBody(*b);
}

// --- building -------------------------------------------------------------------------------

btTransform PhysicsWorld::BodyFrame(const Rigidbody& rb) {
  // Bullet puts a body's origin at its centre of mass. An unrotated object at (0, 1, 0) with
  // centerOfMass (0, -0.5, 0) gets its frame at (0, 0.5, 0), before conversion; WriteBack
  // subtracts the same offset.
  const Transform& t = rb.transform();
  Quaternion q = t.rotation();
  return ToBullet(t.position() + q * rb.centerOfMass, q);
}

// The offset already has the scale in it from BuildCollider, so it is only rotated here. It goes
// stale if the scale changes without a rebuild.
btTransform PhysicsWorld::ColliderPose(const ColliderEntry& c) const {
  const Transform& t = c.collider->transform();
  Quaternion q = t.rotation();
  return ToBullet(t.position() + q * c.offset, q);
}

void PhysicsWorld::RemoveColliderObject(ColliderEntry& c) {
  if (c.object) {
    // The world holds a plain pointer to the object, so it has to let go before the object is
    // destroyed.
    world.removeCollisionObject(c.object.get());
    c.object.reset();
  }
}

void PhysicsWorld::RemoveBodyObject(BodyEntry& b) {
  if (b.body) {
    world.removeRigidBody(b.body.get());
    b.body.reset();
  }
  // The body uses the compound as its shape, so the compound goes after the body.
  b.compound.reset();
}

// Rebuilds a collider's shape and, unless it is a solid under a body, its own collision object. It
// may take the owner's body out of the world, so BuildBody must run afterwards for owners that got
// marked, as SyncStructure does.
void PhysicsWorld::BuildCollider(ColliderEntry& c) {
  c.needsBuild = false;
  RemoveColliderObject(c);
  if (c.owner) EraseValue(c.owner->attached, &c);
  LeaveCompound(c);
  // This frees the old shape. By now both possible users, the collider's own object and the
  // owner's compound, are gone.
  c.shape = BuiltShape{};
  Collider& col = *c.collider;
  const ColliderShape s = col.Shape();
  const Vector3 scale = col.transform().lossyScale();
  // What was built is remembered so that DetectChanges can compare it with the component later.
  c.built = s;
  c.builtScale = scale;
  // A center of (0, 1, 0) under a scale of (1, 2, 1) lies 2 units above the object's position.
  c.offset = Vector3::Scale(s.center, scale);
  if (c.owner && IsSolid(s)) c.owner->needsBuild = true;  // the compound holds its shape

  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      // Bullet takes half sides: a side of 2 under a scale of 3 gives 3. A negative scale is
      // allowed, since the length is taken below.
      Vector3 half = Vector3::Scale(s.size, scale) * 0.5f;
      if (s.size.x < 0 || s.size.y < 0 || s.size.z < 0) {
        ReportOnce("BoxCollider on " + ObjectName(col) + ": size has a negative side; its length is used");
      }
      btVector3 h(std::max(std::fabs(half.x), kMinExtent), std::max(std::fabs(half.y), kMinExtent),
                  std::max(std::fabs(half.z), kMinExtent));
      auto box = std::make_unique<btBoxShape>(h);
      // The margin is a fifth of the shortest half side, up to the default: a half side of 0.1
      // gives 0.02, while 0.5 would give 0.1 and is held at 0.04.
      box->setMargin(std::min(kDefaultMargin, h[h.minAxis()] * 0.2f));
      c.shape.shape = std::move(box);
      break;
    }
    case ColliderShape::Kind::Sphere: {
      if (s.radius <= 0) ReportOnce("SphereCollider on " + ObjectName(col) + ": radius must be above 0");
      // A sphere cannot be stretched, so the largest scale counts: radius 0.5 under (1, 2, 1)
      // becomes 1.
      float r = std::max(std::fabs(s.radius) * MaxAbs(scale), kMinExtent);
      c.shape.shape = std::make_unique<btSphereShape>(r);
      break;
    }
    case ColliderShape::Kind::Mesh: {
      const CollisionMesh* mesh = s.mesh;
      // Leaves the shape empty, so the collider ends up with no object in the world and waits for
      // its mesh to change.
      if (!mesh || mesh->triangles.size() < 3) break;  // nothing to meet
      if (c.owner && !c.owner->rb->isKinematic) {
        ReportOnce("MeshCollider on " + ObjectName(col) + " cannot move with the dynamic Rigidbody on '" +
                   c.owner->rb->gameObject().Path() + "'; make the body kinematic or use box and sphere colliders");
        break;
      }
      BuiltShape& out = c.shape;
      out.vertices.reserve(mesh->vertices.size() * 3);
      for (Vector3 v : mesh->vertices) {
        // The scale is worked into the vertices, which is why a new scale means a new shape.
        btVector3 b = ToBullet(Vector3::Scale(v, scale));
        out.vertices.insert(out.vertices.end(), {b.x(), b.y(), b.z()});
      }
      // Mirroring z turns the winding round; swapping two corners keeps the faces facing out.
      out.indices.reserve(mesh->triangles.size());
      for (std::size_t i = 0; i + 2 < mesh->triangles.size(); i += 3) {
        out.indices.insert(out.indices.end(), {mesh->triangles[i], mesh->triangles[i + 2], mesh->triangles[i + 1]});
      }
      // Bullet keeps pointers into these two arrays instead of copying them, so they live in the
      // same BuiltShape as the shape and must not be resized after this point.
      out.meshData = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(out.indices.size() / 3), out.indices.data(), static_cast<int>(3 * sizeof(int)),
          static_cast<int>(mesh->vertices.size()), out.vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
      // The two flags ask for compressed bounds and for the search tree to be built now.
      out.shape = std::make_unique<btBvhTriangleMeshShape>(out.meshData.get(), true, true);
      break;
    }
  }
  // An empty or refused mesh has nothing to add to the world.
  if (!c.shape.shape) return;
  if (c.owner && IsSolid(s)) return;  // built into the owner's compound

  auto o = std::make_unique<btCollisionObject>();
  o->setCollisionShape(c.shape.shape.get());
  // The pointer leads back to the entry from a contact or ray hit, and the index says which type
  // of entry it is; the two must be set together.
  o->setUserPointer(&c);
  o->setUserIndex(kColliderObject);
  int flags = o->getCollisionFlags();
  // Contacts are still found for a trigger, but they push nothing.
  if (s.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (c.owner) {
    // Follows its body: not static, so its bounds are refreshed and it meets static objects.
    flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    o->setActivationState(DISABLE_DEACTIVATION);
    // The collider's pose as seen from the body's frame. FollowBody multiplies it back onto the
    // body's current pose.
    c.relative = BodyFrame(*c.owner->rb).inverse() * ColliderPose(c);
  } else {
    o->setActivationState(ISLAND_SLEEPING);
  }
  o->setCollisionFlags(flags);
  o->setWorldTransform(ColliderPose(c));
  bool changed = false;
  int layer = LayerOf(col.gameObject(), c.rawLayer, c.layer, changed);
  c.object = std::move(o);
  world.addCollisionObject(c.object.get(), GroupOf(layer), MaskOf(layer));
  c.needsFilter = false;
  if (c.owner) c.owner->attached.push_back(&c);
}

// Builds the body anew from its component and the finished collider shapes. Velocities come from
// the component, so a moving body carries on after a rebuild.
void PhysicsWorld::BuildBody(BodyEntry& b) {
  b.needsBuild = false;
  RemoveBodyObject(b);
  Rigidbody& rb = *b.rb;
  const btTransform frame = BodyFrame(rb);

  b.solids.clear();
  b.attached.clear();
  // False turns off the compound's own bounds tree.
  b.compound = std::make_unique<btCompoundShape>(false);
  for (auto& c : colliders) {
    if (c->owner != &b) continue;
    // A collider with an object of its own follows the body as a separate object; the solid ones
    // in the other branch become children of the compound.
    if (c->object) {
      c->relative = frame.inverse() * ColliderPose(*c);
      b.attached.push_back(c.get());
    } else if (c->shape.shape && IsSolid(c->built)) {
      // The child's index in the compound equals its place in solids. Raycast relies on this to
      // find the collider that was hit, so both lists must grow together.
      c->childIndex = static_cast<int>(b.solids.size());
      b.compound->addChildShape(frame.inverse() * ColliderPose(*c), c->shape.shape.get());
      b.solids.push_back(c.get());
    }
  }

  b.kinematic = rb.isKinematic;
  b.centerOfMass = rb.centerOfMass;
  b.target.pose = frame;
  // Only a kinematic body gets a motion state: Bullet reads the pose to move to from b.target in
  // each step. The mass of 0 is a start value that ApplySettings replaces for a dynamic body.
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
  // Stored as the opposite of the wanted value, so that ApplySettings sees a difference and sets
  // the gravity flag before the body is added.
  b.useGravity = !rb.useGravity;
  ApplySettings(b, lastStep);

  bool changed = false;
  int layer = LayerOf(rb.gameObject(), b.rawLayer, b.layer, changed);
  world.addRigidBody(&body, GroupOf(layer), MaskOf(layer));
  if (b.kinematic) body.setActivationState(DISABLE_DEACTIVATION);
  b.needsFilter = false;
  // Adding a body gives it the world's gravity; a body without gravity gets none again.
  body.setGravity(rb.useGravity ? ToBullet(physics.gravity) : btVector3(0, 0, 0));
  b.gravity = physics.gravity;
  if (!b.kinematic) {
    body.setLinearVelocity(ToBullet(rb.velocity));
    body.setAngularVelocity(AxialToBullet(rb.angularVelocity));
  }
  // Recorded as already known, so SyncBody does not take these velocities for ones set by hand.
  b.lastVelocity = rb.velocity;
  b.lastAngularVelocity = rb.angularVelocity;
  for (ColliderEntry* c : b.attached) FollowBody(*c);
}

// Compares the component's settings with those last given to Bullet and passes on the ones that
// differ. The raw values are remembered, even unusable ones: a mass of 0 is logged and replaced by
// 1 kg, then not logged again until it changes or the body is rebuilt.
void PhysicsWorld::ApplySettings(BodyEntry& b, float dt) {
  Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  if (rb.mass != b.mass) {
    b.mass = rb.mass;
    float mass = rb.mass;
    // Written as a negated test so that a mass that is not a number fails it too.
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
        // A solid ball has 0.4 x mass x radius squared, so 0.4 x 0.25 = 0.1 per kg. With an
        // inertia of zero Bullet would not let torques turn the body.
        inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a ball of 0.5 m, for a body of triggers only
      }
      body.setMassProps(mass, inertia);
    }
    body.updateInertiaTensor();
  }
  // The damping value depends on the step length as well as on the drag, so a new dt means working
  // it out again.
  if (rb.drag != b.drag || rb.angularDrag != b.angularDrag || dt != b.dampingStep) {
    if (rb.drag < 0 || rb.angularDrag < 0) {
      ReportOnce("Rigidbody on " + ObjectName(rb) + ": drag and angularDrag must not be negative; 0 is used");
    }
    b.drag = rb.drag;
    b.angularDrag = rb.angularDrag;
    b.dampingStep = dt;
    body.setDamping(DampingFor(rb.drag, dt), DampingFor(rb.angularDrag, dt));
  }
  if (rb.useGravity != b.useGravity || (rb.useGravity && b.gravity != physics.gravity)) {
    b.useGravity = rb.useGravity;
    b.gravity = physics.gravity;
    int flags = body.getFlags();
    // Simulate sets the world's gravity in each step, and Bullet passes that on to its bodies; the
    // flag keeps a body without gravity out of it.
    body.setFlags(rb.useGravity ? (flags & ~BT_DISABLE_WORLD_GRAVITY) : (flags | BT_DISABLE_WORLD_GRAVITY));
    body.setGravity(rb.useGravity ? ToBullet(physics.gravity) : btVector3(0, 0, 0));
    // A sleeping body would not react to the new gravity.
    body.activate();
  }
}

// --- each step ----------------------------------------------------------------------------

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
    Collider& col = *c.collider;
    Transform& t = col.transform();
    if (col.Shape() != c.built || (t.hasChanged && t.lossyScale() != c.builtScale)) {
      c.needsBuild = true;
      // BuildCollider reads the layer and pose again itself, so the checks below can be skipped.
      continue;
    }
    bool changed = false;
    LayerOf(col.gameObject(), c.rawLayer, c.layer, changed);
    if (changed) c.needsFilter = true;
    // A collider on a child object may have been moved against its body.
    if (c.owner && c.owner->body && !c.owner->needsBuild && t.hasChanged &&
        &t != &c.owner->rb->transform()) {
      btTransform rel = BodyFrame(*c.owner->rb).inverse() * ColliderPose(c);
      // The pose in use is kept in c.relative for a separate object and in the compound for a
      // solid. A collider with neither is compared with itself and so counts as not moved.
      btTransform current = c.object ? c.relative
                                     : (c.childIndex >= 0 && c.childIndex < c.owner->compound->getNumChildShapes()
                                            ? c.owner->compound->getChildTransform(c.childIndex)
                                            : rel);
      if (!Near(rel, current)) {
        // A separate object just needs its new relative pose, which FollowBody applies. A moved
        // solid changes the compound and the body's inertia, so the body is built again.
        if (c.object) c.relative = rel;
        else c.owner->needsBuild = true;
      }
    }
  }
}

// Bullet reads group and mask when a body is added, so it is taken out and put back. Its gravity
// is set again because adding may replace it, and it is woken because it may now meet or miss what
// it rested on.
void PhysicsWorld::ReAdd(BodyEntry& b) {
  b.needsFilter = false;
  world.removeRigidBody(b.body.get());
  world.addRigidBody(b.body.get(), GroupOf(b.layer), MaskOf(b.layer));
  b.body->setGravity(b.rb->useGravity ? ToBullet(physics.gravity) : btVector3(0, 0, 0));
  b.body->activate();
}

void PhysicsWorld::ReAdd(ColliderEntry& c) {
  c.needsFilter = false;
  // A solid in a compound has no object here; it collides by the layer of its body.
  if (!c.object) return;
  world.removeCollisionObject(c.object.get());
  world.addCollisionObject(c.object.get(), GroupOf(c.layer), MaskOf(c.layer));
}

// Passes on what scripts did to a body since the last step: settings first, then transform moves,
// requested moves, velocities and pushes. Later parts build on earlier ones, so a push adds to a
// velocity set by hand in the same step.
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
      // For a kinematic body Bullet works out the velocity from the gap between these two poses,
      // so setting both makes a jump by hand count as no motion.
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
    btTransform current = b.kinematic ? b.target.pose : body.getWorldTransform();
    Quaternion q = p.moveRotation ? p.targetRotation.normalized() : FromBullet(current.getRotation());
    // With only a rotation asked for, the object's position is recovered from the centre of mass
    // using the new rotation, and the next line adds the same offset back. The body thus turns
    // about its centre of mass.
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
    // Forces and impulses do not move a kinematic body, so they are dropped here and cannot pile
    // up until it becomes dynamic.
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
  // Without this test the activate below would wake every dynamic body in each step, and none
  // could stay asleep.
  bool push = p.force != Vector3::zero() || p.torque != Vector3::zero() || p.impulse != Vector3::zero() ||
              p.angularImpulse != Vector3::zero() || p.acceleration != Vector3::zero() ||
              p.velocityChange != Vector3::zero() || p.angularAcceleration != Vector3::zero() ||
              p.angularVelocityChange != Vector3::zero();
  if (push) {
    body.applyCentralForce(ToBullet(p.force));
    body.applyTorque(AxialToBullet(p.torque));
    body.applyCentralImpulse(ToBullet(p.impulse));
    body.applyTorqueImpulse(AxialToBullet(p.angularImpulse));
    // These two ignore mass. An acceleration of 10 over a step of 0.02 adds 0.2 to the speed,
    // while a velocity change is added whole.
    body.setLinearVelocity(body.getLinearVelocity() + ToBullet(p.acceleration * dt + p.velocityChange));
    body.setAngularVelocity(body.getAngularVelocity() +
                            AxialToBullet(p.angularAcceleration * dt + p.angularVelocityChange));
    body.activate();
  }
  // Each request counts for one step; left in place it would be applied again.
  p = Rigidbody::Pending{};
}

// Handles a collider without a body: it stays put until its transform is moved by hand.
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
  // The world does not refresh the bounds of resting objects by itself, so without this call rays
  // and bodies would still look for the collider at its old place.
  world.updateSingleAabb(c.object.get());
  // Whatever rests on it has to notice that it moved.
  btVector3 lo, hi;
  c.object->getCollisionShape()->getAabb(c.object->getWorldTransform(), lo, hi);
  for (auto& b : bodies) {
    if (!b->body || b->body->isActive()) continue;
    btVector3 blo, bhi;
    b->body->getAabb(blo, bhi);
    if (TestAabbAgainstAabb2(lo, hi, blo, bhi)) b->body->activate();
  }
}

void PhysicsWorld::FollowBody(ColliderEntry& c) {
  if (!c.object || !c.owner || !c.owner->body) return;
  const btRigidBody& body = *c.owner->body;
  // Until the step has run, a kinematic body's own transform may lag behind its target, so the
  // target is used.
  const btTransform& frame = c.owner->kinematic ? c.owner->target.pose : body.getWorldTransform();
  c.object->setWorldTransform(frame * c.relative);
  world.updateSingleAabb(c.object.get());
}

// Brings the world up to date before a step. The first SyncStructure builds new entries so that
// DetectChanges can compare them; the second rebuilds what it marked. Bodies are synced before
// colliders, because followers take their pose from the body.
void PhysicsWorld::Prepare(float dt) {
  // Set first, because BuildBody uses it to work out the damping.
  lastStep = dt;
  SyncStructure();
  DetectChanges();
  SyncStructure();
  for (auto& b : bodies)
    if (b->body) SyncBody(*b, dt);
  for (auto& c : colliders) {
    // SyncStatic renews the filter of a collider without an owner, so only owned ones are handled
    // here.
    if (c->needsFilter && c->owner) ReAdd(*c);
    if (!c->owner) SyncStatic(*c);
    else FollowBody(*c);
  }
}

// Runs one Bullet step on a prepared world. Gravity is set here each time so that a change to
// Physics::gravity takes effect.
void PhysicsWorld::Simulate(float dt) {
  world.setGravity(ToBullet(physics.gravity));
  for (auto& b : bodies) {
    if (!b->body) continue;
    // Taken after this step's pushes by hand but before any impact, since the simulation
    // overwrites the body's velocity.
    b->velocityBefore = b->body->getLinearVelocity();
    b->angularVelocityBefore = b->body->getAngularVelocity();
  }
  // One step of exactly dt: the engine already runs physics at its fixed step.
  world.stepSimulation(dt, 0, dt);
}

// Copies the simulated poses and velocities into the components. It clears hasChanged after its
// own writes; otherwise the next SyncBody would take them for moves by hand and put the body there
// again.
void PhysicsWorld::WriteBack() {
  for (auto& bp : bodies) {
    BodyEntry& b = *bp;
    if (!b.body) continue;
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    if (b.kinematic) {
      // Without a requested move the transform already holds the pose, so it is left alone.
      if (b.movedKinematic) {
        Quaternion q = FromBullet(b.target.pose.getRotation());
        rb.transform().SetPositionAndRotation(FromBullet(b.target.pose.getOrigin()) - q * rb.centerOfMass, q);
        rb.transform().hasChanged = false;
      }
    } else if (body.isActive()) {
      const btTransform& w = body.getWorldTransform();
      Quaternion q = FromBullet(w.getRotation());
      // Turns the centre of mass back into the object's position, undoing BodyFrame: a frame at
      // (0, 0.5, 0) with a centre of (0, -0.5, 0) gives (0, 1, 0).
      Vector3 p = FromBullet(w.getOrigin()) - q * rb.centerOfMass;
      if (IsFinite(p) && IsFinite(q)) {
        rb.transform().SetPositionAndRotation(p, q);
        rb.transform().hasChanged = false;
      } else if (!b.badPoseReported) {
        b.badPoseReported = true;
        engine.log.Error("Rigidbody on " + ObjectName(rb) + ": the simulation gave a pose that is not finite");
      }
    }
    // The component and the remembered copy get the same value, so a difference at the next step
    // means that someone set the velocity by hand.
    rb.velocity = b.lastVelocity = FromBullet(body.getLinearVelocity());
    rb.angularVelocity = b.lastAngularVelocity = AxialFromBullet(body.getAngularVelocity());
  }
  // Followers are placed once more because their bodies have moved, so ray casts between steps
  // find them in the right place.
  for (auto& c : colliders)
    if (c->owner) FollowBody(*c);
}

// --- queries ------------------------------------------------------------------------------

namespace {

// Objects on the layers of a mask, triggers included or not.
struct LayerFilter final : RayFilter {
  LayerFilter(int mask, bool triggers) : layerMask(mask), hitTriggers(triggers) {}
  int layerMask;
  bool hitTriggers;
  bool Accept(const btBroadphaseProxy& proxy) const override {
    // Bullet keeps the collision object that owns a proxy in this field.
    auto* o = static_cast<const btCollisionObject*>(proxy.m_clientObject);
    if (!hitTriggers && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
    // A mask of 1 << 3 lets through objects on layer 3; kAllLayers has every bit set and so lets
    // through each layer.
    return (proxy.m_collisionFilterGroup & layerMask) != 0;
  }
};

}  // namespace

// Casts a ray against the world as last synced and fills in hit when one is given; a null hit asks
// only whether anything is there. On a miss hit is left untouched.
bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, bool hitTriggers,
                           RaycastHit* hit) {
  Vector3 dir = direction.normalized();
  // The negated test also turns away a distance that is not a number.
  if (dir == Vector3::zero() || !(maxDistance > 0) || !IsFinite(origin)) return false;
  // Bullet needs an end point; a ray without a length reaches far beyond any track.
  float length = std::isfinite(maxDistance) ? maxDistance : 1e6f;
  btVector3 from = ToBullet(origin);
  btVector3 to = ToBullet(origin + dir * length);
  RayQueryHit found;
  if (!CastRay(world, from, to, LayerFilter(layerMask, hitTriggers), found)) return false;
  if (hit) {
    *hit = RaycastHit{};
    // The fraction runs from 0 at the origin to 1 at the end point: 0.25 of a 40 unit ray is a hit
    // at distance 10.
    hit->point = FromBullet(from.lerp(to, found.fraction));
    hit->normal = FromBullet(found.normal);
    hit->distance = found.fraction * length;
    const btCollisionObject* o = found.object;
    if (const BodyEntry* b = BodyEntryOf(o)) {
      hit->rigidbody = b->rb;
      int i = found.childIndex;
      // The child index names a place in solids; if it is outside the list, the collider stays
      // null and the hit names just the body.
      if (i >= 0 && i < static_cast<int>(b->solids.size())) hit->collider = b->solids[static_cast<std::size_t>(i)]->collider;
    } else if (const ColliderEntry* c = ColliderEntryOf(o)) {
      hit->collider = c->collider;
      hit->rigidbody = c->owner ? c->owner->rb : nullptr;
    }
    // The collider's object comes first, which may be a child of the body's object.
    hit->gameObject = hit->collider ? &hit->collider->gameObject() : (hit->rigidbody ? &hit->rigidbody->gameObject() : nullptr);
  }
  return true;
}

// Null for a body that is not in the world, and also between adding or marking it and the next
// SyncStructure.
btRigidBody* PhysicsWorld::BodyOf(const Rigidbody& rb) { return rb.entry_ ? rb.entry_->body.get() : nullptr; }

// The index is checked before the cast, because the same pointer field holds a ColliderEntry on
// other objects.
const BodyEntry* PhysicsWorld::BodyEntryOf(const btCollisionObject* o) {
  return o && o->getUserIndex() == kBodyObject ? static_cast<const BodyEntry*>(o->getUserPointer()) : nullptr;
}

const ColliderEntry* PhysicsWorld::ColliderEntryOf(const btCollisionObject* o) {
  return o && o->getUserIndex() == kColliderObject ? static_cast<const ColliderEntry*>(o->getUserPointer()) : nullptr;
}

// Contacts are told to the body's object when there is one, even if a collider on a child was
// touched. A ray hit differs: it names the collider's own object.
GameObject* PhysicsWorld::EventObjectOf(const btCollisionObject* o) {
  if (const BodyEntry* b = BodyEntryOf(o)) return &b->rb->gameObject();
  if (const ColliderEntry* c = ColliderEntryOf(o)) {
    return c->owner ? &c->owner->rb->gameObject() : &c->collider->gameObject();
  }
  return nullptr;
}

}  // namespace tarmac
