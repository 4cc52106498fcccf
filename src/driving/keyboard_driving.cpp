#include "driving/keyboard_driving.h"

#include <algorithm>
#include <cmath>

#include "driving/steering_wheel.h"
#include "driving/vehicle_camera.h"
#include "platform/core/engine.h"
#include "platform/vehicle/vehicle_controller.h"

namespace tarmac {

void KeyboardDriving::Describe(TypeInfo<KeyboardDriving>& t) {
  t.Field("handbrakeKey", &KeyboardDriving::handbrakeKey)
      .Field("shiftKey", &KeyboardDriving::shiftKey)
      .Field("wheel", &KeyboardDriving::wheel)
      .Field("wheelTurn", &KeyboardDriving::wheelTurn)
      .Field("easySpeed", &KeyboardDriving::easySpeed)
      .Field("fastSpeed", &KeyboardDriving::fastSpeed)
      .Field("fastLock", &KeyboardDriving::fastLock)
      .Field("steerTime", &KeyboardDriving::steerTime)
      .Field("fastSteerTime", &KeyboardDriving::fastSteerTime)
      .Field("centreTime", &KeyboardDriving::centreTime)
      .RuntimeField("steering", &KeyboardDriving::steering);
}
TARMAC_REGISTER(KeyboardDriving)

namespace {

// Writes a held key's state while it is down and once as it comes up; `held` remembers which.
void FollowKey(const Input& input, const std::string& key, bool& held, bool& field) {
  if (input.GetKey(key)) {
    field = true;
    held = true;
  } else if (held) {
    field = false;
    held = false;
  }
}

// Units of steering per second for a time from centre to full lock; none at all is at once.
float Rate(float seconds) { return seconds > 0 ? 1 / seconds : 1e9f; }

}  // namespace

float KeyboardDriving::LockAt(float speed) const {
  const float t = Mathf::InverseLerp(easySpeed, fastSpeed, std::fabs(speed));
  return Mathf::Lerp(1.0f, std::clamp(fastLock, 0.0f, 1.0f), t);
}

float KeyboardDriving::NextSteering(float current, float held, float speed, float dt) const {
  const float t = Mathf::InverseLerp(easySpeed, fastSpeed, std::fabs(speed));
  const float target = std::clamp(held, -1.0f, 1.0f) * LockAt(speed);
  // Toward the centre the steering comes back at the quicker centring rate, away from it at
  // the rate for this speed.
  // A change of side comes back to the centre first and leaves it at the slower rate.
  if (target * current < 0) return Mathf::MoveTowards(current, 0, Rate(centreTime) * dt);
  const bool centring = std::fabs(target) < std::fabs(current);
  const float rate = centring ? Rate(centreTime) : Mathf::Lerp(Rate(steerTime), Rate(fastSteerTime), t);
  return Mathf::MoveTowards(current, target, rate * dt);
}

void KeyboardDriving::LateUpdate() {
  auto* camera = GetComponent<VehicleCamera>();
  if (!camera) throw MissingReferenceError("KeyboardDriving on '" + gameObject().Path() + "' needs a VehicleCamera beside it");
  VehicleController* car = camera->carScript.Get();
  if (!car) return;  // no car was spawned

  const Input& input = engine().input;
  const float pedal = input.GetAxis("Vertical");
  if (pedal != 0 || pedalsHeld_) {
    car->forwardThrottle = std::max(pedal, 0.0f);
    car->reverseThrottle = std::max(-pedal, 0.0f);
    pedalsHeld_ = pedal != 0;
  }
  const float held = input.GetAxis("Horizontal");
  if (held != 0 || steering != 0) {
    steering = NextSteering(steering, held, car->speedValue, engine().time.deltaTime);
    car->steerInput = steering;
    // Back at the centre the wheel image is the touch wheel's again, and so is the car: the
    // camera copies the wheel's axis every frame.
    if (SteeringWheel* w = wheel.Get()) w->ShowTurn(steering * wheelTurn);
  }
  FollowKey(input, handbrakeKey, handbrakeHeld_, car->handbrakeOn);
  FollowKey(input, shiftKey, shiftHeld_, car->shiftOn);
}

}  // namespace tarmac
