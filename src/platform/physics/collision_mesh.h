#pragma once
// The triangle data a MeshCollider is built from: vertices in the collider object's own axes
// and three vertex indices per triangle. `version` changes whenever the data does, which is how
// the physics world knows to rebuild the shape.
#include <vector>

#include "platform/math/vector3.h"

namespace tarmac {

struct CollisionMesh {
  std::vector<Vector3> vertices;
  std::vector<int> triangles;
  unsigned version = 0;

  int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
};

}  // namespace tarmac
