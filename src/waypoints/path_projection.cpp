// The projection queries of WaypointsModule: closest waypoint, closest point on the chain of
// segments, and the start-line and wrong-way signals. They read the module's path table and
// touch the waypoint records only to share them in a result.
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "platform/core/transform.h"
#include "waypoints/fixed_point_text.h"
#include "platform/math/float_lanes.h"
#include "waypoints/waypoints_module.h"

namespace tarmac {

namespace {

using lanes::F4;
using lanes::I4;
using lanes::Load;
using lanes::Splat;

// index mod count, in [0, count). Indices next to the list, as the searches use, wrap without
// a division.
int Wrap(long long index, int count) {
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
int ClosestInRun(const PathTable& table, Vector3 position, int lo, int hi) {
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

// Index of the waypoint closest to `position` among indices lo..hi (clamped on an open path,
// wrapping on a closed one), or -1. Ties keep the one met first.
int Closest(const PathTable& table, bool loop, Vector3 position, long long lo, long long hi) {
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
    return ClosestInRun(table, position, static_cast<int>(lo), static_cast<int>(hi));
  }
  int best = -1;
  float bestDistance = std::numeric_limits<float>::max();
  int k = loop ? Wrap(lo, count) : static_cast<int>(lo);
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

// When a < b * (1 - 1e-4) for normal b, sqrt(a) < sqrt(b) * (1 - 5e-5): hundreds of float
// steps apart, so the rounded roots keep the order. Squared distances that close, or that
// small, go to a comparison of the roots themselves.
constexpr float kClearlyCloser = 1 - 1e-4f;

// The three segments of a run of the table, side by side: the foot of the position on each,
// the vector from the position to it and its squared length. Where the foot falls along a
// segment, 0 at its start and 1 at its end, is (rel . seg) / |seg|^2; a segment without
// length projects everything onto its start.
struct Feet {
  F4 starts;  // squared distance to each segment's start waypoint
  F4 projX, projY, projZ;
  F4 toX, toY, toZ;
  F4 squares;
  int candidates;  // bit per lane: the segment exists and the foot lies on it
};

inline Feet Measure(const PathTable& t, int first, Vector3 position) {
  const F4 relX = Splat(position.x) - Load(&t.x[first]);
  const F4 relY = Splat(position.y) - Load(&t.y[first]);
  const F4 relZ = Splat(position.z) - Load(&t.z[first]);
  Feet f;
  f.starts = relX * relX + relY * relY + relZ * relZ;
  const F4 segX = Load(&t.segX[first]), segY = Load(&t.segY[first]), segZ = Load(&t.segZ[first]);
  const F4 segSqr = Load(&t.segSqr[first]);
  const F4 dot = relX * segX + relY * segY + relZ * segZ;
  const I4 hasLength = segSqr >= Splat(std::numeric_limits<float>::min());
  const F4 along = dot / segSqr;
  const I4 onIt = ~hasLength | ((dot <= segSqr) & (dot >= Splat(0)));
  f.projX = hasLength ? segX * along : Splat(0);
  f.projY = hasLength ? segY * along : Splat(0);
  f.projZ = hasLength ? segZ * along : Splat(0);
  f.toX = f.projX - relX;
  f.toY = f.projY - relY;
  f.toZ = f.projZ - relZ;
  f.squares = f.toX * f.toX + f.toY * f.toY + f.toZ * f.toZ;
  f.candidates = lanes::Bits(Load(&t.hasSegment[first]) & onIt) & 7;
  return f;
}

// The same as Closest over n - 1 .. n + 1 for a waypoint n of the list, from the squared
// distances of the run around n: it holds exactly the waypoints that search meets, in its
// order (an entry of no waypoint never passes the test, a repeat on a closed path of one or
// two never wins it). Also gives the squared distance of the winner.
inline int ClosestAround(const PathTable& table, int first, F4 s, float& closestSqr) {
  const float s0 = s[0], s1 = s[1], s2 = s[2];
  int best = s0 < std::numeric_limits<float>::max() ? 0 : -1;
  float bestDistance = best == 0 ? s0 : std::numeric_limits<float>::max();
  if (s1 < bestDistance) {
    best = 1;
    bestDistance = s1;
  }
  if (s2 < bestDistance) {
    best = 2;
    bestDistance = s2;
  }
  closestSqr = bestDistance;
  return best < 0 ? -1 : table.index[static_cast<std::size_t>(first + best)];
}

// The lane of the segment that comes strictly closer than the waypoint at squared distance
// `closestSqr` and than every candidate before it, or -1: the plain rule's comparison of
// roots. `roots` holds the candidates' distances in lanes 0 to 2 and the waypoint's in lane 3.
inline int Winner(const Feet& f, float closestSqr, F4 roots) {
  const int below = lanes::Bits(f.squares < Splat(closestSqr)) & f.candidates;
  const int clearly = lanes::Bits(f.squares < Splat(closestSqr * kClearlyCloser)) & f.candidates;
  // Mostly no segment or one comes closer, and clearly: the squares decide.
  if (below == clearly && (below & (below - 1)) == 0 && closestSqr >= std::numeric_limits<float>::min())
    return below ? std::countr_zero(static_cast<unsigned>(below)) : -1;
  float best = roots[3];
  int winner = -1;
  for (int lane = 0; lane < 3; ++lane) {
    if ((f.candidates >> lane & 1) && roots[lane] < best) {
      best = roots[lane];
      winner = lane;
    }
  }
  return winner;
}

// The numbers of a PathIntersectionData, for a record still to be made: the new record is then
// built in one step with its waypoints, which measured about 12 ns a query faster than filling
// a default record and assigning its waypoints afterwards.
struct ProjectedNumbers {
  Vector3 ClosestPoint;
  float PathDistance = 0;
  float DistanceToPath = 0;
  Vector3 Projection;
  Vector3 VectorToPath;
  int LoopIncrement = 0;
  bool WrongWay = false;
  Vector3 PathDirection;
};

}  // namespace

int WaypointsModule::NormalizeWaypointIndex(int index) const {
  const int count = static_cast<int>(_waypoints.size());
  if (count == 0) return -1;  // no index names a waypoint of an empty path
  if (!_loop) return Mathf::Clamp(index, 0, count - 1);
  return Wrap(index, count);
}

int WaypointsModule::ClosestIndex(Vector3 position, int minIndex, int maxIndex) const {
  return Closest(_table, _loop, position, minIndex, maxIndex);
}

std::shared_ptr<Waypoint> WaypointsModule::GetClosestWaypoint(const Transform& transform) const {
  return GetClosestWaypoint(transform.position());
}

std::shared_ptr<Waypoint> WaypointsModule::GetClosestWaypoint(Vector3 position) const {
  return GetClosestWaypoint(position, 0, static_cast<int>(_waypoints.size()) - 1);
}

std::shared_ptr<Waypoint> WaypointsModule::GetClosestWaypoint(Vector3 position, int minIndex, int maxIndex) const {
  int k = ClosestIndex(position, minIndex, maxIndex);
  return k < 0 ? nullptr : _waypoints[k];
}

// Inlined into both queries, so that the numbers go straight where they belong.
template <class Numbers>
[[gnu::always_inline]] inline WaypointsModule::Projection WaypointsModule::Project(
    Vector3 position, const Waypoint* previousClosestWaypoint, const Waypoint* previousBehind,
    const Waypoint* previousInFront, Numbers& out) const {
  const PathTable& t = _table;
  const int count = t.count();
  // The run around the hinted waypoint gives the closest search its distances, and it is
  // measured in full at once: the closest waypoint mostly stays the same.
  int closest;
  float closestSqr = 0;
  int first = 0;
  Feet f;
  const long long n = previousClosestWaypoint ? previousClosestWaypoint->Number : 0;
  if (previousClosestWaypoint && n >= 0 && n < count) {
    first = PathTable::offset(static_cast<int>(n)) - 1;
    f = Measure(t, first, position);
    closest = ClosestAround(t, first, f.starts, closestSqr);
    if (closest >= 0 && closest != n) {
      first = PathTable::offset(closest) - 1;
      f = Measure(t, first, position);
    }
  } else {
    // No hint, or one the list does not hold (a stale waypoint, or one of another path).
    closest = previousClosestWaypoint ? Closest(t, _loop, position, n - 1, n + 1)
                                      : Closest(t, _loop, position, 0, count - 1);
    if (closest >= 0) {
      const int at = PathTable::offset(closest);
      closestSqr = (Vector3{t.x[at], t.y[at], t.z[at]} - position).sqrMagnitude();
      first = at - 1;
      f = Measure(t, first, position);
    }
  }
  if (closest < 0) {
    throw InvalidArgumentError("no waypoint lies within a finite distance of the position " + VectorText(position));
  }
  // A path of one waypoint has no segment; the query fails as the plain rule's look at
  // waypoint 1 would.
  if (count < 2) CheckIndex(1, count, "waypoint");

  // The candidates: the closest waypoint itself, then the segments leaving the waypoints
  // before, at and after it, which the table's run around it holds in that order (on an open
  // path, entries without a segment stand for those the clamped range leaves out; on a closed
  // one of two waypoints, the repeat never wins). A segment must come strictly closer than
  // all before it.
  F4 squares = f.squares;
  squares[3] = closestSqr;
  const F4 roots = lanes::Sqrt(squares);
  const F4 projLengths = lanes::Sqrt(f.projX * f.projX + f.projY * f.projY + f.projZ * f.projZ);
  const int winner = Winner(f, closestSqr, roots);
  const float best = roots[winner >= 0 ? winner : 3];

  Projection r;
  r.closest = closest;
  out.DistanceToPath = best;
  const std::size_t at = static_cast<std::size_t>(winner >= 0 ? first + winner : first + 1);
  r.behind = t.index[at];
  r.inFront = t.next[at];
  // Without a Next the table's segment is zero, the direction of the open end.
  out.PathDirection = {t.segX[at], t.segY[at], t.segZ[at]};
  const Vector3 start{t.x[at], t.y[at], t.z[at]};
  if (winner >= 0) {
    const Vector3 proj{f.projX[winner], f.projY[winner], f.projZ[winner]};
    out.ClosestPoint = start + proj;
    out.PathDistance = t.distance[at] + projLengths[winner];  // proj.magnitude()
    out.Projection = proj;
    out.VectorToPath = {f.toX[winner], f.toY[winner], f.toZ[winner]};
  } else {
    out.ClosestPoint = start;
    out.PathDistance = t.distance[at];
    out.Projection = Vector3::zero();
    out.VectorToPath = start - position;
  }

  int loopIncrement = 0;
  if (r.inFront == 1 && previousInFront == _waypoints[0].get()) {
    loopIncrement = 1;
  } else if (r.inFront == 0 && previousInFront == _waypoints[1].get()) {
    loopIncrement = -1;
  }
  out.LoopIncrement = loopIncrement;
  out.WrongWay = previousBehind && r.inFront >= 0 && previousBehind == _waypoints[r.inFront].get();
  return r;
}

PathIntersectionData WaypointsModule::GetPathIntersectionData(Vector3 position,
                                                              const std::shared_ptr<Waypoint>& previousClosestWaypoint,
                                                              const WaypointPair& previousWaypointPair) const {
  if (_waypoints.empty()) return {};
  ProjectedNumbers v;
  const Projection r = Project(position, previousClosestWaypoint.get(), previousWaypointPair.Behind.get(),
                               previousWaypointPair.InFront.get(), v);
  return PathIntersectionData(
      WaypointPair(_waypoints[r.behind], r.inFront >= 0 ? _waypoints[r.inFront] : nullptr), _waypoints[r.closest],
      v.ClosestPoint, v.PathDistance, v.DistanceToPath, v.Projection, v.PathDirection, v.VectorToPath,
      v.LoopIncrement, v.WrongWay);
}

void WaypointsModule::UpdatePathIntersectionData(Vector3 position, PathIntersectionData& data) const {
  if (_waypoints.empty()) {
    data = {};
    return;
  }
  const Projection r = Project(position, data.ClosestWaypoint.get(), data.Waypoints.Behind.get(),
                               data.Waypoints.InFront.get(), data);
  // The references are replaced only when they change: a moving object mostly stays between
  // the same two waypoints, and sharing them again would cost a count up and down each.
  const std::shared_ptr<Waypoint>& behind = _waypoints[r.behind];
  if (data.Waypoints.Behind != behind) data.Waypoints.Behind = behind;
  if (r.inFront < 0) {
    if (data.Waypoints.InFront) data.Waypoints.InFront = nullptr;
  } else if (data.Waypoints.InFront != _waypoints[r.inFront]) {
    data.Waypoints.InFront = _waypoints[r.inFront];
  }
  if (data.ClosestWaypoint != _waypoints[r.closest]) data.ClosestWaypoint = _waypoints[r.closest];
}

PathIntersectionData WaypointsModule::GetPathIntersectionData(Vector3 position,
                                                              const PathIntersectionData& previousData) const {
  return GetPathIntersectionData(position, previousData.ClosestWaypoint, previousData.Waypoints);
}

float WaypointsModule::GetDistanceAtPoint(Vector3 position) const {
  return GetPathIntersectionData(position, nullptr, WaypointPair()).PathDistance;
}

}  // namespace tarmac
