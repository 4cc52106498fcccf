/*
 * Moves the object along its current heading on each physics step and turns it afterwards, so a
 * new heading first affects the next step's movement.
 */
#include "driving/car_example.h"

#include <cmath>

#include "driving/steering_wheel.h"
#include "platform/core/engine.h"

namespace tarmac {

void CarExample::Describe(TypeInfo<CarExample>& t) { t.Field("rotate", &CarExample::rotate); }
TARMAC_REGISTER(CarExample)

float CarExample::WrapTurn(float degrees) {
  // For example, 400 becomes 40, 270 becomes -90 and -180 becomes 180.
  float a = std::fmod(degrees, 360.0f);  // in (-360, 360)
  if (a > 180) a -= 360;
  if (a <= -180) a += 360;
  return a;
}

void CarExample::Start() { engine().time.targetFrameRate = kTargetFrameRate; }

void CarExample::FixedUpdate() {
  const float dt = engine().time.deltaTime;
  transform().SetPosition(transform().position() + transform().forward() * (dt * kSpeed));
  // Wraps the added turn, not the sum.
  rotate += WrapTurn(SteeringWheel::axis);
  transform().SetRotation(Quaternion::Euler(0, rotate, 0));
}

}  // namespace tarmac
