#pragma once
// A critically damped spring toward a target angle: it closes in over about `smoothTime`
// seconds without overshooting and without a speed limit, takes the shorter way around the
// circle, and keeps its velocity (degrees per second) in `velocity` between calls. The chase
// camera's pitch and yaw follow the car through it.

namespace tarmac {

// Advances `current` toward `target` by `dt` seconds. A smoothing time of 0 (or less) is taken
// as a very short one, so the angle all but jumps to the target; a dt of 0 changes nothing.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt);

}  // namespace tarmac
