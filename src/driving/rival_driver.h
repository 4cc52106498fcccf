#pragma once
// RivalDriver: drives a rival car of a race, on the car itself, through its VehicleController's
// inputs, with the same road-following logic as the autopilot (RoadDriving). Each rival has a
// skill of its own: how late it brakes, how fast it takes a bend, and how often it makes a small
// mistake (a twitch of the wheel or a lift of the throttle, drawn from the game's seeded random
// numbers). It keeps a lane of its own, from its grid slot to its racing line. Off the road for
// offRoadSeconds, or stuck for stuckSeconds, it is set back on the road at the last waypoint it
// passed on it, as the player's car is by the back-to-road action. It keeps its own race clock
// from GO and stops it where the road passes the finish line. It keeps clear of the other cars
// (`others`): it moves aside from a car beside or ahead of it in its way, takes no more speed
// than lets it stay behind one it cannot pass, and drops back from one alongside that it cannot
// give room.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/random.h"
#include "platform/core/ref.h"
#include "waypoints/path_intersection_data.h"

namespace tarmac {

class Back_To_Road;
class Rigidbody;
class SplineFormer;
class VehicleController;

class RivalDriver : public Behaviour {
 public:
  Ref<SplineFormer> road;
  Ref<Back_To_Road> backToRoad;  // the race's judgement of the road's surface; none: any of the road
  float brakeLateness = 1;   // x the autopilot's braking: above 1 it brakes later and harder
  float bendTightness = 1;   // x the autopilot's cornering grip: above 1 it takes bends faster
  float mistakesPerMinute = 2;
  float mistakeSeconds = 0.6f;
  float mistakeSteer = 0.25f;  // wheel a twitch adds
  float gridLane = 0;          // m right of the centre line at the start
  float raceLane = 0;          // m right of the centre line once settled
  float laneSettleDistance = 150;  // m of road over which it moves from its grid lane to its racing line
  float finishDistance = -1;   // m along the road of the finish line; below 0: the road's end
  float offRoadSeconds = 2;
  float stuckSeconds = 3;
  float dropHeight = 0.4f;
  std::vector<Ref<Transform>> others;  // the cars it keeps clear of: the player's and the other rivals
  float clearance = 2.9f;  // m between car centres side by side that it keeps
  int mistakeSeed = 0;     // with the run's seed, starts this rival's own random numbers

  // Run time, in the dump.
  float pathDistance = 0;
  float targetSpeed = 0;  // km/h
  float offRoadTime = 0;
  float stuckTime = 0;
  int timesPutBack = 0;
  int mistakes = 0;
  float mistakeLeft = 0;  // s left of the mistake it is making
  float raceTime = 0;     // s since GO
  bool released = false;
  bool finished = false;
  float finishTime = 0;   // raceTime at the finish line

  void Start() override;
  void Update() override;
  // GO: the car may move and the clock runs from the next frame.
  void Release();

  static void Describe(TypeInfo<RivalDriver>& t);

 private:
  bool OverRoad(Vector3 position);
  // Moves `lane` aside from the cars in its way and returns the fastest speed (m/s) that keeps it
  // behind the one ahead.
  float KeepClear(Vector3 position, Vector3 forward, Vector3 right, float& lane) const;
  void PutBack();

  VehicleController* controller_ = nullptr;
  Rigidbody* body_ = nullptr;
  PathIntersectionData lastQuery_;
  Vector3 lastPosition_;
  float startDistance_ = 0;
  int lastOnRoadWaypoint_ = 0;
  bool hasMoved_ = false;
  long releasedInFrame_ = -1;
  float mistakeSteerNow_ = 0;
  bool mistakeLift_ = false;
  // Its mistakes come from numbers of its own, started from the run's seed: so a drive replayed
  // without the draws of whatever else drew in the first (the autopilot, the ads) meets the same
  // rivals.
  Random random_;
};

}  // namespace tarmac
