/*
 * Drives a spline's life cycle: fills in missing records, turns edit requests into at most one
 * rebuild per frame, and draws the debug view. Requests only set flags; Update appends a pending
 * node first and then lets TryToRebuildMesh repair the spline and run the full chain. That chain
 * must go from node values to groups to waypoints. The descriptions at the end list the fields,
 * limits and handlers by name.
 */
#include "spline/spline_former.h"

#include "platform/core/debug_draw.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace tarmac {

void SplineFormer::Awake() {
  Initialize();
  _needRebuildMesh = true;
  Clear();
  Fix();
  if (engine().IsPlaying()) {
    TryToRebuildMesh();
    return;
  }
  // While the scene is edited a new spline rebuilds every spline. A spline loaded with it may
  // not have had its own creation step yet; its records are made first, as loading makes them.
  for (SplineFormer* spline : engine().FindObjectsOfType<SplineFormer>()) {
    spline->Initialize();
    // Without the flag TryToRebuildMesh would return at once for a spline that is already up to
    // date.
    spline->_needRebuildMesh = true;
    spline->TryToRebuildMesh();
  }
}

void SplineFormer::OnEnable() {
  Initialize();
  _needRebuildMesh = true;
}

void SplineFormer::Update() {
  if (_needAddNode) {
    // Any number of requests within a frame adds one node. Clearing first also means that an
    // append that throws, as at kMaxNodes, is not repeated every frame.
    _needAddNode = false;
    AddNodeImmediately();
  }
  TryToRebuildMesh();
}

// Replaces null records only, so loaded settings survive and repeated calls change nothing.
void SplineFormer::Initialize() {
  if (!ExportOptions) ExportOptions = std::make_shared<ExportOptionsContainer>();
  if (!VisualOptions) VisualOptions = std::make_shared<VisualOptionsContainer>();
  if (!WaypointsModule) WaypointsModule = std::make_shared<tarmac::WaypointsModule>();
}

void SplineFormer::TryToRebuildMesh() {
  if (!_needRebuildMesh) return;
  // Cleared first: an invalidation raised by the repair leaves it set for the next frame.
  _needRebuildMesh = false;
  Fix();
  FullMeshRebuild();
}

// Neither tests the flag nor runs Fix, so a direct caller must have a repaired spline. A missing
// WaypointsModule is reported only after the groups have been rebuilt.
void SplineFormer::FullMeshRebuild() {
  RecalculateValues();
  RebuildAllGroups();
  if (!WaypointsModule) throw MissingReferenceError("spline '" + gameObject().Path() + "' has no WaypointsModule");
  WaypointsModule->RecalculateWaypoints(*this);
}

SplineFormer::VisualOptionsContainer& SplineFormer::Visual() const {
  if (!VisualOptions) throw MissingReferenceError("spline '" + gameObject().Path() + "' has no VisualOptions");
  return *VisualOptions;
}

void SplineFormer::OnDrawGizmos(DebugDraw& debug) {
  const auto& options = Visual();
  if (options.ShowNodeLinks) {
    debug.color = Color::white();
    // Writing i + 1 < size keeps an empty list from wrapping the unsigned size below zero; four
    // nodes give three straight links.
    for (std::size_t i = 0; i + 1 < Nodes.size(); ++i) {
      debug.DrawLine(Nodes[i]->transform().position(), Nodes[i + 1]->transform().position());
    }
  }
  if (options.ShowSegmentsPath) DrawSegmentsPath(debug);
  // Set again because the links and the segment path leave their own colours behind.
  debug.color = Color::green();
  if (WaypointsModule) WaypointsModule->DrawGizmos(debug);
}

void SplineFormer::VisualOptionsContainer::Describe(TypeInfo<VisualOptionsContainer>& t) {
  t.Field("NodeSize", &VisualOptionsContainer::NodeSize)
      .Field("ShowTangentNodes", &VisualOptionsContainer::ShowTangentNodes)
      .Field("ShowTangents", &VisualOptionsContainer::ShowTangents)
      .Field("ShowNodeLinks", &VisualOptionsContainer::ShowNodeLinks)
      .Field("ShowSegmentsPath", &VisualOptionsContainer::ShowSegmentsPath);
}

// Each AtMost limits the list field named just before it: 64 groups and 2000 nodes.
void SplineFormer::Describe(TypeInfo<SplineFormer>& t) {
  t.Field("Coefficient", &SplineFormer::Coefficient)
      .Field("LoftAngle", &SplineFormer::LoftAngle)
      .Field("LoftDirection", &SplineFormer::LoftDirection)
      .Field("SegmentScale", &SplineFormer::SegmentScale)
      .Field("LoftingGroups", &SplineFormer::LoftingGroups)
      .AtMost(kMaxLoftingGroups)
      .Field("Loop", &SplineFormer::Loop)
      .Field("Nodes", &SplineFormer::Nodes)
      .AtMost(kMaxNodes)
      .Field("SegmentsNumber", &SplineFormer::SegmentsNumber)
      .Field("QuadraticSmooth", &SplineFormer::QuadraticSmooth)
      .Field("RollerCoasterFix", &SplineFormer::RollerCoasterFix)
      .Field("EndTangentsMode", &SplineFormer::EndTangentsMode)
      .Field("ExportOptions", &SplineFormer::ExportOptions)
      .Field("VisualOptions", &SplineFormer::VisualOptions)
      .Field("WaypointsModule", &SplineFormer::WaypointsModule)
      .RuntimeField("_needAddNode", &SplineFormer::_needAddNode)
      .RuntimeField("_needRebuildMesh", &SplineFormer::_needRebuildMesh)
      .RuntimeField("_splineLength", &SplineFormer::_splineLength)
      .RuntimeField("_endNode", &SplineFormer::_endNode)
      .RuntimeField("_startNode", &SplineFormer::_startNode)
      .RuntimeField("_flipNext", &SplineFormer::_flipNext)
      .Handler("AddNewNode", &SplineFormer::AddNewNode)
      .Handler("InvalidateMesh", &SplineFormer::InvalidateMesh)
      .Handler("Clear", &SplineFormer::Clear);
}

// The numbers repeat the enum's own values, so both must change together.
EnumDescription DescribeEnum(SplineFormer::EndTangentsModes*) { return {{{"Clamp", 0}, {"Balanced", 1}}}; }

TARMAC_REGISTER(SplineFormer)

}  // namespace tarmac
