#pragma once
// PathTable: the waypoints and the segments leaving them, as the projection queries read them,
// filled at each recalculation. A query looks at a waypoint and its two neighbours, so for each
// waypoint the table holds its neighbourhood: the entries from the one before it to the second
// after it, side by side in the lanes of aligned vectors, which a query reads from one place
// without a test for the ends of the list. Columns of positions, one entry per waypoint and the
// same entries around the ends, serve the searches over a range of the list.
#include <memory>
#include <vector>

#include "platform/math/float_lanes.h"
#include "waypoints/waypoint.h"
#include "waypoints/waypoint_ref.h"

namespace tarmac {

// Lane k of waypoint i's neighbourhood is the entry of waypoint i - 1 + k. On a closed path the
// entries wrap round; on an open one, entries past the ends name no waypoint: their position is
// not a number, which no distance test passes, and they have no segment.
struct alignas(64) Neighbourhood {
  lanes::F4 x, y, z;  // Position
  // The segment to Next: Next.Position - Position and its squared length, as a query would
  // compute them; zero without a Next.
  lanes::F4 segX, segY, segZ, segSqr;
  // Lane masks, -1 (all bits) where they hold. A query weighs the segments of the first three
  // lanes (leaving i - 1, i and i + 1) that exist; one without length (its squared length below
  // the smallest normal float) projects everything onto its start.
  lanes::I4 weighed;
  lanes::I4 hasLength;
  lanes::I4 weighedWithoutLength;
  lanes::F4 distance;  // DistancePosition
  lanes::I4 index;     // the waypoint's index in the list, or -1
  Waypoint* waypoint[4];  // the waypoint itself, or nullptr
  Waypoint* next[4];      // its Next, or nullptr
  // The start-line count of a result whose segment is lane k's: +1 where the segment leads to
  // the list's second waypoint and -1 where to its first, when the previous result's InFront
  // was lapFrom[k] (the first, or the second); else 0.
  int lap[4];
  const Waypoint* lapFrom[4];
};

class PathTable {
 public:
  // Entries for `waypoints` as linked now (Position, DistancePosition, Next, Number).
  void Fill(const std::vector<std::shared_ptr<Waypoint>>& waypoints, bool loop);
  void Clear();

  int count() const { return count_; }
  // How many of the waypoints a hinted query may start from: all of them, or none on a path of
  // fewer than two, which has no segment and goes to the plain rule to be refused.
  int hintable() const { return hintable_; }
  // Waypoint i's neighbourhood, 0 <= i < count().
  const Neighbourhood& around(int i) const { return around_[static_cast<std::size_t>(i)]; }

  // Column entry of waypoint i at offset(i) = i + 1, with one entry before the first and two
  // after the last that hold what the neighbourhoods' lanes do there.
  static constexpr int offset(int index) { return index + 1; }
  std::vector<float> x, y, z;

 private:
  int count_ = 0;
  int hintable_ = 0;
  std::vector<Neighbourhood> around_;
  // The table refers to each waypoint it lists and to each Next it took, so the pointers in it
  // stay valid and a query result shares any of them with WaypointRef::Another.
  std::vector<WaypointRef> held_;
  std::vector<WaypointRef> heldNext_;
};

}  // namespace tarmac
