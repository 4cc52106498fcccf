// The proof that lets a seam be welded through its rings alone: from the copies' layouts, the
// heights of every cross-section over the plane of the earlier copy's end ring show that no
// vertex but the two rings' can come within the welding distance of the other copy.
#include <algorithm>
#include <cmath>

#include "lofting/seam_weld.h"
#include "lofting/seam_weld_detail.h"

namespace tarmac {

using namespace seam_weld_detail;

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
    const Lanes acrossG = Sqrt(zero < across2 ? across2 : zero);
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

}  // namespace tarmac
