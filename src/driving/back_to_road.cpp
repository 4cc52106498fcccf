/*
 * Each frame Update casts a ray down from the car to learn whether it is over the road, runs the
 * off-road and standing timers, and notes the waypoint behind the car. The timers decide
 * `offered`, which controls the button and is the condition PutCarOnRoad checks before it acts.
 * Putting the car back clears the timers and the offer, so a new offer has to be earned from the
 * start. SetCarOnRoad does the placing alone and touches none of this state.
 */
#include "driving/back_to_road.h"

#include <algorithm>
#include <cmath>

#include "driving/vehicle_camera.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/vehicle_controller.h"
#include "spline/spline_former.h"
#include "waypoints/waypoints_module.h"

namespace tarmac {

void Back_To_Road::Describe(TypeInfo<Back_To_Road>& t) {
  t.Field("vehicleCamera", &Back_To_Road::vehicleCamera)
      .Field("road", &Back_To_Road::road)
      .Field("roadSurfaces", &Back_To_Road::roadSurfaces)
      .Field("button", &Back_To_Road::button)
      .Field("stoppedSeconds", &Back_To_Road::stoppedSeconds)
      .Field("stoppedSpeed", &Back_To_Road::stoppedSpeed)
      .Field("offRoadSeconds", &Back_To_Road::offRoadSeconds)
      .Field("dropHeight", &Back_To_Road::dropHeight)
      .Field("key", &Back_To_Road::key)
      .RuntimeField("onRoad", &Back_To_Road::onRoad)
      .RuntimeField("offRoadTime", &Back_To_Road::offRoadTime)
      .RuntimeField("stoppedTime", &Back_To_Road::stoppedTime)
      .RuntimeField("hasMoved", &Back_To_Road::hasMoved)
      .RuntimeField("offered", &Back_To_Road::offered)
      .RuntimeField("lastWaypoint", &Back_To_Road::lastWaypoint)
      .RuntimeField("timesUsed", &Back_To_Road::timesUsed)
      .Handler("PutCarOnRoad", &Back_To_Road::PutCarOnRoad);
}
TARMAC_REGISTER(Back_To_Road)

bool Back_To_Road::OverRoad(Vector3 position) {
  // The ray starts 0.2 above `position` and is 3 long, so it ends 2.8 below; a car higher over the
  // road than that counts as off it.
  RaycastHit hit;
  // From just under the body, so that the car's own box is not met.
  if (!Physics::Of(engine()).Raycast(position + Vector3{0, 0.2f, 0}, Vector3{0, -1, 0}, hit, 3.0f)) return false;
  if (!hit.gameObject) return false;
  // With no list, a hit on the road object or on anything below it counts, found by climbing the
  // parents. This reads `road`, which must be set, as Update makes sure. With a list only the
  // listed objects themselves count, not their children.
  if (roadSurfaces.empty()) {
    for (Transform* t = &hit.gameObject->transform(); t; t = t->parent())
      if (&t->gameObject() == &road->gameObject()) return true;
    return false;
  }
  return std::any_of(roadSurfaces.begin(), roadSurfaces.end(),
                     [&](const Ref<GameObject>& surface) { return surface.Get() == hit.gameObject; });
}

void Back_To_Road::Update() {
  if (!vehicleCamera) throw MissingReferenceError("Back_To_Road on '" + gameObject().Path() + "' has no vehicleCamera");
  VehicleCamera& camera = *vehicleCamera;
  // The road is checked after this return, so a missing one is an error only once there is a car
  // to follow.
  if (!camera.target || !camera.carScript) {
    ShowButton(false);
    return;
  }
  if (!road) throw MissingReferenceError("Back_To_Road on '" + gameObject().Path() + "' has no road");
  const float dt = engine().time.deltaTime;
  const Vector3 position = camera.target->position();

  onRoad = OverRoad(position);
  // A single frame over the road sets the time back to 0, so only an unbroken spell off it adds up
  // to offRoadSeconds.
  offRoadTime = onRoad ? 0 : offRoadTime + dt;
  // The absolute value makes reversing count as moving. hasMoved is updated before the timer reads
  // it and stays set until the car is put back.
  const bool standing = std::fabs(camera.carScript->speedValue) < stoppedSpeed;
  hasMoved = hasMoved || !standing;
  stoppedTime = standing && hasMoved ? stoppedTime + dt : 0;

  const auto& module = road->WaypointsModule;
  if (onRoad && module && module->Waypoints().size() >= 2) {
    module->UpdatePathIntersectionData(position, lastQuery_);
    // With no waypoint behind the car the earlier number is kept, as it is during the whole time
    // off the road, so the car returns to where it left.
    if (lastQuery_.Waypoints.Behind) lastWaypoint = lastQuery_.Waypoints.Behind->Number;
  } else {
    // Off the road the car may come back anywhere: the next query searches the whole path.
    lastQuery_ = PathIntersectionData{};
  }

  // Only while its button could be seen: once the finish has put the race UI away, neither the
  // button nor the key moves the car.
  offered = (offRoadTime >= offRoadSeconds || stoppedTime >= stoppedSeconds) && ButtonCanShow();
  ShowButton(offered);
  if (offered && !key.empty() && engine().input.GetKeyDown(key)) PutCarOnRoad();
}

// The parent is asked, not the button: ShowButton switches the button itself off, and a test of
// its own state would then keep it hidden for good.
bool Back_To_Road::ButtonCanShow() const {
  if (!button) return true;
  const Transform* parent = button->transform().parent();
  return !parent || parent->gameObject().activeInHierarchy();
}

void Back_To_Road::ShowButton(bool show) {
  if (button && button->activeSelf() != show) button->SetActive(show);
}

// The caller must make sure that the road has a WaypointsModule with waypoints in it, as
// PutCarOnRoad does; the clamp has no valid range for an empty list. With 10 waypoints, number 12
// becomes 9 and -1 becomes 0.
void Back_To_Road::SetCarOnRoad(const SplineFormer& road, int number, float dropHeight, Transform& car, Rigidbody* body) {
  const auto& waypoints = road.WaypointsModule->Waypoints();
  const Waypoint& at = *waypoints[static_cast<std::size_t>(std::clamp(number, 0, static_cast<int>(waypoints.size()) - 1))];
  // Along the road at the waypoint: the chord between its neighbours follows a bend's tangent
  // where the chord to the next one alone would cut the corner.
  const Vector3 ahead = at.Next ? at.Next->Position : at.Position;
  // At an open end the missing neighbour is replaced by the waypoint itself, leaving the chord to
  // the one that exists. With neighbours at (0,0,0) and (10,0,10) the car faces along (10,0,10).
  const Vector3 behind = at.Previous ? at.Previous->Position : at.Position;
  const Vector3 along = ahead - behind;
  car.SetPositionAndRotation(at.Position + Vector3{0, dropHeight, 0}, Quaternion::LookRotation(along));
  // Moving the transform does not stop the body, which would otherwise carry its old speed and
  // spin on from the new place.
  if (body) {
    body->velocity = Vector3::zero();
    body->angularVelocity = Vector3::zero();
  }
}

void Back_To_Road::PutCarOnRoad() {
  if (!offered) return;
  if (!vehicleCamera) throw MissingReferenceError("Back_To_Road on '" + gameObject().Path() + "' has no vehicleCamera");
  VehicleCamera& camera = *vehicleCamera;
  if (!road) throw MissingReferenceError("Back_To_Road on '" + gameObject().Path() + "' has no road");
  if (!road->WaypointsModule || road->WaypointsModule->Waypoints().size() < 2) {
    throw InvalidArgumentError("Back_To_Road on '" + gameObject().Path() + "': the road '" + road->gameObject().Path() +
                               "' has no waypoints to put the car back on");
  }
  SetCarOnRoad(*road, lastWaypoint, dropHeight, *camera.target, camera.myRigidbody.Get());
  ++timesUsed;
  onRoad = true;
  offRoadTime = 0;
  stoppedTime = 0;
  // Keeps stoppedTime at 0 until the car drives again; otherwise a car left waiting where it was
  // set down would get the offer again after stoppedSeconds.
  hasMoved = false;
  offered = false;
  ShowButton(false);
  // The car has jumped, so the next query must not continue from the place where it was before.
  lastQuery_ = PathIntersectionData{};
}

}  // namespace tarmac
