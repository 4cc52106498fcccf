#pragma once
// CombinedShape: what a road's result mesh was last combined from, so that a rebuild that
// only moves the copies (a dragged node, a twisted road) rewrites the per-vertex arrays that
// moved and leaves the triangles and texture coordinates, which are the same as before, alone.
// It keeps the contents of the few pieces the copies share and the mesh version its write left:
// any change to a piece, the copies' order or counts, or to the mesh since, is seen.
#include <memory>
#include <vector>

#include "lofting/managed_mesh.h"
#include "platform/render/mesh.h"

namespace tarmac {

class CombinedShape {
 public:
  // Whether `mesh`'s triangles and texture coordinates still are what combining `segments`
  // (already checked to be combinable) gives.
  bool Holds(const std::shared_ptr<Mesh>& mesh, const std::vector<std::shared_ptr<ManagedMesh>>& segments);
  // After `mesh` was combined from `segments`: what Holds compares against next time.
  void Remember(const std::shared_ptr<Mesh>& mesh, const std::vector<std::shared_ptr<ManagedMesh>>& segments);

 private:
  // The copies of a road share the triangle and texture-coordinate arrays of a few pieces;
  // more pieces than this are not worth keeping.
  static constexpr std::size_t kMaxPieces = 4;
  struct Piece {
    std::vector<int> triangles;
    std::vector<Vector2> uv;
  };
  // Each segment's piece (an index into `pieces`) and vertex count, from their arrays as
  // they are; false when there are more than kMaxPieces.
  bool Read(const std::vector<std::shared_ptr<ManagedMesh>>& segments);

  std::weak_ptr<Mesh> mesh_;
  unsigned version_ = 0;
  bool known_ = false;
  std::vector<Piece> pieces_;
  std::vector<int> pieceOf_;
  std::vector<std::size_t> vertexCounts_;
  // What Read found this time.
  std::vector<const ManagedMesh*> readPieces_;
  std::vector<int> readPieceOf_;
  std::vector<std::size_t> readVertexCounts_;
};

}  // namespace tarmac
