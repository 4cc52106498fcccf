#include "driving/steering_buttons.h"

#include <algorithm>

#include "driving/steering_wheel.h"
#include "platform/core/engine.h"

namespace tarmac {

void Steering_Buttons::Describe(TypeInfo<Steering_Buttons>& t) {
  t.Field("fullLock", &Steering_Buttons::fullLock)
      .Field("rate", &Steering_Buttons::rate)
      .Field("returnRate", &Steering_Buttons::returnRate)
      .Field("sensitivity", &Steering_Buttons::sensitivity)
      .RuntimeField("leftHeld", &Steering_Buttons::leftHeld)
      .RuntimeField("rightHeld", &Steering_Buttons::rightHeld)
      .Handler("Left_Down", &Steering_Buttons::Left_Down)
      .Handler("Left_Up", &Steering_Buttons::Left_Up)
      .Handler("Right_Down", &Steering_Buttons::Right_Down)
      .Handler("Right_Up", &Steering_Buttons::Right_Up);
}
TARMAC_REGISTER(Steering_Buttons)

float Steering_Buttons::Next(float axis, float dt) const {
  const float target = (rightHeld ? fullLock : 0.0f) - (leftHeld ? fullLock : 0.0f);
  // Toward a side at the pressing rate; back toward (or through) the centre at the quicker
  // return rate, so a change of side does not linger.
  const bool returning = target == 0 || (axis != 0 && (target > 0) != (axis > 0));
  const float step = (returning ? returnRate : rate * sensitivity) * dt;
  if (axis < target) return std::min(axis + step, target);
  return std::max(axis - step, target);
}

void Steering_Buttons::Update() { SteeringWheel::axis = Next(SteeringWheel::axis, engine().time.deltaTime); }

void Steering_Buttons::OnDisable() {
  leftHeld = rightHeld = false;
}

}  // namespace tarmac
