#pragma once
// Welding the seam between two copies of a road segment. Every vertex of the earlier copy (a)
// is compared, in order, with every vertex of the later one (b); a pair closer than the
// welding distance moves b's vertex onto a's and blends the two normals. SeamWelder gets the
// same result without comparing all pairs: a grid over b finds the close ones, and they are
// visited in the order the pairwise loop meets them, so every move and every normal blend
// happens as it would there. Before the grid, a line from one copy's middle to the other's
// sorts out the vertices too far along it to meet anything: of two neighbouring copies only
// their ends are left. WeldSeamAllPairs is that pairwise loop, kept as the reference.
//
// Copies the deformer built come with their layout (CopyLayout): the place and turn of each
// cross-section and how far its vertices reach from it. From that the welder proves, in a few
// steps per cross-section, that only the earlier copy's last ring can meet the later one's first
// ring (each copy's cross-sections are laid out in lanes for that once, at the seam where it is
// the later copy, and kept for its other seam). It then compares those rings alone, four
// vertices of the later ring against each vertex of the earlier at a time (skipping groups whose
// boxes lie apart), and blends the matched normals in the pairwise loop's order, or four at a
// time where no vertex is matched twice. Rings whose vertices run one way along an axis and meet
// in pairs of their own take a quicker way: each vertex of the later ring looks only at the rows
// near it along that axis; and two rings of one size, each a run of neighbouring vertices, are
// matched place by place, several places at a time, where the rows beside each place lie beyond
// the welding distance along that axis.
// Where the proof does not hold (ends that are not rings, a welding distance as long as a
// cross-section's spacing, a road folded back onto itself) it falls back to the grid.
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "lofting/managed_mesh.h"
#include "platform/math/bounds.h"
#include "platform/math/float_lanes.h"

namespace tarmac {

struct WeldOptions {
  bool weld = true;               // move b's vertex onto a's
  bool smoothNormals = false;     // blend the normals of matched vertices facing the same way
  float weldingDistance = 0.01f;  // its sign does not matter
};

// How far the vertices of one cross-section of a segment reach from its point on the loft
// axis: along the axis (a scaled offset need not stay square to it) and across it.
struct SectionReach {
  float alongLo = 0, alongHi = 0;
  float radius = 0;
};

// How one built copy lies. The vertices of cross-section s were built as
// sections()[s].point + turn * offset, offset being the source vertex's scaled offset from the axis.
// What the welder's kept lanes are laid out from (the axis, the cross-sections and their reach)
// is written only through the calls below, each of which gives the layout a new stamp: lanes
// laid out under one stamp hold for the layout as long as it has that stamp.
class CopyLayout {
 public:
  struct Section {
    Vector3 point;
    Vector3 x, y, z;  // the turn's columns
    float size = 0;   // sum of the magnitudes of the terms the point was added from, for rounding
  };

  CopyLayout() = default;
  // A copy lies as the original does, under the same stamp; what a layout is moved from is
  // left not laid out.
  CopyLayout(const CopyLayout&) = default;
  CopyLayout& operator=(const CopyLayout&) = default;
  CopyLayout(CopyLayout&& other) noexcept;
  CopyLayout& operator=(CopyLayout&& other) noexcept;

  // Lays the copy out afresh: the loft direction, `count` cross-sections (cross-section s is
  // sectionAt(s)) and how far each one's vertices reach.
  template <class SectionAt>
  void Lay(Vector3 axis, std::size_t count, SectionAt sectionAt, std::span<const SectionReach> reach) {
    axis_ = axis;
    sections_.resize(count + 1);
    for (std::size_t s = 0; s < count; ++s) sections_[s] = sectionAt(s);
    sections_[count] = Section{};
    laidOut_ = true;
    SetReach(reach);  // and the new stamp
  }
  void Lay(Vector3 axis, std::span<const Section> sections, std::span<const SectionReach> reach) {
    Lay(axis, sections.size(), [&](std::size_t s) { return sections[s]; }, reach);
  }
  // Cross-section s (below sections().size()) changed, or the reach.
  void SetSection(std::size_t s, const Section& section);
  void SetReach(std::span<const SectionReach> reach);
  // Not laid out: no cross-sections, no reach.
  void Clear();

