#pragma once
// PathTable: the waypoints and the segments leaving them, as the projection queries read them,
// in columns of numbers filled at each recalculation. A query looks at a waypoint and its two
// neighbours, so each column holds, besides one entry per waypoint, one entry before the first
// and two after the last: the three around any waypoint (and one more, unused) then load as a
// single run of four, wrapping on a closed path without a test.
#include <memory>
#include <vector>

#include "waypoints/waypoint.h"

namespace tarmac {

class PathTable {
 public:
  // Columns for `waypoints` as linked now (Position, DistancePosition, Next, Number).
  void Fill(const std::vector<std::shared_ptr<Waypoint>>& waypoints, bool loop);
  void Clear();

  int count() const { return count_; }
  // Entry of waypoint i at i + 1: offset(i) - 1 .. offset(i) + 2 is the run from i - 1 to i + 2.
  static constexpr int offset(int index) { return index + 1; }

  // Per entry. On a closed path the extra entries copy the last waypoint (before the first) and
  // the first two (after the last). On an open one they name no waypoint: their position is not
  // a number, which no distance test passes, and they have no segment.
  std::vector<float> x, y, z;   // Position
  std::vector<float> distance;  // DistancePosition
  // The segment to Next: Next.Position - Position and its squared length, as a query would
  // compute them; zero without a Next.
  std::vector<float> segX, segY, segZ, segSqr;
  std::vector<int> hasSegment;  // -1 (all bits) with a Next, else 0
  std::vector<int> next;        // index of the Next waypoint, or -1
  std::vector<int> index;       // the waypoint's index in the list, or -1

 private:
  int count_ = 0;
};

}  // namespace tarmac
