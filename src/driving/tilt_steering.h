#pragma once
// Tilt_Steering: steering by tilting the device like a wheel, where it has an accelerometer.
// The roll of the screen (turning it clockwise steers right) maps to the shared steering value:
// `fullLockAngle` degrees (divided by the sensitivity) give full lock, the first `deadZone`
// degrees give nothing, so a device held a little crooked drives straight. Without an
// accelerometer it writes nothing.
#include "platform/core/component.h"
#include "platform/math/math.h"

namespace tarmac {

class Tilt_Steering : public Behaviour {
 public:
  float fullLock = 1;
  float fullLockAngle = 35;  // degrees
  float deadZone = 3;        // degrees
  float sensitivity = 1;     // set from the settings

  float tiltAngle = 0;  // the last roll read, degrees, positive clockwise

  void Update() override;
  // The steering value for an accelerometer reading in g along the screen's axes.
  float AxisFor(Vector3 gravity) const;
  // Clockwise roll of the screen in degrees for a reading, whether the device is held upright
  // or flat.
  static float RollOf(Vector3 gravity);

  static void Describe(TypeInfo<Tilt_Steering>& t);
};

}  // namespace tarmac
