// The proof that lets a seam be welded through its rings alone: from the copies' layouts, the
// heights of every cross-section over the plane of the earlier copy's end ring show that no
// vertex but the two rings' can come within the welding distance of the other copy.
#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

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
  // The offset is its part along the (unit) axis plus a part square to it no longer than the
  // radius, whose height is at most the radius times g's part square to the axis: the length of
  // g x axis. Not from |g|^2 - alongG^2: where g lies nearly along the axis, that difference is
  // lost to rounding (for a tilt of 1e-4 it is 1e-8 against rounding of 1e-7) while the part's
  // height over a wide cross-section is not. Each coordinate of the cross product is off by a
  // few float steps of |g| (at most 1) at most, well inside the 1e-5 * size the proof allows
  // for rounding; and it does not wait for alongG.
  const float alongG = Vector3::Dot(g, axis);
  const float acrossG = Vector3::Cross(g, axis).magnitude();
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

}  // namespace

bool SeamWelder::OnlyRingsMeet(const CopyLayout& a, const CopyLayout& b, float reach) {
  if (!a.laidOut() || !b.laidOut() || a.sections().empty() || b.sections().empty() || !a.endRing || !b.startRing)
    return false;
  if (a.startSection == a.endSection || b.startSection == b.endSection) return false;
  const auto aEndIndex = static_cast<std::size_t>(a.endSection), bStartIndex = static_cast<std::size_t>(b.startSection);
  // Rings said to be cross-sections the layouts do not have are not the rings of these copies.
  if (aEndIndex >= a.sections().size() || bStartIndex >= b.sections().size()) return false;
  const std::span<const SectionReach> aReach = a.reach(), bReach = b.reach();
  const CopyLayout::Section& end = a.sections()[aEndIndex];
  const Vector3 origin = end.point;
  const Vector3 normal = Vector3::Normalize(end.x * a.axis().x + end.y * a.axis().y + end.z * a.axis().z);
  if (normal == Vector3()) return false;
  // The reach splits each offset along the axis and square to it: that holds for a unit axis.
  if (!(std::fabs(a.axis().sqrMagnitude() - 1) < 1e-6f && std::fabs(b.axis().sqrMagnitude() - 1) < 1e-6f)) return false;
  if (aReach.size() < a.sections().size() || bReach.size() < b.sections().size()) return false;
  // a was most likely the later copy of the seam before: its lanes are kept from there.
  if (!laidOut_[0].Hold(a)) laidOut_[0].LayOut(a);
  laidOut_[1].LayOut(b);
  Span aRest, bRest;
  SpansOf(laidOut_[0], a.endSection, a.moved, laidOut_[1], b.startSection, b.moved, origin, normal, aRest, bRest);
  std::swap(laidOut_[0], laidOut_[1]);
  const CopyLayout::Section& start = b.sections()[bStartIndex];
  const Heights aEnd = HeightsOf(end, aReach[aEndIndex], a.axis(), a.moved, origin, normal);
  const Heights bStart = HeightsOf(start, bReach[bStartIndex], b.axis(), b.moved, origin, normal);
  const float size = std::max({SizeOf(origin) + end.size, aRest.size, bRest.size, SizeOf(end, aReach[aEndIndex]),
                               SizeOf(start, bReach[bStartIndex])});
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
