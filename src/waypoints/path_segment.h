#pragma once
// PathSegment: one waypoint and the segment that leaves it, as the projection queries read them.
// The module fills a flat table of these, one per waypoint in list order, at each
// recalculation, so a query walks contiguous numbers in place of waypoint records and their links.
#include "platform/math/vector3.h"

namespace tarmac {

struct PathSegment {
  Vector3 start;            // the waypoint's Position
  float startDistance = 0;  // its DistancePosition
  Vector3 seg;              // Next.Position - Position; zero without a Next
  float segSqr = 0;         // seg.sqrMagnitude(), as a query would compute it
  int next = -1;            // index of the Next waypoint, or -1 at the open end
};

}  // namespace tarmac
