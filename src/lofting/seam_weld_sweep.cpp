// The ring weld's quick way: rings whose vertices run one way along an axis, in ring order, and
// that meet in pairs of their own. Each vertex of the later ring then only needs the few rows
// of the earlier ring near it along that axis, found by a pointer that walks forward.
#include <cmath>
#include <cstddef>

#include "lofting/seam_weld.h"
#include "lofting/seam_weld_detail.h"

namespace tarmac {

using namespace seam_weld_detail;

namespace {

float Coordinate(Vector3 p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

}  // namespace

bool SeamWelder::SweepRings(const Vector3* va, const int* ra, std::size_t n, const Vector3* vb, const int* rb,
                            std::size_t m, float r2, bool weld, float& moved2) {
  // The axis along which the earlier ring runs furthest from its first vertex to its last, and
  // which way; its vertices must be finite and keep to that way (s * coordinate never falls).
  const Vector3 first = va[ra[0]], last = va[ra[n - 1]];
  const float spans[3] = {std::fabs(last.x - first.x), std::fabs(last.y - first.y), std::fabs(last.z - first.z)};
  const int axis = spans[1] > spans[0] ? (spans[2] > spans[1] ? 2 : 1) : (spans[2] > spans[0] ? 2 : 0);
  const float s = Coordinate(last, axis) >= Coordinate(first, axis) ? 1.0f : -1.0f;
  sweepRows_.resize(n);
  sweepPlaces_.resize(n);
  Vector3* rows = sweepRows_.data();
  float* places = sweepPlaces_.data();  // s * each row's coordinate along the axis
  bool ordered = true;
  float previous = -INFINITY;
  for (std::size_t r = 0; r < n; ++r) {
    const Vector3 p = va[ra[r]];
    rows[r] = p;
    places[r] = s * Coordinate(p, axis);
    ordered &= Finite(p) && places[r] >= previous;
    previous = places[r];
  }
  if (!ordered) return false;

  // Two points whose coordinates along the axis differ, as rounded, by more than `apart` are
  // not within the welding distance (the square of that difference rounds to at least r2, and
  // the sum of the squares to no less). Negation is exact, so s * (a - c) rounds as s * a - s * c,
  // and rounding keeps order: that never falls as a rises.
  // So for a vertex of b where it stands, the rows it can meet lie between those `apart`
  // behind it and those `apart` ahead; a move onto a row puts it where the rows ahead only
  // rise from.
  const float apart = std::sqrt(r2) * 1.001f;
  pairFrom_.clear();
  pairTo_.clear();
  rowMet_.assign(n, 0);
  unsigned char* rowMet = rowMet_.data();
  std::size_t lo = 0;
  float behind = -INFINITY;
  float farthest = 0;
  for (std::size_t k = 0; k < m; ++k) {
    const Vector3 start = vb[rb[k]];
    const float c = Coordinate(start, axis) * s;
    // The rows behind this vertex are a prefix that grows while b's ring keeps the same way.
    if (!(c >= behind)) lo = 0;
    behind = c;
    while (lo < n && places[lo] - c < -apart) ++lo;
    Vector3 now = start;
    float place = c;
    int hits = 0;
    for (std::size_t r = lo; r < n; ++r) {
      if (places[r] - place > apart) break;
      const float d2 = SquaredDistance(rows[r], now);
      if (!(d2 < r2)) continue;
      // A vertex in two pairs takes the pairwise loop's order: the rows' weld does that.
      if (++hits > 1 || rowMet[r]) return false;
      rowMet[r] = 1;
      pairFrom_.push_back(ra[r]);
      pairTo_.push_back(rb[k]);
      farthest = d2 > farthest ? d2 : farthest;
      if (weld) now = rows[r], place = places[r];
    }
  }
  moved2 = weld ? farthest : 0;
  return true;
}

}  // namespace tarmac
