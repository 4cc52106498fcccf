// Recomputing the nodes' neighbours, handles and distances, and the spline's length.
#include <string>

#include "platform/core/game_object.h"
#include "spline/spline_former.h"

namespace tarmac {

namespace {
// Leaves the one-pass mode however the pass ends.
class OnePassScope {
 public:
  explicit OnePassScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~OnePassScope() { flag_ = false; }
  OnePassScope(const OnePassScope&) = delete;
  OnePassScope& operator=(const OnePassScope&) = delete;

 private:
  bool& flag_;
};
}  // namespace

void SplineFormer::RecalculateValues() {
  if (CanRecalculateInOnePass()) {
    RecalculateValuesInOnePass();
  } else {
    RecalculateValuesNodeByNode();
  }
}

void SplineFormer::RecalculateValuesNodeByNode() {
  RefreshBasicValues();
  for (std::size_t i = 0; i < Nodes.size(); ++i) {
    SplineNode* node = Nodes[i].Get();
    if (!node) throw MissingReferenceError("node " + std::to_string(i) + " of '" + gameObject().Path() + "' is not set");
    node->RecalculateNeighborsValues();
  }
  RecalculateSplineLength();
}

bool SplineFormer::CanRecalculateInOnePass() {
  if (Nodes.empty()) return false;
  if (_startNode.Get() != Nodes.front().Get() || _endNode.Get() != Nodes.back().Get()) return false;
  for (auto& entry : Nodes) {
    SplineNode* node = entry.Get();
    if (!node || node->SplineFormer.Get() != this) return false;
    node->_passIndex = -1;
  }
  for (std::size_t i = 0; i < Nodes.size(); ++i) {
    SplineNode* node = Nodes[i].Get();
    if (node->_passIndex != -1) return false;  // listed twice
    node->_passIndex = static_cast<int>(i);
  }
  return true;
}

// The same steps as RecalculateValuesNodeByNode, with the same results: only the lookups that
// cost a scan of the list are answered from the pass. A node's index is its place in the pass,
// it is in the list, and its distance from the start is the running sum of the distances before
// it, added in the order the walk from the start adds them.
void SplineFormer::RecalculateValuesInOnePass() {
  _passWorldToLocal = transform().worldToLocalMatrix();
  OnePassScope scope(_inOnePass);
  RefreshBasicValues();
  float running = 0;
  for (std::size_t i = 0; i < Nodes.size(); ++i) Nodes[i].Checked().RecalculateNeighborsValues(&running);
  RecalculateSplineLength();
}

// A node's handles read its neighbours' positions before the neighbours' own turn comes, and a
// node moved while the game runs still carries its old position then. So every node this
// spline owns takes its current index, neighbours and position first.
void SplineFormer::RefreshBasicValues() {
  for (std::size_t i = 0; i < Nodes.size(); ++i) {
    SplineNode* node = Nodes[i].Get();
    if (!node || node->SplineFormer.Get() != this) continue;  // left to the node's own clean-up
    node->_fresh = false;
    node->RecalculateBasicValues();
  }
}

Vector3 SplineFormer::ToLocal(Vector3 world) const {
  return _inOnePass ? _passWorldToLocal.MultiplyPoint3x4(world) : transform().InverseTransformPoint(world);
}

float SplineFormer::RecalculateSplineLength() {
  if (Nodes.size() < 2) return 0;
  SplineNode* node = _startNode.Get();
  if (!node) throw MissingReferenceError("spline '" + gameObject().Path() + "' has no start node");
  float sum = 0;
  std::size_t steps = Nodes.size();
  for (SplineNode* next = node->RightNeighbor().Get(); next && steps > 0; next = node->RightNeighbor().Get(), --steps) {
    sum += node->_distanceToNext;
    node = next;
  }
  _splineLength = sum;
  return sum;
}

}  // namespace tarmac
