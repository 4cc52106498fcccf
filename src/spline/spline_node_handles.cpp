// The tangent handles and distances of a node: the rules for interior nodes, the open ends of a
// spline that is not looped and the wrap-around of a looped one.
#include <string>

#include "platform/core/game_object.h"
#include "spline/spline_former.h"
#include "spline/spline_node.h"

namespace tarmac {

namespace {

SplineNode& Required(const Ref<SplineNode>& node, const SplineNode& asking, const char* what) {
  if (!node) {
    throw MissingReferenceError("node '" + asking.gameObject().Path() + "' of a looped spline needs " + what +
                                ", which is not set");
  }
  return *node.Get();
}

// The switches on the mode cover both enumerators and have no default, so only a value outside the
// enum, such as 2, gets here.
[[noreturn]] void BadEndMode(SplineFormer::EndTangentsModes mode) {
  throw ArgumentOutOfRangeError("EndTangentsMode " + std::to_string(static_cast<int>(mode)) +
                                " is neither Clamp (0) nor Balanced (1)");
}

// P + k * (D * |towards - P| / |D|). Neighbours on both sides at one place leave the chord
// without a direction; the handle then stands on the node.
Vector3 ChordHandle(Vector3 p, Vector3 chord, Vector3 towards, float k) {
  float chordLength = chord.magnitude();
  // Written as a negated test so that a NaN length also returns P instead of going through the
  // division.
  if (!(chordLength > 0)) return p;
  // With neighbours at x = -3 and x = 1, P at 0 and k = 0.5, the chord is 4 long. The right handle
  // lands at 0.5 * 4 * 1/4 = 0.5 and the left one at 0.5 * -4 * 3/4 = -1.5, so both lie along the
  // chord, each scaled by its own side.
  return p + k * (chord * ((towards - p).magnitude() / chordLength));
}

}  // namespace

// In a loop the end node stands on the start node, so wrapping skips the duplicate. With nodes 0
// to 3, node 0 takes node 2 as its left and node 3 takes node 1 as its right.
void SplineNode::ChordNeighbours(Vector3& left, Vector3& right) {
  tarmac::SplineFormer& spline = Spline();
  if (SplineNode* l = _leftNeighbor.Get()) {
    left = l->_localPosition;
  } else {
    SplineNode& end = Required(spline._endNode, *this, "the spline's end node");
    // The neighbour fields are read directly, not through the getters, so the node has to be
    // prepared by hand first.
    end.PrepareIfFresh();
    left = Required(end._leftNeighbor, *this, "the left neighbour of the end node")._localPosition;
  }
  if (SplineNode* r = _rightNeighbor.Get()) {
    right = r->_localPosition;
  } else {
    SplineNode& start = Required(spline._startNode, *this, "the spline's start node");
    start.PrepareIfFresh();
    right = Required(start._rightNeighbor, *this, "the right neighbour of the start node")._localPosition;
  }
}

void SplineNode::RecalculateRightP() {
  PrepareIfFresh();
  tarmac::SplineFormer& spline = Spline();
  const Vector3 p = _localPosition;
  if (!spline.Loop) {
    if (!_leftNeighbor) {
      switch (spline.EndTangentsMode) {
        case tarmac::SplineFormer::EndTangentsModes::Balanced: {
          SplineNode* next = _rightNeighbor.Get();
          // Halfway to the next node's left handle: with P at 0 and that handle at 4, this one
          // stands at 2. A spline of one node has no next, and the handle stays on the node.
          _rightP = next ? p + 0.5f * (next->_leftP - p) : p;
          return;
        }
        case tarmac::SplineFormer::EndTangentsModes::Clamp:
          _rightP = p;
          return;
      }
      BadEndMode(spline.EndTangentsMode);
    }
    if (!_rightNeighbor) {
      _rightP = p;
      return;
    }
  }
  Vector3 left, right;
  ChordNeighbours(left, right);
  float k = TangentGuidesMode == SplineTangentGuidesMode::Manual ? RightPCoefficient : spline.Coefficient;
  _rightP = ChordHandle(p, right - left, right, k);
}

void SplineNode::RecalculateLeftP() {
  PrepareIfFresh();
  tarmac::SplineFormer& spline = Spline();
  const Vector3 p = _localPosition;
  if (!spline.Loop) {
    if (!_leftNeighbor) {
      _leftP = p;
      return;
    }
    if (!_rightNeighbor) {
      switch (spline.EndTangentsMode) {
        case tarmac::SplineFormer::EndTangentsModes::Balanced:
          // In a pass in list order the left neighbour has had its turn already, so its right
          // handle is final here.
          _leftP = p + 0.5f * (_leftNeighbor.Get()->_rightP - p);
          return;
        case tarmac::SplineFormer::EndTangentsModes::Clamp:
          _leftP = p;
          return;
      }
      BadEndMode(spline.EndTangentsMode);
    }
  }
  Vector3 left, right;
  ChordNeighbours(left, right);
  float k = TangentGuidesMode == SplineTangentGuidesMode::Manual ? LeftPCoefficient : spline.Coefficient;
  _leftP = ChordHandle(p, -(right - left), left, k);
}

void SplineNode::RecalculateNeighborsValues() { RecalculateNeighborsValues(nullptr); }

void SplineNode::RecalculateNeighborsValues(float* runningDistance) {
  Clean();
  if (!SplineFormer) return;
  RecalculateBasicValues();
  PrepareIfFresh();
  if (SplineNode* next = _rightNeighbor.Get()) {
    RecalculateRightP();
    // The segment's length needs the next node's left handle before that node's own turn, which
    // works because the spline has refreshed every node's position and neighbours beforehand.
    next->RecalculateLeftP();
    // The length of the segment's control polygon.
    _distanceToNext = (_localPosition - _rightP).magnitude() + (_rightP - next->_leftP).magnitude() +
                      (next->_leftP - next->_localPosition).magnitude();
  } else {
    _distanceToNext = 0;
  }
  if (runningDistance) {
    // Segments of 3, 4 and 5 give the nodes starts of 0, 3, 7 and 12; the last node adds 0.
    _distanceFromStart = *runningDistance;
    *runningDistance += _distanceToNext;
  } else {
    RecalculateDistanceFromStart();
  }
  // Repeated because a Balanced start node reads the next node's left handle, which was only just
  // recomputed above.
  RecalculateRightP();
  RecalculateLeftP();
}

float SplineNode::RecalculateDistanceFromStart() {
  tarmac::SplineFormer& spline = Spline();
  float sum = 0;
  // A chain never has more links than the list has nodes; the bound stops a stale cycle.
  std::size_t steps = spline.Nodes.size();
  // Sums the segments before this node, so their lengths must be up to date; running the nodes in
  // list order sees to that.
  for (SplineNode* node = spline._startNode.Get(); node && node != this && steps > 0; --steps) {
    node->PrepareIfFresh();
    sum += node->_distanceToNext;
    node = node->_rightNeighbor.Get();
  }
  _distanceFromStart = sum;
  return sum;
}

}  // namespace tarmac
