/*
 * Renders a path query's result as text and lists its fields for reflection; the list covers the
 * whole record, the text only part of it.
 */
#include "waypoints/path_intersection_data.h"

#include "waypoints/fixed_point_text.h"

namespace tarmac {

// Leaves out ClosestPoint, LoopIncrement and WrongWay, so records with equal text can still
// differ. Rounding hides differences too: a PathDistance of 12.344 prints as 12.34. An empty
// record prints {null;null} for its pair and null for its closest waypoint.
std::string PathIntersectionData::ToString() const {
  return "Waypoints:" + Waypoints.ToString() + "\n" +
         "ClosestWaypoint:" + (ClosestWaypoint ? ClosestWaypoint->ToString() : std::string("null")) + "\n" +
         "PathDistance:" + FixedPoint(PathDistance, 2) + "\n" +
         "DistanceToPath:" + FixedPoint(DistanceToPath, 2) + "\n" +
         "Projection:" + VectorText(Projection) + "\n" +
         "VectorToPath:" + VectorText(VectorToPath) + "\n" +
         "PathDirection:" + VectorText(PathDirection);
}

void PathIntersectionData::Describe(TypeInfo<PathIntersectionData>& t) {
  t.Field("Waypoints", &PathIntersectionData::Waypoints)
      .Field("ClosestWaypoint", &PathIntersectionData::ClosestWaypoint, kByText)
      .Field("ClosestPoint", &PathIntersectionData::ClosestPoint)
      .Field("PathDistance", &PathIntersectionData::PathDistance)
      .Field("DistanceToPath", &PathIntersectionData::DistanceToPath)
      .Field("Projection", &PathIntersectionData::Projection)
      .Field("VectorToPath", &PathIntersectionData::VectorToPath)
      .Field("LoopIncrement", &PathIntersectionData::LoopIncrement)
      .Field("WrongWay", &PathIntersectionData::WrongWay)
      .Field("PathDirection", &PathIntersectionData::PathDirection);
}

}  // namespace tarmac
