#include "driving/keyboard_driving.h"

#include <algorithm>

#include "driving/vehicle_camera.h"
#include "platform/core/engine.h"
#include "platform/vehicle/vehicle_controller.h"

namespace tarmac {

void KeyboardDriving::Describe(TypeInfo<KeyboardDriving>& t) {
  t.Field("handbrakeKey", &KeyboardDriving::handbrakeKey).Field("shiftKey", &KeyboardDriving::shiftKey);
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

}  // namespace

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
  // The camera copies the wheel's axis every frame, so a released key needs no write back.
  const float steer = input.GetAxis("Horizontal");
  if (steer != 0) car->steerInput = steer;
  FollowKey(input, handbrakeKey, handbrakeHeld_, car->handbrakeOn);
  FollowKey(input, shiftKey, shiftHeld_, car->shiftOn);
}

}  // namespace tarmac