  bool laidOut() const { return laidOut_; }
  Vector3 axis() const { return axis_; }
  std::span<const Section> sections() const {
    return {sections_.data(), sections_.empty() ? 0 : sections_.size() - 1};
  }
  std::span<const SectionReach> reach() const { return {reach_.data(), reach_.empty() ? 0 : reach_.size() - 1}; }
  // Different for every write above, in every layout; never 0.
  std::uint64_t stamp() const { return stamp_; }

  const std::vector<int>* startRing = nullptr;  // increasing vertex indices of the first section
  const std::vector<int>* endRing = nullptr;    // and of the last
  int startSection = 0, endSection = 0;
  // How far welds have moved any of its vertices since it was built (infinity: not known).
  float moved = 0;

 private:
  void Restamp();

  Vector3 axis_;  // the loft direction, in the segment's own space
  // Each with one spare entry (zeros) past its last, so that the lanes' wide reads of the
  // last one stay inside.
  std::vector<Section> sections_;
  std::vector<SectionReach> reach_;
  bool laidOut_ = false;
  std::uint64_t stamp_ = NewStamp();
  static std::uint64_t NewStamp();
};

// A copy's cross-sections as the rings-only proof reads them: eight to a block, each of the
// sixteen numbers it takes of a cross-section (the point, the turn's columns, the reach along
// the axis and across it, and the size of its terms) in eight lanes, so that the heights take no
// shuffles. A welder lays out the later copy of each seam and keeps it for the next seam, where
// that copy is the earlier one, as long as the layout keeps the stamp it was laid out under.
struct SectionLanes {
  static constexpr int kWidth = 8;
  enum Row { kPointX, kPointY, kPointZ, kXX, kXY, kXZ, kYX, kYY, kYZ, kZX, kZY, kZZ, kAlongLo, kAlongHi, kRadius, kSize,
             kRows };
  struct alignas(32) Block {
    float row[kRows][kWidth];
  };
  std::vector<Block> blocks;  // in the last one's lanes, those past the last cross-section repeat it
  int count = 0;
  Vector3 axis;
  std::uint64_t stamp = 0;  // of the layout laid out (no layout has 0)

  // Whether these lanes are `layout`'s cross-sections as they are now.
  bool Hold(const CopyLayout& layout) const {
    return stamp == layout.stamp() && layout.laidOut() && static_cast<std::size_t>(count) == layout.sections().size();
  }
  // Lays out `layout`, whose reach has an entry for each of its cross-sections, eight
  // cross-sections at a time (where the processor can) or four: the same lanes either way.
  void LayOut(const CopyLayout& layout, bool eightWide = lanes::HasEightLanes());
};

// The blend of two matched normals: Vector3::Slerp(a, b, 0.5f) to within rounding (1e-6 of
// the mean length), without its angle, sine and cosine. For t = 0.5 the slerp's direction is
// that of the sum of the two unit directions, and its length the mean of the two lengths. Both
// welds blend with this one function, so they agree to the bit.
Vector3 HalfwayNormal(Vector3 a, Vector3 b);
// HalfwayNormal of four pairs at once, out[j] of a[j] and b[j], each the same to the bit: the
// same operations in the same order, four lanes wide.
void HalfwayNormals(const Vector3 a[4], const Vector3 b[4], Vector3 out[4]);

// The pairwise loop: the work is the product of the two vertex counts.
void WeldSeamAllPairs(const WeldOptions& options, ManagedMesh& a, ManagedMesh& b);

class SeamWelder {
 public:
  // A welder matches rings place by place eight at a time where the processor can, or four
  // (which tests ask for to hold both to the pairwise weld on any processor).
  explicit SeamWelder(bool eightWide = lanes::HasEightLanes()) : eightWide_(eightWide && lanes::HasEightLanes()) {}

  // Same result as WeldSeamAllPairs, including a and b being one container (a looped road of
  // one copy), and the same errors at the same point: MissingReferenceError for unset vertex
  // arrays, ArgumentOutOfRangeError when a matched vertex has no normal to blend.
  void Weld(const WeldOptions& options, ManagedMesh& a, ManagedMesh& b);
  // The same, for two copies whose layouts are known; b's layout learns how far its vertices
  // moved. Either layout may be null (then it is the grid weld).
  void Weld(const WeldOptions& options, ManagedMesh& a, const CopyLayout* layoutA, ManagedMesh& b,
            CopyLayout* layoutB);
  // How the last Weld went: through the rings alone, or the grid.
  bool lastWeldUsedRings() const { return usedRings_; }

