#include "driving/tilt_steering.h"

#include <algorithm>
#include <cmath>

#include "driving/steering_wheel.h"
#include "platform/core/engine.h"

namespace tarmac {

void Tilt_Steering::Describe(TypeInfo<Tilt_Steering>& t) {
  t.Field("fullLock", &Tilt_Steering::fullLock)
      .Field("fullLockAngle", &Tilt_Steering::fullLockAngle)
      .Field("deadZone", &Tilt_Steering::deadZone)
      .Field("sensitivity", &Tilt_Steering::sensitivity)
      .RuntimeField("tiltAngle", &Tilt_Steering::tiltAngle);
}
TARMAC_REGISTER(Tilt_Steering)

float Tilt_Steering::RollOf(Vector3 g) {
  // Gravity leans toward the screen's right edge when the screen turns clockwise; measured
  // against the rest of gravity, the angle holds for a device upright or lying flat.
  const float rest = std::sqrt(g.y * g.y + g.z * g.z);
  if (std::abs(g.x) < 1e-6f && rest < 1e-6f) return 0;
  return std::atan2(g.x, rest) * Mathf::kRad2Deg;
}

float Tilt_Steering::AxisFor(Vector3 gravity) const {
  const float roll = RollOf(gravity);
  const float lockAngle = fullLockAngle / std::max(sensitivity, 0.01f);
  const float past = std::max(std::abs(roll) - deadZone, 0.0f);
  const float span = std::max(lockAngle - deadZone, 1e-3f);
  const float amount = std::min(past / span, 1.0f) * fullLock;
  return roll < 0 ? -amount : amount;
}

void Tilt_Steering::Update() {
  const Input& input = engine().input;
  if (!input.hasAccelerometer()) return;
  tiltAngle = RollOf(input.acceleration());
  SteeringWheel::axis = AxisFor(input.acceleration());
}

}  // namespace tarmac
