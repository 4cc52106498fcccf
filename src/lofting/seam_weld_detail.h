#pragma once
// What the three seam welds (pairwise, grid and ring) share: the checked access to a copy's
// arrays, what one matched pair does, and four-float lanes with the steps of the normal blend
// and of box tests done lane by lane. Included only by the weld's own sources and tests.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "lofting/seam_weld.h"
#include "platform/core/errors.h"
#include "platform/math/float_lanes.h"

namespace tarmac::seam_weld_detail {

inline std::vector<Vector3>& VerticesOf(ManagedMesh& mesh, const char* which) {
  if (!mesh.vertices) throw MissingReferenceError(std::string("the ") + which + " copy of a seam has no vertices");
  return *mesh.vertices;
}

inline Vector3& NormalOf(ManagedMesh& mesh, int index, const char* which) {
  const long long size = mesh.normals ? static_cast<long long>(mesh.normals->size()) : 0;
  if (index < 0 || index >= size) {
    throw ArgumentOutOfRangeError(std::string("smoothing a seam needs the normal of vertex ") + std::to_string(index) +
                                  " of the " + which + " copy, which has " + std::to_string(size) + " normals");
  }
  return (*mesh.normals)[static_cast<std::size_t>(index)];
}

inline float SquaredDistance(Vector3 p, Vector3 q) {
  const float dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
  return dz * dz + (dy * dy + dx * dx);
}

// What one matched pair does, in the order the pairwise loop does it.
inline void Join(const WeldOptions& options, ManagedMesh& a, int i, ManagedMesh& b, int k) {
  if (options.weld) (*b.vertices)[static_cast<std::size_t>(k)] = (*a.vertices)[static_cast<std::size_t>(i)];
  if (options.smoothNormals) {
    Vector3& nA = NormalOf(a, i, "earlier");
    Vector3& nB = NormalOf(b, k, "later");
    if (Vector3::Dot(nA, nB) > 0) {
      const Vector3 s = HalfwayNormal(nA, nB);
      nA = s;
      nB = s;
    }
  }
}

using Lanes = SeamWelder::Lanes;
using Masks = lanes::I4;
using lanes::Abs;
using lanes::Load;
using lanes::Sqrt;

// Bit j set where lane j of a comparison holds.
inline unsigned LaneBits(Masks m) { return static_cast<unsigned>(lanes::Bits(m)); }

inline bool Finite(Vector3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Rounding of the float distance test can pass a pair a hair further apart than the welding
// distance; the grid looks that much further.
inline constexpr double kReachSlack = 1.0001;
// Cells at least this many welding distances wide: a point's reach then spans at most two
// cells per axis.
inline constexpr double kCellWidths = 2.5;
// Normals up to this long are blended without the slerp.
inline constexpr float kLongNormal = 1e9f;

// Three coordinates of four vectors.
struct VectorLanes {
  Lanes x, y, z;
};

// HalfwayNormal's steps, lane by lane, as far as its own way goes: the lanes set in the mask
// hold its result; it hands the others to the slerp.
inline Masks HalfwayLanes(const VectorLanes& a, const VectorLanes& b, VectorLanes& out) {
  const Lanes lengthA = Sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  const Lanes lengthB = Sqrt(b.x * b.x + b.y * b.y + b.z * b.z);
  const Lanes sx = a.x * lengthB + b.x * lengthA, sy = a.y * lengthB + b.y * lengthA, sz = a.z * lengthB + b.z * lengthA;
  const Lanes sumSquared = sx * sx + sy * sy + sz * sz;
  const Lanes product = lengthA * lengthB;
  const Masks fast = (lengthA > Mathf::kNormalizeEpsilon) & (lengthB > Mathf::kNormalizeEpsilon) &
                     (lengthA < kLongNormal) & (lengthB < kLongNormal) & (sumSquared >= 0.5f * product * product);
  const Lanes scale = (lengthA + (lengthB - lengthA) * 0.5f) / Sqrt(sumSquared);
  out = {sx * scale, sy * scale, sz * scale};
  return fast;
}

// Four neighbouring vectors (48 bytes) as three coordinates of four lanes, and back.
inline VectorLanes LoadRun(const Vector3* v) {
  const float* f = &v->x;
  const Lanes l0 = Load(f), l1 = Load(f + 4), l2 = Load(f + 8);  // x0 y0 z0 x1 | y1 z1 x2 y2 | z2 x3 y3 z3
  return {__builtin_shufflevector(__builtin_shufflevector(l0, l1, 0, 3, 6, 7), l2, 0, 1, 2, 5),
          __builtin_shufflevector(__builtin_shufflevector(l0, l1, 1, 4, 7, 7), l2, 0, 1, 2, 6),
          __builtin_shufflevector(__builtin_shufflevector(l0, l1, 2, 5, 5, 5), l2, 0, 1, 4, 7)};
}

inline void StoreRun(const VectorLanes& v, Vector3* out) {
  const Lanes xy01 = __builtin_shufflevector(v.x, v.y, 0, 4, 1, 5);  // x0 y0 x1 y1
  const Lanes xy23 = __builtin_shufflevector(v.x, v.y, 2, 6, 3, 7);  // x2 y2 x3 y3
  const Lanes yz12 = __builtin_shufflevector(v.y, v.z, 1, 5, 2, 6);  // y1 z1 y2 z2
  const Lanes l[3] = {__builtin_shufflevector(xy01, v.z, 0, 1, 4, 2), __builtin_shufflevector(yz12, xy23, 0, 1, 4, 5),
                      __builtin_shufflevector(xy23, v.z, 6, 2, 3, 7)};
  std::memcpy(&out->x, l, sizeof l);
}

// The normal blends of `count` pairs (a's normal from[j] with b's to[j]) of which no two share
// a normal, four at a time, each the same to the bit as HalfwayNormal where the normals face
// the same way.
void BlendApart(const int* from, const int* to, std::size_t count, Vector3* na, Vector3* nb);

// Eight floats at once, for the steps that go eight wide where the processor can (chosen when
// the program runs, lanes::HasEightLanes); each lane rounds as the four-wide and the scalar
// steps do.
using Lanes8 = lanes::F8;
using Masks8 = lanes::I8;

// What the rings-only proof needs of one copy's cross-sections other than `skip`, as heights
// over the plane through `origin` square to `normal` (a unit vector): their lowest and highest
// heights, the biggest size, and a sum that is a finite number only if all heights are; and
// `skip`'s own lowest and highest heights and size, where it is one of the cross-sections (else
// not numbers), each the same to the bit as the others'.
struct Span {
  float lo = INFINITY, hi = -INFINITY, size = 0, check = 0;
  float skipLo = NAN, skipHi = NAN, skipSize = NAN;
};
// The span of a copy laid out in lanes, whose vertices have moved up to `moved` since it was
// built; eight cross-sections at a time where the processor has eight-wide lanes
// (lanes::HasEightLanes), else four. Either way gives the same lows, highs and sizes to the bit.
Span SpanOf(const SectionLanes& lanes, int skip, float moved, Vector3 origin, Vector3 normal);
Span SpanOfFourWide(const SectionLanes& lanes, int skip, float moved, Vector3 origin, Vector3 normal);
Span SpanOfEightWide(const SectionLanes& lanes, int skip, float moved, Vector3 origin, Vector3 normal);
// The spans of two copies over one plane at once (the proof's a and b), as SpanOf gives them.
void SpansOf(const SectionLanes& a, int skipA, float movedA, const SectionLanes& b, int skipB, float movedB,
             Vector3 origin, Vector3 normal, Span& spanA, Span& spanB);
// The same of a layout as it stands (laid out for the call).
Span SpanOf(const CopyLayout& layout, int skip, Vector3 origin, Vector3 normal);
Span SpanOfFourWide(const CopyLayout& layout, int skip, Vector3 origin, Vector3 normal);
Span SpanOfEightWide(const CopyLayout& layout, int skip, Vector3 origin, Vector3 normal);

// An axis-aligned box of points, grown with plain comparisons (the points are finite).
struct Box {
  Vector3 lo, hi;
  bool empty = true;
  void Add(Vector3 p) {
    if (empty) {
      lo = hi = p;
      empty = false;
      return;
    }
    lo = {p.x < lo.x ? p.x : lo.x, p.y < lo.y ? p.y : lo.y, p.z < lo.z ? p.z : lo.z};
    hi = {p.x > hi.x ? p.x : hi.x, p.y > hi.y ? p.y : hi.y, p.z > hi.z ? p.z : hi.z};
  }
  bool Holds(Vector3 p) const {
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
};

// The box widened by `reach`, rounded outward, so a float comparison against it never turns
// away a point that is within reach.
struct Bounds3 {
  float lo[3], hi[3];
  Bounds3(const Box& box, double reach) {
    const float l[3] = {box.lo.x, box.lo.y, box.lo.z}, h[3] = {box.hi.x, box.hi.y, box.hi.z};
    for (int d = 0; d < 3; ++d) {
      lo[d] = std::nextafter(static_cast<float>(l[d] - reach), -INFINITY);
      hi[d] = std::nextafter(static_cast<float>(h[d] + reach), INFINITY);
    }
  }
  bool Holds(Vector3 p) const {
    return p.x >= lo[0] && p.x <= hi[0] && p.y >= lo[1] && p.y <= hi[1] && p.z >= lo[2] && p.z <= hi[2];
  }
};

}  // namespace tarmac::seam_weld_detail