  using Lanes = lanes::F4;  // four floats compared at once

 private:
  // Whether only a's last ring and b's first can come within `reach` of each other.
  // Lays out b's cross-sections (laidOut_[1]), and a's unless they are those of the seam before.
  bool OnlyRingsMeet(const CopyLayout& a, const CopyLayout& b, float reach);
  void WeldRings(const WeldOptions& options, ManagedMesh& a, const CopyLayout& layoutA, ManagedMesh& b,
                 CopyLayout& layoutB);
  // The rings' weld when both are runs of n neighbouring vertices (va, vb, and their normals na,
  // nb, or null where normals are not blended) in which each vertex can meet only the one in its
  // own place; false, with nothing written, where that is not shown. moved2: the farthest
  // move's square.
  bool WeldDiagonal(const Vector3* va, Vector3* vb, std::size_t n, float r2, bool weld, Vector3* na, Vector3* nb,
                    float& moved2);
  // The rings' pairs when the earlier ring runs one way along an axis and no vertex of either
  // ring is in two pairs (pairFrom_, pairTo_: a's and b's vertex indices), with the farthest
  // move's square in moved2; false, with nothing written, where that does not hold.
  bool SweepRings(const Vector3* va, const int* ra, std::size_t n, const Vector3* vb, const int* rb, std::size_t m,
                  float r2, bool weld, float& moved2);
  // The normal blends of the pairs the rows met (rowHits_), in the pairwise loop's order, or
  // four at a time when no vertex (`shared`) is in two pairs.
  void BlendRows(const int* ra, const int* rb, std::size_t n, std::size_t words, Vector3* na, Vector3* nb,
                 bool shared);
  void WeldGrid(const WeldOptions& options, ManagedMesh& a, ManagedMesh& b);

  // The cell index along one axis of a position in cells, kept inside the grid: points that
  // move out of it are filed in its border cells, and the queries near them look there.
  int Clamped(float cells, int axis) const;
  int Axis(float coordinate, int axis) const;
  int CellOf(Vector3 p) const;
  void Insert(int k, int cell);
  void Remove(int k);

  // The grid covers b's vertices that are left, widened by the welding distance.
  Vector3 origin_;
  float inverseCell_ = 1;
  int dims_[3] = {1, 1, 1};
  std::vector<int> head_;  // first vertex of b in each cell, or -1
  std::vector<int> next_;
  std::vector<int> cellOf_;  // -1 for vertices of b outside the grid
  std::vector<int> candidates_;
  std::vector<float> along_;  // each of a's vertices' place along the seam's line
  // Four points coordinate by coordinate: b's first ring is kept four vertices to a block.
  struct RingBlock {
    Lanes x, y, z;
  };
  // A box round finite points, x, y and z in the first three lanes (the fourth stays 0).
  struct LaneBox {
    Lanes lo = {INFINITY, INFINITY, INFINITY, 0}, hi = {-INFINITY, -INFINITY, -INFINITY, 0};
    void Add(Vector3 p) {
      const Lanes q = {p.x, p.y, p.z, 0};
      lo = q < lo ? q : lo;
      hi = q > hi ? q : hi;
    }
  };
  std::vector<RingBlock> ring_;
  std::vector<LaneBox> ringBoxes_;     // round each block of b's ring
  std::vector<RingBlock> rowPoints_;   // a's last ring, each coordinate in four lanes
  std::vector<LaneBox> rowBoxes_;      // round each four of a's ring
  std::vector<std::uint64_t> rowHits_;  // per row of a's ring, the ring vertices of b it met
  std::vector<std::uint64_t> movedBits_;  // ring vertices of b that some row met
  std::vector<Vector3> sweepRows_;   // a's last ring, for the sweep
  std::vector<float> sweepPlaces_;   // and its place along the sweep's axis
  std::vector<unsigned char> rowMet_;
  std::vector<int> pairFrom_, pairTo_;
  std::vector<Vector3> before_;  // b's vertices before a grid weld
  // The proof's lanes of the last seam's later copy, and of this seam's other copy.
  SectionLanes laidOut_[2];
  bool usedRings_ = false;
  bool eightWide_;
};

}  // namespace tarmac
