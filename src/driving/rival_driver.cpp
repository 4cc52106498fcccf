#include "driving/rival_driver.h"

#include <algorithm>
#include <cmath>

#include "driving/back_to_road.h"
#include "driving/road_driving.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/vehicle_controller.h"
#include "spline/spline_former.h"
#include "waypoints/waypoints_module.h"

namespace tarmac {

void RivalDriver::Describe(TypeInfo<RivalDriver>& t) {
  t.Field("road", &RivalDriver::road)
      .Field("backToRoad", &RivalDriver::backToRoad)
      .Field("brakeLateness", &RivalDriver::brakeLateness)
      .Field("bendTightness", &RivalDriver::bendTightness)
      .Field("mistakesPerMinute", &RivalDriver::mistakesPerMinute)
      .Field("mistakeSeconds", &RivalDriver::mistakeSeconds)
      .Field("mistakeSteer", &RivalDriver::mistakeSteer)
      .Field("gridLane", &RivalDriver::gridLane)
      .Field("raceLane", &RivalDriver::raceLane)
      .Field("laneSettleDistance", &RivalDriver::laneSettleDistance)
      .Field("finishDistance", &RivalDriver::finishDistance)
      .Field("offRoadSeconds", &RivalDriver::offRoadSeconds)
      .Field("stuckSeconds", &RivalDriver::stuckSeconds)
      .Field("dropHeight", &RivalDriver::dropHeight)
      .Field("others", &RivalDriver::others)
      .Field("clearance", &RivalDriver::clearance)
      .Field("mistakeSeed", &RivalDriver::mistakeSeed)
      .RuntimeField("pathDistance", &RivalDriver::pathDistance)
      .RuntimeField("targetSpeed", &RivalDriver::targetSpeed)
      .RuntimeField("offRoadTime", &RivalDriver::offRoadTime)
      .RuntimeField("stuckTime", &RivalDriver::stuckTime)
      .RuntimeField("timesPutBack", &RivalDriver::timesPutBack)
      .RuntimeField("mistakes", &RivalDriver::mistakes)
      .RuntimeField("mistakeLeft", &RivalDriver::mistakeLeft)
      .RuntimeField("raceTime", &RivalDriver::raceTime)
      .RuntimeField("released", &RivalDriver::released)
      .RuntimeField("finished", &RivalDriver::finished)
      .RuntimeField("finishTime", &RivalDriver::finishTime)
      .Handler("Release", &RivalDriver::Release);
}
TARMAC_REGISTER(RivalDriver)

namespace {

constexpr float kStoppedSpeed = 2;  // km/h below which a car counts as standing still
constexpr float kPulledOverLane = 2.6f;  // m from the centre line, clear of a car in the middle
constexpr float kWidestLane = 2.8f;      // m from the centre line: the wheels stay on the asphalt
constexpr float kCarLength = 4.8f;       // m between centres of two cars nose to tail
constexpr float kFollowGap = 2.5f;       // m it keeps between its nose and the tail ahead

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

}  // namespace

void RivalDriver::Start() {
  random_.Seed(engine().random.seed() * 2654435761u + static_cast<std::uint32_t>(mistakeSeed));
  controller_ = GetComponent<VehicleController>();
  body_ = GetComponent<Rigidbody>();
  if (!controller_) throw MissingReferenceError("RivalDriver on '" + gameObject().Path() + "' needs a VehicleController beside it");
  if (!road) throw MissingReferenceError("RivalDriver on '" + gameObject().Path() + "' has no road");
  const auto& module = road->WaypointsModule;
  if (module && module->Waypoints().size() >= 2) {
    lastPosition_ = transform().position();
    lastQuery_ = module->GetPathIntersectionData(lastPosition_, PathIntersectionData{});
    startDistance_ = pathDistance = lastQuery_.PathDistance;
    if (finishDistance < 0) finishDistance = module->Waypoints().back()->DistancePosition;
  }
}

void RivalDriver::Release() {
  if (released) return;
  released = true;
  releasedInFrame_ = engine().CurrentFrame();
  if (controller_) controller_->held = false;
}

bool RivalDriver::OverRoad(Vector3 position) {
  if (backToRoad) return backToRoad->OverRoad(position);
  RaycastHit hit;
  if (!Physics::Of(engine()).Raycast(position + Vector3{0, 0.2f, 0}, Vector3{0, -1, 0}, hit, 3.0f)) return false;
  for (Transform* t = hit.gameObject ? &hit.gameObject->transform() : nullptr; t; t = t->parent())
    if (&t->gameObject() == &road->gameObject()) return true;
  return false;
}

float RivalDriver::KeepClear(Vector3 position, Vector3 forward, Vector3 right, float& lane) const {
  float speedCap = 1e9f;
  float shift = 0;
  for (const Ref<Transform>& other : others) {
    if (!other || other.Get() == &transform()) continue;
    const Vector3 rel = Flat(other->position() - position);
    const float ahead = Vector3::Dot(rel, forward);
    const float side = Vector3::Dot(rel, right);
    if (std::fabs(side) >= clearance || ahead < -kCarLength || ahead > 30) continue;
    // Aside, away from it, by what is missing of the clearance.
    const float missing = clearance - std::fabs(side);
    shift += (side >= 0 ? -1.0f : 1.0f) * missing;
    const Rigidbody* body = other->gameObject().GetComponent<Rigidbody>();
    const float otherSpeed = std::max(0.0f, body ? Vector3::Dot(body->velocity, forward) : 0.0f);
    if (ahead > kCarLength * 0.6f) {
      // Ahead in its way: no faster than lets it close up to a gap behind, and slower than it
      // when nearer, so that it never touches its tail (a touch there spins a car round).
      const float gap = ahead - kCarLength - kFollowGap;
      speedCap = std::min(speedCap, std::max(0.0f, otherSpeed + gap * 0.8f));
    } else if (ahead >= 0 && missing > 0.3f) {
      // Alongside, a little behind, and too close: it drops back rather than lean on it.
      speedCap = std::min(speedCap, std::max(0.0f, otherSpeed - 1.5f));
    }
  }
  lane = std::clamp(lane + shift, -kWidestLane, kWidestLane);
  return speedCap;
}

void RivalDriver::PutBack() {
  Back_To_Road::SetCarOnRoad(*road, lastOnRoadWaypoint_, dropHeight, transform(), body_);
  ++timesPutBack;
  offRoadTime = stuckTime = mistakeLeft = 0;
  hasMoved_ = false;
  lastQuery_ = PathIntersectionData{};
}

void RivalDriver::Update() {
  if (!controller_) return;
  const auto& module = road->WaypointsModule;
  if (!module || module->Waypoints().size() < 2) return;
  const auto& waypoints = module->Waypoints();
  const float dt = engine().time.deltaTime;
  if (released && !finished && engine().CurrentFrame() != releasedInFrame_) raceTime += dt;

  Transform& car = transform();
  const Vector3 position = car.position();
  const float speed = controller_->speedValue / 3.6f;
  TrackAlongRoad(*module, position, lastQuery_, lastPosition_);
  pathDistance = lastQuery_.PathDistance;
  if (released && !finished && pathDistance >= finishDistance) {
    finished = true;
    finishTime = raceTime;
  }

  const bool onRoad = OverRoad(position);
  offRoadTime = onRoad ? 0 : offRoadTime + dt;
  if (onRoad && lastQuery_.Waypoints.Behind) lastOnRoadWaypoint_ = lastQuery_.Waypoints.Behind->Number;

  RoadDriving driving;
  driving.cornerGrip *= bendTightness;
  driving.brakeDeceleration *= brakeLateness;
  const float settled = laneSettleDistance > 0 ? (pathDistance - startDistance_) / laneSettleDistance : 1;
  driving.lane = raceLane + (gridLane - raceLane) * std::clamp(1 - settled, 0.0f, 1.0f);
  // Past the finish it pulls over to its side of the road, where it comes to rest, and leaves the
  // middle to the cars still racing.
  if (finished) driving.lane = (raceLane >= 0 ? 1.0f : -1.0f) * kPulledOverLane;
  const Vector3 forward = Flat(car.forward()).normalized(), right = Flat(car.right()).normalized();
  const float speedCap = KeepClear(position, forward, right, driving.lane);
  RoadDriving::Command command = driving.Drive(waypoints, pathDistance, {position, forward, right, speed}, *controller_);
  if (command.targetSpeed > speedCap * 3.6f) {
    command.targetSpeed = speedCap * 3.6f;
    if (speed > speedCap + 0.5f) {
      command.throttle = 0;
      command.brake = std::clamp((speed - speedCap) * 0.25f, 0.2f, 1.0f);
    }
  }
  targetSpeed = command.targetSpeed;

  if (!released) {
    // On the grid: the car is held, the driver waits with its foot off.
    controller_->steerInput = 0;
    controller_->forwardThrottle = controller_->reverseThrottle = 0;
    return;
  }

  const bool standing = std::fabs(controller_->speedValue) < kStoppedSpeed;
  hasMoved_ = hasMoved_ || !standing;
  stuckTime = standing && hasMoved_ && command.throttle > 0 ? stuckTime + dt : 0;
  // Past the finish it has nowhere to go back to: it stands where it pulled over.
  if (!finished && (offRoadTime >= offRoadSeconds || stuckTime >= stuckSeconds)) {
    PutBack();
    return;
  }

  // Now and then a small mistake: a twitch of the wheel or a lift off the throttle.
  if (mistakeLeft > 0) {
    mistakeLeft = std::max(0.0f, mistakeLeft - dt);
  } else if (!finished && mistakesPerMinute > 0 && random_.Value() < mistakesPerMinute / 60 * dt) {
    ++mistakes;
    mistakeLeft = mistakeSeconds;
    mistakeLift_ = random_.Value() < 0.5f;
    mistakeSteerNow_ = mistakeLift_ ? 0 : mistakeSteer * (random_.Value() < 0.5f ? -1.0f : 1.0f);
  }
  if (mistakeLeft > 0) {
    command.steer = std::clamp(command.steer + mistakeSteerNow_, -1.0f, 1.0f);
    if (mistakeLift_) command.throttle = 0;
  }

  controller_->steerInput = command.steer;
  controller_->forwardThrottle = command.throttle;
  controller_->reverseThrottle = command.brake;
  controller_->handbrakeOn = command.hold;
}

}  // namespace tarmac
