#pragma once
// KeyboardDriving: desktop driving beside the on-screen controls. It sits next to the
// VehicleCamera and, after the camera's frame step, drives the camera's car from the virtual
// axes (arrow keys, WASD, a gamepad's stick) and two held keys: "Vertical" is the accelerator
// forward and the reverse pedal back, "Horizontal" the steering, handbrakeKey the handbrake
// and shiftKey the shift boost.
//
// Keys are on or off, so the steering does not follow them at once: it eases toward the side
// held and back to the centre when let go, and the quicker the car goes the less lock the keys
// reach and the slower they get there, as a driver's hands would. The on-screen wheel shows
// that steering while no finger holds it.
//
// It writes only while its input is in use, and until its steering is back at the centre once
// let go (pedals and keys back to released), so the touch buttons and the steering wheel drive
// the car the rest of the time. The car reads its inputs at the next physics step.
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace tarmac {

class SteeringWheel;

class KeyboardDriving : public Behaviour {
 public:
  std::string handbrakeKey = "Space";
  std::string shiftKey = "Left Shift";
  Ref<SteeringWheel> wheel;    // shows the keys' steering; none: nothing shows it
  float wheelTurn = 180;       // degrees the wheel image shows at full lock
  float easySpeed = 30;        // km/h up to which the keys reach full lock at the quickest rate
  float fastSpeed = 130;       // km/h from which they reach only fastLock at the slowest rate
  float fastLock = 0.5f;       // share of full lock the keys reach at fastSpeed and above
  float steerTime = 0.45f;     // s from the centre to full lock at easySpeed
  float fastSteerTime = 1.2f;  // s it would take at fastSpeed (fastLock is reached sooner)
  float centreTime = 0.3f;     // s from full lock back to the centre, at any speed

  float steering = 0;  // the keys' steering now, -1 (full left) to 1; shown in the dump

  void LateUpdate() override;

  // The steering one frame of `dt` seconds moves `current` to, for a held axis value `held`
  // (-1 to 1, 0 when let go) at `speed` km/h.
  float NextSteering(float current, float held, float speed, float dt) const;
  // The share of full lock the keys reach at `speed` km/h.
  float LockAt(float speed) const;

  static void Describe(TypeInfo<KeyboardDriving>& t);

 private:
  bool pedalsHeld_ = false;
  bool handbrakeHeld_ = false;
  bool shiftHeld_ = false;
};

}  // namespace tarmac
