#pragma once
// SplineFormer: the behaviour on a spline's object. Its curve side owns the ordered control
// nodes (SplineNode, on child objects), recomputes their handles and distances, sums the
// length, maps a fraction of the length to a segment and samples the curve in world space.
// Its lofting side lays copies of segment meshes along the curve, bends them onto it and welds
// them into one road mesh per lofting group, handed to a display and a collision component.
// Editing nodes only sets the rebuild flag; the per-frame step rebuilds at most once per frame:
// repair, node values and length, lofting groups, waypoints.
#include <memory>
#include <vector>

#include "lofting/export_options.h"
#include "lofting/lofting_group.h"
#include "lofting/managed_mesh.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math/matrix4x4.h"
#include "spline/spline_node.h"
#include "waypoints/waypoints_module.h"

namespace tarmac {

class SplineFormer : public Behaviour {
 public:
  // The most nodes a spline takes. Laying nodes out costs the square of their number (40 000
  // take seconds), and no road needs anywhere near this many; files asking for more are refused.
  static constexpr int kMaxNodes = 2000;
  // The most lofting groups a spline takes. Each group keeps its own result mesh and working
  // arrays along the whole road (about a third of a megabyte on a level's road), and a road has
  // a handful (asphalt, kerbs, embankment, rails); files asking for more are refused.
  static constexpr int kMaxLoftingGroups = 64;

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

  using LoftingGroup = tarmac::LoftingGroup;
  using ManagedMesh = tarmac::ManagedMesh;
  using ExportOptionsContainer = tarmac::ExportOptionsContainer;

  // Handle length factor of nodes in mode Auto.
  float Coefficient = 0.25f;
  // Extra roll of every copy about the curve, in degrees.
  float LoftAngle = 0;
  // The axis of the segment mesh that is laid along the curve.
  Vector3 LoftDirection{0, 0, 1};
  // Scale of each vertex's offset from the loft axis.
  Vector3 SegmentScale{1, 1, 1};
  // Rebuilt in list order. A new spline (or a scene that names none) has one default group.
  std::vector<std::shared_ptr<LoftingGroup>> LoftingGroups{std::make_shared<LoftingGroup>()};
  // Closed: the last node stands on the first, handles wrap, the last segment wraps to node 0.
  bool Loop = false;
  std::vector<Ref<SplineNode>> Nodes;
  // Copies requested over the whole length; also the sample count of the segment path.
  int SegmentsNumber = 0;
  // The forward direction between two nodes turns with t * t instead of t.
  bool QuadraticSmooth = true;
  // Rolls copies over on chords that climb or fall steeply.
  bool RollerCoasterFix = false;
  EndTangentsModes EndTangentsMode = EndTangentsModes::Clamp;
  std::shared_ptr<ExportOptionsContainer> ExportOptions;
  std::shared_ptr<VisualOptionsContainer> VisualOptions;
  std::shared_ptr<tarmac::WaypointsModule> WaypointsModule;

  const Ref<SplineNode>& StartNode() const { return _startNode; }
  const Ref<SplineNode>& EndNode() const { return _endNode; }
  float SplineLength() const { return _splineLength; }

  // Asks the next per-frame step to append a node.
  void AddNewNode() { _needAddNode = true; }
  // Creates a node at the spline object's position and inserts it just before `after`, or at
  // the end. ArgumentOutOfRangeError when `after` is not in the list (the new node is then
  // left out of it and removes itself at its next refresh), or when the spline already has
  // kMaxNodes.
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

  // The rebuild chain: TryToRebuildMesh clears the flag, repairs and runs FullMeshRebuild when
  // the flag is set; FullMeshRebuild recomputes the node values and length, every valid group
  // and the waypoints.
  void TryToRebuildMesh();
  void FullMeshRebuild();

  // The repair step before every rebuild: start and end node, loft settings, the node list
  // (dropping nodes that are gone or belong elsewhere, adding the minimum), and every valid
  // group's result mesh, copy count and working copies.
  void Fix();
  // Empties every group's result mesh and the meshes its components show, and asks for a rebuild.
  void Clear();
  // The first group, made when the list has none.
  LoftingGroup& FirstGroup();
  // A unit cube with a normal and texture coordinates per face, shared by every spline: a ready
  // segment mesh.
  static std::shared_ptr<Mesh> DummyBox();
  // RebuildMesh for each valid group, in list order.
  void RebuildAllGroups();
  // Bends ActiveSegmentsNumber copies of the group's segment along its interval, joins their
  // seams, writes the result mesh and hands it to the group's components. InvalidArgumentError
  // for a group that is not valid.
  void RebuildMesh(LoftingGroup& group);
  // Joins the seam between two copies (meshA the earlier): meshB's vertices closer than the
  // welding distance to one of meshA's take its position, and their normals are blended.
  static void WeldAndSmooth(const LoftingGroup& group, ManagedMesh& meshA, ManagedMesh& meshB);
  // Refills the engine mesh with the copies one after another. Given what the mesh was last
  // combined from, triangles and texture coordinates that would come out the same are kept.
  static void CombineSegments(const std::shared_ptr<Mesh>& mesh, const std::vector<std::shared_ptr<ManagedMesh>>& resultSegments,
                              CombinedShape* shape = nullptr);
  // Red lines through SegmentsNumber points along the curve.
  void DrawSegmentsPath(DebugDraw& debug) const;

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDrawGizmos(DebugDraw& debug) override;

  static void Describe(TypeInfo<SplineFormer>& t);

 private:
  friend class SplineNode;

  // Creates the option and waypoint records that are missing.
  void Initialize();
  void RefreshNodesValues();
  // Fix's repair of the node list.
  void RemoveForeignNodes();
  void AddRepairNode(Vector3 offset);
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
  static std::shared_ptr<Mesh> _dummyBox;
  // Roll state the steep-chord handling carries from one copy to the next, across groups and
  // rebuilds.
  bool _flipNext = false;
  // During the one-pass recomputation: node indices come from the nodes' pass index, and the
  // world-to-local matrix is read once.
  bool _inOnePass = false;
  Matrix4x4 _passWorldToLocal;
};

EnumDescription DescribeEnum(SplineFormer::EndTangentsModes*);

}  // namespace tarmac
