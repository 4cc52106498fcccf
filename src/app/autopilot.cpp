/*
 * Update is the whole control loop, run once a frame. An object with a KartScript goes to the kart
 * path; any other needs a VehicleCamera and, while engaged with a car, a road. For a car it puts
 * the race-info panel away and waits while the car is held, then either lets the novice driver
 * work the keys or calls Drive. Drive finds the place along the road, asks RoadDriving for
 * steering and pedals, lets the back-to-road action or the backing-out timer overrule them, and
 * writes the inputs. The engaged and novice flags are shared by all instances; timers and the last
 * path query are per instance.
 */
#include "app/autopilot.h"

#include <algorithm>
#include <cmath>

#include "driving/back_to_road.h"
#include "driving/keyboard_driving.h"
#include "driving/road_driving.h"
#include "driving/steering_wheel.h"
#include "platform/ads/offline_ad_network.h"
#include "driving/vehicle_camera.h"
#include "karts/kart_script.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/button.h"
#include "platform/vehicle/vehicle_controller.h"
#include "spline/spline_former.h"
#include "waypoints/waypoints_module.h"

namespace tarmac {

bool Autopilot::engaged = false;
bool Autopilot::novice = false;

void Autopilot::Describe(TypeInfo<Autopilot>& t) {
  t.Static("engaged", &Autopilot::engaged)
      .Static("novice", &Autopilot::novice)
      .Field("road", &Autopilot::road)
      .Field("lookAheadBase", &Autopilot::lookAheadBase)
      .Field("lookAheadTime", &Autopilot::lookAheadTime)
      .Field("cornerGrip", &Autopilot::cornerGrip)
      .Field("brakeDeceleration", &Autopilot::brakeDeceleration)
      .Field("topSpeed", &Autopilot::topSpeed)
      .Field("wheelBase", &Autopilot::wheelBase)
      .Field("steerGain", &Autopilot::steerGain)
      .Field("toggleKey", &Autopilot::toggleKey)
      .RuntimeField("pathDistance", &Autopilot::pathDistance)
      .RuntimeField("targetSpeed", &Autopilot::targetSpeed)
      .RuntimeField("stuckTime", &Autopilot::stuckTime)
      .RuntimeField("recoverTime", &Autopilot::recoverTime)
      .RuntimeField("recoveries", &Autopilot::recoveries)
      .RuntimeField("offRoadTime", &Autopilot::offRoadTime)
      .RuntimeField("longestOffRoad", &Autopilot::longestOffRoad);
}
TARMAC_REGISTER(Autopilot)

namespace {

// Throttle down with almost no speed for more than 1.5 s on end starts 1.6 s of reversing.
constexpr float kStuckSeconds = 1.5f;
constexpr float kBackOutSeconds = 1.6f;
constexpr float kOffRoadGiveUp = 2;   // s off the road before it takes the back-to-road action

// Drops the height so that headings are compared in the ground plane. The result is shorter than
// the input on a slope, so Drive normalizes it again.
Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

}  // namespace

Vector3 Autopilot::SmoothPointAt(const std::vector<std::shared_ptr<Waypoint>>& waypoints, float distance) {
  return RoadDriving::SmoothPointAt(waypoints, distance);
}

// Built afresh for each call, so a changed scene field counts from the next frame on.
RoadDriving Autopilot::Driving() const {
  RoadDriving d;
  d.lookAheadBase = lookAheadBase;
  d.lookAheadTime = lookAheadTime;
  d.cornerGrip = cornerGrip;
  d.brakeDeceleration = brakeDeceleration;
  d.topSpeed = topSpeed;
  d.wheelBase = wheelBase;
  d.steerGain = steerGain;
  return d;
}

// Static and ruled by the shared flag, so it needs no Autopilot in the scene. It closes an ad only
// while the game is held and the offline network has one up.
bool Autopilot::CloseFullScreenAd(Engine& engine) {
  if (!engaged || !engine.GameHeld()) return false;
  auto* network = engine.GetSystem<OfflineAdNetwork>();
  if (!network || !network->FullScreenAd()) return false;
  network->CloseFullScreen();
  return true;
}

void Autopilot::Update() {
  // Comes before the camera check, because a kart's object may have no VehicleCamera.
  if (auto* kart = GetComponent<KartScript>()) return KartUpdate(*kart);
  auto* camera = GetComponent<VehicleCamera>();
  if (!camera) throw MissingReferenceError("Autopilot on '" + gameObject().Path() + "' needs a VehicleCamera beside it");
  if (engine().input.GetKeyDown(toggleKey)) engaged = !engaged;
  if (!engaged) {
    // Runs once after switching off: Release clears driving_, so later frames leave the player's
    // own inputs alone.
    if (driving_) Release(*camera);
    return;
  }
  // A camera without a car yet is waited for quietly, whereas a missing road is an error.
  if (!camera->carScript || !camera->target) return;
  if (!road) throw MissingReferenceError("Autopilot on '" + gameObject().Path() + "' has no road");
  if (novice) {
    auto* keyboard = GetComponent<KeyboardDriving>();
    if (!keyboard) {
      throw MissingReferenceError("Autopilot on '" + gameObject().Path() +
                                  "' drives as a novice through the KeyboardDriving beside it, and there is none");
    }
    // Drive is not reached in this branch, so the flag is set here; otherwise switching off would
    // skip Release.
    driving_ = true;
    // A keyboard player taps OK too, and waits on the line for GO.
    if (TapRaceInfoOk(*camera)) return;
    novice_.Drive(*this, *camera, *keyboard);
    return;
  }
  Drive(*camera);
}

bool Autopilot::OverRoad(Vector3 position) {
  // The back-to-road action's own judgement, where the race has one: the same road for both.
  if (auto* back = GetComponent<Back_To_Road>()) return back->OverRoad(position);
  // The ray is 3 m long and starts 0.2 m up, so a road up to 2.8 m below the position still
  // counts.
  RaycastHit hit;
  // From just under the body, so that the car's own box is not met.
  if (!Physics::Of(engine()).Raycast(position + Vector3{0, 0.2f, 0}, Vector3{0, -1, 0}, hit, 3.0f)) return false;
  // The collider met may sit on a child of the road's object, so the parents are searched as well.
  for (Transform* t = hit.gameObject ? &hit.gameObject->transform() : nullptr; t; t = t->parent()) {
    if (&t->gameObject() == &road->gameObject()) return true;
  }
  return false;
}

bool Autopilot::BackToRoad(bool wantsToMove) {
  // Off the road for a while, or standing still with the accelerator down: the back-to-road
  // action, as a player presses its button. At the end of the road it stands still by choice.
  auto* back = GetComponent<Back_To_Road>();
  if (!back || !back->offered) return false;
  // Standing still counts only while the road follower wants throttle. Being off the road counts
  // either way, once it has lasted 2 s.
  const bool stuck = wantsToMove && back->stoppedTime >= back->stoppedSeconds;
  if (!stuck && back->offRoadTime < kOffRoadGiveUp) return false;
  back->PutCarOnRoad();
  // The car has just been moved, so the old path result and stuck timers no longer describe where
  // it is.
  lastQuery_ = PathIntersectionData{};
  stuckTime = recoverTime = 0;
  return true;
}

void Autopilot::Release(VehicleCamera& camera) {
  driving_ = false;
  if (novice) novice_.Release(engine());
  // The wheel axis is static and outlives the car, so it is centred even when there is no car to
  // release.
  SteeringWheel::axis = 0;
  if (!camera.carScript) return;
  camera.CarSteer(0);
  camera.CarAccelForward(0);
  camera.CarAccelBack(0);
  camera.CarHandBrake(false);
}

namespace {

// The race-info panel's button that puts it away, or null.
Button* OkButtonOf(const GameObject& panel) {
  // Depth-first search with its own stack, starting at the panel itself. A button is known by the
  // call bound to its click, not by its object's name.
  std::vector<const Transform*> open{&panel.transform()};
  while (!open.empty()) {
    const Transform* t = open.back();
    open.pop_back();
    if (auto* button = t->gameObject().GetComponent<Button>())
      for (const UiBinding& b : button->onClick)
        if (b.call == "VehicleCamera.Hide_Race_Info_Panel_okbtn") return button;
    for (const Transform* child : t->children()) open.push_back(child);
  }
  return nullptr;
}

}  // namespace

void PressRaceInfoOk(VehicleCamera& camera) {
  // TapRaceInfoOk comes here every frame, so a panel already put away must end the call at once.
  if (!camera.Race_info_Panel || !camera.Race_info_Panel->activeSelf()) return;
  if (Button* ok = OkButtonOf(*camera.Race_info_Panel)) {
    ok->Click();
  } else {
    camera.Hide_Race_Info_Panel_okbtn();
  }
}

bool Autopilot::TapRaceInfoOk(VehicleCamera& camera) {
  PressRaceInfoOk(camera);
  // On the start line until GO: a held car going nowhere is not stuck.
  if (!camera.CarHeld()) return false;
  stuckTime = 0;
  return true;
}

void Autopilot::Drive(VehicleCamera& camera) {
  driving_ = true;
  if (TapRaceInfoOk(camera)) return;

  const auto& module = road->WaypointsModule;
  // A direction along the road needs at least two waypoints.
  if (!module || module->Waypoints().size() < 2) return;
  const auto& waypoints = module->Waypoints();
  const float dt = engine().time.deltaTime;

  Transform& car = *camera.target;
  const Vector3 position = car.position();
  const Vector3 forward = Flat(car.forward()).normalized();
  const Vector3 right = Flat(car.right()).normalized();
  // speedValue is in km/h and the road follower takes m/s: 90 becomes 25.
  const float speed = camera.carScript->speedValue / 3.6f;

  if (OverRoad(position)) {
    offRoadTime = 0;
  } else {
    offRoadTime += dt;
    longestOffRoad = std::max(longestOffRoad, offRoadTime);
  }

  // The previous result goes in with the new position and is then replaced, so it must be kept
  // between frames.
  lastQuery_ = module->GetPathIntersectionData(position, lastQuery_);
  pathDistance = lastQuery_.PathDistance;

  const RoadDriving::Command command = Driving().Drive(waypoints, pathDistance, {position, forward, right, speed},
                                                      *camera.carScript);
  float steer = command.steer, throttle = command.throttle, brake = command.brake;
  const bool hold = command.hold;
  const float across = command.across;
  targetSpeed = command.targetSpeed;
  // Asked before the backing-out code changes the pedals, so it judges the road follower's own
  // throttle. When it acts, no inputs are written this frame.
  if (BackToRoad(throttle > 0)) return;

  // Stuck against something, or turned round: back out with the wheel the other way.
  if (recoverTime > 0) {
    // While this timer runs, the road follower's steering and pedals are replaced by full lock and
    // the brake/reverse pedal.
    recoverTime = std::max(0.0f, recoverTime - dt);
    steer = reversingLeft_ ? -1.0f : 1.0f;
    throttle = 0;
    brake = 1;
  } else if (throttle > 0 && std::fabs(speed) < 0.8f && engine().time.timeSinceLevelLoad() > 2) {
    // Counts only below 0.8 m/s, about 2.9 km/h, and after the level's first 2 s, when a car may
    // still be settling.
    stuckTime += dt;
    if (stuckTime > kStuckSeconds) {
      stuckTime = 0;
      recoverTime = kBackOutSeconds;
      // Chosen once and kept for the whole manoeuvre, so the wheel does not flip as the aim moves
      // across the nose. An aim at across = 3 gives steer -1.
      reversingLeft_ = across > 0;  // backing with the wheel away from the aim swings the nose to it
      ++recoveries;
      if (car.up().y < 0.4f) camera.RestCar();  // on its side or roof: the RESET button
    }
  } else {
    // One frame of real movement or without throttle starts the count again, so stuck time never
    // adds up over separate stops.
    stuckTime = 0;
  }

  SteeringWheel::axis = steer;
  camera.CarSteer(steer);
  camera.CarAccelForward(throttle);
  camera.CarAccelBack(brake);
  camera.CarHandBrake(hold);
}

}  // namespace tarmac
