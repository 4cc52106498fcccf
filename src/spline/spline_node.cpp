/*
 * Keeps a node's index, object name, local position and neighbours in step with its spline's node
 * list, and removes a node that its spline does not list. Awake, Start, Update and the neighbour
 * getters lead to RecalculateBasicValues, which reads the list and the transform; handles and
 * distances are not computed here. While editing, Update goes through RefreshNode, which lets
 * Clean destroy a stray node, then recomputes and tells the spline if the node has moved. The
 * spline's start and end nodes must be current by then, because they decide which neighbours stay
 * empty.
 */
#include "spline/spline_node.h"

#include <charconv>
#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "spline/spline_former.h"

namespace tarmac {

namespace {
// Local positions closer than this (squared) count as the same place.
constexpr float kSamePlaceSqr = 1e-10f;

// Names the node object "node" and its index, leaving a name that already reads so untouched:
// the spline renames every node at every recomputation.
void SetNodeName(std::string& name, int number) {
  // An int takes at most 11 characters with its sign, so to_chars cannot run out of room.
  char digits[16];
  auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  std::string_view wanted(digits, static_cast<std::size_t>(end - digits));
  // For number 12 the name must be 4 + 2 characters long, start with "node" and end in "12".
  // Comparing in place avoids building a string just to find it equal.
  bool same = name.size() == 4 + wanted.size() && name[0] == 'n' && name[1] == 'o' && name[2] == 'd' && name[3] == 'e';
  for (std::size_t i = 0; same && i < wanted.size(); ++i) same = name[4 + i] == wanted[i];
  if (!same) name.assign("node").append(wanted);
}
}  // namespace

const Ref<SplineNode>& SplineNode::LeftNeighbor() {
  PrepareIfFresh();
  return _leftNeighbor;
}

const Ref<SplineNode>& SplineNode::RightNeighbor() {
  PrepareIfFresh();
  return _rightNeighbor;
}

void SplineNode::Awake() {
  if (SplineFormer) RecalculateBasicValues();
}

void SplineNode::Start() {
  if (SplineFormer) RecalculateBasicValues();
  RefreshNode();
  if (!SplineFormer) return;  // it had no spline and has removed itself
  // A node moved under another spline's object in the hierarchy belongs to that spline now.
  auto* found = gameObject().GetComponentInParent<tarmac::SplineFormer>();
  // Remap appends, so the node becomes the last one in the other spline's list, whatever its place
  // among the siblings.
  if (found && found != SplineFormer.Get()) SplineFormer->Remap(this, found);
}

void SplineNode::Update() {
  if (!engine().IsPlaying()) RefreshNode();
}

void SplineNode::OnDestroy() {
  // Clean clears SplineFormer before it destroys the object, so a node removed that way has no
  // list to leave.
  if (SplineFormer) SplineFormer->RemoveNodeImmediately(this);
}

void SplineNode::PrepareIfFresh() {
  if (!_fresh) return;
  // Cleared first, so the nested call from RecalculateLeftNeigbor does not recurse.
  _fresh = false;
  RecalculateBasicValues();
}

void SplineNode::RecalculateBasicValues() {
  tarmac::SplineFormer& spline = Spline();
  // The index comes first because the sibling order, the name and both neighbours are derived from
  // it.
  _number = spline.IndexOf(this);
  Transform& self = transform();
  Transform* parent = self.parent();
  bool inPlace = parent && _number >= 0 && _number < parent->childCount() && &parent->GetChild(_number) == &self;
  if (!inPlace) self.SetSiblingIndex(_number);
  SetNodeName(gameObject().name, _number);
  RecalculateLocalPosition();
  RecalculateRightNeigbor();
  RecalculateLeftNeigbor();
}

void SplineNode::RecalculateLocalPosition() { _localPosition = Spline().ToLocal(transform().position()); }

void SplineNode::RecalculateRightNeigbor() {
  tarmac::SplineFormer& spline = Spline();
  const SplineNode* next = nullptr;
  const Ref<SplineNode>* entry = nullptr;
  // The end node gets no right neighbour even when the spline is looped; ChordNeighbours works out
  // the wrap-around instead.
  if (spline._endNode != this) {
    int k = _number + 1;
    if (k >= 0 && static_cast<std::size_t>(k) < spline.Nodes.size()) {
      entry = &spline.Nodes[k];
      next = entry->Get();
    }
  }
  if (_rightNeighbor.Get() == next) return;
  _rightNeighbor = entry ? *entry : Ref<SplineNode>();
}

void SplineNode::RecalculateLeftNeigbor() {
  tarmac::SplineFormer& spline = Spline();
  const SplineNode* previous = nullptr;
  const Ref<SplineNode>* entry = nullptr;
  if (spline._startNode != this) {
    // If the recomputation was entered with _fresh still set, this clears it and runs the basic
    // step once more; the nested run passes straight through here.
    PrepareIfFresh();
    int k = _number - 1;
    if (k >= 0 && static_cast<std::size_t>(k) < spline.Nodes.size()) {
      entry = &spline.Nodes[k];
      previous = entry->Get();
    }
  }
  if (_leftNeighbor.Get() == previous) return;
  _leftNeighbor = entry ? *entry : Ref<SplineNode>();
}

void SplineNode::Clean() {
  if (SplineFormer && SplineFormer->Contains(this)) return;
  SplineFormer = nullptr;
  engine().DestroyImmediate(&gameObject());
}

void SplineNode::RefreshNode() {
  Clean();
  if (!SplineFormer) return;
  RecalculateBasicValues();
  // The limit is a squared distance, so it stands for 1e-5 units: a shift of 0.001 squares to 1e-6
  // and invalidates the mesh, one of 0.000001 squares to 1e-12 and does not.
  if ((_localPosition - _lastPostion).sqrMagnitude() >= kSamePlaceSqr) SplineFormer->InvalidateMesh();
  _lastPostion = _localPosition;
}

void SplineNode::Split() {
  tarmac::SplineFormer& spline = Spline();
  SplineNode* added = spline.AddNodeImmediately(this);
  Vector3 here = transform().position();
  // With a NodeSize of 0.5 the step is 1. The new node, now earlier in the list, goes 1 towards
  // the left handle and this one goes 1 towards the right, both measured from the same starting
  // point.
  float step = 2 * spline.Visual().NodeSize;
  // The handle directions are spline-local; like the editing command, they are applied to
  // world positions unchanged.
  added->transform().SetPosition(here + step * Vector3::Normalize(_leftP - _localPosition));
  transform().SetPosition(here + step * Vector3::Normalize(_rightP - _localPosition));
}

void SplineNode::Describe(TypeInfo<SplineNode>& t) {
  // _passIndex is not listed: CanRecalculateInOnePass assigns it anew before each pass that reads
  // it.
  t.Field("SplineFormer", &SplineNode::SplineFormer)
      .Field("AdditionalLoftAngle", &SplineNode::AdditionalLoftAngle)
      .Field("TangentGuidesMode", &SplineNode::TangentGuidesMode)
      .Field("LeftPCoefficient", &SplineNode::LeftPCoefficient)
      .Field("RightPCoefficient", &SplineNode::RightPCoefficient)
      .RuntimeField("_distanceFromStart", &SplineNode::_distanceFromStart)
      .RuntimeField("_distanceToNext", &SplineNode::_distanceToNext)
      .RuntimeField("_lastPostion", &SplineNode::_lastPostion)
      .RuntimeField("_leftP", &SplineNode::_leftP)
      .RuntimeField("_localPosition", &SplineNode::_localPosition)
      .RuntimeField("_number", &SplineNode::_number)
      .RuntimeField("_rightP", &SplineNode::_rightP)
      .RuntimeField("_fresh", &SplineNode::_fresh)
      .RuntimeField("_leftNeighbor", &SplineNode::_leftNeighbor)
      .RuntimeField("_rightNeighbor", &SplineNode::_rightNeighbor)
      .Handler("Split", &SplineNode::Split);
}

EnumDescription DescribeEnum(SplineNode::SplineTangentGuidesMode*) { return {{{"Auto", 0}, {"Manual", 1}}}; }

TARMAC_REGISTER(SplineNode)

}  // namespace tarmac
