#include "driving/steering_wheel_rotate_back.h"

#include "driving/steering_wheel.h"

#include <algorithm>
#include <cmath>
#include "platform/core/engine.h"

namespace tarmac {

void SteeringWheelRotateBack::Describe(TypeInfo<SteeringWheelRotateBack>& t) {
  t.Field("steeringWheel", &SteeringWheelRotateBack::steeringWheel);
}
TARMAC_REGISTER(SteeringWheelRotateBack)

void SteeringWheelRotateBack::Update() {
  SteeringWheel& wheel = *steeringWheel;
  const float step = engine().time.deltaTime * static_cast<float>(wheel.spinBackToCenterPositionSpeed);
  // Both directions are tried in turn, so a step that overshoots 0 is pulled back in the same
  // frame, and the last test below then finds it within one step.
  if (wheel.rotation < 0) {
    wheel.rotation += step;
    TurnAboutViewAxis(gameObject(), -wheel.rotation);
  }
  if (wheel.rotation > 0) {
    wheel.rotation -= step;
    TurnAboutViewAxis(gameObject(), -wheel.rotation);
  }
  if (-step < wheel.rotation && wheel.rotation < step) {
    wheel.rotation = 0;
    TurnAboutViewAxis(gameObject(), 0);
    SetEnabled(false);
  }
  // Whatever the speed (a negative one turns away from the centre), the wheel stays in its range.
  const float limit = std::fabs(wheel.maxAngle);
  if (std::fabs(wheel.rotation) > limit) {
    wheel.rotation = std::clamp(wheel.rotation, -limit, limit);
    TurnAboutViewAxis(gameObject(), -wheel.rotation);
  }
  SteeringWheel::axis = wheel.AxisValue();
}

}  // namespace tarmac
