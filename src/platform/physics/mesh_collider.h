#pragma once
// MeshCollider: a triangle mesh (roads, ground, walls). It is hollow, so it belongs on static
// objects or kinematic bodies; a dynamic body cannot be made of it. The Bullet shape is rebuilt
// whenever the mesh data changes.
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/collision_mesh.h"

namespace tarmac {

class MeshCollider final : public Collider {
 public:
  // Replaces the triangles. Throws InvalidArgumentError naming the collider's object when the
  // index list is not whole triangles, an index is outside the vertices, or a vertex is not a
  // finite point; the mesh is then left as it was.
  void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
  const CollisionMesh& mesh() const { return mesh_; }

  ColliderShape Shape() const override;
  static void Describe(TypeInfo<MeshCollider>& t);

 private:
  CollisionMesh mesh_;
};

}  // namespace tarmac
