#include "lofting/seam_weld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <utility>

#include "platform/core/errors.h"

namespace tarmac {

namespace {

std::vector<Vector3>& VerticesOf(ManagedMesh& mesh, const char* which) {
  if (!mesh.vertices) throw MissingReferenceError(std::string("the ") + which + " copy of a seam has no vertices");
  return *mesh.vertices;
}

Vector3& NormalOf(ManagedMesh& mesh, int index, const char* which) {
  const long long size = mesh.normals ? static_cast<long long>(mesh.normals->size()) : 0;
  if (index < 0 || index >= size) {
    throw ArgumentOutOfRangeError(std::string("smoothing a seam needs the normal of vertex ") + std::to_string(index) +
                                  " of the " + which + " copy, which has " + std::to_string(size) + " normals");
  }
  return (*mesh.normals)[static_cast<std::size_t>(index)];
}

float SquaredDistance(Vector3 p, Vector3 q) {
  const float dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
  return dz * dz + (dy * dy + dx * dx);
}

// What one matched pair does, in the order the pairwise loop does it.
void Join(const WeldOptions& options, ManagedMesh& a, int i, ManagedMesh& b, int k) {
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
using Masks = int __attribute__((vector_size(16)));

// Bit j set where lane j of a comparison holds.
unsigned LaneBits(Masks m) {
#if defined(__SSE__)
  return static_cast<unsigned>(__builtin_ia32_movmskps(reinterpret_cast<__attribute__((vector_size(16))) float>(m)));
#else
  const Masks bits = {1, 2, 4, 8};
  m &= bits;
  return static_cast<unsigned>(m[0] | m[1] | m[2] | m[3]);
#endif
}

bool Finite(Vector3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Rounding of the float distance test can pass a pair a hair further apart than the welding
// distance; the grid looks that much further.
constexpr double kReachSlack = 1.0001;
// Cells at least this many welding distances wide: a point's reach then spans at most two
// cells per axis.
constexpr double kCellWidths = 2.5;
// Normals up to this long are blended without the slerp.
constexpr float kLongNormal = 1e9f;

}  // namespace

Vector3 HalfwayNormal(Vector3 a, Vector3 b) {
  const float lengthA = a.magnitude(), lengthB = b.magnitude();
  // Short, long or not finite: the slerp's own way (for short normals, a straight blend). Up to
  // kLongNormal, the products and squares below stay finite.
  if (!(lengthA > Mathf::kNormalizeEpsilon && lengthB > Mathf::kNormalizeEpsilon && lengthA < kLongNormal &&
        lengthB < kLongNormal)) {
    return Vector3::Slerp(a, b, 0.5f);
  }
  // The sum of the two unit directions, times lengthA * lengthB: no division on the way.
  const Vector3 sum = a * lengthB + b * lengthA;
  // The sum of the unit directions is 2 cos(angle / 2) long: well over 1 for normals facing the
  // same way (the ones a weld blends), short and losing its direction to rounding as they turn
  // opposite.
  const float sumSquared = sum.sqrMagnitude();
  const float product = lengthA * lengthB;
  if (!(sumSquared >= 0.5f * product * product)) return Vector3::Slerp(a, b, 0.5f);
  return sum * (Mathf::LerpUnclamped(lengthA, lengthB, 0.5f) / std::sqrt(sumSquared));
}

namespace {

Lanes Abs(Lanes v) {
  const Masks magnitude = {0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff};
  return reinterpret_cast<Lanes>(reinterpret_cast<Masks>(v) & magnitude);
}

Lanes SquareRoot(Lanes v) {
#if defined(__SSE__)
  return __builtin_ia32_sqrtps(v);
#else
  return Lanes{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}

}  // namespace

namespace {

// Four floats from `p` on.
Lanes Load(const float* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Three coordinates of four vectors.
struct VectorLanes {
  Lanes x, y, z;
};

// HalfwayNormal's steps, lane by lane, as far as its own way goes: the lanes set in the mask
// hold its result; it hands the others to the slerp.
Masks HalfwayLanes(const VectorLanes& a, const VectorLanes& b, VectorLanes& out) {
  const Lanes lengthA = SquareRoot(a.x * a.x + a.y * a.y + a.z * a.z);
  const Lanes lengthB = SquareRoot(b.x * b.x + b.y * b.y + b.z * b.z);
  const Lanes sx = a.x * lengthB + b.x * lengthA, sy = a.y * lengthB + b.y * lengthA, sz = a.z * lengthB + b.z * lengthA;
  const Lanes sumSquared = sx * sx + sy * sy + sz * sz;
  const Lanes product = lengthA * lengthB;
  const Masks fast = (lengthA > Mathf::kNormalizeEpsilon) & (lengthB > Mathf::kNormalizeEpsilon) &
                     (lengthA < kLongNormal) & (lengthB < kLongNormal) & (sumSquared >= 0.5f * product * product);
  const Lanes scale = (lengthA + (lengthB - lengthA) * 0.5f) / SquareRoot(sumSquared);
  out = {sx * scale, sy * scale, sz * scale};
  return fast;
}

// Four neighbouring vectors (48 bytes) as three coordinates of four lanes, and back.
VectorLanes LoadRun(const Vector3* v) {
  const float* f = &v->x;
  const Lanes l0 = Load(f), l1 = Load(f + 4), l2 = Load(f + 8);  // x0 y0 z0 x1 | y1 z1 x2 y2 | z2 x3 y3 z3
  return {__builtin_shufflevector(__builtin_shufflevector(l0, l1, 0, 3, 6, 7), l2, 0, 1, 2, 5),
          __builtin_shufflevector(__builtin_shufflevector(l0, l1, 1, 4, 7, 7), l2, 0, 1, 2, 6),
          __builtin_shufflevector(__builtin_shufflevector(l0, l1, 2, 5, 5, 5), l2, 0, 1, 4, 7)};
}

void StoreRun(const VectorLanes& v, Vector3* out) {
  const Lanes xy01 = __builtin_shufflevector(v.x, v.y, 0, 4, 1, 5);  // x0 y0 x1 y1
  const Lanes xy23 = __builtin_shufflevector(v.x, v.y, 2, 6, 3, 7);  // x2 y2 x3 y3
  const Lanes yz12 = __builtin_shufflevector(v.y, v.z, 1, 5, 2, 6);  // y1 z1 y2 z2
  const Lanes l[3] = {__builtin_shufflevector(xy01, v.z, 0, 1, 4, 2), __builtin_shufflevector(yz12, xy23, 0, 1, 4, 5),
                      __builtin_shufflevector(xy23, v.z, 6, 2, 3, 7)};
  std::memcpy(&out->x, l, sizeof l);
}

}  // namespace

void HalfwayNormals(const Vector3 a[4], const Vector3 b[4], Vector3 out[4]) {
  const VectorLanes la = {{a[0].x, a[1].x, a[2].x, a[3].x}, {a[0].y, a[1].y, a[2].y, a[3].y}, {a[0].z, a[1].z, a[2].z, a[3].z}};
  const VectorLanes lb = {{b[0].x, b[1].x, b[2].x, b[3].x}, {b[0].y, b[1].y, b[2].y, b[3].y}, {b[0].z, b[1].z, b[2].z, b[3].z}};
  VectorLanes r;
  const Masks fast = HalfwayLanes(la, lb, r);
  for (int j = 0; j < 4; ++j) out[j] = fast[j] ? Vector3{r.x[j], r.y[j], r.z[j]} : HalfwayNormal(a[j], b[j]);
}

void WeldSeamAllPairs(const WeldOptions& options, ManagedMesh& a, ManagedMesh& b) {
  const float r2 = options.weldingDistance * options.weldingDistance;
  const std::vector<Vector3>& va = VerticesOf(a, "earlier");
  const std::vector<Vector3>& vb = VerticesOf(b, "later");
  const int countA = static_cast<int>(va.size());
  const int countB = static_cast<int>(vb.size());
  for (int i = 0; i < countA; ++i) {
    for (int k = 0; k < countB; ++k) {
      if (SquaredDistance(va[static_cast<std::size_t>(i)], vb[static_cast<std::size_t>(k)]) < r2)
        Join(options, a, i, b, k);
    }
  }
}

int SeamWelder::Clamped(float c, int axis) const {
  if (!(c > 0)) return 0;
  const int top = dims_[axis] - 1;
  return c >= static_cast<float>(top) ? top : static_cast<int>(c);
}

int SeamWelder::Axis(float coordinate, int axis) const {
  return Clamped((coordinate - origin_[axis]) * inverseCell_, axis);
}

int SeamWelder::CellOf(Vector3 p) const { return (Axis(p.z, 2) * dims_[1] + Axis(p.y, 1)) * dims_[0] + Axis(p.x, 0); }

void SeamWelder::Insert(int k, int cell) {
  const auto kk = static_cast<std::size_t>(k);
  cellOf_[kk] = cell;
  next_[kk] = head_[static_cast<std::size_t>(cell)];
  head_[static_cast<std::size_t>(cell)] = k;
}

void SeamWelder::Remove(int k) {
  // Cells hold a vertex or two: walking the list is cheaper than keeping back links.
  int* link = &head_[static_cast<std::size_t>(cellOf_[static_cast<std::size_t>(k)])];
  while (*link != k) link = &next_[static_cast<std::size_t>(*link)];
  *link = next_[static_cast<std::size_t>(k)];
  cellOf_[static_cast<std::size_t>(k)] = -1;
}

namespace {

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

}  // namespace

void SeamWelder::Weld(const WeldOptions& options, ManagedMesh& a, ManagedMesh& b) {
  usedRings_ = false;
  WeldGrid(options, a, b);
}

namespace {

// The heights of a cross-section's vertices over the plane through `origin` square to `normal`
// (a unit vector): the point's own height, and the offsets' turned reach along the normal.
struct Heights {
  float lo, hi;
};
inline __attribute__((always_inline)) Heights HeightsOf(const CopyLayout::Section& section, const SectionReach& reach,
                                                        Vector3 axis, float moved, Vector3 origin, Vector3 normal) {
  // The turn's transpose carries the normal into the segment's space: offset . g is the
  // offset's height.
  const Vector3 g{Vector3::Dot(section.x, normal), Vector3::Dot(section.y, normal), Vector3::Dot(section.z, normal)};
  const float alongG = Vector3::Dot(g, axis);
  const float acrossG = std::sqrt(std::max(0.0f, g.sqrMagnitude() - alongG * alongG));
  const float centre = Vector3::Dot(section.point - origin, normal);
  const float u = alongG * reach.alongLo, v = alongG * reach.alongHi;
  const float spread = reach.radius * acrossG + moved;
  return {centre + std::min(u, v) - spread, centre + std::max(u, v) + spread};
}

float SizeOf(Vector3 v) { return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z); }

// Every vertex and height of a cross-section is a sum of terms no bigger than this.
float SizeOf(const CopyLayout::Section& section, const SectionReach& reach) {
  return section.size + reach.radius + std::fabs(reach.alongLo) + std::fabs(reach.alongHi);
}

// What the proof needs of one copy's cross-sections other than `skip`: their lowest and highest
// heights, the biggest size, and a sum that is a finite number only if all heights are.
struct Span {
  float lo = INFINITY, hi = -INFINITY, size = 0, check = 0;
};
// Rows of four floats turned into columns.
void Transpose(Lanes& r0, Lanes& r1, Lanes& r2, Lanes& r3) {
  const Lanes t0 = __builtin_shufflevector(r0, r1, 0, 4, 1, 5), t1 = __builtin_shufflevector(r2, r3, 0, 4, 1, 5);
  const Lanes t2 = __builtin_shufflevector(r0, r1, 2, 6, 3, 7), t3 = __builtin_shufflevector(r2, r3, 2, 6, 3, 7);
  r0 = __builtin_shufflevector(t0, t1, 0, 1, 4, 5), r1 = __builtin_shufflevector(t0, t1, 2, 3, 6, 7);
  r2 = __builtin_shufflevector(t2, t3, 0, 1, 4, 5), r3 = __builtin_shufflevector(t2, t3, 2, 3, 6, 7);
}

// A section is thirteen floats: the point, the turn's three columns, the size. Its first twelve
// are read as three rows of four.
static_assert(sizeof(CopyLayout::Section) == 13 * sizeof(float) && sizeof(Vector3) == 3 * sizeof(float));

// SpanOf over the sections four at a time: in every lane the steps of HeightsOf and SizeOf, so
// the lows, highs and sizes are theirs to the bit.
Span SpanOf(const CopyLayout& layout, int skip, Vector3 origin, Vector3 normal) {
  const CopyLayout::Section* sections = layout.sections.data();
  const SectionReach* reach = layout.reach->data();
  const int count = static_cast<int>(layout.sections.size());
  const Vector3 axis = layout.axis;
  const float moved = layout.moved;
  Lanes lo = {INFINITY, INFINITY, INFINITY, INFINITY}, hi = -lo, size = {0, 0, 0, 0}, check = size;
  const Lanes zero = size;
  const Masks laneIndex = {0, 1, 2, 3};
  for (int first = 0; first < count; first += 4) {
    // Lanes past the end repeat the last section, and they and the skipped one count for nothing.
    int s[4];
    for (int j = 0; j < 4; ++j) s[j] = std::min(first + j, count - 1);
    const Masks used = (laneIndex + first < count) & (laneIndex + first != skip);
    auto row = [&](int j, int offset) { return Load(reinterpret_cast<const float*>(&sections[s[j]]) + offset); };
    // Columns: point x y z and the turn's x.x; x.y x.z y.x y.y; y.z z.x z.y z.z. Each step
    // takes what it needs as late as it can, so that few lanes are held at once.
    Lanes px = row(0, 0), py = row(1, 0), pz = row(2, 0), xx = row(3, 0);
    Transpose(px, py, pz, xx);
    const Lanes centre = (px - origin.x) * normal.x + (py - origin.y) * normal.y + (pz - origin.z) * normal.z;
    Lanes xy = row(0, 4), xz = row(1, 4), yx = row(2, 4), yy = row(3, 4);
    Transpose(xy, xz, yx, yy);
    const Lanes gx = xx * normal.x + xy * normal.y + xz * normal.z;
    Lanes yz = row(0, 8), zx = row(1, 8), zy = row(2, 8), zz = row(3, 8);
    Transpose(yz, zx, zy, zz);
    const Lanes gy = yx * normal.x + yy * normal.y + yz * normal.z;
    const Lanes gz = zx * normal.x + zy * normal.y + zz * normal.z;
    const Lanes alongG = gx * axis.x + gy * axis.y + gz * axis.z;
    const Lanes across2 = (gx * gx + gy * gy + gz * gz) - alongG * alongG;
    const Lanes acrossG = SquareRoot(zero < across2 ? across2 : zero);
    const Lanes alongLo = {reach[s[0]].alongLo, reach[s[1]].alongLo, reach[s[2]].alongLo, reach[s[3]].alongLo};
    const Lanes alongHi = {reach[s[0]].alongHi, reach[s[1]].alongHi, reach[s[2]].alongHi, reach[s[3]].alongHi};
    const Lanes radius = {reach[s[0]].radius, reach[s[1]].radius, reach[s[2]].radius, reach[s[3]].radius};
    const Lanes u = alongG * alongLo, v = alongG * alongHi;
    const Lanes spread = radius * acrossG + moved;
    const Lanes hLo = centre + (v < u ? v : u) - spread;
    const Lanes hHi = centre + (u < v ? v : u) + spread;
    const Lanes sectionSize = {sections[s[0]].size, sections[s[1]].size, sections[s[2]].size, sections[s[3]].size};
    const Lanes sectionAll = sectionSize + radius + Abs(alongLo) + Abs(alongHi);
    check += used ? hLo + hHi : zero;
    lo = used & (hLo < lo) ? hLo : lo;
    hi = used & (hHi > hi) ? hHi : hi;
    size = used & (sectionAll > size) ? sectionAll : size;
  }
  Span span;
  for (int j = 0; j < 4; ++j) {
    span.check += check[j];
    span.lo = lo[j] < span.lo ? lo[j] : span.lo;
    span.hi = hi[j] > span.hi ? hi[j] : span.hi;
    span.size = size[j] > span.size ? size[j] : span.size;
  }
  return span;
}

}  // namespace

bool SeamWelder::OnlyRingsMeet(const CopyLayout& a, const CopyLayout& b, float reach) const {
  if (a.sections.empty() || b.sections.empty() || !a.reach || !b.reach || !a.endRing || !b.startRing) return false;
  if (a.startSection == a.endSection || b.startSection == b.endSection) return false;
  const auto aEndIndex = static_cast<std::size_t>(a.endSection), bStartIndex = static_cast<std::size_t>(b.startSection);
  const CopyLayout::Section& end = a.sections[aEndIndex];
  const Vector3 origin = end.point;
  const Vector3 normal = Vector3::Normalize(end.x * a.axis.x + end.y * a.axis.y + end.z * a.axis.z);
  if (normal == Vector3()) return false;
  const Span aRest = SpanOf(a, a.endSection, origin, normal);
  const Span bRest = SpanOf(b, b.startSection, origin, normal);
  const Heights aEnd = HeightsOf(end, (*a.reach)[aEndIndex], a.axis, a.moved, origin, normal);
  const Heights bStart = HeightsOf(b.sections[bStartIndex], (*b.reach)[bStartIndex], b.axis, b.moved, origin, normal);
  const float size = std::max({SizeOf(origin) + end.size, aRest.size, bRest.size, SizeOf(end, (*a.reach)[aEndIndex]),
                               SizeOf(b.sections[bStartIndex], (*b.reach)[bStartIndex])});
  const float check = aRest.check + bRest.check + aEnd.lo + aEnd.hi + bStart.lo + bStart.hi + size;
  if (!std::isfinite(check)) return false;
  const float bAllLo = std::min(bStart.lo, bRest.lo);
  // Two points whose heights differ by at least `need` are further apart than any pair the
  // float distance test can pass.
  const float need = reach * 1.001f + 1e-5f * 2 * size;
  return bAllLo - aRest.hi >= need      // a's other vertices meet nothing of b
         && bRest.lo - aEnd.hi >= need  // b's other vertices meet nothing of a
         && aEnd.lo - aRest.hi >= need; // b's ring, moved onto a's, meets nothing else of a
}

void SeamWelder::Weld(const WeldOptions& options, ManagedMesh& a, const CopyLayout* layoutA, ManagedMesh& b,
                      CopyLayout* layoutB) {
  usedRings_ = false;
  const float r2 = options.weldingDistance * options.weldingDistance;
  VerticesOf(a, "earlier");
  std::vector<Vector3>& vb = VerticesOf(b, "later");
  if (!(r2 > 0)) return;
  const float reach = std::sqrt(r2);
  if (layoutA && layoutB && &a != &b && a.vertices != b.vertices && std::isfinite(r2) && OnlyRingsMeet(*layoutA, *layoutB, reach)) {
    usedRings_ = true;
    WeldRings(options, a, *layoutA, b, *layoutB);
    return;
  }
  if (!options.weld || !layoutB) {
    WeldGrid(options, a, b);
    return;
  }
  // b's layout stays of use for the next seam if it learns how far the weld moved its vertices.
  before_ = vb;
  WeldGrid(options, a, b);
  float moved2 = 0;
  for (std::size_t k = 0; k < vb.size(); ++k) moved2 = std::max(moved2, SquaredDistance(vb[k], before_[k]));
  layoutB->moved = moved2 > 0 ? layoutB->moved + std::sqrt(moved2) * 1.0001f : layoutB->moved;
  if (!std::isfinite(layoutB->moved)) layoutB->moved = INFINITY;
}

void SeamWelder::WeldRings(const WeldOptions& options, ManagedMesh& a, const CopyLayout& layoutA, ManagedMesh& b,
                           CopyLayout& layoutB) {
  if (!options.weld && !options.smoothNormals) return;  // the pairwise loop would only compare
  const float r2 = options.weldingDistance * options.weldingDistance;
  const Vector3* va = a.vertices->data();
  Vector3* vb = b.vertices->data();
  const std::vector<int>& ringA = *layoutA.endRing;
  const std::vector<int>& ringB = *layoutB.startRing;
  const std::size_t n = ringA.size(), m = ringB.size();
  if (m == 0 || n == 0) return;
  const int* ra = ringA.data();
  const int* rb = ringB.data();
  // b's ring in blocks of four, coordinate by coordinate; the padding stands at infinity and
  // matches nothing. a's ring point by point, each coordinate in all four lanes. Each block
  // and each group of four rows has a box (x, y, z in the first three lanes) round its finite
  // points: nothing else can match.
  const std::size_t blocks = (m + 3) / 4, groups = (n + 3) / 4;
  const std::size_t words = (m + 63) / 64;
  ring_.resize(blocks);
  ringBoxes_.resize(blocks);
  rowPoints_.resize(n);
  rowBoxes_.resize(groups);
  RingBlock* ring = ring_.data();
  LaneBox* ringBoxes = ringBoxes_.data();
  RingBlock* rows = rowPoints_.data();
  LaneBox* rowBoxes = rowBoxes_.data();
  for (std::size_t c = 0; c < blocks; ++c) {
    Vector3 p[4];
    LaneBox box;
    for (std::size_t j = 0; j < 4; ++j) {
      const std::size_t q = 4 * c + j;
      p[j] = q < m ? vb[static_cast<std::size_t>(rb[q])] : Vector3{INFINITY, INFINITY, INFINITY};
      if (q < m) box.Add(p[j]);
    }
    ring[c].x = Lanes{p[0].x, p[1].x, p[2].x, p[3].x};
    ring[c].y = Lanes{p[0].y, p[1].y, p[2].y, p[3].y};
    ring[c].z = Lanes{p[0].z, p[1].z, p[2].z, p[3].z};
    ringBoxes[c] = box;
  }
  for (std::size_t g = 0; g < groups; ++g) {
    LaneBox box;
    for (std::size_t r = 4 * g; r < std::min(n, 4 * g + 4); ++r) {
      const Vector3 p = va[static_cast<std::size_t>(ra[r])];
      rows[r] = {Lanes{p.x, p.x, p.x, p.x}, Lanes{p.y, p.y, p.y, p.y}, Lanes{p.z, p.z, p.z, p.z}};
      box.Add(p);
    }
    rowBoxes[g] = box;
  }
  // Where a vertex of b stands when a row reaches it depends only on the rows before that met
  // it: a's vertices never move (they are another array). So each block of b's ring runs
  // through all the rows in turn, its four vertices held in registers, moved as they are met,
  // each distance the same sums in the same order as the pairwise loop's. The hits of each
  // row, a bit per ring vertex, give the pairwise loop's order back afterwards.
  // A group of rows whose box lies further than `apart` from the block's, along some axis,
  // meets none of its vertices: every coordinate difference there rounds to more than `apart`,
  // whose square rounds to at least the squared welding distance, and so does the sum.
  rowHits_.assign(n * words, 0);
  std::uint64_t* rowHits = rowHits_.data();
  const Lanes limit = {r2, r2, r2, r2};
  const float apart = std::sqrt(r2) * 1.001f;
  const Lanes apartLanes = {apart, apart, apart, apart};
  const bool weld = options.weld;
  // Which ring vertices were met, and whether a vertex of either ring was met twice.
  movedBits_.assign(words, 0);
  std::uint64_t* met = movedBits_.data();
  bool metTwice = false;
  Lanes movedSquared = {0, 0, 0, 0};
  for (std::size_t c = 0; c < blocks; ++c) {
    Lanes x = ring[c].x, y = ring[c].y, z = ring[c].z;
    LaneBox box = ringBoxes[c];
    unsigned metInBlock = 0;
    std::uint64_t* hitsOfRows = rowHits + c / 16;
    const unsigned shift = 4 * static_cast<unsigned>(c % 16);
    for (std::size_t g = 0; g < groups; ++g) {
      const LaneBox& near = rowBoxes[g];
      if (LaneBits(((near.lo - box.hi) > apartLanes) | ((box.lo - near.hi) > apartLanes)) != 0) continue;
      for (std::size_t r = 4 * g, end = std::min(n, 4 * g + 4); r < end; ++r) {
        const Lanes dx = rows[r].x - x, dy = rows[r].y - y, dz = rows[r].z - z;
        const Masks hit = dz * dz + (dy * dy + dx * dx) < limit;
        const unsigned bits = LaneBits(hit);
        if (bits == 0) continue;
        // Met twice: a vertex of b by this row and an earlier one, or a vertex of a (this row)
        // meeting two of b, in this block or in one before it in the same word.
        metTwice |= (metInBlock & bits) != 0 || (bits & (bits - 1)) != 0 || hitsOfRows[r * words] != 0;
        hitsOfRows[r * words] |= static_cast<std::uint64_t>(bits) << shift;
        metInBlock |= bits;
        if (!weld) continue;
        x = hit ? rows[r].x : x, y = hit ? rows[r].y : y, z = hit ? rows[r].z : z;
        box.Add(Vector3{rows[r].x[0], rows[r].y[0], rows[r].z[0]});
      }
    }
    met[c / 16] |= static_cast<std::uint64_t>(metInBlock) << shift;
    if (weld && metInBlock != 0) {
      // How far the met vertices went: SquaredDistance(now, before), lane by lane.
      const Lanes dx = x - ring[c].x, dy = y - ring[c].y, dz = z - ring[c].z;
      const Lanes d = dz * dz + (dy * dy + dx * dx);
      const Masks metLanes = (Masks{1, 2, 4, 8} & static_cast<int>(metInBlock)) != 0;
      movedSquared = metLanes & (movedSquared < d) ? d : movedSquared;
    }
    ring[c] = {x, y, z};
  }
  // The ring vertices that moved, where they stand after the rows up to `lastRow` (all of them,
  // or those before an error, whose own move happened), written to b; b's layout learns how
  // far they went.
  auto writeMoves = [&](std::size_t lastRow, std::size_t lastBit) {
    if (!weld) return;
    const bool all = lastRow + 1 == n && lastBit + 1 == m;
    float moved2 = 0;
    if (all) {
      // Every move was made: the rows measured them.
      for (int j = 0; j < 4; ++j) moved2 = std::max(moved2, movedSquared[j]);
    }
    for (std::size_t w = 0; w < words; ++w) {
      std::uint64_t movedBits = all ? met[w] : 0;
      for (std::size_t r = 0; r <= lastRow && !all; ++r) {
        std::uint64_t hits = rowHits[r * words + w];
        if (r == lastRow) hits = w < lastBit / 64 ? hits : w > lastBit / 64 ? 0 : hits & (~0ull >> (63 - lastBit % 64));
        movedBits |= hits;
      }
      for (; movedBits != 0; movedBits &= movedBits - 1) {
        const std::size_t q = 64 * w + static_cast<std::size_t>(std::countr_zero(movedBits));
        Vector3 now;
        if (all) {
          const RingBlock& block = ring[q / 4];
          now = {block.x[q % 4], block.y[q % 4], block.z[q % 4]};
        } else {
          // Before an error: the last row up to there that met it.
          std::size_t r = lastRow;
          while (!(rowHits[r * words + w] >> (q % 64) & 1) || (r == lastRow && q > lastBit)) --r;
          now = va[static_cast<std::size_t>(ra[r])];
        }
        Vector3& vertex = vb[static_cast<std::size_t>(rb[q])];
        if (!all) moved2 = std::max(moved2, SquaredDistance(now, vertex));
        vertex = now;
      }
    }
    if (moved2 > 0) layoutB.moved += std::sqrt(moved2) * 1.0001f;
  };
  if (!options.smoothNormals) {
    writeMoves(n - 1, m - 1);
    return;
  }

  // Blended in place when every ring vertex has its normal (the rings' indices increase) and
  // the two copies' normals are separate arrays; otherwise through the checks that fail where
  // the pairwise loop would, pair by pair.
  if (a.normals && b.normals && a.normals != b.normals &&
      a.normals->size() > static_cast<std::size_t>(ringA.back()) &&
      b.normals->size() > static_cast<std::size_t>(ringB.back())) {
    // Whether some vertex is in two pairs: met twice above, or a row meeting vertices of b in
    // two words.
    bool shared = metTwice;
    for (std::size_t r = 0; r < n && !shared && words > 1; ++r) {
      bool metBefore = false;
      for (std::size_t w = 0; w < words; ++w) {
        const std::uint64_t hits = rowHits[r * words + w];
        shared |= (hits & (hits - 1)) != 0 || (hits != 0 && metBefore);
        metBefore |= hits != 0;
      }
    }
    writeMoves(n - 1, m - 1);
    BlendRows(ra, rb, n, words, a.normals->data(), b.normals->data(), shared);
    return;
  }
  for (std::size_t r = 0; r < n; ++r) {
    for (std::size_t w = 0; w < words; ++w) {
      for (std::uint64_t hits = rowHits[r * words + w]; hits != 0; hits &= hits - 1) {
        const std::size_t q = 64 * w + static_cast<std::size_t>(std::countr_zero(hits));
        try {
          Vector3& nA = NormalOf(a, ra[r], "earlier");
          Vector3& nB = NormalOf(b, rb[q], "later");
          if (Vector3::Dot(nA, nB) > 0) nA = nB = HalfwayNormal(nA, nB);
        } catch (...) {
          writeMoves(r, q);
          throw;
        }
      }
    }
  }
  writeMoves(n - 1, m - 1);
}

void SeamWelder::BlendRows(const int* ra, const int* rb, std::size_t n, std::size_t words, Vector3* na, Vector3* nb,
                           bool shared) {
  const std::uint64_t* rowHits = rowHits_.data();
  if (shared) {
    // A vertex blended twice takes the second blend from the first's result: one at a time.
    for (std::size_t r = 0; r < n; ++r) {
      Vector3& nA = na[static_cast<std::size_t>(ra[r])];
      for (std::size_t w = 0; w < words; ++w) {
        for (std::uint64_t hits = rowHits[r * words + w]; hits != 0; hits &= hits - 1) {
          Vector3& nB = nb[static_cast<std::size_t>(rb[64 * w + static_cast<std::size_t>(std::countr_zero(hits))])];
          if (Vector3::Dot(nA, nB) > 0) nA = nB = HalfwayNormal(nA, nB);
        }
      }
    }
    return;
  }
  // Every pair its own two normals: the order does not matter, and the blends go four at a
  // time. A short batch repeats its first pair in the lanes it does not use.
  std::size_t from[4], to[4];
  int count = 0;
  auto flush = [&] {
    for (int j = count; j < 4; ++j) from[j] = from[0], to[j] = to[0];
    // Four pairs of neighbours on both sides (the rings' usual way) move as three loads and
    // three stores a side.
    const bool runs = count == 4 && from[3] == from[0] + 3 && from[1] == from[0] + 1 && from[2] == from[0] + 2 &&
                      to[3] == to[0] + 3 && to[1] == to[0] + 1 && to[2] == to[0] + 2;
    VectorLanes a, b;
    if (runs) {
      a = LoadRun(na + from[0]);
      b = LoadRun(nb + to[0]);
    } else {
      a = VectorLanes{{na[from[0]].x, na[from[1]].x, na[from[2]].x, na[from[3]].x},
           {na[from[0]].y, na[from[1]].y, na[from[2]].y, na[from[3]].y},
           {na[from[0]].z, na[from[1]].z, na[from[2]].z, na[from[3]].z}};
      b = VectorLanes{{nb[to[0]].x, nb[to[1]].x, nb[to[2]].x, nb[to[3]].x},
           {nb[to[0]].y, nb[to[1]].y, nb[to[2]].y, nb[to[3]].y},
           {nb[to[0]].z, nb[to[1]].z, nb[to[2]].z, nb[to[3]].z}};
    }
    // Vector3::Dot's sums, facing the same way or not.
    const unsigned facing = LaneBits(a.x * b.x + a.y * b.y + a.z * b.z > Lanes{0, 0, 0, 0});
    VectorLanes blend;
    const unsigned fast = LaneBits(HalfwayLanes(a, b, blend));
    if (runs && (facing & fast) == 15) {
      StoreRun(blend, na + from[0]);
      StoreRun(blend, nb + to[0]);
    } else {
      for (int j = 0; j < count; ++j) {
        if (!(facing >> j & 1)) continue;
        na[from[j]] = nb[to[j]] =
            fast >> j & 1 ? Vector3{blend.x[j], blend.y[j], blend.z[j]} : HalfwayNormal(na[from[j]], nb[to[j]]);
      }
    }
    count = 0;
  };
  for (std::size_t r = 0; r < n; ++r) {
    for (std::size_t w = 0; w < words; ++w) {
      for (std::uint64_t hits = rowHits[r * words + w]; hits != 0; hits &= hits - 1) {
        from[count] = static_cast<std::size_t>(ra[r]);
        to[count] = static_cast<std::size_t>(rb[64 * w + static_cast<std::size_t>(std::countr_zero(hits))]);
        if (++count == 4) flush();
      }
    }
  }
  if (count > 0) flush();
}

void SeamWelder::WeldGrid(const WeldOptions& options, ManagedMesh& a, ManagedMesh& b) {
  const float r2 = options.weldingDistance * options.weldingDistance;
  std::vector<Vector3>& va = VerticesOf(a, "earlier");
  std::vector<Vector3>& vb = VerticesOf(b, "later");
  if (!(r2 > 0)) return;  // nothing is closer than no distance
  if (!std::isfinite(r2)) {
    WeldSeamAllPairs(options, a, b);  // every finite pair matches: there is nothing to skip
    return;
  }
  const int countA = static_cast<int>(va.size());
  const int countB = static_cast<int>(vb.size());
  if (countA == 0 || countB == 0) return;
  const double reach = std::sqrt(static_cast<double>(r2)) * kReachSlack;

  // The seam runs across the line from a's middle to b's: along that line only the ends of the
  // two copies come within reach of each other. Any line gives the same result (it only sorts
  // out pairs that are too far apart), so the middles are taken from every eighth vertex.
  auto middle = [](const std::vector<Vector3>& v) {
    double sum[3] = {0, 0, 0};
    int n = 0;
    for (std::size_t i = 0; i < v.size(); i += 8) {
      if (!Finite(v[i])) continue;
      sum[0] += v[i].x, sum[1] += v[i].y, sum[2] += v[i].z;
      ++n;
    }
    return n > 0
               ? Vector3{static_cast<float>(sum[0] / n), static_cast<float>(sum[1] / n), static_cast<float>(sum[2] / n)}
               : Vector3();
  };
  Vector3 line = Vector3::Normalize(middle(vb) - middle(va));
  if (line == Vector3()) line = Vector3::right();  // one place (or one copy): any line will do

  // A vertex that is not a finite point matches nothing, ever. Its place along the line is not
  // a finite number (a finite one needs finite coordinates), which every test below turns away.
  along_.resize(static_cast<std::size_t>(countA));
  float alongLoA = INFINITY, alongHiA = -INFINITY, sizeA = 0;
  {
    // Without branches: the loop runs several vertices at a time. A place that is not finite
    // neither widens the range nor counts for the size.
    const Vector3* points = va.data();
    float* along = along_.data();
    for (int i = 0; i < countA; ++i) {
      const Vector3 p = points[i];
      const float t = p.x * line.x + p.y * line.y + p.z * line.z;
      along[i] = t;
      const bool finite = std::fabs(t) <= std::numeric_limits<float>::max();
      const float size = std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z);
      alongLoA = finite && t < alongLoA ? t : alongLoA;
      alongHiA = finite && t > alongHiA ? t : alongHiA;
      sizeA = finite && size > sizeA ? size : sizeA;
    }
  }
  if (!(alongLoA <= alongHiA)) return;
  // Two points within reach differ along the line by at most the reach, give or take the
  // rounding of their float dot products, which grows with the sizes of their coordinates
  // (sums of absolute values). A point of b within reach of one of a's is no bigger than a's
  // biggest and twice the reach, so one slack serves every pair that can match.
  const float slack = static_cast<float>(reach * 1.00001 + 1e-6 * (2.0 * sizeA + 2.0 * reach));

  // b's vertices that can meet one of a's: those on a's stretch of the line. The bounds are
  // rounded outward, so the float comparison keeps every vertex the exact one would.
  const float keepFrom = std::nextafter(static_cast<float>(static_cast<double>(alongLoA) - slack), -INFINITY);
  const float keepTo = std::nextafter(static_cast<float>(static_cast<double>(alongHiA) + slack), INFINITY);
  Box boxB;
  float alongLoB = INFINITY, alongHiB = -INFINITY;
  candidates_.clear();
  for (int k = countB - 1; k >= 0; --k) {
    const Vector3 q = vb[static_cast<std::size_t>(k)];
    const float t = Vector3::Dot(q, line);
    if (!(t >= keepFrom && t <= keepTo)) continue;
    candidates_.push_back(k);
    boxB.Add(q);
    alongLoB = t < alongLoB ? t : alongLoB;
    alongHiB = t > alongHiB ? t : alongHiB;
  }
  if (boxB.empty) return;

  // A grid over those, a few cells per vertex. Vertices that move out of it (onto a's) are
  // filed in its border cells, and so are the queries near them: the search stays whole.
  const Bounds3 gridBox(boxB, reach);
  double size[3];
  for (int d = 0; d < 3; ++d) size[d] = static_cast<double>(gridBox.hi[d]) - gridBox.lo[d];
  double cell = reach * kCellWidths;
  const double maxCells = 4.0 * static_cast<double>(candidates_.size()) + 64;
  auto cellsAlong = [&](int d) { return std::floor(size[d] / cell) + 1; };
  while (cellsAlong(0) * cellsAlong(1) * cellsAlong(2) > maxCells) cell *= 1.5;
  inverseCell_ = static_cast<float>(1.0 / cell);
  origin_ = {gridBox.lo[0], gridBox.lo[1], gridBox.lo[2]};
  for (int d = 0; d < 3; ++d) dims_[d] = static_cast<int>(cellsAlong(d));
  head_.assign(
      static_cast<std::size_t>(dims_[0]) * static_cast<std::size_t>(dims_[1]) * static_cast<std::size_t>(dims_[2]), -1);
  next_.resize(static_cast<std::size_t>(countB));
  cellOf_.resize(static_cast<std::size_t>(countB));
  // From the last, so each cell lists its vertices in increasing order.
  for (int k : candidates_) Insert(k, CellOf(vb[static_cast<std::size_t>(k)]));

  Bounds3 nearB(boxB, reach);
  auto outward = [slack](float lo, float hi) {
    return std::pair<float, float>(std::nextafter(static_cast<float>(static_cast<double>(lo) - slack), -INFINITY),
                                   std::nextafter(static_cast<float>(static_cast<double>(hi) + slack), INFINITY));
  };
  auto [alongFrom, alongTo] = outward(alongLoB, alongHiB);
  // In grid cells: the reach, and a margin for the rounding of the cell coordinates.
  const float reachCells = static_cast<float>(reach / cell) + 1e-3f;
  for (int i = 0; i < countA; ++i) {
    // Most of a copy lies away from the seam: its place along the line sends it on.
    const float t = along_[static_cast<std::size_t>(i)];
    if (!(t >= alongFrom && t <= alongTo)) continue;
    const Vector3 p = va[static_cast<std::size_t>(i)];
    if (!nearB.Holds(p)) continue;
    int from[3], to[3];
    const float c[3] = {(p.x - origin_.x) * inverseCell_, (p.y - origin_.y) * inverseCell_,
                        (p.z - origin_.z) * inverseCell_};
    for (int d = 0; d < 3; ++d) {
      from[d] = Clamped(c[d] - reachCells, d);
      to[d] = Clamped(c[d] + reachCells, d);
    }
    candidates_.clear();
    for (int z = from[2]; z <= to[2]; ++z)
      for (int y = from[1]; y <= to[1]; ++y)
        for (int x = from[0]; x <= to[0]; ++x)
          for (int k = head_[static_cast<std::size_t>((z * dims_[1] + y) * dims_[0] + x)]; k >= 0;
               k = next_[static_cast<std::size_t>(k)])
            if (SquaredDistance(p, vb[static_cast<std::size_t>(k)]) < r2) candidates_.push_back(k);
    if (candidates_.empty()) continue;
    if (candidates_.size() > 1) std::sort(candidates_.begin(), candidates_.end());
    for (int k : candidates_) {
      Join(options, a, i, b, k);
      if (!options.weld) continue;
      // b's vertex now stands on a's: file it under its new cell, and widen what b covers.
      const int moved = CellOf(p);
      if (moved != cellOf_[static_cast<std::size_t>(k)]) {
        Remove(k);
        Insert(k, moved);
      }
      if (!boxB.Holds(p)) {
        boxB.Add(p);
        nearB = Bounds3(boxB, reach);
      }
      if (t < alongLoB || t > alongHiB) {
        alongLoB = std::min(alongLoB, t), alongHiB = std::max(alongHiB, t);
        std::tie(alongFrom, alongTo) = outward(alongLoB, alongHiB);
      }
    }
  }
}

}  // namespace tarmac
