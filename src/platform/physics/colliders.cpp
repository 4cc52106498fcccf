/*
 * Connects colliders to the physics world and turns each kind into a ColliderShape. Enabling adds
 * the collider to the world and disabling removes it. Shape() copies the current fields, so a
 * later edit shows up as a difference from the shape built earlier. Meshes are passed by pointer
 * instead, with a version number standing in for a comparison of their contents.
 */
#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"

namespace tarmac {

void Collider::Describe(TypeInfo<Collider>& t) { t.Field("isTrigger", &Collider::isTrigger); }

void Collider::OnEnable() { Physics::Of(engine()).world().Add(*this); }

// Looks the system up and tests it, unlike OnEnable, so disabling without a physics system does
// nothing.
void Collider::OnDisable() {
  if (auto* p = engine().GetSystem<Physics>()) p->world().Remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return entry_ && entry_->owner ? entry_->owner->rb : nullptr; }

void BoxCollider::Describe(TypeInfo<BoxCollider>& t) {
  t.Base<Collider>().Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
}
TARMAC_REGISTER(BoxCollider)

ColliderShape BoxCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center;
  s.size = size;
  s.isTrigger = isTrigger;
  return s;
}

void SphereCollider::Describe(TypeInfo<SphereCollider>& t) {
  t.Base<Collider>().Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius);
}
TARMAC_REGISTER(SphereCollider)

ColliderShape SphereCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = center;
  s.radius = radius;
  s.isTrigger = isTrigger;
  return s;
}

// Adds no fields of its own: the geometry arrives through SetMesh.
void MeshCollider::Describe(TypeInfo<MeshCollider>& t) { t.Base<Collider>(); }
TARMAC_REGISTER(MeshCollider)

namespace {
// Every mesh set anywhere gets a version of its own, so a replaced mesh never looks unchanged.
unsigned nextMeshVersion = 1;
}  // namespace

// Checks everything before storing anything, so a throw leaves the previous mesh and version in
// place. Two empty lists pass.
void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
  // A lambda, so the object's path is only built when a check fails.
  auto where = [this] { return "MeshCollider on '" + gameObject().Path() + "': "; };
  if (triangles.size() % 3 != 0) {
    throw InvalidArgumentError(where() + "the triangle list has " + std::to_string(triangles.size()) +
                               " indices, not a whole number of triangles");
  }
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    Vector3 v = vertices[i];
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
      throw InvalidArgumentError(where() + "vertex " + std::to_string(i) + " is not a finite point");
    }
  }
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    int index = triangles[i];
    // With 4 vertices the valid indices are 0 to 3. The sign is tested first because the cast
    // would turn -1 into a huge value.
    if (index < 0 || static_cast<std::size_t>(index) >= vertices.size()) {
      throw InvalidArgumentError(where() + "triangle index " + std::to_string(index) + " at position " +
                                 std::to_string(i) + " is outside the " + std::to_string(vertices.size()) +
                                 " vertices");
    }
  }
  mesh_.vertices = std::move(vertices);
  mesh_.triangles = std::move(triangles);
  // Taken last, once the new data is in place; setting identical data again still counts as a
  // change.
  mesh_.version = nextMeshVersion++;
}

// The pointer refers to this collider's own mesh and stays the same across SetMesh, so only
// meshVersion reveals new contents. It must not be used after the collider is destroyed.
ColliderShape MeshCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Mesh;
  s.mesh = &mesh_;
  s.meshVersion = mesh_.version;
  s.isTrigger = isTrigger;
  return s;
}

}  // namespace tarmac
