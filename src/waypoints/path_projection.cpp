// The projection queries of WaypointsModule: closest waypoint, closest point on the chain of
// segments, and the start-line and wrong-way signals.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/transform.h"
#include "waypoints/fixed_point_text.h"
#include "waypoints/waypoints_module.h"

namespace tarmac {

int WaypointsModule::NormalizeWaypointIndex(int index) const {
  const int count = static_cast<int>(_waypoints.size());
  if (count == 0) return -1;  // no index names a waypoint of an empty path
  if (!_loop) return Mathf::Clamp(index, 0, count - 1);
  int r = index % count;
  return r < 0 ? r + count : r;
}

int WaypointsModule::ClosestIndex(Vector3 position, int minIndex, int maxIndex) const {
  const int count = static_cast<int>(_waypoints.size());
  if (count == 0) return -1;
  long long lo = minIndex;
  long long hi = maxIndex;
  if (!_loop) {
    lo = Mathf::Clamp(lo, 0, count - 1);
    hi = Mathf::Clamp(hi, 0, count - 1);
  } else {
    // Past one full turn every index has been met once, and a repeat never wins a strict test.
    hi = std::min(hi, lo + count - 1);
  }
  int best = -1;
  float bestDistance = std::numeric_limits<float>::max();
  for (long long i = lo; i <= hi; ++i) {
    int k = _loop ? static_cast<int>(((i % count) + count) % count) : static_cast<int>(i);
    float s = (_waypoints[k]->Position - position).sqrMagnitude();
    if (s < bestDistance) {
      best = k;
      bestDistance = s;
    }
  }
  return best;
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

std::shared_ptr<Waypoint> WaypointsModule::Share(const Waypoint* w, const WaypointLink& link) const {
  if (!w) return nullptr;
  if (w->Number >= 0 && static_cast<std::size_t>(w->Number) < _waypoints.size() && _waypoints[w->Number].get() == w) {
    return _waypoints[w->Number];
  }
  return link.Lock();
}

PathIntersectionData WaypointsModule::GetPathIntersectionData(Vector3 position,
                                                              const std::shared_ptr<Waypoint>& previousClosestWaypoint,
                                                              const WaypointPair& previousWaypointPair) const {
  if (_waypoints.empty()) return {};
  const int count = static_cast<int>(_waypoints.size());

  int closest;
  if (previousClosestWaypoint) {
    int n = previousClosestWaypoint->Number;
    closest = ClosestIndex(position, n == std::numeric_limits<int>::min() ? n : n - 1,
                           n == std::numeric_limits<int>::max() ? n : n + 1);
  } else {
    closest = ClosestIndex(position, 0, count - 1);
  }
  if (closest < 0) {
    throw InvalidArgumentError("no waypoint lies within a finite distance of the position " + VectorText(position));
  }
  const Waypoint& w = *_waypoints[closest];

  // To begin with the closest point is the closest waypoint itself.
  float best = (w.Position - position).magnitude();
  Vector3 vectorToPath = w.Position - position;
  Vector3 closestPoint = w.Position;
  float pathDistance = w.DistancePosition;
  Vector3 projection;
  const Waypoint* wNext = w.Next.Get();
  Vector3 pathDirection = wNext ? wNext->Position - w.Position : Vector3::zero();
  int behind = closest;
  const Waypoint* inFront = wNext;
  const WaypointLink* inFrontLink = &w.Next;

  long long lo = static_cast<long long>(w.Number) - 1;
  long long hi = static_cast<long long>(w.Number) + 1;
  if (!_loop) {
    // Only segments that have an end waypoint.
    lo = Mathf::Clamp(lo, 0, count - 2);
    hi = Mathf::Clamp(hi, 0, count - 2);
  }
  for (long long k = lo; k <= hi; ++k) {
    int si = _loop ? static_cast<int>(((k % count) + count) % count) : static_cast<int>(k);
    const Waypoint& s = *_waypoints[si];
    const Waypoint* t = s.Next.Get();
    if (!t) continue;
    Vector3 seg = t->Position - s.Position;
    Vector3 rel = position - s.Position;
    Vector3 proj = Vector3::Project(rel, seg);
    if (proj.sqrMagnitude() > seg.sqrMagnitude()) continue;  // the foot lies beyond the end
    if (Vector3::Dot(proj, seg) < 0) continue;                // the foot lies before the start
    Vector3 toPath = proj - rel;
    float d = toPath.magnitude();
    if (!(d < best)) continue;
    best = d;
    vectorToPath = toPath;
    closestPoint = s.Position + proj;
    pathDistance = s.DistancePosition + proj.magnitude();
    projection = proj;
    pathDirection = seg;
    behind = si;
    inFront = t;
    inFrontLink = &s.Next;
  }

  CheckIndex(1, count, "waypoint");
  const Waypoint* first = _waypoints[0].get();
  const Waypoint* second = _waypoints[1].get();
  const Waypoint* previousInFront = previousWaypointPair.InFront.get();
  int loopIncrement = 0;
  if (previousInFront == first && inFront == second) {
    loopIncrement = 1;
  } else if (previousInFront == second && inFront == first) {
    loopIncrement = -1;
  }
  bool wrongWay = previousWaypointPair.Behind && previousWaypointPair.Behind.get() == inFront;

  return PathIntersectionData(WaypointPair(_waypoints[behind], Share(inFront, *inFrontLink)), _waypoints[closest],
                              closestPoint, pathDistance, best, projection, pathDirection, vectorToPath,
                              loopIncrement, wrongWay);
}

PathIntersectionData WaypointsModule::GetPathIntersectionData(Vector3 position,
                                                              const PathIntersectionData& previousData) const {
  return GetPathIntersectionData(position, previousData.ClosestWaypoint, previousData.Waypoints);
}

float WaypointsModule::GetDistanceAtPoint(Vector3 position) const {
  return GetPathIntersectionData(position, nullptr, WaypointPair()).PathDistance;
}

}  // namespace tarmac
