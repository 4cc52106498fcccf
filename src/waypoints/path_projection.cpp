// The projection queries of WaypointsModule: closest waypoint, closest point on the chain of
// segments, and the start-line and wrong-way signals. They read the module's path table and
// touch the waypoint records only to share them in a result.
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "platform/core/transform.h"
#include "platform/math/float_lanes.h"
#include "waypoints/closest_waypoint_search.h"
#include "waypoints/fixed_point_text.h"
#include "waypoints/waypoints_module.h"

namespace tarmac {

namespace {

using lanes::F4;
using lanes::I4;
using lanes::Splat;

// Lane by lane a < b ? a : b, which keeps b where a is not a number.
inline F4 Min(F4 a, F4 b) { return a < b ? a : b; }

// The smallest of the four lanes, in every lane.
inline F4 Smallest(F4 v) {
  v = Min(v, __builtin_shufflevector(v, v, 2, 3, 0, 1));
  return Min(v, __builtin_shufflevector(v, v, 1, 0, 3, 2));
}

template <int lane>
inline F4 Broadcast(F4 v) {
  return __builtin_shufflevector(v, v, lane, lane, lane, lane);
}

// v where the mask holds, else +0.
inline F4 Keep(I4 mask, F4 v) { return reinterpret_cast<F4>(mask & reinterpret_cast<I4>(v)); }

// a where the mask holds, else b.
inline F4 Select(I4 mask, F4 a, F4 b) {
  return reinterpret_cast<F4>((mask & reinterpret_cast<I4>(a)) | (~mask & reinterpret_cast<I4>(b)));
}

// The first lane whose bit is set in `bits`, or -1 for none.
inline int FirstLane(int bits) { return bits ? std::countr_zero(static_cast<unsigned>(bits)) : -1; }

// The three segments of a neighbourhood, side by side: the foot of the position on each, the
// vector from the position to it and its squared length. Where the foot falls along a segment,
// 0 at its start and 1 at its end, is (rel . seg) / |seg|^2; a segment without length projects
// everything onto its start.
struct Feet {
  F4 starts;  // squared distance to each lane's waypoint
  F4 projX, projY, projZ;
  F4 toX, toY, toZ;
  F4 squares;
  I4 candidates;  // the segment is weighed and the foot lies on it
};

inline Feet Measure(const Neighbourhood& n, F4 px, F4 py, F4 pz) {
  const F4 relX = px - n.x, relY = py - n.y, relZ = pz - n.z;
  Feet f;
  f.starts = relX * relX + relY * relY + relZ * relZ;
  const F4 dot = relX * n.segX + relY * n.segY + relZ * n.segZ;
  const F4 along = dot / n.segSqr;
  f.candidates = n.weighedWithoutLength | (n.weighed & (dot <= n.segSqr) & (dot >= Splat(0)));
  f.projX = Keep(n.hasLength, n.segX * along);
  f.projY = Keep(n.hasLength, n.segY * along);
  f.projZ = Keep(n.hasLength, n.segZ * along);
  f.toX = f.projX - relX;
  f.toY = f.projY - relY;
  f.toZ = f.projZ - relZ;
  f.squares = f.toX * f.toX + f.toY * f.toY + f.toZ * f.toZ;
  return f;
}

// The same as ClosestWaypointIndex over i - 1 .. i + 1 for a waypoint i of the list, from the squared
// distances of its neighbourhood, which holds exactly the waypoints that search meets, in its
// order (an entry of no waypoint never passes the test, a repeat on a closed path of one or
// two never wins it): the lane of the first of the smallest below the float maximum, or -1.
inline int ClosestLane(F4 starts) {
  const F4 most = Splat(std::numeric_limits<float>::max());
  F4 s = Min(starts, most);
  s[3] = most[3];
  return FirstLane(lanes::Bits((s == Smallest(s)) & (s < most)));
}

// Whether that search keeps waypoint i itself, lane 1: it passes the test (lane 1 below the
// float maximum), lane 0 does not come as close and lane 2 not closer.
inline bool KeepsTheMiddle(F4 starts) {
  const F4 middle = Broadcast<1>(starts);
  const I4 lane0 = {-1, 0, 0, 0}, lane2 = {0, 0, -1, 0};
  const I4 beaten = (lane0 & (starts <= middle)) | (lane2 & (starts < middle)) |
                    ~(middle < Splat(std::numeric_limits<float>::max()));
  return lanes::Bits(beaten) == 0;
}

// When a < b * (1 - 1e-4) for normal b, sqrt(a) < sqrt(b) * (1 - 5e-5): hundreds of float
// steps apart, so the rounded roots keep the order. Squared distances that close, or that
// small, go to a comparison of the roots themselves.
constexpr float kClearlyCloser = 1 - 1e-4f;

// The segment lane that comes strictly closer than the waypoint, at squared distance
// `closestSqr` in every lane, and than every candidate before it, or -1: the plain rule,
// which compares the distances themselves.
inline int Winner(const Feet& f, F4 closestSqr) {
  const int below = lanes::Bits(f.candidates & (f.squares < closestSqr));
  if (below == 0) return -1;
  // Mostly one segment comes closer, and clearly: the squares decide.
  if ((below & (below - 1)) == 0 && closestSqr[0] >= std::numeric_limits<float>::min() &&
      lanes::Bits(f.candidates & (f.squares < closestSqr * Splat(kClearlyCloser))) == below)
    return std::countr_zero(static_cast<unsigned>(below));
  const F4 roots = lanes::Sqrt(f.squares), waypoint = lanes::Sqrt(closestSqr);
  const I4 closer = f.candidates & (roots < waypoint);
  // The first of the smallest among the closer ones is the last one a strict scan takes.
  const F4 best = Smallest(Select(closer, roots, waypoint));
  return FirstLane(lanes::Bits(closer & (roots == best)));
}

[[noreturn, gnu::cold, gnu::noinline]] void RefuseFarPosition(Vector3 position) {
  throw InvalidArgumentError("no waypoint lies within a finite distance of the position " + VectorText(position));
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
  return WrapIndex(index, count);
}

int WaypointsModule::ClosestIndex(Vector3 position, int minIndex, int maxIndex) const {
  return ClosestWaypointIndex(_table, _loop, position, minIndex, maxIndex);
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

bool WaypointsModule::HintIsListed(const Waypoint* previousClosestWaypoint) const {
  return previousClosestWaypoint && static_cast<unsigned>(previousClosestWaypoint->Number) <
                                        static_cast<unsigned>(_table.hintable());
}

// Inlined into the queries, so that the numbers go straight where they belong. The closest
// waypoint is searched among the neighbours of `previousClosestWaypoint`, which HintIsListed
// or, without HintIsListed, in the plain rule's range: around a hint the list does not hold (a
// stale waypoint, or one of another path) or over the whole path without one.
template <bool hinted, class Numbers>
[[gnu::always_inline]] inline WaypointsModule::Projection WaypointsModule::Project(
    Vector3 position, const Waypoint* previousClosestWaypoint, const Waypoint* previousBehind,
    const Waypoint* previousInFront, Numbers& out) const {
  const PathTable& t = _table;
  const int count = t.count();
  const F4 px = Splat(position.x), py = Splat(position.y), pz = Splat(position.z);
  int closest;
  const Neighbourhood* around;
  Feet f;
  if constexpr (hinted) {
    // The hinted waypoint's neighbourhood gives the closest search its distances, and it is
    // measured in full at once: the closest waypoint mostly stays the same.
    closest = previousClosestWaypoint->Number;
    around = &t.around(closest);
    f = Measure(*around, px, py, pz);
    if (!KeepsTheMiddle(f.starts)) [[unlikely]] {
      const int lane = ClosestLane(f.starts);
      if (lane < 0) RefuseFarPosition(position);
      closest = around->index[lane];
      around = &t.around(closest);
      f = Measure(*around, px, py, pz);
    }
  } else {
    const long long n = previousClosestWaypoint ? previousClosestWaypoint->Number : 0;
    closest = previousClosestWaypoint ? ClosestWaypointIndex(t, _loop, position, n - 1, n + 1)
                                      : ClosestWaypointIndex(t, _loop, position, 0, count - 1);
    if (closest < 0) RefuseFarPosition(position);
    // A path of one waypoint has no segment; the query fails as the plain rule's look at
    // waypoint 1 would. A hinted query never meets one (PathTable::hintable).
    if (count < 2) [[unlikely]] CheckIndex(1, count, "waypoint");
    around = &t.around(closest);
    f = Measure(*around, px, py, pz);
  }

  // The candidates: the closest waypoint itself, then the segments leaving the waypoints
  // before, at and after it, which its neighbourhood holds in that order (on an open path,
  // entries without a segment stand for those the clamped range leaves out; on a closed one of
  // two waypoints, the repeat never wins). A segment must come strictly closer than all before
  // it.
  const F4 closestSqr = Broadcast<1>(f.starts);
  const int winner = Winner(f, closestSqr);

  Projection r;
  const Neighbourhood& a = *around;
  r.closest = a.waypoint[1];
  const int lane = winner >= 0 ? winner : 1;
  r.behind = a.waypoint[lane];
  r.inFront = a.next[lane];
  // Without a Next the table's segment is zero, the direction of the open end.
  out.PathDirection = {a.segX[lane], a.segY[lane], a.segZ[lane]};
  const Vector3 start{a.x[lane], a.y[lane], a.z[lane]};
  if (winner >= 0) {
    const Vector3 proj{f.projX[winner], f.projY[winner], f.projZ[winner]};
    out.DistanceToPath = lanes::Sqrt(f.squares)[winner];
    out.ClosestPoint = start + proj;
    // proj.magnitude()
    out.PathDistance = a.distance[lane] + lanes::Sqrt(f.projX * f.projX + f.projY * f.projY + f.projZ * f.projZ)[winner];
    out.Projection = proj;
    out.VectorToPath = {f.toX[winner], f.toY[winner], f.toZ[winner]};
  } else {
    out.DistanceToPath = lanes::Sqrt(closestSqr)[0];
    out.ClosestPoint = start;
    out.PathDistance = a.distance[lane];
    out.Projection = Vector3::zero();
    out.VectorToPath = start - position;
  }

  // +1 from the first waypoint onto the segment to the second, -1 back from the second onto the
  // segment to the first.
  out.LoopIncrement = previousInFront == a.lapFrom[lane] ? a.lap[lane] : 0;
  out.WrongWay = previousBehind && previousBehind == r.inFront;
  return r;
}

template <bool hinted>
PathIntersectionData WaypointsModule::Projected(Vector3 position, const Waypoint* previousClosestWaypoint,
                                                const WaypointPair& previousWaypointPair) const {
  ProjectedNumbers v;
  const Projection r = Project<hinted>(position, previousClosestWaypoint, previousWaypointPair.Behind.get(),
                                       previousWaypointPair.InFront.get(), v);
  // The table holds every waypoint a projection names.
  return PathIntersectionData(WaypointPair(WaypointRef::Another(r.behind), WaypointRef::Another(r.inFront)),
                              WaypointRef::Another(r.closest), v.ClosestPoint, v.PathDistance, v.DistanceToPath,
                              v.Projection, v.PathDirection, v.VectorToPath, v.LoopIncrement, v.WrongWay);
}

PathIntersectionData WaypointsModule::GetPathIntersectionData(Vector3 position, const WaypointRef& previousClosestWaypoint,
                                                              const WaypointPair& previousWaypointPair) const {
  const Waypoint* hint = previousClosestWaypoint.get();
  if (HintIsListed(hint)) return Projected<true>(position, hint, previousWaypointPair);
  if (_waypoints.empty()) return {};
  return Projected<false>(position, hint, previousWaypointPair);
}

// Inlined into UpdatePathIntersectionData, which then goes from its test of the hint straight
// into the projection without a call.
template <bool hinted>
[[gnu::always_inline]] inline void WaypointsModule::UpdateProjection(Vector3 position, PathIntersectionData& data) const {
  const Projection r = Project<hinted>(position, data.ClosestWaypoint.get(), data.Waypoints.Behind.get(),
                                       data.Waypoints.InFront.get(), data);
  // The references are replaced only when they change: a moving object mostly stays between
  // the same two waypoints. The table holds every waypoint a projection names.
  if (data.Waypoints.Behind.get() != r.behind) [[unlikely]] data.Waypoints.Behind = WaypointRef::Another(r.behind);
  if (data.Waypoints.InFront.get() != r.inFront) [[unlikely]] data.Waypoints.InFront = WaypointRef::Another(r.inFront);
  if (data.ClosestWaypoint.get() != r.closest) [[unlikely]] data.ClosestWaypoint = WaypointRef::Another(r.closest);
}

void WaypointsModule::UpdatePathIntersectionData(Vector3 position, PathIntersectionData& data) const {
  if (HintIsListed(data.ClosestWaypoint.get())) return UpdateProjection<true>(position, data);
  if (_waypoints.empty()) {
    data = {};
    return;
  }
  UpdateProjection<false>(position, data);
}

PathIntersectionData WaypointsModule::GetPathIntersectionData(Vector3 position,
                                                              const PathIntersectionData& previousData) const {
  // The hinted query goes straight to its projection: the form called every frame.
  const Waypoint* hint = previousData.ClosestWaypoint.get();
  if (HintIsListed(hint)) return Projected<true>(position, hint, previousData.Waypoints);
  return GetPathIntersectionData(position, previousData.ClosestWaypoint, previousData.Waypoints);
}

float WaypointsModule::GetDistanceAtPoint(Vector3 position) const {
  return GetPathIntersectionData(position, nullptr, WaypointPair()).PathDistance;
}

}  // namespace tarmac
