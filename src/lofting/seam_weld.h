#pragma once
// Welding the seam between two copies of a road segment. Every vertex of the earlier copy (a)
// is compared, in order, with every vertex of the later one (b); a pair closer than the
// welding distance moves b's vertex onto a's and blends the two normals. SeamWelder gets the
// same result without comparing all pairs: a grid over b finds the close ones, and they are
// visited in the order the pairwise loop meets them, so every move and every normal blend
// happens as it would there. Before the grid, a line from one copy's middle to the other's
// sorts out the vertices too far along it to meet anything: of two neighbouring copies only
// their ends are left. WeldSeamAllPairs is that pairwise loop, kept as the reference.
#include <vector>

#include "lofting/managed_mesh.h"
#include "platform/math/bounds.h"

namespace tarmac {

struct WeldOptions {
  bool weld = true;               // move b's vertex onto a's
  bool smoothNormals = false;     // blend the normals of matched vertices facing the same way
  float weldingDistance = 0.01f;  // its sign does not matter
};

// The pairwise loop: the work is the product of the two vertex counts.
void WeldSeamAllPairs(const WeldOptions& options, ManagedMesh& a, ManagedMesh& b);

class SeamWelder {
 public:
  // Same result as WeldSeamAllPairs, including a and b being one container (a looped road of
  // one copy), and the same errors at the same point: MissingReferenceError for unset vertex
  // arrays, ArgumentOutOfRangeError when a matched vertex has no normal to blend.
  void Weld(const WeldOptions& options, ManagedMesh& a, ManagedMesh& b);

 private:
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
};

}  // namespace tarmac
