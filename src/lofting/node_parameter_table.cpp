/*
 * Turns a fraction of the spline's length into a segment and a parameter within it, using
 * distances the constructor copies from the node chain. Lookups find the first segment ending
 * beyond the target and leave the result to AnswerAt. The table is never refreshed, so changed
 * nodes need a new one.
 */
#include "lofting/node_parameter_table.h"

#include <algorithm>
#include <string>

#include "platform/core/game_object.h"
#include "spline/spline_former.h"

namespace tarmac {

NodeParameterTable::NodeParameterTable(const SplineFormer& spline) {
  SplineNode* node = spline.StartNode().Get();
  if (!node) throw MissingReferenceError("spline '" + spline.gameObject().Path() + "' has no start node");
  splineLength_ = spline.SplineLength();
  lastIndex_ = static_cast<int>(spline.Nodes.size()) - 1;
  // The same walk as the spline's own: right neighbours from the start, at most one step per node.
  std::size_t steps = spline.Nodes.size();
  for (; node && steps > 0; --steps) {
    SplineNode* next = node->RightNeighbor().Get();
    if (!next) break;
    // One entry per pair of neighbours: a chain of four nodes gives three segments.
    segments_.push_back({next->DistanceFromStart(), node->Number(), node->DistanceFromStart(), node->DistanceToNext()});
    node = next;
  }
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    float end = segments_[i].endDistance;
    // The self-comparison is true only for a value that is not a number.
    if (end != end || (i > 0 && end < segments_[i - 1].endDistance)) sorted_ = false;
  }
}

float NodeParameterTable::GetNodeT(float fullT, int& index) const {
  const float d = splineLength_ * fullT;
  // Strictly less, so a target on a boundary belongs to the next segment: with ends 10 and 25, d =
  // 10 picks the second, and d = 25 finds none and gives the last node with parameter 1.
  auto holds = [d](const Segment& s) { return d < s.endDistance; };
  auto found =
      sorted_ ? std::partition_point(segments_.begin(), segments_.end(), [&](const Segment& s) { return !holds(s); })
              : std::find_if(segments_.begin(), segments_.end(), holds);
  return AnswerAt(static_cast<std::size_t>(found - segments_.begin()), d, index);
}

float NodeParameterTable::Search(float fullT, int& index, std::size_t& from) const {
  // Unsorted ends are scanned every time: the walk has nothing to carry on from.
  if (!sorted_) return GetNodeT(fullT, index);
  const float d = splineLength_ * fullT;
  auto found = std::partition_point(segments_.begin(), segments_.end(), [d](const Segment& s) { return !(d < s.endDistance); });
  // May equal the number of segments, which the next lookup accepts as a starting point.
  from = static_cast<std::size_t>(found - segments_.begin());
  return AnswerAt(from, d, index);
}

}  // namespace tarmac
