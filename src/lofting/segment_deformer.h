#pragma once
// SegmentDeformer: bends copies of a group's segment onto the spline, one copy after another.
// Each vertex splits into a distance along the loft axis, which picks its place on the curve,
// and an offset across it, which is scaled, turned from the segment's frame into the curve's,
// rolled and added to the curve point. Everything that is the same for a whole rebuild (the
// nodes, the parameter table) is read once, and the pieces' axis measures and offsets are kept
// by the group from one rebuild to the next while the pieces stay as they were; within a copy,
// vertices of one cross-section share the curve frame of their common place.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lofting/managed_mesh.h"
#include "lofting/node_parameter_table.h"
#include "lofting/prepared_piece.h"
#include "lofting/seam_weld.h"
#include "lofting/segment_bend.h"
#include "platform/math/vector3.h"

namespace tarmac {

class LoftingGroup;
class SplineFormer;

class SegmentDeformer {
 public:
  // `copyLength` is the part of the spline's length one copy covers. Reads the spline's loft
  // settings (LoftDirection already normalised) and its nodes as they are now.
  // `lanes` picks the kernel of the inner loop (the widest the processor has, unless asked
  // otherwise); every kernel gives the same copies to the bit.
  SegmentDeformer(const SplineFormer& spline, LoftingGroup& group, float copyLength,
                  segment_bend::Lanes lanes = segment_bend::Widest());
  // Hands its working arrays back to the group (Kept).
  ~SegmentDeformer();
  SegmentDeformer(const SegmentDeformer&) = delete;
  SegmentDeformer& operator=(const SegmentDeformer&) = delete;

  // The working arrays of a group's deformer, kept by the group from one rebuild to the next
  // so that a rebuild of the same size allocates none of them. A copied group starts without.
  class Kept;

  // Builds copy j (0 .. ActiveSegmentsNumber - 1, in increasing order) into entry j of the
  // group's ResultSegments. `flipNext` is the spline's roll state, read at the start of the
  // copy and changed by steep chords. ArgumentOutOfRangeError when the source's normals or
  // tangents run out while they are to be carried over; the entry is then left cleared.
  void BuildCopy(int j, bool& flipNext);
  // How copy j was laid, for the welder: valid after BuildCopy(j) until the deformer is gone.
  CopyLayout* LayoutOf(int j);

 private:
  struct Node {
    Vector3 position, leftP, rightP;
    float angle;
  };
  using Source = PreparedPiece;
  // A piece this rebuild bends, as prepared.
  struct Used {
    const ManagedMesh* mesh;
    std::shared_ptr<const Source> source;
  };
  // A rotation as its three columns: the images of the axes. Frames are built and applied as
  // these, without quaternions: turning many vectors by one rotation is cheaper so.
  struct Turn {
    Vector3 x, y, z;
    // The axes of the look rotation (forward, up), as Quaternion::LookRotation builds them,
    // from the forward direction already normalised (Vector3::Normalize) and a unit axis as up
    // (which normalising would leave as it is).
    static Turn Look(Vector3 normalisedForward, Vector3 unitUp);
    Turn() = default;
    Turn(Vector3 ax, Vector3 ay, Vector3 az) : x(ax), y(ay), z(az) {}
    Vector3 operator*(Vector3 v) const { return x * v.x + y * v.y + z * v.z; }
  };
  // Where a place of a copy lies on the curve: the node pair, the parameter between them, the
  // up vector and roll the roll state gives, and the forward direction there.
  struct Place {
    int node = 0, second = 0;
    float t = 0;
    int up = 0;  // index into up, left, right
    float roll = 0;
    int8_t flip = 0;
    // Taken along arcs_[node] at tau when onArc (PlaceAt leaves that to its caller).
    bool onArc = false;
    float tau = 0;
    Vector3 forward;
  };
  // The curve frame at one place of a copy.
  struct Frame {
    Vector3 origin;   // the first node of the curve segment
    Vector3 bezier;   // the curve point relative to it
    Turn turn;        // the roll after the turn into the curve's frame: Rr * Q
    int8_t flip = 0;  // what the place does to the roll state: +1 sets it, -1 clears it
  };

  // The piece as prepared, from the group's prepared pieces when they hold it.
  const Source& Prepare(const std::shared_ptr<ManagedMesh>& piece);
  static void SpreadBlocks(Source& s, const ManagedMesh& mesh);
  // `from` carries the node lookup from one place to the next (NodeParameterTable::GetNodeT).
  // Written into `place` where it is kept: a place handed back through the stack and copied
  // would be read in wide pieces right after its narrow stores, which the processor cannot
  // pass on from store to load.
  void PlaceAt(float fullT, int j, float baseRoll, std::size_t& from, Place& place) const;
  Frame FrameAt(const Place& place);
  // FrameAt of each of `count` places, four side by side.
  void FramesAt(const Place* places, std::size_t count, Frame* out);
  // The source's blocks bent with frames_ into the arrays (a null channel is not carried).
  void BendBlocks(const Source& source, const ManagedMesh& mesh, Vector3* outVertices, Vector3* outNormals,
                  Vector4* outTangents);
  // Adds a block of `count` vertices from `first` on, with its spread.
  static void AddBlock(Source& s, std::size_t first, int count, const Vector3* normals);
  std::string GroupName() const;
  [[noreturn]] void OutOfChannel(const char* channel, std::size_t k, std::size_t size, int j) const;

  const SplineFormer& spline_;
  LoftingGroup& group_;
  float copyLength_;
  Vector3 loftDirection_;
  Vector3 segmentScale_;
  float loftAngle_;
  bool quadraticSmooth_, rollerCoasterFix_, loop_;
  std::vector<Node> nodes_;
  std::vector<SlerpArc> arcs_;  // of node i to its second node
  // The segment's own frame (the look rotation of the loft axis) for each of the up vectors:
  // up, left, right, as its three axes.
  Turn segmentFrame_[3];
  // The roll angle of the last frame built, and its cosine and sine: neighbouring frames of
  // a road mostly share it.
  float rollAngle_ = 0, rollCos_ = 1, rollSin_ = 0;
  NodeParameterTable parameters_;
  std::size_t parameterFrom_ = 0;  // where the last place's node lookup ended
  std::vector<Used> used_;
  std::vector<Place> places_;
  std::vector<Frame> frames_;
  segment_bend::Lanes laneWidth_;
  std::vector<segment_bend::Frame> columns_;  // frames_ as the bend reads them
  std::vector<segment_bend::FrameLanes> lanes_;
  std::vector<CopyLayout> layouts_;
};

class SegmentDeformer::Kept {
 public:
  Kept() = default;
  Kept(const Kept&) {}
  Kept& operator=(const Kept&) { return *this; }
  Kept(Kept&&) = default;
  Kept& operator=(Kept&&) = default;

 private:
  friend class SegmentDeformer;
  std::vector<Node> nodes;
  std::vector<SlerpArc> arcs;
  std::vector<Used> used;
  std::vector<Place> places;
  std::vector<Frame> frames;
  std::vector<segment_bend::Frame> columns;
  std::vector<segment_bend::FrameLanes> lanes;
  std::vector<CopyLayout> layouts;
};

}  // namespace tarmac
