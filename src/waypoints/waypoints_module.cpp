#include "waypoints/waypoints_module.h"

#include <cmath>

#include "platform/core/debug_draw.h"
#include "spline/spline_former.h"

namespace tarmac {

namespace {
constexpr int kMinWaypoints = 2;
constexpr int kMaxWaypoints = 100;
}  // namespace

void WaypointsModule::RecalculateWaypoints(const SplineFormer& splineFormer) {
  if (!Enabled) {
    _waypoints.clear();
    _table.Clear();
    return;
  }
  WaypointsNumber = Mathf::Clamp(WaypointsNumber, kMinWaypoints, kMaxWaypoints);
  const int count = WaypointsNumber;
  _loop = splineFormer.Loop ? true : Loop;

  std::vector<Vector3> points = splineFormer.GetSplinePoints(_loop ? count + 1 : count);
  // On a closed spline the extra sample repeats the first; on an open one the path then
  // closes with a straight segment back to the first point.
  if (_loop) points.pop_back();
  UpdateWaypoints(points);
  if (_waypoints.empty()) {
    _table.Clear();
    return;
  }

  _first = _waypoints.front();
  _last = _waypoints.back();
  if (_loop) {
    _first->Previous = _last;
    _last->Next = _first;
  } else {
    _first->Previous = nullptr;
    _last->Next = nullptr;
  }

  // Every direction is taken from the unshifted positions, so all shifts are found first.
  std::vector<Vector3> shifts(_waypoints.size());
  for (std::size_t i = 0; i < _waypoints.size(); ++i) {
    const Waypoint& w = *_waypoints[i];
    if (Waypoint* next = w.Next.Get()) {
      shifts[i] = Quaternion::LookRotation(next->Position - w.Position) * Shift;
    } else if (Waypoint* previous = w.Previous.Get()) {
      shifts[i] = Quaternion::LookRotation(w.Position - previous->Position) * Shift;
    }
  }
  for (std::size_t i = 0; i < _waypoints.size(); ++i) {
    _waypoints[i]->Position += shifts[i];
    _waypoints[i]->Number = static_cast<int>(i);
  }

  _pathLength = 0;
  for (auto& w : _waypoints) {
    w->DistancePosition = _pathLength;
    Waypoint* next = w->Next.Get();
    if (!next) break;
    _pathLength += (next->Position - w->Position).magnitude();
  }
  _table.Fill(_waypoints, _loop);
}

void WaypointsModule::UpdateWaypoints(const std::vector<Vector3>& points) {
  // Existing waypoint objects are kept index by index, so references held elsewhere stay live.
  while (_waypoints.size() < points.size()) _waypoints.push_back(std::make_shared<Waypoint>());
  if (_waypoints.size() > points.size()) _waypoints.resize(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    Waypoint& w = *_waypoints[i];
    w.Position = points[i];
    if (i + 1 < points.size()) w.Next = _waypoints[i + 1];
    if (i > 0) w.Previous = _waypoints[i - 1];
  }
}

float WaypointsModule::NormalizeDistancePosition(float distancePosition) const {
  // A distance that is not a number has no place on the path; the start stands in for it.
  if (std::isnan(distancePosition)) return 0;
  if (!_loop) return Mathf::Clamp(distancePosition, 0.0f, _pathLength);
  // A closed path of zero length (all waypoints at one place) has only the start.
  if (!(_pathLength > 0)) return 0;
  float d = std::fmod(distancePosition, _pathLength);
  if (std::isnan(d)) return 0;  // an infinite distance
  while (d < 0) d += _pathLength;
  // Adding the length to a tiny negative remainder can round up to the length itself.
  return d >= _pathLength ? 0 : d;
}

WaypointPair WaypointsModule::GetWaypointsAtDistance(float distancePosition) const {
  if (_waypoints.empty()) return {};
  float d = NormalizeDistancePosition(distancePosition);
  for (auto& w : _waypoints) {
    if (w->DistancePosition > d) return {w->Previous.Lock(), w};
  }
  return {_last, _last->Next.Lock()};
}

WaypointPair WaypointsModule::GetWaypointsAtPart(float part) const {
  return GetWaypointsAtDistance(_pathLength * part);
}

Vector3 WaypointsModule::GetPointAtDistance(float distancePosition) const {
  if (_waypoints.empty()) return Vector3::zero();
  float d = NormalizeDistancePosition(distancePosition);
  WaypointPair pair = GetWaypointsAtDistance(d);
  if (pair.Behind && pair.InFront) {
    float between = pair.DistanceBetween();
    // Two waypoints at one place: the point is that place.
    float f = between > 0 ? Mathf::Clamp01((d - pair.Behind->DistancePosition) / between) : 0.0f;
    return pair.Behind->Position + f * (pair.InFront->Position - pair.Behind->Position);
  }
  if (pair.Behind) return pair.Behind->Position;
  if (pair.InFront) return pair.InFront->Position;
  return Vector3::zero();
}

void WaypointsModule::DrawGizmos(DebugDraw& debug) const {
  if (!Enabled || !DrawPath) return;
  for (auto& w : _waypoints) {
    if (Waypoint* next = w->Next.Get()) DrawArrow(debug, w->Position, next->Position - w->Position);
  }
}

void WaypointsModule::DrawArrow(DebugDraw& debug, Vector3 pos, Vector3 direction, float arrowHeadLength,
                                float arrowHeadAngle) {
  debug.DrawRay(pos, direction);
  Quaternion r = Quaternion::LookRotation(direction);
  auto turned = [](float degrees) {
    float radians = degrees * Mathf::kDeg2Rad;
    return Vector3{std::sin(radians), 0, std::cos(radians)};
  };
  Vector3 right = r * turned(180 + arrowHeadAngle);
  Vector3 left = r * turned(180 - arrowHeadAngle);
  debug.DrawRay(pos + direction, right * arrowHeadLength);
  debug.DrawRay(pos + direction, left * arrowHeadLength);
}

void WaypointsModule::Describe(TypeInfo<WaypointsModule>& t) {
  t.Field("Enabled", &WaypointsModule::Enabled)
      .Field("WaypointsNumber", &WaypointsModule::WaypointsNumber)
      .Field("Shift", &WaypointsModule::Shift)
      .Field("DrawPath", &WaypointsModule::DrawPath)
      .Field("Loop", &WaypointsModule::Loop)
      .RuntimeField("_waypoints", &WaypointsModule::_waypoints)
      .RuntimeField("_pathLength", &WaypointsModule::_pathLength)
      .RuntimeField("_loop", &WaypointsModule::_loop)
      .RuntimeField("_first", &WaypointsModule::_first, kByText)
      .RuntimeField("_last", &WaypointsModule::_last, kByText);
}

}  // namespace tarmac
