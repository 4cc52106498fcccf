#pragma once
// SplineNode: a control node of a spline, on a child object of the spline's object. It knows
// its index in the spline's node list, its position in the spline's local frame, its
// neighbours, its two tangent handles and the distances the spline sums into its length.
// While the scene is being edited it refreshes itself every frame; while the game runs its
// values change only when the spline recomputes them.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace tarmac {

class SplineFormer;

class SplineNode : public Behaviour {
 public:
  enum class SplineTangentGuidesMode { Auto = 0, Manual = 1 };

  // The spline this node belongs to; set by the spline when it creates the node.
  Ref<tarmac::SplineFormer> SplineFormer;
  // Extra twist about the curve at this node, in degrees.
  float AdditionalLoftAngle = 0;
  SplineTangentGuidesMode TangentGuidesMode = SplineTangentGuidesMode::Auto;
  // Handle length factors, used only in mode Manual.
  float LeftPCoefficient = 1;
  float RightPCoefficient = 1;

  float DistanceFromStart() const { return _distanceFromStart; }
  float DistanceToNext() const { return _distanceToNext; }
  Vector3 LeftP() const { return _leftP; }
  Vector3 RightP() const { return _rightP; }
  Vector3 LocalPosition() const { return _localPosition; }
  int Number() const { return _number; }
  // Prepare the node's basic values first if they have never been computed.
  const Ref<SplineNode>& LeftNeighbor();
  const Ref<SplineNode>& RightNeighbor();

  void RecalculateLocalPosition();
  // Neighbours, handles and distances; the spline runs it for every node in list order.
  void RecalculateNeighborsValues();
  // The cheap per-frame step while editing: re-reads index and position, and marks the
  // spline's meshes for rebuild when the node has moved.
  void RefreshNode();
  // Inserts a new node just before this one and pushes the two apart along their handles.
  void Split();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnDrawGizmos(DebugDraw& debug) override;

  static void Describe(TypeInfo<SplineNode>& t);

 private:
  friend class tarmac::SplineFormer;

  void PrepareIfFresh();
  void RecalculateBasicValues();
  void RecalculateRightNeigbor();
  void RecalculateLeftNeigbor();
  float RecalculateDistanceFromStart();
  void RecalculateRightP();
  void RecalculateLeftP();
  void Clean();
  // The full recomputation; with `runningDistance` the distance from the start is taken from
  // it (and advanced) instead of walking the chain, as the spline's one-pass recomputation does.
  void RecalculateNeighborsValues(float* runningDistance);
  // L, R and k of the handle rule for an interior or looped node.
  void ChordNeighbours(Vector3& left, Vector3& right);
  tarmac::SplineFormer& Spline() const { return SplineFormer.Checked(); }

  float _distanceFromStart = 0;
  float _distanceToNext = 0;
  Vector3 _lastPostion;
  Vector3 _leftP;
  Vector3 _localPosition;
  int _number = 0;
  Vector3 _rightP;
  bool _fresh = true;
  Ref<SplineNode> _leftNeighbor;
  Ref<SplineNode> _rightNeighbor;
  // This node's index in its spline's list during the spline's one-pass recomputation.
  int _passIndex = -1;
};

EnumDescription DescribeEnum(SplineNode::SplineTangentGuidesMode*);

}  // namespace tarmac
