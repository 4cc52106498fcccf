#include "lofting/seam_weld.h"

#include <algorithm>
#include <cmath>
#include <string>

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
      const Vector3 s = Vector3::Slerp(nA, nB, 0.5f);
      nA = s;
      nB = s;
    }
  }
}

bool Finite(Vector3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Rounding of the float distance test can pass a pair a hair further apart than the welding
// distance; the grid looks that much further.
constexpr double kReachSlack = 1.0001;
// Cells at least this many welding distances wide: a point's reach then spans at most two
// cells per axis.
constexpr double kCellWidths = 2.5;

}  // namespace

void WeldSeamAllPairs(const WeldOptions& options, ManagedMesh& a, ManagedMesh& b) {
  const float r2 = options.weldingDistance * options.weldingDistance;
  const std::vector<Vector3>& va = VerticesOf(a, "earlier");
  const std::vector<Vector3>& vb = VerticesOf(b, "later");
  const int countA = static_cast<int>(va.size());
  const int countB = static_cast<int>(vb.size());
  for (int i = 0; i < countA; ++i) {
    for (int k = 0; k < countB; ++k) {
      if (SquaredDistance(va[static_cast<std::size_t>(i)], vb[static_cast<std::size_t>(k)]) < r2) Join(options, a, i, b, k);
    }
  }
}

SeamWelder::Cell SeamWelder::CellOf(double x, double y, double z) const {
  auto axis = [&](double v, int d) {
    const double q = std::floor((v - origin_[d]) * inverseCell_);
    return std::clamp(static_cast<long long>(std::clamp(q, -1.0, static_cast<double>(dims_[d]))), 0LL, dims_[d] - 1);
  };
  return {axis(x, 0), axis(y, 1), axis(z, 2)};
}

void SeamWelder::Insert(int k, long long cell) {
  const auto kk = static_cast<std::size_t>(k);
  cellOf_[kk] = cell;
  previous_[kk] = -1;
  next_[kk] = head_[static_cast<std::size_t>(cell)];
  if (next_[kk] >= 0) previous_[static_cast<std::size_t>(next_[kk])] = k;
  head_[static_cast<std::size_t>(cell)] = k;
}

void SeamWelder::Remove(int k) {
  const auto kk = static_cast<std::size_t>(k);
  if (previous_[kk] >= 0) {
    next_[static_cast<std::size_t>(previous_[kk])] = next_[kk];
  } else {
    head_[static_cast<std::size_t>(cellOf_[kk])] = next_[kk];
  }
  if (next_[kk] >= 0) previous_[static_cast<std::size_t>(next_[kk])] = previous_[kk];
  cellOf_[kk] = -1;
}

void SeamWelder::Weld(const WeldOptions& options, ManagedMesh& a, ManagedMesh& b) {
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

  // The box of a's positions. A vertex that is not a finite point matches nothing, ever.
  bool any = false;
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  for (const Vector3& p : va) {
    if (!Finite(p)) continue;
    const double c[3] = {p.x, p.y, p.z};
    for (int d = 0; d < 3; ++d) {
      lo[d] = any ? std::min(lo[d], c[d]) : c[d];
      hi[d] = any ? std::max(hi[d], c[d]) : c[d];
    }
    any = true;
  }
  if (!any) return;
  const double reach = std::sqrt(static_cast<double>(r2)) * kReachSlack;
  double cell = reach * kCellWidths;
  // No more cells than a few per vertex of b: wider cells only mean more candidates to test.
  const double maxCells = 4.0 * countB + 64;
  for (;;) {
    double total = 1;
    for (int d = 0; d < 3; ++d) total *= std::floor((hi[d] - lo[d] + 2 * reach) / cell) + 1;
    if (total <= maxCells) break;
    cell *= 1.5;
  }
  inverseCell_ = 1.0 / cell;
  for (int d = 0; d < 3; ++d) {
    origin_[d] = lo[d] - reach;
    dims_[d] = static_cast<long long>(std::floor((hi[d] - lo[d] + 2 * reach) / cell)) + 1;
  }
  head_.assign(static_cast<std::size_t>(dims_[0] * dims_[1] * dims_[2]), -1);
  next_.assign(static_cast<std::size_t>(countB), -1);
  previous_.assign(static_cast<std::size_t>(countB), -1);
  cellOf_.assign(static_cast<std::size_t>(countB), -1);

  // b's vertices within reach of a's box, and the box they span (grown as vertices move).
  bool anyB = false;
  Vector3 boxLo, boxHi;
  for (int k = countB - 1; k >= 0; --k) {
    const Vector3 p = vb[static_cast<std::size_t>(k)];
    if (!Finite(p)) continue;
    if (p.x < origin_[0] || p.x > hi[0] + reach || p.y < origin_[1] || p.y > hi[1] + reach || p.z < origin_[2] ||
        p.z > hi[2] + reach) {
      continue;
    }
    // Inserted from the last, so each cell lists its vertices in increasing order.
    Insert(k, Index(CellOf(p.x, p.y, p.z)));
    boxLo = anyB ? Vector3::Min(boxLo, p) : p;
    boxHi = anyB ? Vector3::Max(boxHi, p) : p;
    anyB = true;
  }
  if (!anyB) return;

  for (int i = 0; i < countA; ++i) {
    const Vector3 p = va[static_cast<std::size_t>(i)];
    if (!Finite(p)) continue;
    const double x = p.x, y = p.y, z = p.z;
    // Most of a copy lies away from the seam: one box test sends it on.
    if (x < boxLo.x - reach || x > boxHi.x + reach || y < boxLo.y - reach || y > boxHi.y + reach ||
        z < boxLo.z - reach || z > boxHi.z + reach) {
      continue;
    }
    const Cell from = CellOf(x - reach, y - reach, z - reach);
    const Cell to = CellOf(x + reach, y + reach, z + reach);
    candidates_.clear();
    for (long long z = from.z; z <= to.z; ++z)
      for (long long y = from.y; y <= to.y; ++y)
        for (long long x = from.x; x <= to.x; ++x)
          for (int k = head_[static_cast<std::size_t>(Index({x, y, z}))]; k >= 0; k = next_[static_cast<std::size_t>(k)])
            if (SquaredDistance(p, vb[static_cast<std::size_t>(k)]) < r2) candidates_.push_back(k);
    if (candidates_.empty()) continue;
    std::sort(candidates_.begin(), candidates_.end());
    for (int k : candidates_) {
      Join(options, a, i, b, k);
      if (!options.weld) continue;
      // b's vertex now stands on a's, inside a's box: file it under its new cell.
      const long long moved = Index(CellOf(x, y, z));
      if (moved != cellOf_[static_cast<std::size_t>(k)]) {
        Remove(k);
        Insert(k, moved);
      }
      boxLo = Vector3::Min(boxLo, p);
      boxHi = Vector3::Max(boxHi, p);
    }
  }
}

}  // namespace tarmac
