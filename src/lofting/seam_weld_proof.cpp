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

// The lowest and highest heights of a cross-section's vertices over the plane through the end
// ring's point square to its normal.
struct Heights {
  float lo, hi;
};

float SizeOf(Vector3 v) { return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z); }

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
  // The rings' own heights and sizes came with the spans, the same steps in their lanes.
  const Heights aEnd = {aRest.skipLo, aRest.skipHi};
  const Heights bStart = {bRest.skipLo, bRest.skipHi};
  const float size = std::max({SizeOf(origin) + end.size, aRest.size, bRest.size, aRest.skipSize, bRest.skipSize});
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
