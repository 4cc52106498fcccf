#pragma once
// The search tree of a triangle-mesh collider, kept on disk between runs. Building the tree of a
// long road is the largest part of loading its level, and the same triangles give the same
// tree, so a tree is written once under a hash of the exact vertex and index data it was built
// from and read back by the next run that builds those triangles. A file is never taken on
// trust: it is read only when its header names this format, this Bullet and these very
// triangles, its contents hash to what it says, and every node of the tree lies inside the
// triangles' arrays; anything else is refused and the tree built again. A folder that cannot be
// written to keeps nothing and loads as before. Internal to the physics sources: it includes
// Bullet.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarmac {

// A btOptimizedBvh that can be written out and read back field by field.
class StoredTree final : public btOptimizedBvh {
 public:
  // The file's bytes for this tree, under `dataHash` of the triangles it was built from.
  std::vector<char> Encode(std::uint64_t dataHash, int vertexCount, int triangleCount) const;
  // Reads a tree from a file's bytes; false with `why` set when the bytes are not a tree of
  // exactly these triangles (another format, another mesh, a damaged file).
  bool Decode(const std::vector<char>& bytes, std::uint64_t dataHash, const std::vector<btScalar>& vertices,
              const std::vector<int>& indices, std::string* why);
};

// A hash of a triangle mesh's exact vertex and index data, as Bullet is given it.
std::uint64_t TriangleDataHash(const std::vector<btScalar>& vertices, const std::vector<int>& indices);

struct ColliderTreeCounts {
  int built = 0;    // trees built from the triangles
  int loaded = 0;   // trees read from the cache
  int refused = 0;  // cache files that did not hold these triangles' tree
};

// Gives the tree of `mesh` (whose arrays are `vertices` and `indices`), within the shape's
// bounds: read from `folder` when a sound file of it is there, else built and written there.
// An empty folder keeps nothing. `refusal` is set to the one line to log for a refused file.
std::unique_ptr<StoredTree> ColliderTree(const std::string& folder, btStridingMeshInterface& mesh,
                                         const std::vector<btScalar>& vertices, const std::vector<int>& indices,
                                         const btVector3& aabbMin, const btVector3& aabbMax,
                                         ColliderTreeCounts& counts, std::string* refusal);

}  // namespace tarmac
