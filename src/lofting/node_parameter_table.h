#pragma once
// NodeParameterTable: the spline's GetNodeT for the many fractions of one rebuild. The node
// chain is read once into the segments' distances, and each lookup is a binary search instead
// of a walk from the start node, or a few steps on from the last lookup's segment when the
// fractions come in increasing order; the answers are the same, to the bit.
#include <cstddef>
#include <vector>

namespace tarmac {

class SplineFormer;

class NodeParameterTable {
 public:
  // Reads the node values the spline computed last (RecalculateValues). MissingReferenceError
  // when the spline has no start node.
  explicit NodeParameterTable(const SplineFormer& spline);

  // The local parameter within the segment that starts at node `index`, for the fraction
  // `fullT` of the length.
  float GetNodeT(float fullT, int& index) const;
  // The same, for lookups mostly in increasing order: `from` is where the last one found its
  // segment (0 at first), and is moved on to this one's. A fraction before the last one is
  // searched for.
  float GetNodeT(float fullT, int& index, std::size_t& from) const;

 private:
  // GetNodeT carried on where the step forward from `from` does not hold.
  float Search(float fullT, int& index, std::size_t& from) const;
  struct Segment {
    float endDistance;  // distance from the start of the segment's far node
    int number;         // the segment's first node
    float startDistance;
    float length;
  };
  // The answer from the first segment whose far end lies beyond `d` (segments_.size() for none).
  float AnswerAt(std::size_t found, float d, int& index) const;

  std::vector<Segment> segments_;
  float splineLength_ = 0;
  int lastIndex_ = 0;
  // The far ends grow along the chain (a search may stop at the first that is further), unless
  // a distance is not a number; then each lookup scans from the start, as the walk does.
  bool sorted_ = true;
};

// In the header: the rebuild asks once per cross-section of every copy, and mostly the walk
// takes no step or one.
inline float NodeParameterTable::GetNodeT(float fullT, int& index, std::size_t& from) const {
  const float d = splineLength_ * fullT;
  const std::size_t n = segments_.size();
  // With the far ends in order, the first segment beyond d lies at or after `from` when the
  // one before `from` is not beyond it: the steps forward find the search's answer.
  if (!sorted_ || from > n || (from > 0 && d < segments_[from - 1].endDistance)) return Search(fullT, index, from);
  while (from < n && !(d < segments_[from].endDistance)) ++from;
  return AnswerAt(from, d, index);
}

inline float NodeParameterTable::AnswerAt(std::size_t found, float d, int& index) const {
  if (found == segments_.size()) {
    index = lastIndex_;
    return 1;
  }
  const Segment& s = segments_[found];
  index = s.number;
  // Only a target before the start can land on a segment of zero length.
  return s.length > 0 ? (d - s.startDistance) / s.length : 0.0f;
}

}  // namespace tarmac
