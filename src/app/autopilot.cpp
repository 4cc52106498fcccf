#include "app/autopilot.h"

#include <algorithm>
#include <cmath>

#include "driving/back_to_road.h"
#include "driving/keyboard_driving.h"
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

constexpr float kPi = 3.14159265f;
constexpr float kStuckSeconds = 1.5f;
constexpr float kBackOutSeconds = 1.6f;
constexpr float kStopBeforeEnd = 12;  // m: where the road ends the car comes to rest
constexpr float kOffRoadGiveUp = 2;   // s off the road before it takes the back-to-road action

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
  const float t2 = t * t, t3 = t2 * t;
  return 0.5f * ((2 * p1) + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 + (3 * p1 - p0 - 3 * p2 + p3) * t3);
}

}  // namespace

Vector3 Autopilot::SmoothPointAt(const std::vector<std::shared_ptr<Waypoint>>& waypoints, float distance) {
  const int n = static_cast<int>(waypoints.size());
  if (n == 0) return {};
  if (n == 1 || distance <= 0) return waypoints.front()->Position;
  if (distance >= waypoints.back()->DistancePosition) return waypoints.back()->Position;
  // The waypoints are evenly spaced, so the segment is found by a binary search on distance.
  auto it = std::upper_bound(waypoints.begin(), waypoints.end(), distance,
                             [](float d, const std::shared_ptr<Waypoint>& w) { return d < w->DistancePosition; });
  const int i = std::clamp(static_cast<int>(it - waypoints.begin()) - 1, 0, n - 2);
  const Waypoint& a = *waypoints[i];
  const Waypoint& b = *waypoints[i + 1];
  const float span = b.DistancePosition - a.DistancePosition;
  const float t = span > 0 ? (distance - a.DistancePosition) / span : 0;
  const Vector3 before = i > 0 ? waypoints[i - 1]->Position : 2 * a.Position - b.Position;
  const Vector3 after = i + 2 < n ? waypoints[i + 2]->Position : 2 * b.Position - a.Position;
  return CatmullRom(before, a.Position, b.Position, after, t);
}

bool Autopilot::CloseFullScreenAd(Engine& engine) {
  if (!engaged || !engine.GameHeld()) return false;
  auto* network = engine.GetSystem<OfflineAdNetwork>();
  if (!network || !network->FullScreenAd()) return false;
  network->CloseFullScreen();
  return true;
}

float Autopilot::SpeedLimitAhead(const std::vector<std::shared_ptr<Waypoint>>& waypoints, float from, float speed) const {
  const float pathEnd = waypoints.back()->DistancePosition;
  float limit = topSpeed / 3.6f;
  const float reach = speed * speed / (2 * brakeDeceleration) + 40;
  constexpr float kStep = 4;
  Vector3 a = SmoothPointAt(waypoints, from);
  Vector3 b = SmoothPointAt(waypoints, from + kStep);
  for (float s = kStep; s <= reach; s += kStep) {
    const Vector3 c = SmoothPointAt(waypoints, from + s + kStep);
    const Vector3 u = Flat(b - a).normalized(), v = Flat(c - b).normalized();
    const float turn = std::acos(std::clamp(Vector3::Dot(u, v), -1.0f, 1.0f));
    const float curvature = turn / kStep;
    const float cornerSpeed = curvature > 1e-4f ? std::sqrt(cornerGrip / curvature) : 1e9f;
    // Slower where the road is steep: the wheels grip less over a crest and a dip.
    const float slope = std::fabs(c.y - b.y) / kStep;
    const float allowed = std::min(cornerSpeed, slope > 0.08f ? 22.0f : 1e9f);
    limit = std::min(limit, std::sqrt(allowed * allowed + 2 * brakeDeceleration * std::max(0.0f, s - 6)));
    if (from + s >= pathEnd - kStopBeforeEnd) {
      limit = std::min(limit, std::sqrt(2 * brakeDeceleration * std::max(0.0f, pathEnd - kStopBeforeEnd - from)));
      break;
    }
    a = b;
    b = c;
  }
  return limit;
}

