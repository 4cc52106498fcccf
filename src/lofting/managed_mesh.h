#pragma once
// ManagedMesh: the lofter's working copy of a mesh. Source meshes are copied into one, every
// segment copy of a road is built into one, and the copies are joined into the engine's result
// mesh in one go. The arrays are held by shared pointers because a built copy shares the
// triangle and texture-coordinate arrays of its source instead of duplicating them; any array
// may be unset (after Clear).
#include <memory>
#include <vector>

#include "platform/math/bounds.h"
#include "platform/math/vector2.h"
#include "platform/math/vector4.h"
#include "platform/render/mesh.h"

namespace tarmac {

class ManagedMesh {
 public:
  template <class T>
  using Array = std::shared_ptr<std::vector<T>>;

  // The vertex count of the engine mesh it was read from; 0 for built copies and combinations.
  int vertexCount = 0;
  Array<Vector3> vertices;
  Array<int> triangles;
  Array<Vector2> uv;
  Array<Vector3> normals;
  Array<Vector4> tangents;
  // The bounds of the engine mesh it was read from; Clear keeps them.
  Bounds bounds;

  // Empty, as after Clear.
  ManagedMesh() = default;
  // Copies of the mesh's arrays (a channel the mesh lacks gives an empty array) and its
  // bounds; empty when the mesh is unset.
  explicit ManagedMesh(const std::shared_ptr<Mesh>& mesh);

  // Vertex count 0 and every array unset.
  void Clear();
  // Flat normals: every triangle writes its face normal into its three vertices, so a vertex
  // shared by several triangles keeps the last one's. ArgumentOutOfRangeError when a triangle
  // names a vertex the normal or vertex array does not reach; MissingReferenceError when one
  // of the three arrays is unset.
  void RecalculateNormals();

  // The segments one after another, triangle indices raised by the vertices before them.
  // Every segment needs all five arrays: MissingReferenceError otherwise.
  static ManagedMesh Combine(const std::vector<std::shared_ptr<ManagedMesh>>& segments);
  // The same into `out`, whose arrays are resized and overwritten: storage they have is used
  // again. The segments are checked (as CheckCombinable does) before `out` is touched. With
  // `shapeKept`, out's triangles and texture coordinates already are what combining these
  // segments gives (CombinedShape knows when) and are left alone.
  // With `bounds`, out's vertices are scanned into it as they are copied.
  static void CombineInto(const std::vector<std::shared_ptr<ManagedMesh>>& segments, Mesh::Arrays& out,
                          bool shapeKept = false, Mesh::BoundsScan* bounds = nullptr);
  // The errors Combine raises for these segments, if any, without combining them.
  static void CheckCombinable(const std::vector<std::shared_ptr<ManagedMesh>>& segments);
};

}  // namespace tarmac
