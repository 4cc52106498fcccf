#pragma once
// Back_To_Road: the way back for a car that has left the road or got stuck. It follows the
// player's car along the road's waypoints and remembers the last waypoint the car passed while
// it stood on the road. While the car is off the road, or has stood still for stoppedSeconds
// after moving, the action is offered: its button shows and its key works. PutCarOnRoad then sets the car
// down at rest over that waypoint, facing along the road. At other times it changes nothing,
// so that it is no short cut. RESET (VehicleCamera.RestCar) stays what it is: it stands the car
// up where it is.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "waypoints/path_intersection_data.h"

namespace tarmac {

class Rigidbody;
class SplineFormer;
class Transform;
class VehicleCamera;

class Back_To_Road : public Behaviour {
 public:
  Ref<VehicleCamera> vehicleCamera;  // whose car it puts back
  Ref<SplineFormer> road;            // the road, with its waypoints
  // The colliders a car on the road stands on (the asphalt, the kerbs); empty: the road object
  // and everything under it.
  std::vector<Ref<GameObject>> roadSurfaces;
  Ref<GameObject> button;     // shown while the action is offered
  float stoppedSeconds = 3;   // standing still this long offers the action
  float stoppedSpeed = 2;     // km/h below which the car counts as standing still
  float offRoadSeconds = 0.5f;  // off the road this long offers it: a hop over a crest does not
  float dropHeight = 0.4f;    // m above the road the car is set down, as at the start point
  std::string key = "B";

  // Run time, in the dump.
  bool onRoad = true;
  float offRoadTime = 0;  // s the car has been off the road, now
  float stoppedTime = 0;  // s the car has stood still since it last moved, now
  // The car has moved since the race began or since it was last put back: until then standing
  // still is waiting at the start (or on the road where it was put), not being stuck.
  bool hasMoved = false;
  bool offered = false;
  int lastWaypoint = 0;   // Number of the last waypoint passed on the road
  int timesUsed = 0;

  void Update() override;

  // The button's handler and the key's action: the car at rest on the road at the last
  // waypoint passed, facing along it. Nothing while the action is not offered.
  void PutCarOnRoad();

  // Whether a car at `position` stands over the road's surface.
  bool OverRoad(Vector3 position);

  // Sets `car` down at rest `dropHeight` over waypoint `number` of `road` (clamped to its
  // waypoints), facing along the road: the way back for any car, the player's or a rival's.
  static void SetCarOnRoad(const SplineFormer& road, int number, float dropHeight, Transform& car, Rigidbody* body);

  static void Describe(TypeInfo<Back_To_Road>& t);

 private:
  bool ButtonCanShow() const;
  void ShowButton(bool show);

  PathIntersectionData lastQuery_;
};

}  // namespace tarmac
