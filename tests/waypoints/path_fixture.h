#pragma once
// Waypoint paths built the way the game builds them: a spline in a scene, its waypoints module
// enabled, one rebuild.
#include <vector>

#include "platform/core/engine.h"
#include "platform/math/math_expect.h"
#include "spline/spline_former.h"

namespace tarmac::test {

struct PathShape {
  PathShape(std::vector<Vector3> n, int w, bool sl = false, bool ml = false, Vector3 s = {})
      : nodes(std::move(n)), waypoints(w), splineLoop(sl), moduleLoop(ml), shift(s) {}
  std::vector<Vector3> nodes;
  int waypoints;
  bool splineLoop;
  bool moduleLoop;
  Vector3 shift;
};

// Samples at x = 0, 5, 10.
inline PathShape OpenLine() { return {{{0, 0, 0}, {10, 0, 0}}, 3}; }
// Waypoints at x = 0, 10, 20 on a straight three-node spline.
inline PathShape ThreeWaypoints() { return {{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, 3}; }
// Four waypoints on the corners of a 10 x 10 square: (0,0,0), (10,0,0), (10,0,10), (0,0,10).
inline PathShape Square() { return {{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {0, 0, 0}}, 4, true}; }
// Nodes every 10 units along +x from 0 to 10 * (count - 1); samples land on the nodes when the
// waypoint count matches.
inline std::vector<Vector3> NodesAlongX(int count) {
  std::vector<Vector3> nodes;
  for (int i = 0; i < count; ++i) nodes.push_back({10.0f * i, 0, 0});
  return nodes;
}

class PathScene {
 public:
  explicit PathScene(const PathShape& shape) {
    // One batch, as a scene is loaded: the spline's creation step sees its nodes.
    engine.BeginBatch();
    spline = engine.CreateGameObject("Path")->AddComponent<SplineFormer>();
    spline->Loop = shape.splineLoop;
    for (Vector3 p : shape.nodes) spline->AddNodeImmediately()->transform().SetPosition(p);
    engine.EndBatch();
    WaypointsModule& m = module();
    m.Enabled = true;
    m.WaypointsNumber = shape.waypoints;
    m.Loop = shape.moduleLoop;
    m.Shift = shape.shift;
    spline->TryToRebuildMesh();
    // The nodes' first frame marks the spline for one more rebuild; after it the path stays.
    engine.Step(0);
  }

  WaypointsModule& module() { return *spline->WaypointsModule; }
  const std::shared_ptr<Waypoint>& W(int i) { return module().Waypoints().at(static_cast<std::size_t>(i)); }
  // Index in the list of the waypoint a std::shared_ptr or a WaypointRef refers to, or -1 for
  // none.
  template <class Reference>
  int IndexOf(const Reference& w) {
    if (!w) return -1;
    const auto& list = module().Waypoints();
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i].get() == w.get()) return static_cast<int>(i);
    return -2;
  }

  Engine engine;
  SplineFormer* spline = nullptr;
};

}  // namespace tarmac::test
