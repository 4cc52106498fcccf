#pragma once
// WaypointRider: moves its object along a spline's waypoint chain at a signed speed, towards
// each waypoint's Next for a positive speed and its Previous otherwise. It circles a closed
// path, stops at the end of an open one, and turns about on the spot when the speed changes
// sign. It sets only the object's position.
#include <memory>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "waypoints/waypoint.h"

namespace tarmac {

class SplineFormer;
class WaypointsModule;

class WaypointRider : public Behaviour {
 public:
  Ref<tarmac::SplineFormer> SplineFormer() const;
  // Assigning a different spline attaches the rider to it again; the same spline does nothing.
  void SetSplineFormer(const Ref<tarmac::SplineFormer>& splineFormer);
  float Speed() const { return _speed; }
  // A change of sign is handled by the next frame.
  void SetSpeed(float speed) { _speed = speed; }
  // The waypoint the rider is heading for, or none.
  std::shared_ptr<Waypoint> NextWaypoint() const;

  void Start() override;
  void Update() override;

  static void Describe(TypeInfo<WaypointRider>& t);

 private:
  void Initialize();
  // The spline's waypoints when they can be ridden, or null.
  const WaypointsModule* Rideable() const;
  Waypoint* TargetOf(const Waypoint& w) const { return _speed > 0 ? w.Next.Get() : w.Previous.Get(); }
  std::shared_ptr<Waypoint> SharedTargetOf(const Waypoint& w) const {
    return _speed > 0 ? w.Next.Lock() : w.Previous.Lock();
  }
  // Segments in a lap of a closed path from `from` in the direction of travel, or 0 when the path
  // ends within `limit` steps.
  std::size_t LapLength(const std::shared_ptr<Waypoint>& from, std::size_t limit) const;

  Ref<tarmac::SplineFormer> _splineFormer;
  float _speed = 0;
  // First waypoint of the segment being ridden: the last one passed in the direction of travel.
  std::shared_ptr<Waypoint> _currentWaypoint;
  // Fraction of the current segment already covered.
  float _partToNextNode = 0;
  float _lastSpeed = 0;
};

}  // namespace tarmac
