#pragma once
// SplineFormer: the behaviour on a spline's object. Its curve side owns the ordered control
// nodes (SplineNode, on child objects), recomputes their handles and distances, sums the
// length, maps a fraction of the length to a segment and samples the curve in world space.
// Editing nodes only sets the rebuild flag; the per-frame step rebuilds at most once per frame:
// repair, node values and length, lofting groups, waypoints.
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math/matrix4x4.h"
#include "spline/spline_node.h"
#include "waypoints/waypoints_module.h"

namespace tarmac {

class SplineFormer : public Behaviour {
 public:
  // Handle rule at the two open ends of a spline that is not looped.
  enum class EndTangentsModes { Clamp = 0, Balanced = 1 };

  // Debug-drawing switches and the node size.
  struct VisualOptionsContainer {
    float NodeSize = 0.5f;
    bool ShowTangentNodes = true;
    bool ShowTangents = false;
    bool ShowNodeLinks = true;
    bool ShowSegmentsPath = false;
    static void Describe(TypeInfo<VisualOptionsContainer>& t);
  };

  // Handle length factor of nodes in mode Auto.
  float Coefficient = 0.25f;
  // Closed: the last node stands on the first, handles wrap, the last segment wraps to node 0.
  bool Loop = false;
  std::vector<Ref<SplineNode>> Nodes;
  EndTangentsModes EndTangentsMode = EndTangentsModes::Clamp;
  std::shared_ptr<VisualOptionsContainer> VisualOptions;
  std::shared_ptr<tarmac::WaypointsModule> WaypointsModule;

  const Ref<SplineNode>& StartNode() const { return _startNode; }
  const Ref<SplineNode>& EndNode() const { return _endNode; }
  float SplineLength() const { return _splineLength; }

  // Asks the next per-frame step to append a node.
  void AddNewNode() { _needAddNode = true; }
  // Creates a node at the spline object's position and inserts it just before `after`, or at
  // the end. ArgumentOutOfRangeError when `after` is not in the list (the new node is then
  // left out of it and removes itself at its next refresh).
  SplineNode* AddNodeImmediately(const Ref<SplineNode>& after = {});
  // Takes the node out of the list; its object stays.
  void RemoveNodeImmediately(const Ref<SplineNode>& node);
  // Moves the node from this spline to `toFormer`, appending it there.
  void Remap(const Ref<SplineNode>& node, const Ref<SplineFormer>& toFormer);
  // The local curve parameter at the fraction `fullT` of the length, within the segment that
  // starts at node `index`. Linear in distance within the segment.
  float GetNodeT(float fullT, int& index) const;
  // Neighbours, handles and distances of every node, then the length. Runs in one pass over
  // the nodes when the list is clean (every entry set, listed once, owned by this spline).
  void RecalculateValues();
  // The same results node by node: each node looks up its own index and walks the chain from
  // the start node for its distance, O(n^2). Taken for lists the one pass cannot take.
  void RecalculateValuesNodeByNode();
  // `segmentsNumber` world-space points, evenly spaced in the fraction of the length, from the
  // start to the end. ArgumentOutOfRangeError for a negative count, or with fewer than two
  // nodes (one when looped).
  std::vector<Vector3> GetSplinePoints(int segmentsNumber) const;
  void InvalidateMesh() { _needRebuildMesh = true; }

  // The rebuild chain: TryToRebuildMesh runs FullMeshRebuild when the flag is set.
  void TryToRebuildMesh();
  void FullMeshRebuild();

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDrawGizmos(DebugDraw& debug) override;

  static void Describe(TypeInfo<SplineFormer>& t);

 private:
  friend class SplineNode;

  // Creates the option and waypoint records that are missing.
  void Initialize();
  // The repair step before every rebuild. For now it refreshes the start and end node; the
  // lofting side adds the repair of nodes, settings and groups here.
  void Fix();
  // Seam of the lofting side: the lofting groups are rebuilt here, after the node values and
  // the length and before the waypoints.
  void RebuildAllGroups();
  void RefreshNodesValues();
  float RecalculateSplineLength();

  // The one pass needs a clean list, with the start and end node current.
  bool CanRecalculateInOnePass();
  void RefreshBasicValues();
  void RecalculateValuesInOnePass();
  // Index of `node` in Nodes, or -1.
  int IndexOf(const SplineNode* node) const;
  bool Contains(const SplineNode* node) const { return IndexOf(node) >= 0; }
  // A world point in this spline's local frame.
  Vector3 ToLocal(Vector3 world) const;
  // Walks the node chain from `cursor` for the segment that holds path distance `d`; leaves
  // `cursor` on that segment's node, or null when none holds it.
  float Locate(float d, SplineNode*& cursor, int& index) const;
  VisualOptionsContainer& Visual() const;

  bool _needAddNode = false;
  bool _needRebuildMesh = true;
  float _splineLength = 0;
  Ref<SplineNode> _endNode;
  Ref<SplineNode> _startNode;
  // During the one-pass recomputation: node indices come from the nodes' pass index, and the
  // world-to-local matrix is read once.
  bool _inOnePass = false;
  Matrix4x4 _passWorldToLocal;
};

EnumDescription DescribeEnum(SplineFormer::EndTangentsModes*);

}  // namespace tarmac
