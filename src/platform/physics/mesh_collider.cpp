#include "platform/physics/mesh_collider.h"

#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace tarmac {

void MeshCollider::Describe(TypeInfo<MeshCollider>& t) { t.Base<Collider>().Field("sharedMesh", &MeshCollider::sharedMesh); }
TARMAC_REGISTER(MeshCollider)

namespace {
// Every mesh set anywhere gets a version of its own, so a replaced mesh never looks unchanged.
unsigned nextMeshVersion = 1;

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
  auto where = [this] { return "MeshCollider on '" + gameObject().Path() + "': "; };
  if (triangles.size() % 3 != 0) {
    throw InvalidArgumentError(where() + "the triangle list has " + std::to_string(triangles.size()) +
                               " indices, not a whole number of triangles");
  }
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    if (!Finite(vertices[i])) throw InvalidArgumentError(where() + "vertex " + std::to_string(i) + " is not a finite point");
  }
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    int index = triangles[i];
    if (index < 0 || static_cast<std::size_t>(index) >= vertices.size()) {
      throw InvalidArgumentError(where() + "triangle index " + std::to_string(index) + " at position " +
                                 std::to_string(i) + " is outside the " + std::to_string(vertices.size()) +
                                 " vertices");
    }
  }
  sharedMesh.reset();
  followed_ = nullptr;
  mesh_.vertices = std::move(vertices);
  mesh_.triangles = std::move(triangles);
  mesh_.version = nextMeshVersion++;
}

void MeshCollider::Follow() const {
  const Mesh* source = IsSet(sharedMesh) ? sharedMesh.get() : nullptr;
  if (!source) {
    if (followed_) {  // the mesh was taken away: nothing to meet
      followed_ = nullptr;
      mesh_.vertices.clear();
      mesh_.triangles.clear();
      mesh_.version = nextMeshVersion++;
    }
    return;
  }
  if (source == followed_ && source->version() == followedVersion_) return;
  followed_ = source;
  followedVersion_ = source->version();
  mesh_.version = nextMeshVersion++;
  const std::vector<Vector3>& vertices = source->vertices();
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    if (!Finite(vertices[i])) {
      mesh_.vertices.clear();
      mesh_.triangles.clear();
      engine().log.Error("MeshCollider on '" + gameObject().Path() + "': vertex " + std::to_string(i) + " of mesh '" +
                         source->name + "' is not a finite point; the collider has no triangles until the mesh changes");
      return;
    }
  }
  // The mesh checked its triangle indices when they were set.
  mesh_.vertices = vertices;
  mesh_.triangles = source->triangles();
}

const CollisionMesh& MeshCollider::mesh() const {
  Follow();
  return mesh_;
}

ColliderShape MeshCollider::Shape() const {
  Follow();
  ColliderShape s;
  s.kind = ColliderShape::Kind::Mesh;
  s.mesh = &mesh_;
  s.meshVersion = mesh_.version;
  s.isTrigger = isTrigger;
  return s;
}

}  // namespace tarmac