void Autopilot::Update() {
  if (auto* kart = GetComponent<KartScript>()) return KartUpdate(*kart);
  auto* camera = GetComponent<VehicleCamera>();
  if (!camera) throw MissingReferenceError("Autopilot on '" + gameObject().Path() + "' needs a VehicleCamera beside it");
  if (engine().input.GetKeyDown(toggleKey)) engaged = !engaged;
  if (!engaged) {
    if (driving_) Release(*camera);
    return;
  }
  if (!camera->carScript || !camera->target) return;
  if (!road) throw MissingReferenceError("Autopilot on '" + gameObject().Path() + "' has no road");
  if (novice) {
    auto* keyboard = GetComponent<KeyboardDriving>();
    if (!keyboard) {
      throw MissingReferenceError("Autopilot on '" + gameObject().Path() +
                                  "' drives as a novice through the KeyboardDriving beside it, and there is none");
    }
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
  RaycastHit hit;
  // From just under the body, so that the car's own box is not met.
  if (!Physics::Of(engine()).Raycast(position + Vector3{0, 0.2f, 0}, Vector3{0, -1, 0}, hit, 3.0f)) return false;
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
  const bool stuck = wantsToMove && back->stoppedTime >= back->stoppedSeconds;
  if (!stuck && back->offRoadTime < kOffRoadGiveUp) return false;
  back->PutCarOnRoad();
  lastQuery_ = PathIntersectionData{};
  stuckTime = recoverTime = 0;
  return true;
}

void Autopilot::Release(VehicleCamera& camera) {
  driving_ = false;
  if (novice) novice_.Release(engine());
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

bool Autopilot::TapRaceInfoOk(VehicleCamera& camera) {
  // The OK button of the race-info panel, as a player taps it: whatever else the scene has it do
  // (the start's countdown) happens too.
  if (camera.Race_info_Panel && camera.Race_info_Panel->activeSelf()) {
    if (Button* ok = OkButtonOf(*camera.Race_info_Panel)) {
      ok->Click();
    } else {
      camera.Hide_Race_Info_Panel_okbtn();
    }
  }
  // On the start line until GO: a held car going nowhere is not stuck.
  if (!camera.CarHeld()) return false;
  stuckTime = 0;
  return true;
}

void Autopilot::Drive(VehicleCamera& camera) {
  driving_ = true;
  if (TapRaceInfoOk(camera)) return;

  const auto& module = road->WaypointsModule;
  if (!module || module->Waypoints().size() < 2) return;
  const auto& waypoints = module->Waypoints();
  const float dt = engine().time.deltaTime;

  Transform& car = *camera.target;
  const Vector3 position = car.position();
  const Vector3 forward = Flat(car.forward()).normalized();
  const Vector3 right = Flat(car.right()).normalized();
  const float speed = camera.carScript->speedValue / 3.6f;

  if (OverRoad(position)) {
    offRoadTime = 0;
  } else {
    offRoadTime += dt;
    longestOffRoad = std::max(longestOffRoad, offRoadTime);
  }

  lastQuery_ = module->GetPathIntersectionData(position, lastQuery_);
  pathDistance = lastQuery_.PathDistance;

  const float lookAhead = lookAheadBase + lookAheadTime * std::max(speed, 0.0f);
  const Vector3 aim = SmoothPointAt(waypoints, pathDistance + lookAhead);
  const Vector3 toAim = Flat(aim - position);
  const float along = Vector3::Dot(toAim, forward);
  const float across = Vector3::Dot(toAim, right);
  const float distanceSquared = std::max(along * along + across * across, 1.0f);
  // Pure pursuit: the arc through the aim point, turned into a wheel angle.
  const float curvature = 2 * across / distanceSquared;
  // The car turns its wheels by the axis times a limit that narrows with speed (so that full
  // lock never asks more of the tyres than they give): the wanted angle is divided by it.
  const VehicleController& controller = *camera.carScript;
  const float v2 = speed * speed;
  float limit = controller.maxSteerAngle;
  if (v2 > 1e-4f && controller.maxCorneringAcceleration > 0) {
    limit = std::min(limit, std::atan(controller.maxCorneringAcceleration * wheelBase / v2) * 180 / kPi);
  }
  float steer = steerGain * std::atan(curvature * wheelBase) * 180 / kPi / std::max(limit, 0.5f);
  const Vector3 roadAhead = Flat(SmoothPointAt(waypoints, pathDistance + 3) - SmoothPointAt(waypoints, pathDistance)).normalized();
  const bool turnedRound = Vector3::Dot(roadAhead, forward) < -0.3f;
  if (along < 0) steer = across >= 0 ? 1 : -1;  // the aim is behind: full lock toward it
  steer = std::clamp(steer, -1.0f, 1.0f);

  targetSpeed = SpeedLimitAhead(waypoints, pathDistance, std::max(speed, 0.0f)) * 3.6f;
  float throttle = 0, brake = 0;
  const float want = targetSpeed / 3.6f;
  if (speed < want - 0.5f) throttle = std::clamp((want - speed) * 0.35f, 0.35f, 1.0f);
  else if (speed > want + 1.0f) brake = std::clamp((speed - want) * 0.25f, 0.2f, 1.0f);
  // Where it wants to stand still (the end of the road) it brakes to a stop and then holds the
  // handbrake: the gearbox would creep it on, and the brake pedal at rest is reverse.
  bool hold = false;
  if (want < 0.5f) {
    throttle = 0;
    brake = speed > 0.5f ? 1.0f : 0.0f;
    hold = speed <= 0.5f;
  }
  if (turnedRound && speed < 4) throttle = std::max(throttle, 0.5f);
  if (BackToRoad(throttle > 0)) return;

  // Stuck against something, or turned round: back out with the wheel the other way.
  if (recoverTime > 0) {
    recoverTime = std::max(0.0f, recoverTime - dt);
    steer = reversingLeft_ ? -1.0f : 1.0f;
    throttle = 0;
    brake = 1;
  } else if (throttle > 0 && std::fabs(speed) < 0.8f && engine().time.timeSinceLevelLoad() > 2) {
    stuckTime += dt;
    if (stuckTime > kStuckSeconds) {
      stuckTime = 0;
      recoverTime = kBackOutSeconds;
      reversingLeft_ = across > 0;  // backing with the wheel away from the aim swings the nose to it
      ++recoveries;
      if (car.up().y < 0.4f) camera.RestCar();  // on its side or roof: the RESET button
    }
  } else {
    stuckTime = 0;
  }

  SteeringWheel::axis = steer;
  camera.CarSteer(steer);
  camera.CarAccelForward(throttle);
  camera.CarAccelBack(brake);
  camera.CarHandBrake(hold);
}

}  // namespace tarmac
