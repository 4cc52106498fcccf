#pragma once
// The searches for the waypoint closest to a position over a range of indices of a path table,
// as the projection queries and the closest-waypoint query make them.
#include "platform/math/math.h"
#include "waypoints/path_table.h"

namespace tarmac {

// index mod count, in [0, count); indices next to the list wrap without a division.
int WrapIndex(long long index, int count);

// Index of the waypoint closest to `position` among indices lo..hi (clamped on an open path,
// wrapping on a closed one), or -1. Ties keep the one met first.
int ClosestWaypointIndex(const PathTable& table, bool loop, Vector3 position, long long lo, long long hi);

}  // namespace tarmac
