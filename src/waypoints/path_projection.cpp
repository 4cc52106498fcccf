// The projection queries of WaypointsModule: closest waypoint, closest point on the chain of
// segments, and the start-line and wrong-way signals.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/transform.h"
#include "waypoints/fixed_point_text.h"
#include "waypoints/waypoints_module.h"

namespace tarmac {

namespace {

// When a < b * (1 - 1e-4), sqrt(a) < sqrt(b) * (1 - 5e-5): hundreds of float steps apart, so
// the rounded roots keep the order and only closer calls need the roots compared.
constexpr float kClearlyCloser = 1 - 1e-4f;

// index mod count, in [0, count). Indices next to the list, as the searches use, wrap without
// a division.
int Wrap(long long index, int count) {
  if (index >= 0 && index < count) return static_cast<int>(index);
  if (index < 0 && index >= -count) return static_cast<int>(index + count);
  if (index >= count && index < 2LL * count) return static_cast<int>(index - count);
  long long r = index % count;
  return static_cast<int>(r < 0 ? r + count : r);
}

// The foot of a position on the segment from `from` to `to`. Where it falls along the segment,
// 0 at its start and 1 at its end, is (rel . seg) / |seg|^2; the tests need no division. A
// segment without length projects everything onto its start.
struct Foot {
  Foot() = default;
  Foot(Vector3 from, Vector3 to, Vector3 position) : seg(to - from) {
    Vector3 rel = position - from;
    float segSqr = seg.sqrMagnitude();
    if (segSqr < std::numeric_limits<float>::min()) {
      toPath = -rel;
      return;
    }
    float dot = Vector3::Dot(rel, seg);
    onSegment = dot <= segSqr && dot >= 0;
    if (!onSegment) return;
    proj = seg * (dot / segSqr);
    toPath = proj - rel;
  }
  Vector3 seg;
  Vector3 proj;
  Vector3 toPath;
  bool onSegment = true;
};

// Index of the waypoint closest to `position` among indices lo..hi (clamped on an open path,
// wrapping on a closed one), or -1. Ties keep the one met first.
inline int Closest(const std::vector<std::shared_ptr<Waypoint>>& list, bool loop, Vector3 position, long long lo,
                   long long hi) {
  const int count = static_cast<int>(list.size());
  if (count == 0) return -1;
  if (!loop) {
    lo = Mathf::Clamp(lo, 0, count - 1);
    hi = Mathf::Clamp(hi, 0, count - 1);
  } else {
    // Past one full turn every index has been met once, and a repeat never wins a strict test.
    hi = std::min(hi, lo + count - 1);
  }
  int best = -1;
  float bestDistance = std::numeric_limits<float>::max();
  int k = loop ? Wrap(lo, count) : static_cast<int>(lo);
  for (long long i = lo; i <= hi; ++i) {
    float s = (list[k]->Position - position).sqrMagnitude();
    if (s < bestDistance) {
      best = k;
      bestDistance = s;
    }
    if (++k == count) k = 0;
  }
  return best;
}

// The list's own pointer to `w` when it is listed, so a result shares it without a lock; a
// waypoint from outside the list (a stale link) is locked through its link.
inline std::shared_ptr<Waypoint> Share(const std::vector<std::shared_ptr<Waypoint>>& list, const Waypoint* w,
                                       const WaypointLink& link) {
  if (!w) return nullptr;
  if (w->Number >= 0 && static_cast<std::size_t>(w->Number) < list.size() && list[w->Number].get() == w) {
    return list[w->Number];
  }
  return link.Lock();
}

}  // namespace

int WaypointsModule::NormalizeWaypointIndex(int index) const {
  const int count = static_cast<int>(_waypoints.size());
  if (count == 0) return -1;  // no index names a waypoint of an empty path
  if (!_loop) return Mathf::Clamp(index, 0, count - 1);
  return Wrap(index, count);
}

int WaypointsModule::ClosestIndex(Vector3 position, int minIndex, int maxIndex) const {
  return Closest(_waypoints, _loop, position, minIndex, maxIndex);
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

WaypointsModule::Projection WaypointsModule::Project(Vector3 position, const Waypoint* previousClosestWaypoint,
                                                    const Waypoint* previousBehind,
                                                    const Waypoint* previousInFront) const {
  const int count = static_cast<int>(_waypoints.size());
  int closest;
  if (previousClosestWaypoint) {
    int n = previousClosestWaypoint->Number;
    closest = Closest(_waypoints, _loop, position, static_cast<long long>(n) - 1, static_cast<long long>(n) + 1);
  } else {
    closest = Closest(_waypoints, _loop, position, 0, count - 1);
  }
  if (closest < 0) {
    throw InvalidArgumentError("no waypoint lies within a finite distance of the position " + VectorText(position));
  }
  const Waypoint& w = *_waypoints[closest];

  // The closest waypoint itself is the first candidate; a segment must come strictly closer.
  // Distances are compared squared, with a root only for a near tie.
  float bestSqr = (w.Position - position).sqrMagnitude();
  float best = -1;
  int winner = -1;
  Foot won;
  // A listed waypoint's Number is its index.
  long long lo = closest - 1;
  long long hi = closest + 1;
  if (!_loop) {
    // Only segments that have an end waypoint.
    lo = Mathf::Clamp(lo, 0, count - 2);
    hi = Mathf::Clamp(hi, 0, count - 2);
  }
  int si = _loop ? Wrap(lo, count) : static_cast<int>(lo);
  for (long long k = lo; k <= hi; ++k, si = si + 1 == count ? 0 : si + 1) {
    const Waypoint& s = *_waypoints[si];
    const Waypoint* t = s.Next.Get();
    if (!t) continue;
    Foot foot(s.Position, t->Position, position);
    if (!foot.onSegment) continue;
    float dSqr = foot.toPath.sqrMagnitude();
    if (!(dSqr < bestSqr)) continue;
    if (!(dSqr < bestSqr * kClearlyCloser)) {
      if (best < 0) best = std::sqrt(bestSqr);
      if (!(std::sqrt(dSqr) < best)) continue;
    }
    bestSqr = dSqr;
    best = -1;
    winner = si;
    won = foot;
  }
  if (best < 0) best = std::sqrt(bestSqr);

  Projection r;
  r.closest = closest;
  r.behind = winner >= 0 ? winner : closest;
  const Waypoint& behind = *_waypoints[r.behind];
  r.inFront = behind.Next.Get();
  r.distanceToPath = best;
  if (winner >= 0) {
    r.closestPoint = behind.Position + won.proj;
    r.pathDistance = behind.DistancePosition + won.proj.magnitude();
    r.projection = won.proj;
    r.pathDirection = won.seg;
    r.vectorToPath = won.toPath;
  } else {
    r.closestPoint = w.Position;
    r.pathDistance = w.DistancePosition;
    r.pathDirection = r.inFront ? r.inFront->Position - w.Position : Vector3::zero();
    r.vectorToPath = w.Position - position;
  }

  if (count < 2) CheckIndex(1, count, "waypoint");
  const Waypoint* first = _waypoints[0].get();
  const Waypoint* second = _waypoints[1].get();
  if (previousInFront == first && r.inFront == second) {
    r.loopIncrement = 1;
  } else if (previousInFront == second && r.inFront == first) {
    r.loopIncrement = -1;
  }
  r.wrongWay = previousBehind && previousBehind == r.inFront;
  return r;
}

PathIntersectionData WaypointsModule::GetPathIntersectionData(Vector3 position,
                                                              const std::shared_ptr<Waypoint>& previousClosestWaypoint,
                                                              const WaypointPair& previousWaypointPair) const {
  if (_waypoints.empty()) return {};
  const Projection r = Project(position, previousClosestWaypoint.get(), previousWaypointPair.Behind.get(),
                               previousWaypointPair.InFront.get());
  const std::shared_ptr<Waypoint>& behind = _waypoints[r.behind];
  return PathIntersectionData(WaypointPair(behind, Share(_waypoints, r.inFront, behind->Next)), _waypoints[r.closest],
                              r.closestPoint, r.pathDistance, r.distanceToPath, r.projection, r.pathDirection,
                              r.vectorToPath, r.loopIncrement, r.wrongWay);
}

void WaypointsModule::UpdatePathIntersectionData(Vector3 position, PathIntersectionData& data) const {
  if (_waypoints.empty()) {
    data = {};
    return;
  }
  const Projection r =
      Project(position, data.ClosestWaypoint.get(), data.Waypoints.Behind.get(), data.Waypoints.InFront.get());
  // The references are replaced only when they change: a moving object mostly stays between
  // the same two waypoints, and sharing them again would cost a count up and down each.
  const std::shared_ptr<Waypoint>& behind = _waypoints[r.behind];
  if (data.Waypoints.Behind != behind) data.Waypoints.Behind = behind;
  if (data.Waypoints.InFront.get() != r.inFront || (!r.inFront && data.Waypoints.InFront))
    data.Waypoints.InFront = Share(_waypoints, r.inFront, behind->Next);
  if (data.ClosestWaypoint != _waypoints[r.closest]) data.ClosestWaypoint = _waypoints[r.closest];
  data.ClosestPoint = r.closestPoint;
  data.PathDistance = r.pathDistance;
  data.DistanceToPath = r.distanceToPath;
  data.Projection = r.projection;
  data.PathDirection = r.pathDirection;
  data.VectorToPath = r.vectorToPath;
  data.LoopIncrement = r.loopIncrement;
  data.WrongWay = r.wrongWay;
}

PathIntersectionData WaypointsModule::GetPathIntersectionData(Vector3 position,
                                                              const PathIntersectionData& previousData) const {
  return GetPathIntersectionData(position, previousData.ClosestWaypoint, previousData.Waypoints);
}

float WaypointsModule::GetDistanceAtPoint(Vector3 position) const {
  return GetPathIntersectionData(position, nullptr, WaypointPair()).PathDistance;
}

}  // namespace tarmac
