/*
 * Holds a triangle mesh and describes it to the physics world as a shape. SetMesh runs its checks
 * on the arguments and stores them after the last one passes, so a throw cannot leave half a mesh
 * behind.
 */
#include "platform/physics/mesh_collider.h"

#include <cmath>
#include <string>

#include "platform/core/game_object.h"

namespace tarmac {

void MeshCollider::Describe(TypeInfo<MeshCollider>& t) { t.Base<Collider>(); }
TARMAC_REGISTER(MeshCollider)

namespace {
// Every mesh set anywhere gets a version of its own, so a replaced mesh never looks unchanged.
unsigned nextMeshVersion = 1;
}  // namespace

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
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
    // With 4 vertices the valid indices are 0 to 3; with no vertices, an empty triangle list is
    // the one that passes.
    if (index < 0 || static_cast<std::size_t>(index) >= vertices.size()) {
      throw InvalidArgumentError(where() + "triangle index " + std::to_string(index) + " at position " +
                                 std::to_string(i) + " is outside the " + std::to_string(vertices.size()) +
                                 " vertices");
    }
  }
  mesh_.vertices = std::move(vertices);
  mesh_.triangles = std::move(triangles);
  // The address of mesh_ stays the same when its contents are replaced, so the new number is what
  // shows the change.
  mesh_.version = nextMeshVersion++;
}

ColliderShape MeshCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Mesh;
  // Points at this collider's own member, so the description must not outlive the collider.
  s.mesh = &mesh_;
  s.meshVersion = mesh_.version;
  s.isTrigger = isTrigger;
  return s;
}

}  // namespace tarmac
