#pragma once
// PathIntersectionData: where a position meets a waypoint path: the segment and closest
// waypoint, the closest point with its path distance, and the start-line and wrong-way signals.
// Callers keep the result and pass it back as the search hint of their next query.
#include <memory>
#include <string>

#include "waypoints/waypoint_pair.h"

namespace tarmac {

struct PathIntersectionData {
  // The default value is the all-zero record of an empty path, which also asks the next query
  // for a fresh search.
  WaypointPair Waypoints;
  WaypointRef ClosestWaypoint;
  // The two distances are kept apart: a copy of the record reads neighbouring floats in one
  // piece, and a query writes these two one at a time, so that the copy of a fresh result
  // would wait for both writes to land.
  Vector3 ClosestPoint;
  float PathDistance = 0;
  Vector3 Projection;
  float DistanceToPath = 0;
  Vector3 VectorToPath;
  int LoopIncrement = 0;
  bool WrongWay = false;
  Vector3 PathDirection;

  PathIntersectionData() = default;
  // Note the order: pathDirection comes before vectorToPath here.
  PathIntersectionData(WaypointPair waypoints, WaypointRef closestWaypoint, Vector3 closestPoint,
                       float pathDistance, float distanceToPath, Vector3 projection, Vector3 pathDirection,
                       Vector3 vectorToPath, int loopIncrement, bool wrongWay)
      : Waypoints(std::move(waypoints)),
        ClosestWaypoint(std::move(closestWaypoint)),
        ClosestPoint(closestPoint),
        PathDistance(pathDistance),
        Projection(projection),
        DistanceToPath(distanceToPath),
        VectorToPath(vectorToPath),
        LoopIncrement(loopIncrement),
        WrongWay(wrongWay),
        PathDirection(pathDirection) {}

  // Seven lines, "Waypoints:{4;5}" to "PathDirection:(10.0, 0.0, 0.0)", without a final line feed.
  std::string ToString() const;
  static void Describe(TypeInfo<PathIntersectionData>& t);
};

}  // namespace tarmac
