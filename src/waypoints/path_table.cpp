/*
 * Flattens the linked waypoints into one padded row of entries, then copies that row into the
 * position columns and into overlapping four-lane windows, one per waypoint. Every fill rebuilds
 * the whole table from the links and positions of that moment, so a later change to a waypoint
 * shows only after another Fill.
 */
#include "waypoints/path_table.h"

#include <limits>

namespace tarmac {

namespace {

// What the table knows of one entry.
struct Entry {
  Vector3 position{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(),
                   std::numeric_limits<float>::quiet_NaN()};
  Vector3 segment;
  float distance = 0;
  bool hasSegment = false;
  int index = -1;
  Waypoint* waypoint = nullptr;
  Waypoint* next = nullptr;
};

Entry EntryOf(Waypoint& w, int index) {
  Entry e;
  e.position = w.Position;
  e.distance = w.DistancePosition;
  e.index = index;
  e.waypoint = &w;
  if (Waypoint* n = w.Next.Get()) {
    e.segment = n->Position - w.Position;
    e.hasSegment = true;
    e.next = n;
  }
  return e;
}

}  // namespace

void PathTable::Clear() { Fill({}, false); }

void PathTable::Fill(const std::vector<std::shared_ptr<Waypoint>>& waypoints, bool loop) {
  count_ = static_cast<int>(waypoints.size());
  hintable_ = count_ >= 2 ? count_ : 0;
  const Waypoint* first = count_ > 0 ? waypoints[0].get() : nullptr;
  const Waypoint* second = count_ > 1 ? waypoints[1].get() : nullptr;
  // Next links are weak, so these references keep the raw pointers stored below valid, even for a
  // Next that is not in the list.
  held_.assign(waypoints.begin(), waypoints.end());
  heldNext_.clear();
  for (const auto& w : waypoints) heldNext_.emplace_back(w->Next.Lock());
  // One pad entry before the list and two after it; those left untouched keep the NaN position and
  // index -1.
  std::vector<Entry> entries(waypoints.size() + 3);
  for (int i = 0; i < count_; ++i)
    entries[static_cast<std::size_t>(offset(i))] = EntryOf(*waypoints[static_cast<std::size_t>(i)], i);
  // Three waypoints give the row 2 0 1 2 0 1; a single one fills all four entries with itself.
  if (loop && count_ > 0) {
    const std::size_t after = static_cast<std::size_t>(offset(count_));
    entries[0] = entries[static_cast<std::size_t>(offset(count_ - 1))];
    entries[after] = entries[static_cast<std::size_t>(offset(0))];
    entries[after + 1] = entries[static_cast<std::size_t>(offset(count_ > 1 ? 1 : 0))];
  }

  x.resize(entries.size());
  y.resize(entries.size());
  z.resize(entries.size());
  for (std::size_t at = 0; at < entries.size(); ++at) {
    x[at] = entries[at].position.x;
    y[at] = entries[at].position.y;
    z[at] = entries[at].position.z;
  }
  around_.resize(waypoints.size());
  for (int i = 0; i < count_; ++i) {
    Neighbourhood& n = around_[static_cast<std::size_t>(i)];
    for (int lane = 0; lane < 4; ++lane) {
      // The window starts at the waypoint before i: for i = 0, lane 0 reads entry 0, the front
      // pad, and lane 3 reads entry 3.
      const Entry& e = entries[static_cast<std::size_t>(offset(i) - 1 + lane)];
      n.x[lane] = e.position.x;
      n.y[lane] = e.position.y;
      n.z[lane] = e.position.z;
      n.segX[lane] = e.segment.x;
      n.segY[lane] = e.segment.y;
      n.segZ[lane] = e.segment.z;
      n.segSqr[lane] = e.segment.sqrMagnitude();
      const bool weighed = e.hasSegment && lane < 3;
      // Compares the squared length, so a very short segment whose square falls below the smallest
      // normal float also counts as having none.
      const bool hasLength = n.segSqr[lane] >= std::numeric_limits<float>::min();
      n.weighed[lane] = weighed ? -1 : 0;
      n.hasLength[lane] = hasLength ? -1 : 0;
      n.weighedWithoutLength[lane] = weighed && !hasLength ? -1 : 0;
      n.distance[lane] = e.distance;
      n.index[lane] = e.index;
      n.waypoint[lane] = e.waypoint;
      n.next[lane] = e.next;
      n.lap[lane] = 0;
      n.lapFrom[lane] = nullptr;
      // Needs the test for a Next: on a path of one waypoint `second` is null and would match an
      // open end.
      if (e.next && e.next == second) {
        n.lap[lane] = 1;
        n.lapFrom[lane] = first;
      } else if (e.next && e.next == first) {
        n.lap[lane] = -1;
        n.lapFrom[lane] = second;
      }
    }
  }
}

}  // namespace tarmac
