#pragma once
// KeyboardDriving: desktop driving beside the on-screen controls. It sits next to the
// VehicleCamera and, after the camera's frame step, drives the camera's car from the virtual
// axes (arrow keys, WASD, a gamepad's stick) and two held keys: "Vertical" is the accelerator
// forward and the reverse pedal back, "Horizontal" the steering, handbrakeKey the handbrake
// and shiftKey the shift boost.
//
// It writes only while its input is in use, and once more when it is let go (pedals and keys
// back to released), so the touch buttons and the steering wheel drive the car the rest of
// the time. The car reads its inputs at the next physics step, after this has run.
#include <string>

#include "platform/core/component.h"

namespace tarmac {

class KeyboardDriving : public Behaviour {
 public:
  std::string handbrakeKey = "Space";
  std::string shiftKey = "Left Shift";

  void LateUpdate() override;

  static void Describe(TypeInfo<KeyboardDriving>& t);

 private:
  bool pedalsHeld_ = false;
  bool handbrakeHeld_ = false;
  bool shiftHeld_ = false;
};

}  // namespace tarmac
