// The seam weld's entry points: the normal blend, the pairwise weld that is every other weld's
// reference, and the choice between the ring weld and the grid weld.
#include "lofting/seam_weld.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <utility>

#include "lofting/seam_weld_detail.h"
#include "platform/core/errors.h"

namespace tarmac {

using namespace seam_weld_detail;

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

CopyLayout::CopyLayout(CopyLayout&& other) noexcept { *this = std::move(other); }

CopyLayout& CopyLayout::operator=(CopyLayout&& other) noexcept {
  if (this == &other) return *this;
  startRing = other.startRing, endRing = other.endRing;
  startSection = other.startSection, endSection = other.endSection;
  moved = other.moved;
  axis_ = other.axis_;
  sections_ = std::move(other.sections_);
  reach_ = std::move(other.reach_);
  laidOut_ = other.laidOut_;
  stamp_ = other.stamp_;
  other.Clear();
  return *this;
}

std::uint64_t CopyLayout::NewStamp() {
  // Shared by all layouts, so that no two writes anywhere share a stamp: lanes kept from a
  // layout since gone cannot hold for another that took its place.
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void CopyLayout::Restamp() { stamp_ = NewStamp(); }

void CopyLayout::SetSection(std::size_t s, const Section& section) {
  if (s >= sections().size()) {
    throw ArgumentOutOfRangeError("cross-section " + std::to_string(s) + " of a copy's layout, which has " +
                                  std::to_string(sections().size()));
  }
  sections_[s] = section;
  Restamp();
}

void CopyLayout::SetReach(std::span<const SectionReach> reach) {
  reach_.assign(reach.begin(), reach.end());
  reach_.push_back(SectionReach{});
  Restamp();
}

void CopyLayout::Clear() {
  sections_.clear();
  reach_.clear();
  laidOut_ = false;
  startRing = endRing = nullptr;
  Restamp();
}

namespace {

// Asks the caches for the vectors of a ring (increasing indices into `v`) when they lie close
// together, as a ring's usually do; it reads nothing.
void FetchRing(const std::vector<Vector3>& v, const std::vector<int>* ring) {
  if (!ring || ring->empty() || ring->front() < 0) return;
  const auto first = static_cast<std::size_t>(ring->front()), last = static_cast<std::size_t>(ring->back());
  if (last >= v.size() || last < first || last - first >= 4 * ring->size()) return;
  const char* begin = reinterpret_cast<const char*>(v.data() + first);
  const char* end = reinterpret_cast<const char*>(v.data() + last + 1);
  for (const char* p = begin; p < end; p += 64) __builtin_prefetch(p);
  __builtin_prefetch(end - 1);
}

}  // namespace

void SeamWelder::Weld(const WeldOptions& options, ManagedMesh& a, ManagedMesh& b) {
  usedRings_ = false;
  WeldGrid(options, a, b);
}

void SeamWelder::Weld(const WeldOptions& options, ManagedMesh& a, const CopyLayout* layoutA, ManagedMesh& b,
                      CopyLayout* layoutB) {
  usedRings_ = false;
  const float r2 = options.weldingDistance * options.weldingDistance;
  VerticesOf(a, "earlier");
  std::vector<Vector3>& vb = VerticesOf(b, "later");
  if (!(r2 > 0)) return;
  const float reach = std::sqrt(r2);
  if (layoutA && layoutB) {
    // The rings come from far in the caches: their reads are begun here, to arrive while the
    // proof reads the cross-sections.
    FetchRing(*a.vertices, layoutA->endRing);
    FetchRing(vb, layoutB->startRing);
    if (options.smoothNormals && a.normals && b.normals) {
      FetchRing(*a.normals, layoutA->endRing);
      FetchRing(*b.normals, layoutB->startRing);
    }
  }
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

}  // namespace tarmac
