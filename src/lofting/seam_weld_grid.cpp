// The grid weld: the later copy's vertices in cells of a uniform grid, each vertex of the
// earlier copy compared only with the cells its reach spans; for copies without a layout.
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

#include "lofting/seam_weld_detail.h"

namespace tarmac {

using namespace seam_weld_detail;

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
