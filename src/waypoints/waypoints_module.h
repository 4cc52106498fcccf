#pragma once
// WaypointsModule: the waypoint layer of a spline. It samples the curve into evenly spaced,
// linked world-space waypoints (optionally shifted in the path's own frame) and answers
// distance queries and projections of positions onto the path. A plain record owned by its
// spline and stored with it; the waypoints are recomputed only when the spline rebuilds.
#include <memory>
#include <vector>

#include "waypoints/path_intersection_data.h"
#include "waypoints/path_table.h"
#include "waypoints/waypoint.h"
#include "waypoints/waypoint_pair.h"

namespace tarmac {

class DebugDraw;
class SplineFormer;
class Transform;

class WaypointsModule {
 public:
  bool Enabled = false;
  // Clamped to [2, 100] and written back at each recalculation.
  int WaypointsNumber = 3;
  // Offset of every waypoint in the path's frame: x right, y up, z forward.
  Vector3 Shift;
  bool DrawPath = false;
  // Close the path even when the spline is open.
  bool Loop = false;

  // The module's own list, in path order; callers only read it. The projection queries answer
  // from a table of its positions, distances and links taken at each recalculation.
  const std::vector<std::shared_ptr<Waypoint>>& Waypoints() const { return _waypoints; }
  // Length of the chain, the closing segment of a closed path included.
  float PathLength() const { return _pathLength; }

  void RecalculateWaypoints(const SplineFormer& splineFormer);

  // Distances wrap on a closed path and are clamped on an open one.
  WaypointPair GetWaypointsAtDistance(float distancePosition) const;
  WaypointPair GetWaypointsAtPart(float part) const;
  Vector3 GetPointAtDistance(float distancePosition) const;

  // Projection queries. The range form searches indices minIndex..maxIndex (wrapping on a
  // closed path); ties keep the waypoint met first.
  std::shared_ptr<Waypoint> GetClosestWaypoint(const Transform& transform) const;
  std::shared_ptr<Waypoint> GetClosestWaypoint(Vector3 position) const;
  std::shared_ptr<Waypoint> GetClosestWaypoint(Vector3 position, int minIndex, int maxIndex) const;
  int NormalizeWaypointIndex(int index) const;
  // With a previous closest waypoint only its neighbourhood is searched; without one, the
  // whole path.
  PathIntersectionData GetPathIntersectionData(Vector3 position, const WaypointRef& previousClosestWaypoint,
                                               const WaypointPair& previousWaypointPair) const;
  PathIntersectionData GetPathIntersectionData(Vector3 position, const PathIntersectionData& previousData) const;
  // The same as data = GetPathIntersectionData(position, data), without sharing the waypoints
  // again when they did not change: the form for objects queried every frame.
  void UpdatePathIntersectionData(Vector3 position, PathIntersectionData& data) const;
  float GetDistanceAtPoint(Vector3 position) const;

  // Arrows along the chain in the caller's colour, when Enabled and DrawPath.
  void DrawGizmos(DebugDraw& debug) const;

  static void Describe(TypeInfo<WaypointsModule>& t);

 private:
  void UpdateWaypoints(const std::vector<Vector3>& points);
  float NormalizeDistancePosition(float distancePosition) const;
  // The waypoints a projection found (nullptr: none). It writes the numbers of the result into
  // `out`, a PathIntersectionData or a record of the same numbers, and leaves the references
  // to the caller.
  struct Projection {
    Waypoint *closest = nullptr, *behind = nullptr, *inFront = nullptr;
  };
  // Whether a query can start from the neighbourhood of its hint: it names an index of the list.
  bool HintIsListed(const Waypoint* previousClosestWaypoint) const;
  template <bool hinted, class Numbers>
  Projection Project(Vector3 position, const Waypoint* previousClosestWaypoint, const Waypoint* previousBehind,
                     const Waypoint* previousInFront, Numbers& out) const;
  template <bool hinted>
  PathIntersectionData Projected(Vector3 position, const Waypoint* previousClosestWaypoint,
                                 const WaypointPair& previousWaypointPair) const;
  template <bool hinted>
  void UpdateProjection(Vector3 position, PathIntersectionData& data) const;
  // Index of the closest waypoint in the range, or -1.
  int ClosestIndex(Vector3 position, int minIndex, int maxIndex) const;
  static void DrawArrow(DebugDraw& debug, Vector3 pos, Vector3 direction, float arrowHeadLength = 0.25f,
                        float arrowHeadAngle = 20.0f);

  std::vector<std::shared_ptr<Waypoint>> _waypoints;
  PathTable _table;  // the waypoints as the last recalculation left them
  float _pathLength = 0;
  bool _loop = false;
  std::shared_ptr<Waypoint> _first;
  std::shared_ptr<Waypoint> _last;
};

}  // namespace tarmac
