#include "waypoints/closest_waypoint_search.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "platform/math/float_lanes.h"

namespace tarmac {

namespace {

using lanes::F4;
using lanes::Load;
using lanes::Splat;

}  // namespace

int WrapIndex(long long index, int count) {
  if (index >= 0 && index < count) return static_cast<int>(index);
  if (index < 0 && index >= -count) return static_cast<int>(index + count);
  if (index >= count && index < 2LL * count) return static_cast<int>(index - count);
  long long r = index % count;
  return static_cast<int>(r < 0 ? r + count : r);
}

// The waypoint closest to `position` among indices lo..hi of the list, 0 <= lo <= hi < count,
// or -1, four at a time: the strict scan keeps the first of the smallest squared distances
// below the float maximum, so the smallest is found first and then the first place it occurs.
// Without the search's chain of comparisons from one waypoint to the next, a full scan takes
// a quarter of the steps.
static int ClosestInRange(const PathTable& table, Vector3 position, int lo, int hi) {
  const F4 px = Splat(position.x), py = Splat(position.y), pz = Splat(position.z);
  auto squares = [&](int at) {
    const F4 dx = Load(&table.x[at]) - px, dy = Load(&table.y[at]) - py, dz = Load(&table.z[at]) - pz;
    return dx * dx + dy * dy + dz * dz;
  };
  auto square = [&](int at) { return (Vector3{table.x[at], table.y[at], table.z[at]} - position).sqrMagnitude(); };
  const int begin = PathTable::offset(lo), end = PathTable::offset(hi) + 1;
  F4 smallest = Splat(std::numeric_limits<float>::max());
  int at = begin;
  for (; at + 4 <= end; at += 4) {
    const F4 s = squares(at);
    smallest = s < smallest ? s : smallest;
  }
  float best = std::numeric_limits<float>::max();
  for (int lane = 0; lane < 4; ++lane) best = smallest[lane] < best ? smallest[lane] : best;
  for (; at < end; ++at) {
    const float s = square(at);
    best = s < best ? s : best;
  }
  if (!(best < std::numeric_limits<float>::max())) return -1;
  for (at = begin; at + 4 <= end; at += 4) {
    if (const int bits = lanes::Bits(squares(at) == Splat(best))) return at + std::countr_zero(unsigned(bits)) - 1;
  }
  for (; at < end; ++at) {
    if (square(at) == best) return at - 1;
  }
  return -1;
}

int ClosestWaypointIndex(const PathTable& table, bool loop, Vector3 position, long long lo, long long hi) {
  const int count = table.count();
  if (count == 0) return -1;
  if (!loop) {
    lo = Mathf::Clamp(lo, 0, count - 1);
    hi = Mathf::Clamp(hi, 0, count - 1);
  } else {
    // Past one full turn every index has been met once, and a repeat never wins a strict test.
    hi = std::min(hi, lo + count - 1);
  }
  if (lo >= 0 && lo <= hi && hi < count) {
    return ClosestInRange(table, position, static_cast<int>(lo), static_cast<int>(hi));
  }
  int best = -1;
  float bestDistance = std::numeric_limits<float>::max();
  int k = loop ? WrapIndex(lo, count) : static_cast<int>(lo);
  for (long long i = lo; i <= hi; ++i) {
    const int at = PathTable::offset(k);
    float s = (Vector3{table.x[at], table.y[at], table.z[at]} - position).sqrMagnitude();
    if (s < bestDistance) {
      best = k;
      bestDistance = s;
    }
    if (++k == count) k = 0;
  }
  return best;
}

}  // namespace tarmac
