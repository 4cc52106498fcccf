// Mapping a fraction of the spline's length to a segment, and sampling the curve.
#include <limits>
#include <string>

#include "platform/core/game_object.h"
#include "spline/curvewise_vector3_extensions.h"
#include "spline/spline_former.h"

namespace tarmac {

float SplineFormer::Locate(float d, SplineNode*& cursor, int& index) const {
  std::size_t steps = Nodes.size();
  for (SplineNode* node = cursor; node && steps > 0; --steps) {
    SplineNode* next = node->RightNeighbor().Get();
    if (!next) break;
    if (d < next->_distanceFromStart) {
      cursor = node;
      index = node->_number;
      // Only a target before the start can land on a segment of zero length.
      return node->_distanceToNext > 0 ? (d - node->_distanceFromStart) / node->_distanceToNext : 0.0f;
    }
    node = next;
  }
  cursor = nullptr;
  index = static_cast<int>(Nodes.size()) - 1;
  return 1;
}

float SplineFormer::GetNodeT(float fullT, int& index) const {
  SplineNode* cursor = _startNode.Get();
  if (!cursor) throw MissingReferenceError("spline '" + gameObject().Path() + "' has no start node");
  return Locate(_splineLength * fullT, cursor, index);
}

std::vector<Vector3> SplineFormer::GetSplinePoints(int segmentsNumber) const {
  if (segmentsNumber < 0) {
    throw ArgumentOutOfRangeError("GetSplinePoints on '" + gameObject().Path() + "' needs a count of 0 or more, not " +
                                  std::to_string(segmentsNumber));
  }
  std::vector<Vector3> points(static_cast<std::size_t>(segmentsNumber));
  if (segmentsNumber == 0) return points;
  const int count = static_cast<int>(Nodes.size());
  if (count < (Loop ? 1 : 2)) {
    throw ArgumentOutOfRangeError("spline '" + gameObject().Path() + "' has " + std::to_string(count) +
                                  " nodes; sampling needs at least " + (Loop ? "one" : "two"));
  }
  SplineNode* start = _startNode.Get();
  if (!start) throw MissingReferenceError("spline '" + gameObject().Path() + "' has no start node");
  const Matrix4x4 toWorld = transform().localToWorldMatrix();
  const float step = segmentsNumber > 1 ? 1.0f / static_cast<float>(segmentsNumber - 1) : 0.0f;

  // The targets grow with i, and a node passed for one target is passed for every larger one,
  // so each walk goes on from the node where the previous one stopped.
  SplineNode* cursor = start;
  float previous = -std::numeric_limits<float>::infinity();
  for (int i = 0; i < segmentsNumber; ++i) {
    int index = count - 1;
    float t = 1;
    // A single sample lies at fraction 0 / 0, past every segment: the end of the spline.
    if (segmentsNumber > 1) {
      float d = _splineLength * (step * static_cast<float>(i));
      if (!(d >= previous)) cursor = start;
      previous = d;
      if (cursor) t = Locate(d, cursor, index);
    }
    int a = Mathf::Clamp(index, 0, count - 1);
    int b;
    if (a < count - 1) {
      b = a + 1;
    } else if (Loop) {
      b = 0;
    } else {
      a = count - 2;
      b = count - 1;
    }
    const SplineNode& from = Nodes[a].Checked();
    const SplineNode& to = Nodes[b].Checked();
    const Vector3 origin = from._localPosition;
    Vector3 c = CurvewiseVector3Extensions::Bezier(Vector3::zero(), from._rightP - origin, to._leftP - origin,
                                                   to._localPosition - origin, t);
    points[i] = toWorld.MultiplyPoint3x4(origin + c);
  }
  return points;
}

}  // namespace tarmac
