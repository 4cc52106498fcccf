#pragma once
// PreparedPiece: a segment mesh as the deformer reads it, its vertices split into distances
// along the loft axis and offsets across it, grouped into cross-sections and laid out for the
// bend's lanes. Preparing one is a pass over the piece with a table of its sections, while the
// road's rebuild then bends hundreds of copies of it; a lofting group keeps its pieces prepared
// (PreparedPieces) so that a rebuild that only moves the copies does not read them again.
#include <memory>
#include <vector>

#include "lofting/managed_mesh.h"
#include "lofting/seam_weld.h"
#include "lofting/segment_bend.h"
#include "platform/math/bounds.h"
#include "platform/math/vector3.h"

namespace tarmac {

struct PreparedPiece {
  // Everything it was prepared from, as it was: the piece's vertices, the normals spread into
  // the blocks (none when the piece has fewer than one per vertex) and bounds, and the spline's
  // loft direction and segment scale.
  std::vector<Vector3> vertices, normals;
  Bounds bounds;
  Vector3 loftDirection, segmentScale;

  std::vector<Vector3> offsets;  // scaled across-axis offset of each vertex
  std::vector<int> section;      // index into `fractions` of each vertex
  std::vector<float> fractions;  // the distinct fractions along the segment
  std::vector<int> lastVertex;   // of each section: the last vertex in it
  std::vector<SectionReach> reach;
  std::shared_ptr<std::vector<int>> startRing, endRing;  // the vertices at fraction 0 and 1
  int startSection = 0, endSection = 0;
  // Runs of consecutive vertices of one section are bent eight at a time (a channel's floats
  // of all eight at once, with one frame); the rest of a run as one more block of eight, or
  // one or two of four, the last of which may overlap the block before it. Vertices in runs
  // shorter than four are bent one by one.
  std::vector<segment_bend::Block> four, eight;
  std::vector<segment_bend::Spread<4>> fourSpread;  // of each block
  std::vector<segment_bend::Spread<8>> eightSpread;
  std::vector<int> loose;

  // Whether preparing `piece` with this direction and scale gives this again: its inputs are
  // the same to the bit (a value that compares equal but is spelled otherwise, as -0 and +0,
  // counts as a change).
  bool PreparedFrom(const ManagedMesh& piece, Vector3 direction, Vector3 scale) const;
};

// The pieces a lofting group's last rebuilds prepared. A copied group starts with none: the
// pieces are worked out from its meshes again, which costs one pass.
class PreparedPieces {
 public:
  PreparedPieces() = default;
  PreparedPieces(const PreparedPieces&) {}
  PreparedPieces& operator=(const PreparedPieces&) { return *this; }
  PreparedPieces(PreparedPieces&&) = default;
  PreparedPieces& operator=(PreparedPieces&&) = default;

  // A kept piece prepared from `piece` with this direction and scale, or null. The pieces
  // are never changed once kept: a deformer holding one may go on reading it.
  std::shared_ptr<const PreparedPiece> Find(const ManagedMesh& piece, Vector3 direction, Vector3 scale);
  // Keeps `prepared`, dropping the one used longest ago when there are more than a group uses.
  void Keep(std::shared_ptr<const PreparedPiece> prepared);

 private:
  // The segment, the start and the end piece.
  static constexpr std::size_t kKept = 3;
  std::vector<std::shared_ptr<const PreparedPiece>> pieces_;  // the last used at the back
};

}  // namespace tarmac
