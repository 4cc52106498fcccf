// The projection queries of WaypointsModule: closest waypoint, closest point on the chain of
// segments, and the start-line and wrong-way signals. They read the module's segment table,
// one flat entry per waypoint, and touch the waypoint records only to share them in a result.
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

// Index of the waypoint closest to `position` among indices lo..hi (clamped on an open path,
// wrapping on a closed one), or -1. Ties keep the one met first.
int Closest(const std::vector<PathSegment>& table, bool loop, Vector3 position, long long lo, long long hi) {
  const int count = static_cast<int>(table.size());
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
    float s = (table[k].start - position).sqrMagnitude();
    if (s < bestDistance) {
      best = k;
      bestDistance = s;
    }
    if (++k == count) k = 0;
  }
  return best;
}

// The same as Closest over first..first + 2 for three waypoints inside the list, where
// nothing needs clamping or wrapping: the hinted query's usual case.
inline int ClosestOfThree(const PathSegment* table, int first, Vector3 position) {
  const float a = (table[first].start - position).sqrMagnitude();
  const float b = (table[first + 1].start - position).sqrMagnitude();
  const float c = (table[first + 2].start - position).sqrMagnitude();
  int best = a < std::numeric_limits<float>::max() ? first : -1;
  float bestDistance = a < std::numeric_limits<float>::max() ? a : std::numeric_limits<float>::max();
  best = b < bestDistance ? first + 1 : best;
  bestDistance = b < bestDistance ? b : bestDistance;
  return c < bestDistance ? first + 2 : best;
}

}  // namespace

int WaypointsModule::NormalizeWaypointIndex(int index) const {
  const int count = static_cast<int>(_waypoints.size());
  if (count == 0) return -1;  // no index names a waypoint of an empty path
  if (!_loop) return Mathf::Clamp(index, 0, count - 1);
  return Wrap(index, count);
}

int WaypointsModule::ClosestIndex(Vector3 position, int minIndex, int maxIndex) const {
  return Closest(_segments, _loop, position, minIndex, maxIndex);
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
  const int count = static_cast<int>(_segments.size());
  const PathSegment* table = _segments.data();
  int closest;
  if (previousClosestWaypoint) {
    const long long n = previousClosestWaypoint->Number;
    closest = n >= 1 && n + 1 < count ? ClosestOfThree(table, static_cast<int>(n) - 1, position)
                                      : Closest(_segments, _loop, position, n - 1, n + 1);
  } else {
    closest = Closest(_segments, _loop, position, 0, count - 1);
  }
  if (closest < 0) {
    throw InvalidArgumentError("no waypoint lies within a finite distance of the position " + VectorText(position));
  }
  const PathSegment& w = table[closest];

  // The candidate segments: those leaving the waypoints before, at and after the closest one.
  int candidates[3];
  int listed = 0;
  if (closest >= 1 && closest + 1 < count - (_loop ? 0 : 1)) {
    // Inside the list all three have an end waypoint and nothing wraps.
    candidates[0] = closest - 1;
    candidates[1] = closest;
    candidates[2] = closest + 1;
    listed = 3;
  } else {
    long long lo = closest - 1;
    long long hi = closest + 1;
    if (!_loop) {
      // Only segments that have an end waypoint.
      lo = Mathf::Clamp(lo, 0, count - 2);
      hi = Mathf::Clamp(hi, 0, count - 2);
    }
    int si = _loop ? Wrap(lo, count) : static_cast<int>(lo);
    for (long long k = lo; k <= hi; ++k, si = si + 1 == count ? 0 : si + 1) candidates[listed++] = si;
  }

  // The closest waypoint itself is the first candidate; a segment must come strictly closer.
  // Distances are compared squared, with a root only for a near tie.
  float bestSqr = (w.start - position).sqrMagnitude();
  float best = -1;
  int winner = -1;
  Vector3 wonProj, wonToPath;
  for (int c = 0; c < listed; ++c) {
    const PathSegment& s = table[candidates[c]];
    if (s.next < 0) continue;
    // The foot of the position on the segment: where it falls along it, 0 at its start and 1
    // at its end, is (rel . seg) / |seg|^2; the tests need no division. A segment without
    // length projects everything onto its start.
    const Vector3 rel = position - s.start;
    Vector3 proj, toPath;
    if (s.segSqr < std::numeric_limits<float>::min()) {
      toPath = -rel;
    } else {
      const float dot = Vector3::Dot(rel, s.seg);
      if (!(dot <= s.segSqr && dot >= 0)) continue;
      proj = s.seg * (dot / s.segSqr);
      toPath = proj - rel;
    }
    const float dSqr = toPath.sqrMagnitude();
    if (!(dSqr < bestSqr)) continue;
    if (!(dSqr < bestSqr * kClearlyCloser)) {
      if (best < 0) best = std::sqrt(bestSqr);
      if (!(std::sqrt(dSqr) < best)) continue;
    }
    bestSqr = dSqr;
    best = -1;
    winner = candidates[c];
    wonProj = proj;
    wonToPath = toPath;
  }
  if (best < 0) best = std::sqrt(bestSqr);

  Projection r;
  r.closest = closest;
  r.behind = winner >= 0 ? winner : closest;
  const PathSegment& behind = table[r.behind];
  r.inFront = behind.next;
  r.distanceToPath = best;
  // Without a Next the table's segment is zero, the direction of the open end.
  r.pathDirection = behind.seg;
  if (winner >= 0) {
    r.closestPoint = behind.start + wonProj;
    r.pathDistance = behind.startDistance + wonProj.magnitude();
    r.projection = wonProj;
    r.vectorToPath = wonToPath;
  } else {
    r.closestPoint = w.start;
    r.pathDistance = w.startDistance;
    r.vectorToPath = w.start - position;
  }

  if (count < 2) CheckIndex(1, count, "waypoint");
  if (r.inFront == 1 && previousInFront == _waypoints[0].get()) {
    r.loopIncrement = 1;
  } else if (r.inFront == 0 && previousInFront == _waypoints[1].get()) {
    r.loopIncrement = -1;
  }
  r.wrongWay = previousBehind && r.inFront >= 0 && previousBehind == _waypoints[r.inFront].get();
  return r;
}

PathIntersectionData WaypointsModule::GetPathIntersectionData(Vector3 position,
                                                              const std::shared_ptr<Waypoint>& previousClosestWaypoint,
                                                              const WaypointPair& previousWaypointPair) const {
  if (_waypoints.empty()) return {};
  const Projection r = Project(position, previousClosestWaypoint.get(), previousWaypointPair.Behind.get(),
                               previousWaypointPair.InFront.get());
  return PathIntersectionData(
      WaypointPair(_waypoints[r.behind], r.inFront >= 0 ? _waypoints[r.inFront] : nullptr), _waypoints[r.closest],
      r.closestPoint, r.pathDistance, r.distanceToPath, r.projection, r.pathDirection, r.vectorToPath,
      r.loopIncrement, r.wrongWay);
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
  if (r.inFront < 0) {
    if (data.Waypoints.InFront) data.Waypoints.InFront = nullptr;
  } else if (data.Waypoints.InFront != _waypoints[r.inFront]) {
    data.Waypoints.InFront = _waypoints[r.inFront];
  }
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
