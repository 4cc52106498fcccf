/*
 * Turns the target's closest point into a distance along the path, adds _shift and turns the sum
 * back into a position on each update.
 */
#include "karts/follower.h"

#include "karts/path_intersection_data_checker.h"
#include "platform/core/game_object.h"
#include "spline/spline_former.h"

namespace tarmac {

void Follower::Update() {
  const SplineFormer* spline = _splineFormer.Get();
  const PathIntersectionDataChecker* target = _target.Get();
  // Until all three exist, the object stays where it is.
  if (!spline || !target || !spline->WaypointsModule) return;
  const WaypointsModule& module = *spline->WaypointsModule;
  const float d = module.GetDistanceAtPoint(target->ClosestPoint());
  // A distance of 12 and a shift of 5 give the point at 17.
  transform().SetPosition(module.GetPointAtDistance(d + _shift));
}

void Follower::Describe(TypeInfo<Follower>& t) {
  t.Field("_splineFormer", &Follower::_splineFormer)
      .Field("_target", &Follower::_target)
      .Field("_shift", &Follower::_shift);
}
TARMAC_REGISTER(Follower)

}  // namespace tarmac
