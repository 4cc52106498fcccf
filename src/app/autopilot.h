#pragma once
// Autopilot: drives the player's car through the inputs a player has, the steering wheel's axis
// and the accelerator and brake/reverse pedals of the VehicleCamera beside it, and the race-info
// panel's OK button. It sees the level as a player would: the road's waypoints and the car's
// own state (position, heading, speed). It aims at a point a look-ahead distance further along
// the road, brakes early enough to take the sharpest bend ahead within its grip, and backs out
// when the car is stuck or turned round; off the road for long, or stuck for good, it takes the
// race's back-to-road action. `engaged` hands the car to it and back (F5 in the window,
// --autopilot on the command line). With `novice` it drives as a keyboard player would instead
// (NoviceDriver): on and off keys, a reaction time and no more road than shows. The road
// following itself is RoadDriving (driving/), which the rival cars' drivers share.
#include <memory>

#include "app/novice_driver.h"
#include "driving/road_driving.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "waypoints/path_intersection_data.h"

namespace tarmac {

class KartScript;
class SplineFormer;
class VehicleCamera;

// Presses the race-info panel's OK button, while the panel is up, as a player taps it: whatever
// else the scene has it do (the start's countdown, which releases the car and the rivals at GO)
// happens too. A panel without such a button is put away as its OK would.
void PressRaceInfoOk(VehicleCamera& camera);

class Autopilot : public Behaviour {
 public:
  static bool engaged;
  static bool novice;  // --autopilot novice

  Ref<SplineFormer> road;
  // The road following's settings, as scene fields; their meaning and defaults are RoadDriving's.
  float lookAheadBase = RoadDriving{}.lookAheadBase;
  float lookAheadTime = RoadDriving{}.lookAheadTime;
  float cornerGrip = RoadDriving{}.cornerGrip;
  float brakeDeceleration = RoadDriving{}.brakeDeceleration;
  float topSpeed = RoadDriving{}.topSpeed;
  float wheelBase = RoadDriving{}.wheelBase;
  float steerGain = RoadDriving{}.steerGain;
  std::string toggleKey = "F5";

  // Shown in the dump.
  float pathDistance = 0;   // m along the road where the car is
  float targetSpeed = 0;    // km/h it is aiming for
  float stuckTime = 0;      // s spent not moving with the accelerator down
  float recoverTime = 0;    // s left of backing out
  int recoveries = 0;
  float offRoadTime = 0;     // s the car has not stood over the road's collider, now
  float longestOffRoad = 0;  // s, the longest such spell of the race

  void Update() override;

  // Distance along the road's waypoints to a point a Catmull-Rom curve through them passes.
  static Vector3 SmoothPointAt(const std::vector<std::shared_ptr<Waypoint>>& waypoints, float distance);

  // Headless runs have no player to close a full-screen ad: while the autopilot is engaged it
  // presses the ad's close button, as a player does. True when it closed one.
  static bool CloseFullScreenAd(Engine& engine);

  static void Describe(TypeInfo<Autopilot>& t);

 private:
  friend class NoviceDriver;
  void Drive(VehicleCamera& camera);
  // Taps the race-info panel's OK while it is up; true while the car is still held for GO.
  bool TapRaceInfoOk(VehicleCamera& camera);
  void Release(VehicleCamera& camera);
  bool OverRoad(Vector3 position);
  // Takes the race's back-to-road action when the car has left the road or is stuck; true when
  // it did.
  bool BackToRoad(bool wantsToMove);
  // The shared road-following logic with this autopilot's settings.
  RoadDriving Driving() const;
  // The kart race (kart_autopilot.cpp): beside a KartScript it drives that kart through the
  // on-screen axes its buttons hold.
  void KartUpdate(KartScript& kart);
  void DriveKart(KartScript& kart);

  PathIntersectionData lastQuery_;
  bool driving_ = false;
  bool reversingLeft_ = false;
  NoviceDriver novice_;
};

}  // namespace tarmac
