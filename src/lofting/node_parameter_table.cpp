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
    segments_.push_back({next->DistanceFromStart(), node->Number(), node->DistanceFromStart(), node->DistanceToNext()});
    node = next;
  }
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    float end = segments_[i].endDistance;
    if (end != end || (i > 0 && end < segments_[i - 1].endDistance)) sorted_ = false;
  }
}

float NodeParameterTable::GetNodeT(float fullT, int& index) const {
  const float d = splineLength_ * fullT;
  auto holds = [d](const Segment& s) { return d < s.endDistance; };
  auto found =
      sorted_ ? std::partition_point(segments_.begin(), segments_.end(), [&](const Segment& s) { return !holds(s); })
              : std::find_if(segments_.begin(), segments_.end(), holds);
  return AnswerAt(found, d, index);
}

float NodeParameterTable::GetNodeT(float fullT, int& index, std::size_t& from) const {
  if (!sorted_) return GetNodeT(fullT, index);
  const float d = splineLength_ * fullT;
  // With the far ends in order, the first segment beyond d lies at or after `from` when the
  // one before `from` is not beyond it: the steps forward find the search's answer.
  if (from > segments_.size() || (from > 0 && d < segments_[from - 1].endDistance)) {
    auto found = std::partition_point(segments_.begin(), segments_.end(), [d](const Segment& s) { return !(d < s.endDistance); });
    from = static_cast<std::size_t>(found - segments_.begin());
  } else {
    while (from < segments_.size() && !(d < segments_[from].endDistance)) ++from;
  }
  return AnswerAt(segments_.begin() + static_cast<std::ptrdiff_t>(from), d, index);
}

float NodeParameterTable::AnswerAt(std::vector<Segment>::const_iterator found, float d, int& index) const {
  if (found == segments_.end()) {
    index = lastIndex_;
    return 1;
  }
  index = found->number;
  // Only a target before the start can land on a segment of zero length.
  return found->length > 0 ? (d - found->startDistance) / found->length : 0.0f;
}

}  // namespace tarmac
