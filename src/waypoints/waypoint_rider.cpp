#include "waypoints/waypoint_rider.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/core/engine.h"
#include "spline/spline_former.h"
#include "waypoints/fixed_point_text.h"

namespace tarmac {

namespace {
// A frame that would cover more segments than this is a speed out of all proportion to the
// path; it is refused rather than stepped through one segment at a time.
constexpr float kMaxSegmentsPerFrame = 1e6f;
}  // namespace

Ref<SplineFormer> WaypointRider::SplineFormer() const { return _splineFormer; }

void WaypointRider::SetSplineFormer(const Ref<tarmac::SplineFormer>& splineFormer) {
  if (_splineFormer == splineFormer) return;
  _splineFormer = splineFormer;
  Initialize();
}

std::shared_ptr<Waypoint> WaypointRider::NextWaypoint() const {
  if (!_currentWaypoint) return nullptr;
  return SharedTargetOf(*_currentWaypoint);
}

const WaypointsModule* WaypointRider::Rideable() const {
  tarmac::SplineFormer* spline = _splineFormer.Get();
  if (!spline || !spline->WaypointsModule) return nullptr;
  const WaypointsModule& module = *spline->WaypointsModule;
  if (!module.Enabled || module.WaypointsNumber < 2) return nullptr;
  return &module;
}

void WaypointRider::Start() { Initialize(); }

void WaypointRider::Initialize() {
  const WaypointsModule* module = Rideable();
  if (!module) {
    _currentWaypoint.reset();
    return;
  }
  _currentWaypoint = module->GetClosestWaypoint(transform());
  if (!_currentWaypoint) return;
  _lastSpeed = _speed;
  const Waypoint* target = TargetOf(*_currentWaypoint);
  if (!target) return;
  Vector3 seg = target->Position - _currentWaypoint->Position;
  Vector3 proj = Vector3::Project(transform().position() - _currentWaypoint->Position, seg);
  // Only a position past the current waypoint towards the target counts as progress.
  if (Vector3::Dot(proj, seg) > 0) _partToNextNode = proj.magnitude() / seg.magnitude();
}

void WaypointRider::Update() {
  const WaypointsModule* module = Rideable();
  if (!module || !_currentWaypoint) return;

  if ((_speed > 0) != (_lastSpeed > 0)) {
    // Turning about: the same place on the same segment, measured from its other end.
    if (!(_speed > 0) && _currentWaypoint->Next) {
      _currentWaypoint = _currentWaypoint->Next.Lock();
    } else if (_currentWaypoint->Previous) {
      _currentWaypoint = _currentWaypoint->Previous.Lock();
    }
    _partToNextNode = 1 - _partToNextNode;
  }
  _lastSpeed = _speed;

  std::shared_ptr<Waypoint> target = SharedTargetOf(*_currentWaypoint);
  if (!target) return;  // the open end of the path in the direction of travel
  Vector3 seg = target->Position - _currentWaypoint->Position;
  // Moves on to the following segment; false at the open end, where the rider stops on it.
  auto passTarget = [&] {
    _currentWaypoint = target;
    target = SharedTargetOf(*_currentWaypoint);
    if (!target) {
      _partToNextNode = 1;
      return false;
    }
    seg = target->Position - _currentWaypoint->Position;
    return true;
  };

  // Two waypoints at one place have nothing between them to ride: they are passed at once,
  // without using any of this frame's travel.
  for (std::size_t guard = module->Waypoints().size(); seg.sqrMagnitude() == 0 && guard > 0; --guard) {
    if (!passTarget()) return;
  }
  if (seg.sqrMagnitude() == 0) return;  // every waypoint of the path stands at one place

  float advance = std::fabs(_speed) * engine().time.deltaTime / seg.magnitude();
  if (!(advance <= kMaxSegmentsPerFrame)) {
    throw InvalidArgumentError("WaypointRider on '" + gameObject().Path() + "': speed " + FixedPoint(_speed, 2) +
                               " covers " + (std::isfinite(advance) ? "more than a million" : "an endless number of") +
                               " segments in one frame");
  }
  _partToNextNode += advance;
  if (_partToNextNode > 1) {
    // The whole segments passed are counted as an integer: a float of 2^24 or more no longer
    // changes when 1 is taken off it. The overshoot carries over as a fraction of the following
    // segment, not rescaled (a fraction of exactly 2 ends at the end of the next segment).
    const double part = _partToNextNode;
    const double whole = std::ceil(part) - 1;
    std::uint64_t passes = whole < 1e18 ? static_cast<std::uint64_t>(whole) : std::uint64_t{1} << 60;
    // An open path ends within one pass per waypoint; around a closed one whole laps change nothing.
    const std::size_t waypointCount = module->Waypoints().size();
    if (passes > waypointCount) {
      const std::size_t lap = LapLength(_currentWaypoint, waypointCount);
      passes = lap > 0 ? passes % lap : waypointCount;
    }
    _partToNextNode = static_cast<float>(part - whole);
    for (std::uint64_t i = 0; i < passes; ++i)
      if (!passTarget()) return;
  }
  transform().SetPosition(_currentWaypoint->Position + _partToNextNode * seg);
}

std::size_t WaypointRider::LapLength(const std::shared_ptr<Waypoint>& from, std::size_t limit) const {
  std::shared_ptr<Waypoint> w = from;
  for (std::size_t steps = 1; steps <= limit; ++steps) {
    w = SharedTargetOf(*w);
    if (!w) return 0;
    if (w == from) return steps;
  }
  return 0;
}

void WaypointRider::Describe(TypeInfo<WaypointRider>& t) {
  t.Field("_splineFormer", &WaypointRider::_splineFormer)
      .Field("_speed", &WaypointRider::_speed)
      .RuntimeField("_currentWaypoint", &WaypointRider::_currentWaypoint, kByText)
      .RuntimeField("_partToNextNode", &WaypointRider::_partToNextNode)
      .RuntimeField("_lastSpeed", &WaypointRider::_lastSpeed);
}

TARMAC_REGISTER(WaypointRider)

}  // namespace tarmac
