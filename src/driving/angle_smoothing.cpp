#include "driving/angle_smoothing.h"

#include <algorithm>

#include "platform/math/mathf.h"

namespace tarmac {

namespace {
// Shortest smoothing time used, so a zero one does not divide by zero.
constexpr float kMinSmoothTime = 1e-4f;
}  // namespace

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
  if (!(dt > 0)) return current;
  // The target as seen from `current` along the shorter way round.
  const float goal = current + Mathf::DeltaAngle(current, target);
  smoothTime = std::max(kMinSmoothTime, smoothTime);
  // The spring's exact decay e^(-omega dt), by a rational form that stays stable for any dt.
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - goal;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float next = goal + (change + temp) * decay;
  // The rational decay may carry the angle just past the goal: stop there instead.
  if ((goal - current > 0) == (next > goal)) {
    next = goal;
    velocity = 0;
  }
  return next;
}

}  // namespace tarmac
