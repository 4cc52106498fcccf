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
  struct Segment {
    float endDistance;  // distance from the start of the segment's far node
    int number;         // the segment's first node
    float startDistance;
    float length;
  };
  // The answer from the first segment whose far end lies beyond `d` (segments_.end() for none).
  float AnswerAt(std::vector<Segment>::const_iterator found, float d, int& index) const;

  std::vector<Segment> segments_;
  float splineLength_ = 0;
  int lastIndex_ = 0;
  // The far ends grow along the chain (a search may stop at the first that is further), unless
  // a distance is not a number; then each lookup scans from the start, as the walk does.
  bool sorted_ = true;
};

}  // namespace tarmac
