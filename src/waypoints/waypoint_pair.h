#pragma once
// WaypointPair: the two waypoints around a path position, the one behind it and the one in
// front. Either may be none; the all-none value is the empty pair.
#include <memory>
#include <string>

#include "waypoints/waypoint.h"
#include "waypoints/waypoint_ref.h"

namespace tarmac {

struct WaypointPair {
  WaypointRef Behind;
  WaypointRef InFront;

  WaypointPair() = default;
  WaypointPair(WaypointRef behind, WaypointRef inFront)
      : Behind(std::move(behind)), InFront(std::move(inFront)) {}

  // Straight distance between the two; MissingReferenceError unless both are present.
  float DistanceBetween() const;
  // The nearer of the two to `position`; on a tie, InFront.
  WaypointRef GetClosest(Vector3 position) const;

  // "{4;5}", with "null" for a missing waypoint.
  std::string ToString() const;
  static void Describe(TypeInfo<WaypointPair>& t);
};

}  // namespace tarmac
