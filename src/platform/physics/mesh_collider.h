#pragma once
// MeshCollider: a triangle mesh (roads, ground, walls). It is hollow, so it belongs on static
// objects or kinematic bodies; a dynamic body cannot be made of it. The Bullet shape is rebuilt
// whenever the mesh data changes.
#include <memory>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/collision_mesh.h"
#include "platform/render/mesh.h"

namespace tarmac {

class MeshCollider final : public Collider {
 public:
  // The mesh the shape is made of, shared with whatever else holds it (a MeshFilter showing the
  // same road). Its vertices and triangles are read again whenever the mesh changes, so a mesh
  // rewritten every frame stays what the collider is made of. While it is set, data given to
  // SetMesh is not used; setting it to none leaves the collider without triangles.
  std::shared_ptr<Mesh> sharedMesh;

  // Replaces the triangles and lets go of sharedMesh. Throws InvalidArgumentError naming the
  // collider's object when the index list is not whole triangles, an index is outside the
  // vertices, or a vertex is not a finite point; the mesh is then left as it was.
  void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
  const CollisionMesh& mesh() const;

  ColliderShape Shape() const override;
  static void Describe(TypeInfo<MeshCollider>& t);

 private:
  // Brings mesh_ up to date with sharedMesh. A mesh with a vertex that is not a finite point
  // gives no triangles (and one log line) until it changes again.
  void Follow() const;

  mutable CollisionMesh mesh_;
  // The mesh and its version that mesh_ was last read from; null while mesh_ is SetMesh's.
  mutable const Mesh* followed_ = nullptr;
  mutable unsigned followedVersion_ = 0;
};

}  // namespace tarmac
